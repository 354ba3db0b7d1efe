#pragma once
// A host for the aircraft's guns: batched bullets made by name and kept for
// the test, the shipped gun and bullet files as its configurations, a body
// list for the aiming aid, the radio texts sent, a viewer that sees what the
// test says and cartridge cases made by name; and the Pipit with its
// two nose guns loaded, as a loadout leaves it.
#include "PlaneTestHost.h"

#include "ballistics/BatchBallistics.h"
#include "ballistics/BatchHost.h"

#include "objects/BatchObject.h"
#include "objects/QuickVector.h"

#include "platform/input/ControlValue.h"
#include "platform/net/NetPacket.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/Kestrin.h"

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace aircraft_test
{
constexpr const char* kGunType = "LuaScripts/WorldObjects/Guns/mg_7_92.txt";
constexpr const char* kBullet = "LuaScripts/WorldObjects/Bullets/b_7_92.txt";

// A cartridge case as the host made it: its configuration, position and
// velocity with the spread asked for.
class CRecordedCase : public SimulationSystem::CBatchObject
{
public:
    explicit CRecordedCase(std::string name) : name(std::move(name)) {}
    const char* getBatchClassName() const override { return SimulationSystem::kBatchTrashClass; }
    void setFlagBit(uint32_t, bool) override {}
    void setPosition(const double at[3]) override { std::copy(at, at + 3, position); }
    void placeExplosionItem(const float*, const double*, float, const float*) override {}
    void attachBatchItemToBody(SimulationSystem::CPhysicsBody*, const double*) override {}
    void setTrashVelocity(const float v[3], float s) override
    {
        std::copy(v, v + 3, velocity);
        spread = s;
    }
    void setTrashOrientation(const float*, bool) override {}

    std::string name;
    double position[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
    float spread = 0;
};

class CGunHost : public CDamageHost, public SimulationSystem::IBatchHost
{
public:
    CGunHost()
    {
        // The firing table the shipped ammunition aims with, in the scratch folder.
        const std::filesystem::path table = "LuaScripts/WorldObjects/Bullets/FiringTables/b_7_92.tbl";
        if (!std::filesystem::exists(table))
        {
            std::filesystem::create_directories(table.parent_path());
            std::filesystem::copy_file(shippedData() / table, table);
        }
        for (const char* path : {kGunType, kBullet})
        {
            const std::string text = readFile(shippedData() / path);
            setConfig(path, text.c_str());
        }
    }
    void* createBatchItem(const char* name, uint32_t size) override
    {
        // Signal flares ask with no size of their own.
        if ((size != SimulationSystem::CBatchBallistics::kItemSize && size != 0) || !getCachedConfig(name))
            return nullptr;
        names.emplace_back(name);
        bullets.emplace_back();
        return &bullets.back();
    }
    CFGREADER* getBatchConfig(const char* path) override { return getCachedConfig(path); }
    std::string getBatchConfigPath(uint32_t) override { return {}; }
    SimulationSystem::IGroundImages* getGroundImages() override { return nullptr; }
    void debugOutput(const char*) override {}
    const CQuickVector<SimulationSystem::CPhysicsBody*>* getBodyList() const override { return &bodyList; }
    void sendChatMessage(int32_t sender, int32_t recipients, const char* key) override
    {
        radio.push_back(std::to_string(sender) + " " + std::to_string(recipients) + " " + key);
    }

    bool isVisibleToViewer(const double at[3], float size, bool skipFrustum) const override
    {
        viewerAsks.push_back({at[0], at[1], at[2], size, skipFrustum ? 1.0 : 0.0});
        return viewerSees;
    }
    SimulationSystem::CBatchObject* createBatchObject(const char* name, uint32_t) override
    {
        if (!makesCases)
            return nullptr;
        cases.emplace_back(name);
        return &cases.back();
    }

    std::deque<SimulationSystem::SBatchBullet> bullets{};
    std::vector<std::string> names;
    CQuickVector<SimulationSystem::CPhysicsBody*> bodyList;
    std::vector<std::string> radio;
    bool viewerSees = false;
    bool makesCases = true;
    // x, y, z, size, frustum skipped (1) of every visibility question.
    mutable std::vector<std::array<double, 5>> viewerAsks;
    std::deque<CRecordedCase> cases;
};

// A gun-state packet of the given bytes, as the network library hands it
// to a copy.
inline bool receiveGunStateBytes(SimulationSystem::CPlane& plane, const std::vector<uint8_t>& bytes)
{
    CNetPacket packet{SNetPacketHeader{}};
    packet.open();
    for (uint8_t b : bytes)
        packet.add<uint8_t>(b);
    packet.close();
    return plane.receiveGunStatePacket(&packet);
}

// A control whose state the test sets.
class CTestControl : public inputinterface::IControlValue
{
public:
    CTestControl() : IControlValue(inputinterface::CONTROL_BUTTON, "test", nullptr) {}
    bool set(const inputinterface::SControlState& state) override
    {
        m_State = state;
        return true;
    }
    inputinterface::SControlState get() const override { return m_State; }
    bool isActive() const override { return m_State.state != 0 || m_State.value != 0; }

private:
    inputinterface::SControlState m_State;
};

// An aircraft whose numbered controls the test holds.
class CControlledPlane : public SimulationSystem::CPlane
{
public:
    using CPlane::CPlane;
    inputinterface::IControlValue* getControlValue(int32_t id) override
    {
        auto found = controls.find(id);
        return found == controls.end() ? nullptr : &found->second;
    }
    // One step's state of a button: pressed (down now, up before),
    // released, held or idle.
    void press(int32_t id) { button(id, inputinterface::BUTTON_DOWN | (1 << inputinterface::BUTTON_PRESSES_SHIFT)); }
    void release(int32_t id) { button(id, inputinterface::BUTTON_WAS_DOWN | 1); }
    void hold(int32_t id) { button(id, inputinterface::BUTTON_DOWN | inputinterface::BUTTON_WAS_DOWN); }
    void idle() { controls.clear(); }
    void button(int32_t id, uint8_t state)
    {
        inputinterface::SControlState value;
        value.state = state;
        controls[id].set(value);
    }
    std::map<int32_t, CTestControl> controls;
    // Drawing arguments published to the copies as the exterior animation
    // publishes its own (part of the state).
    void collectArgValues(SimulationSystem::TAnimationVals& list) override
    {
        CPlane::collectArgValues(list);
        for (const auto& [id, value] : exterior)
            SimulationSystem::addAnimationVal(list, id, value, SimulationSystem::CMD_STATE);
    }
    std::map<int32_t, float> exterior;
};

// The shipped Pipit (with extra configuration text; or another aircraft's
// configuration text as base) with its physics aeroplane, weapon mode mask
// and payload variant 0 applied, standing level at rest 10 m up at the
// origin.
struct SArmedPlane
{
    explicit SArmedPlane(CGunHost& host, const std::string& extra = "", uint32_t modes = 1,
                         const std::string& base = "")
        : host(host), plane(std::make_unique<CControlledPlane>(0x1400, 77, &host))
    {
        Kestrin::CRandomizer::instance().setSeed(7);
        const std::string text = (base.empty() ? shippedConfig("pipit") : base) + extra;
        reader.ParseText(text.data(), text.size(), "Plane.txt");
        SimulationSystem::SObjectAttr attributes;
        attributes.m_CountryID = 101;
        plane->init(&reader, attributes);
        host.add(plane.get());
        plane->initKestrin();
        const double at[3] = {0, 10, 0};
        Kestrin::CDynamicBody& body = *plane->getAeroplane()->getPointerToDynamicBody();
        body.setPosition(at);
        const double level[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        body.setOrientation(level);
        const double still[3] = {0, 0, 0};
        body.setVelocity(still);
        body.setAngularVelocity(still);
        plane->setWeaponMode(modes);
        plane->applyPayloadVariant(0);
        plane->resetWeaponInstruments();
    }
    ~SArmedPlane()
    {
        host.objects.erase(plane->getGID());
        plane->uninit();
    }
    SArmedPlane(const SArmedPlane&) = delete;
    SArmedPlane& operator=(const SArmedPlane&) = delete;
    CControlledPlane* operator->() { return plane.get(); }
    CControlledPlane& operator*() { return *plane; }
    // Steps of the weapons, 0.02 s each.
    void step(int32_t steps = 1)
    {
        for (int32_t i = 0; i < steps; ++i)
            plane->weaponsStep(0.02);
    }

    CGunHost& host;
    CFGREADER reader;
    std::unique_ptr<CControlledPlane> plane;
};
} // namespace aircraft_test
