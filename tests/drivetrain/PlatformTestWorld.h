#pragma once
// The world of the drivetrain tests: a host with a flat landscape, the
// mission's clock and tick and the object info reports recorded; doubles of
// the device kinds (wheels, hubs, engines) registered under the platform's
// class names, whose answers the test sets and whose calls they record; a
// crew member whose controls the test plays; and a platform built from
// configuration text and stepped as the simulation thread steps it.
#include "tests/ai/ground/GroundTestHost.h"

#include "drivetrain/DevicePrototypes.h"
#include "drivetrain/EngineCommonSystems.h"
#include "drivetrain/PhysHub.h"
#include "drivetrain/PhysPlatform.h"
#include "drivetrain/PhysWheel.h"

#include "objects/Bot.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/input/ControlValue.h"
#include "platform/mission/Mission.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform_test
{
using namespace SimulationSystem;

class CPlatformHost : public CGroundTestHost
{
public:
    CPlatformHost() { manager.getDBLandscape()->setFlatMap(kGround, false); }
    void reportObjectInfo(int32_t objectId) override { objectInfos.push_back(objectId); }
    // The configurations set by path (a projectile's), none for another.
    CFGREADER* getCachedConfig(const char* path) override
    {
        const auto found = path ? configs.find(path) : configs.end();
        return found == configs.end() ? nullptr : found->second.get();
    }

    static constexpr float kGround = 12.0f;
    std::vector<int32_t> objectInfos;
};

// The devices in the order the platforms stepped them.
inline std::vector<const CPhysDevice*>& steppedDevices()
{
    static std::vector<const CPhysDevice*> stepped;
    return stepped;
}

// Device doubles: each records its steps into steppedDevices() and its
// replica steps into replicaSteps.
template <class TBase> class TDeviceDouble : public TBase
{
public:
    explicit TDeviceDouble(CPhysPlatform* platform) : TBase(platform) {}
    void simulate(float dt) override
    {
        TBase::simulate(dt);
        steppedDevices().push_back(this);
    }
    void simulateReplica(float dt) override
    {
        TBase::simulateReplica(dt);
        ++replicaSteps;
        steppedDevices().push_back(this);
    }
    int32_t replicaSteps = 0;
};

// A double under the platform's class name TSelf::kClassName: what a
// prototype clones is a double of its own kind.
template <class TSelf, class TBase> class TNamedDouble : public TBase
{
public:
    using TBase::TBase;
    const char* getClassName() const override { return TSelf::kClassName; }
    std::unique_ptr<CPhysDevice> clone(CPhysPlatform* platform) const override
    {
        return std::make_unique<TSelf>(platform);
    }
};

// A wheel whose spin, radius and contact the test sets: its steps are only
// the device steps.
class CWheelDouble : public TNamedDouble<CWheelDouble, TDeviceDouble<CPhysWheel>>
{
public:
    static constexpr const char* kClassName = "CWheelCar";
    using TNamedDouble::TNamedDouble;
    void simulate(float dt) override
    {
        CPhysDevice::simulate(dt);
        steppedDevices().push_back(this);
    }
    void simulateReplica(float dt) override
    {
        CPhysDevice::simulateReplica(dt);
        ++replicaSteps;
        steppedDevices().push_back(this);
    }
    void updateContacts(float, std::vector<SContactPoint>& contacts) override
    {
        ++contactSteps;
        contacts.push_back(SContactPoint{});
    }
    void advanceRotation(float dt) override { rotated += dt; }
    void collectArgs(TAnimationVals& list) override
    {
        if (argument)
            addAnimationVal(list, argument, argumentValue, 0);
    }
    void setSpin(float spin) { m_fSmoothedSpin = spin; }
    void setRadius(float radius) { m_fRadius = radius; }
    void setInContact(bool contact) { m_bInContact = contact; }

    int32_t contactSteps = 0;
    float rotated = 0;
    int32_t argument = 0;
    float argumentValue = 0;
};

class CTrackDouble : public TNamedDouble<CTrackDouble, CWheelDouble>
{
public:
    static constexpr const char* kClassName = "CWheelTrack";
    using TNamedDouble::TNamedDouble;
};

class CHubDouble : public TNamedDouble<CHubDouble, TDeviceDouble<CPhysHub>>
{
public:
    static constexpr const char* kClassName = "CHubAuto";
    using TNamedDouble::TNamedDouble;
    void changeGearLimit(int32_t direction) override { gearLimitChanges.push_back(direction); }
    void setEngineStarted(bool started) override { engineStarts.push_back(started); }
    bool isEngineWorking() const override { return engineWorking; }

    std::vector<int32_t> gearLimitChanges;
    std::vector<bool> engineStarts;
    bool engineWorking = false;
};

// An engine whose running state, spin, load, gear ratio and phases the test
// sets: it switches at once (as the engine base does) and its step is only
// the device step.
template <class TBase> class TEngineDouble : public TDeviceDouble<TBase>
{
public:
    using TDeviceDouble<TBase>::TDeviceDouble;
    void simulate(float dt) override
    {
        CPhysDevice::simulate(dt);
        steppedDevices().push_back(this);
    }
    bool canStart() const override { return CPhysEngine::canRun(); }
    bool setStarted(bool on) override { return CPhysEngine::setStarted(on); }
    float getSpindleTorque() const override { return 0; }
    float getCurrentThrottle() const override { return 0; }
    float getLoad() const override { return load; }
    float getSpin() const override { return spin; }
    bool isStarting() const override { return starting; }
    bool isStopping() const override { return stopping; }

    float load = 0;
    float spin = 0;
    bool starting = false;
    bool stopping = false;
};

class CSystemsEngineDouble : public TNamedDouble<CSystemsEngineDouble, TEngineDouble<CEngineCommonSystems>>
{
public:
    static constexpr const char* kClassName = "CEngineCommonSystems";
    using TNamedDouble::TNamedDouble;
    void setOil(float litres) { m_fOil = litres; }
    void setGearboxGroup(SDamageGroup* group) { m_SystemGroups[SYSTEM_GEARBOX] = group; }
};

class CCommonEngineDouble : public TNamedDouble<CCommonEngineDouble, TEngineDouble<CEngineCommon>>
{
public:
    static constexpr const char* kClassName = "CEngineCommon";
    using TNamedDouble::TNamedDouble;
};

class CDraftEngineDouble : public TNamedDouble<CDraftEngineDouble, TEngineDouble<CPhysEngine>>
{
public:
    static constexpr const char* kClassName = "CEngineDraft";
    using TNamedDouble::TNamedDouble;
};

// The doubles as the device classes of every platform of the tests, and no
// other class.
inline bool registerDeviceDoubles()
{
    clearDeviceClasses();
    return registerDeviceClass("CWheelCar", &makeDevice<CWheelDouble>) &&
           registerDeviceClass("CWheelTrack", &makeDevice<CTrackDouble>) &&
           registerDeviceClass("CHubAuto", &makeDevice<CHubDouble>) &&
           registerDeviceClass("CEngineCommonSystems", &makeDevice<CSystemsEngineDouble>) &&
           registerDeviceClass("CEngineCommon", &makeDevice<CCommonEngineDouble>) &&
           registerDeviceClass("CEngineDraft", &makeDevice<CDraftEngineDouble>);
}

// The fixture of the platform tests: the doubles registered before each
// test, a host of its own.
class CDoublesTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(registerDeviceDoubles()); }
    CPlatformHost host;
};

