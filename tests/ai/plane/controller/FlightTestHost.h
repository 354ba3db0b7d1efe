#pragma once
// Doubles for the plane controller tests: a host with a test mission and
// its airfield (the world's real tower), aircraft whose flight state the
// test sets, pilots that record the messages they receive, a flight group,
// and a flight that puts them together with one controller per pilot.
#include "tests/world/BlockTestHost.h"

#include "ai/plane/controller/PlaneController.h"

#include "aircraft/Plane.h"

#include "world/Airfield.h"
#include "world/MissionCommand.h"

#include "objects/BodyReplication.h"
#include "objects/Bot.h"
#include "objects/GridSearch.h"
#include "objects/ObjectGroup.h"

#include "platform/input/InputBuffer.h"
#include "platform/mission/ScenarioProcessor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace flight_test
{
using namespace SimulationSystem;

// The airfield stands at (1000, 0, 1000) with its axes the world's. Its
// chart, in world terms: parking (1060, 1030), a taxiway point (1030,
// 1030), the runway from (1000, 1000) to (0, 1000), and a taxiway point
// off the far end (0, 1050). Country 101 is red, 201 blue, 301 neutral.
inline const char* kMission = R"(Mission { Type = 2; Country = 101, 1; Country = 201, 2; Country = 301, 0 }
Airfield
{
    Index = 5; Script = "af.txt"; Name = "North field"; Country = 101; Position = 1000, 0, 1000
    Chart { Point = 0, 60, 30; Point = 1, 30, 30; Point = 2, 0, 0; Point = 2, -1000, 0; Point = 1, -1000, 50 }
}
Airfield
{
    Index = 6; Script = "af.txt"; Name = "South field"; Country = 101; Position = 1000, 0, -5000
    Chart { Point = 2, 0, 0; Point = 2, -1000, 0 }
}
)";

class CFlightHost : public CBlockTestHost, public IGridSearch
{
public:
    inputinterface::InputBuffer* getInputBuffer() override { return withInput ? &input : nullptr; }
    std::vector<std::string> phraseKeys() const
    {
        std::vector<std::string> keys;
        for (const SPhrase& p : phrases)
            keys.push_back(p.key);
        return keys;
    }
    // A grid that answers with the bodies the test files in it.
    bool collectBodiesInArea(double minX, double minZ, double maxX, double maxZ,
                             CQuickVector<CPhysicsBody*>& out) override
    {
        if (!withGrid)
            return false;
        askedArea = {minX, minZ, maxX, maxZ};
        out.clear();
        for (CPhysicsBody* body : gridBodies)
            out.pushBack(body);
        return true;
    }
    inputinterface::InputBuffer input;
    bool withInput = false;
    bool withGrid = false;
    std::vector<CPhysicsBody*> gridBodies;
    std::vector<double> askedArea;
};

// An aircraft whose position, height above ground, velocities, heading
// and engines the test sets; it has the pilot's crew site 0.
class CTestPlane : public CPlane, public STestPose
{
public:
    // config: the body's configuration text (by default one empty attach point).
    CTestPlane(CFlightHost& host, int32_t gid, int16_t country = 101, const char* config = "attach 0 { }\n")
        : CPlane(gid, 90, &host), host(host)
    {
        reader.ParseText(config, std::strlen(config), "Plane.txt");
        SObjectAttr attributes;
        attributes.m_CountryID = country;
        // The body as configured, without the aircraft's own configuration.
        CControlled::init(&reader, attributes);
        CDamage::init(&reader, this);
        host.add(this);
    }
    ~CTestPlane() override
    {
        host.objects.erase(getGID());
        CControlled::uninit();
    }
    void update(float dt) override { CControlled::update(dt); }
    const double* getPosition() const override { return at; }
    double getTrueAltitude() const override { return agl; }
    void getVelocity_wcs(float out[3]) const override { std::memcpy(out, world, sizeof world); }
    void getVelocity_ocs(float out[3]) const override { std::memcpy(out, own, sizeof own); }
    void getHeadingVectorHorizontal(float out[3]) const override { std::memcpy(out, heading, sizeof heading); }
    int32_t getNumEngines() const override { return static_cast<int32_t>(engines.size()); }
    int32_t getEngineState(int32_t engine) const override { return engines[static_cast<size_t>(engine - 1)].state; }
    uint32_t getEngineAECSStartMode(int32_t engine) const override
    {
        return engines[static_cast<size_t>(engine - 1)].startMode;
    }
    void collectArgValues(TAnimationVals& list) override
    {
        for (const SAnimationVal& v : args)
            addAnimationVal(list, v.m_iId, v.m_fValue, v.m_uFlags);
    }
    void place(double x, double y, double z, double height)
    {
        at[0] = x, at[1] = y, at[2] = z;
        agl = height;
    }
    void setHealth(float health) { CDamage::setHealthCommand(this, health, 0); }

