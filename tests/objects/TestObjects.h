#pragma once
// Object classes of the tests, registered under "TestNetObject" and
// "TestSimObject". Every destruction and uninit is logged by GID.
#include "objects/GameObjectFactory.h"
#include "objects/NetSimulated.h"

#include <vector>

struct SObjectLog
{
    std::vector<int32_t> destroyed;
    std::vector<int32_t> uninitialised;
    std::vector<int32_t> initialised;
};
inline SObjectLog g_objectLog;

// A replicated object with one slot (index 3) carrying a 32-bit value.
class CTestNetObject : public SimulationSystem::CNetSimulated
{
public:
    CTestNetObject(int32_t gid, uint32_t hash, SimulationSystem::ISimulationHost* owner) : CNetSimulated(gid, hash, owner, 14) {}
    ~CTestNetObject() override { g_objectLog.destroyed.push_back(getGID()); }
    bool init(CFGREADER* reader, const SimulationSystem::SObjectAttr& attributes) override
    {
        g_objectLog.initialised.push_back(getGID());
        return CNetSimulated::init(reader, attributes);
    }
    bool uninit() override
    {
        g_objectLog.uninitialised.push_back(getGID());
        return CNetSimulated::uninit();
    }
    void registerPackets() override { registerPacketSlot(3, this, &CTestNetObject::onValue, 1, false); }
    const char* getRuntimeClassName() const override { return "class CTestNetObject"; }

    bool onValue(CNetPacket* packet)
    {
        ++received;
        return packet->take(value);
    }
    bool sendValue(int32_t v)
    {
        const SPacketSlot* slot = getPacketSlot(3);
        if (!slot->packet)
            return false;
        slot->packet->open();
        slot->packet->add(v);
        slot->packet->close();
        return sendPacket(*slot, -1, 500);
    }

    int32_t value = 0;
    int received = 0;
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
    return std::make_unique<Creator>();
}

// Registers the two classes once, before any factory of the test program.
inline const bool g_testClassesRegistered = [] {
    SimulationSystem::registerCreator("TestNetObject", &makeTestCreator<SimulationSystem::CNetCreator<CTestNetObject>>);
    SimulationSystem::registerCreator("TestSimObject", &makeTestCreator<SimulationSystem::CSimCreator<CTestSimObject>>);
    return true;
}();