// A crew member whose controls the test plays: buttons and axes by control id.
class CCrewBot : public CBot
{
public:
    CCrewBot(CPlatformHost& host, int32_t gid) : CBot(gid, 78, &host, GOT_BOT), m_Host(host)
    {
        host.add(this);
        setInfoFlags(BOT_INFO_ALIVE);
    }
    ~CCrewBot() override { m_Host.objects.erase(getGID()); }
    inputinterface::IControlValue* getControl(int32_t, int32_t controlId) override
    {
        auto found = items.find(controlId);
        return found == items.end() ? nullptr : found->second.get();
    }
    void setAxis(int32_t controlId, double value)
    {
        auto axis = std::make_unique<inputinterface::AxisValue>(inputinterface::CONTROL_STICK_AXIS, "axis", nullptr);
        axis->setValue(value);
        items[controlId] = std::move(axis);
    }
    // Down: a press since the previous step.
    void setButton(int32_t controlId, bool down)
    {
        auto button = std::make_unique<inputinterface::ButtonValue>(inputinterface::CONTROL_BUTTON, "button", nullptr);
        if (down)
            button->setValue(static_cast<char>(inputinterface::BUTTON_DOWN | (1 << inputinterface::BUTTON_PRESSES_SHIFT)));
        items[controlId] = std::move(button);
    }

    std::map<int32_t, std::unique_ptr<inputinterface::IControlValue>> items;

private:
    CPlatformHost& m_Host;
};

// The simulation thread's step of a body: the body, its transforms and
// records, then its images.
inline void stepAsThread(CPhysicsBody& body)
{
    body.simulate(0.02f);
    body.updateWorldTransforms();
    body.rotateRenderRecords();
    body.updateImages(nullptr, 0.0f, nullptr);
}

// A command of the body as a float (NaN when absent).
inline float commandFloat(const CPhysicsBody& body, int32_t id)
{
    int32_t bits = 0;
    if (!body.getCommand(id, &bits))
        return std::numeric_limits<float>::quiet_NaN();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A platform built from configuration text and registered with the host;
// uninit runs at the end of the test.
struct SPlatform
{
    static constexpr int32_t kGid = 0x1000;

    SPlatform(CPlatformHost& host, const std::string& text, int32_t gid = kGid, bool replica = false)
        : host(host), body(std::make_unique<CPhysPlatform>(gid, 77u, &host))
    {
        reader.ParseText(text.data(), text.size(), "Platform.txt");
        if (replica)
            body->setNetReplica();
        initialised = body->init(&reader, SObjectAttr{});
        host.add(body.get());
    }
    ~SPlatform()
    {
        host.objects.erase(body->getGID());
        body->uninit();
    }
    // The simulation thread's step: the body, its transforms and records,
    // then its images.
    void step(int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i)
            stepAsThread(*body);
    }
    CPhysPlatform* operator->() { return body.get(); }
    // The crew member in the seat of site 0, as the player; false when the
    // platform does not take it.
    bool seatPlayer(CCrewBot& crew)
    {
        if (!body->attachChild(&crew, 0))
            return false;
        crew.setPlayerControlled(true);
        return true;
    }
    template <class T> T* device(size_t index) const
    {
        return index < body->getDevices().size() ? dynamic_cast<T*>(body->getDevices()[index].get()) : nullptr;
    }
    // A command's raw bits (-1 when absent).
    int32_t command(int32_t id) const
    {
        int32_t value = -1;
        return body->getCommand(id, &value) ? value : -1;
    }
    // A command as a float (NaN when absent).
    float commandValue(int32_t id) const { return commandFloat(*body, id); }

    CPlatformHost& host;
    CFGREADER reader;
    std::unique_ptr<CPhysPlatform> body;
    bool initialised = false;
};
} // namespace platform_test
