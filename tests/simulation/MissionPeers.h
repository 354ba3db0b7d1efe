#pragma once
// Machines of a hosted game over the loopback transport: each its own
// thread, mission manager and peer; the server's mission object is
// replicated to the clients. The fixture opens one mission on every machine
// and makes the server's mission object.
#include "WorldDoubles.h"

#include "simulation/GameMission.h"
#include "simulation/GameMissionWire.h"

#include "platform/common/AsyncMessageQueue.h"
#include "platform/net/NetPacket.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace missionpeers
{
using namespace SimulationSystem;

inline const bool g_netMissionClass = [] {
    registerCreator("TestNetMission", &makeSimulationTestCreator<CNetCreator<CGameMission>>);
    return true;
}();

constexpr const char* kNetMission = "LuaScripts/WorldObjects/NetMission.txt";

inline std::vector<int32_t> tableOf(const CGameMission* mission)
{
    std::vector<int32_t> indices;
    if (mission)
        for (const SPlayerRecord& record : mission->getPlayers())
            indices.push_back(record.clientIndex);
    return indices;
}

// One machine: its thread, its mission manager, its peer.
struct SMachine
{
    SMachine(CNetLoopback& medium, int16_t clientIndex, CSimulationThread::ENetworkMode mode)
        : peer(*medium.addPeer(clientIndex)), index(clientIndex)
    {
        thread.setNetworkPeer(&peer, mode);
    }
    void start(const char* missionPath)
    {
        CActingAs acting(peer);
        thread.createObjectFactory();
        EXPECT_EQ(manager.openMission(missionPath), 0) << manager.getLastError();
        thread.setMissionManager(&manager);
    }
    void step()
    {
        CActingAs acting(peer);
        thread.simulateStep(0.02f);
    }
    CGameMission* mission() { return dynamic_cast<CGameMission*>(thread.getMissionObject()); }

    CNetLoopbackPeer& peer;
    int16_t index;
    MissionManagerSpace::MissionManager manager{true, nullptr, 0};
    CRegistryThread thread;
};

class MissionPeersTest : public MissionStartTest
{
protected:
    // The mission every machine opens (written to Missions/lobby.mission).
    virtual std::string missionText() const { return "Mission { Type = 1 }\n"; }
    // Configuration files the machines' factories must find.
    virtual void writeFixtures() {}
    // The configuration of the server's mission object.
    virtual const char* missionConfig() const { return kNetMission; }
    void SetUp() override
    {
        MissionStartTest::SetUp();
        std::ofstream("Missions/lobby.mission") << missionText();
        writeFixtures();
        for (SMachine* machine : {&server, &first, &second})
            machine->start("Missions/lobby.mission");
        CActingAs acting(server.peer);
        serverMission = dynamic_cast<CGameMission*>(server.thread.createObject(missionConfig()));
        ASSERT_NE(serverMission, nullptr);
    }
    void stepAll(int rounds = 1)
    {
        for (int i = 0; i < rounds; ++i)
            for (SMachine* machine : {&server, &first, &second})
                machine->step();
    }
    // A game-mission packet as a client's mission sends it, whatever it says.
    void forge(SMachine& from, int32_t target, int32_t sender, int32_t kind, int32_t a, int32_t b,
               std::vector<uint8_t> data = {})
    {
        CActingAs acting(from.peer);
        CGameMission* mission = from.mission();
        ASSERT_NE(mission, nullptr);
        const CNetSimulated::SPacketSlot* slot = mission->getPacketSlot(MISSION_SLOT_MESSAGES);
        ASSERT_NE(slot->packet, nullptr);
        SGameMissionEnvelope envelope;
        envelope.target = target;
        envelope.sender = sender;
        envelope.kind = kind;
        envelope.a = a;
        envelope.b = b;
        envelope.data = std::move(data);
        const std::vector<uint8_t> bytes = encodeGameMissionPacket(envelope);
        slot->packet->open();
        slot->packet->add(bytes.size(), bytes.data());
        slot->packet->close();
        mission->sendPacket(*slot, static_cast<int16_t>(target), 500);
    }
    // A message as the machine's own mission sends it.
    void send(SMachine& from, int32_t target, const SStructMessage& message)
    {
        CActingAs acting(from.peer);
        ASSERT_NE(from.mission(), nullptr);
        from.mission()->deliverGameMissionMessage(target, message);
    }

    CNetLoopback medium;
    SMachine server{medium, 0, CSimulationThread::NET_SERVER};
    SMachine first{medium, 1, CSimulationThread::NET_CLIENT};
    SMachine second{medium, 2, CSimulationThread::NET_CLIENT};
    CGameMission* serverMission = nullptr;
};
} // namespace missionpeers