    struct SEngine
    {
        int32_t state = 1;
        uint32_t startMode = 0;
    };
    CFlightHost& host;
    CFGREADER reader;
    double at[3] = {0, 0, 0};
    double agl = 0;
    float world[3] = {0, 0, 0};
    float own[3] = {0, 0, 0};
    float heading[3] = {1, 0, 0};
    std::vector<SEngine> engines;
    std::vector<SAnimationVal> args;
};

// A pilot that sits where its aircraft is and records every message it
// receives before its controllers hear it.
class CTestPilot : public CBot
{
public:
    struct SReceived
    {
        int32_t sender;
        uint32_t kind;
        int32_t first, second;
        std::vector<uint8_t> payload;
    };
    CTestPilot(CFlightHost& host, int32_t gid) : CBot(gid, 91, &host, GOT_BOT), host(host) { host.add(this); }
    ~CTestPilot() override { host.objects.erase(getGID()); }
    const double* getPosition() const override { return getSeat() ? getSeat()->getPosition() : CBot::getPosition(); }
    void receiveCustomMessage(int32_t senderId, const SObjectMessage* message) override
    {
        received.push_back({senderId, message->m_uKind, message->m_iParam1, message->m_iParam2,
                            std::vector<uint8_t>(message->m_pData, message->m_pData + (message->m_pData ? message->m_uLength : 0))});
        CBot::receiveCustomMessage(senderId, message);
    }
    int count(uint32_t kind) const
    {
        int n = 0;
        for (const SReceived& r : received)
            n += r.kind == kind;
        return n;
    }
    CFlightHost& host;
    std::vector<SReceived> received;
};

class CTestController : public CPlaneController
{
public:
    CTestController(CFlightHost& host, int32_t gid, bool artificial) : CPlaneController(gid, &host)
    {
        setArtificial(artificial);
    }
    void createInputs() override { ++inputsCreated; }
    int inputsCreated = 0;
};

// A flight group: members in order, each in its slot; the lowest slot leads.
class CTestGroup : public CGameObject, public IObjectGroup
{
public:
    CTestGroup(CFlightHost& host, int32_t gid) : CGameObject(gid, &host, GOT_GROUP), host(host) { host.add(this); }
    ~CTestGroup() override { host.objects.erase(getGID()); }
    int32_t getGroupSize() const override { return static_cast<int32_t>(members.size()); }
    int32_t getGroupMember(int32_t index) const override
    {
        return index >= 0 && index < getGroupSize() ? members[static_cast<size_t>(index)] : -1;
    }
    // The slot is the member's index plus firstSlot (a mission's formation
    // numbers start at 1).
    int32_t getGroupSlot(int32_t id) const override
    {
        const int32_t index = indexOf(id);
        return index < 0 ? -1 : index + firstSlot;
    }
    int32_t getGroupLeader() const override { return members.empty() ? -1 : members[0]; }
    void excludeMember(int32_t id) override
    {
        const int32_t index = indexOf(id);
        if (index >= 0)
            members.erase(members.begin() + index);
    }
    int32_t indexOf(int32_t id) const
    {
        for (size_t i = 0; i < members.size(); ++i)
            if (members[i] == id)
                return static_cast<int32_t>(i);
        return -1;
    }
    // A flight of those aircraft in slot order, the first leading, each told
    // its group (a null member holds its slot with no aircraft).
    static std::unique_ptr<CTestGroup> of(CFlightHost& host, int32_t gid, const std::vector<CPhysicsBody*>& aircraft)
    {
        auto made = std::make_unique<CTestGroup>(host, gid);
        for (CPhysicsBody* member : aircraft)
        {
            made->members.push_back(member ? member->getGID() : -1);
            if (member)
                member->setCommandValue(BODY_GROUP_COMMAND, static_cast<uint32_t>(gid), 0);
        }
        return made;
    }

