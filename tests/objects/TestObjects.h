/*
 * Gives tests two object classes that append their GID to one shared log on init, uninit and
 * destruction, and registers a creator for each during static initialisation. A test can let a
 * factory build and drop objects by class name, then compare the log's order with what it expects.
 */
#pragma once
// Object classes of the tests, registered under "TestNetObject" and
// "TestSimObject". Every destruction and uninit is logged by GID.
#include "tests/support/ValueSlotObject.h"

#include "objects/GameObjectFactory.h"
#include "objects/NetSimulated.h"

#include <vector>

struct SObjectLog
{
    std::vector<int32_t> destroyed;
    std::vector<int32_t> uninitialised;
    std::vector<int32_t> initialised;
};
// Being inline, this is one log for the whole program, and nothing here empties it, so entries of
// earlier tests remain until a test clears them.
inline SObjectLog g_objectLog;

// The replicated value object, logged.
class CTestNetObject : public CValueSlotObject
{
public:
    CTestNetObject(int32_t gid, uint32_t hash, SimulationSystem::ISimulationHost* owner) : CValueSlotObject(gid, hash, owner, 14) {}
    ~CTestNetObject() override { g_objectLog.destroyed.push_back(getGID()); }
    bool init(CFGREADER* reader, const SimulationSystem::SObjectAttr& attributes) override
    {
        // Logged before the base call, so an init that fails is listed too.
        g_objectLog.initialised.push_back(getGID());
        return CNetSimulated::init(reader, attributes);
    }
    bool uninit() override
    {
        g_objectLog.uninitialised.push_back(getGID());
        return CNetSimulated::uninit();
    }
    const char* getRuntimeClassName() const override { return "class CTestNetObject"; }


};

class CTestSimObject : public SimulationSystem::CSimulated
{
public:
    CTestSimObject(int32_t gid, SimulationSystem::ISimulationHost* owner) : CSimulated(gid, owner, 3) {}
    ~CTestSimObject() override { g_objectLog.destroyed.push_back(getGID()); }
    bool init(CFGREADER* reader, const SimulationSystem::SObjectAttr& attributes) override
    {
        g_objectLog.initialised.push_back(getGID());
        return CSimulated::init(reader, attributes);
    }
    bool uninit() override
    {
        g_objectLog.uninitialised.push_back(getGID());
        return CSimulated::uninit();
    }
};

template <class Creator>
std::unique_ptr<SimulationSystem::CCreator> makeTestCreator()
{
    // A plain function per creator type, so that its address can be registered.
    return std::make_unique<Creator>();
}

// Registers the two classes once, before any factory of the test program.
inline const bool g_testClassesRegistered = [] {
    SimulationSystem::registerCreator("TestNetObject", &makeTestCreator<SimulationSystem::CNetCreator<CTestNetObject>>);
    SimulationSystem::registerCreator("TestSimObject", &makeTestCreator<SimulationSystem::CSimCreator<CTestSimObject>>);
    // The value carries nothing; initialising the variable is what runs the registrations.
    return true;
}();