    CFlightHost& host;
    std::vector<int32_t> members;
    int32_t firstSlot = 0;
};

// One aircraft with its pilot and that pilot's active controller.
struct SCrew
{
    SCrew(CFlightHost& host, int32_t gid, bool artificial = true, int16_t country = 101)
        : plane(host, gid, country), pilot(host, gid + 1), controller(host, gid + 2, artificial)
    {
        EXPECT_TRUE(plane.attachChild(&pilot, 0));
        pilot.setSeat(&plane, GOT_PLANE);
        pilot.addController(&controller);
        controller.setActive(true);
    }
    ~SCrew()
    {
        pilot.removeController(&controller);
        plane.detachChild(&pilot);
    }
    CAirfieldDialogue& dialogue() { return *controller.getAirfieldDialogue(); }
    // Controller steps of dt each.
    void run(int steps, float dt = 0.02f)
    {
        for (int i = 0; i < steps; ++i)
            controller.control(dt);
    }
    void command(int32_t kind, const double point[3] = nullptr, float heading = 0)
    {
        MissionManagerSpace::SWorldMessage record;
        record.setKind(kind);
        if (point)
            for (int k = 0; k < 3; ++k)
                record.setF64(kCommandParameterOffset + 8 * k, point[k]);
        record.set(kCommandParameterOffset + 24, heading);
        pilot.propagateCommand(reinterpret_cast<const SScenarioMessage*>(record.bytes));
    }
    void tell(uint32_t kind, int32_t first, int32_t second, int32_t sender = -1, const std::vector<uint8_t>& payload = {})
    {
        SObjectMessage message;
        message.m_uKind = kind;
        message.m_iParam1 = first;
        message.m_iParam2 = second;
        message.m_pData = payload.empty() ? nullptr : payload.data();
        message.m_uLength = static_cast<uint32_t>(payload.size());
        pilot.receiveCustomMessage(sender, &message);
    }
    CTestPlane plane;
    CTestPilot pilot;
    CTestController controller;
};

// The host with the test mission open and its two airfields in the body list.
class FlightFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.hasMission = true;
        std::string error;
        ASSERT_TRUE(host.openMission(kMission, error)) << error;
        north = airfield(5, 1000, 1000, 0x4000);
        south = airfield(6, 1000, -5000, 0x4400);
    }
    std::unique_ptr<STextSolid<CAirfield>> airfield(int32_t index, double x, double z, int32_t gid, int16_t country = 101)
    {
        auto made = std::make_unique<STextSolid<CAirfield>>(
            host, std::string("collisionbody = ") + GAME_TEST_FILE("/airfield.col") + "\nAcceptingObjectTypes = \"GOT_PLANE\"\n", gid);
        const double at[3] = {x, 0, z};
        (*made)->setPosition(at);
        (*made)->getAttr().m_CountryID = country;
        (*made)->loadFromMission(index);
        made->step();
        host.bodies.pushBack(made->body.get());
        return made;
    }
    CAirfield& N() { return *north->body; }

    CFlightHost host;
    std::unique_ptr<STextSolid<CAirfield>> north, south;
};

// The phrases said since the last call, as "key speaker addressee".
inline std::vector<std::string> takePhrases(CFlightHost& host)
{
    std::vector<std::string> out;
    for (const auto& p : host.phrases)
        out.push_back(p.key + " " + std::to_string(p.speaker) + " " + std::to_string(p.addressee));
    host.phrases.clear();
    return out;
}
} // namespace flight_test
