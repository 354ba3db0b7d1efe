// A hosted game of three machines over the loopback transport: the server's
// mission object is replicated to the clients, whose players join through
// game-mission messages; every machine's player table follows the server's
// state packet as players join and leave. A client that forges a kind only
// the server sends, or another machine's index, changes nothing.
#include "MissionPeers.h"

#include "simulation/GameMission.h"
#include "simulation/GameMissionWire.h"

#include "platform/common/AsyncMessageQueue.h"
#include "platform/net/NetPacket.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

using namespace SimulationSystem;

namespace
{
using namespace missionpeers;
using GameMissionPeersTest = MissionPeersTest;
} // namespace

TEST_F(GameMissionPeersTest, PlayersJoinAndLeaveInEveryMachinesTable)
{
    stepAll(3);
    // The server runs the mission; each client holds its replica.
    ASSERT_NE(first.mission(), nullptr);
    ASSERT_NE(second.mission(), nullptr);
    EXPECT_TRUE(first.mission()->isNetReplica());
    EXPECT_EQ(first.mission()->ownIndex(), 1);
    EXPECT_EQ(second.mission()->ownIndex(), 2);
    const std::vector<int32_t> all = {0, 1, 2};
    EXPECT_EQ(tableOf(serverMission), all);
    EXPECT_EQ(tableOf(first.mission()), all);
    EXPECT_EQ(tableOf(second.mission()), all);
    // A mission without craft slots leaves the lobby at once and runs.
    EXPECT_EQ(serverMission->getServerState(), GMS_STARTED);
    EXPECT_EQ(first.mission()->getServerState(), GMS_STARTED);

    // The second player leaves: the network tells the server, the state
    // packet tells the others.
    {
        CActingAs acting(server.peer);
        serverMission->onPlayerQuit(2);
    }
    stepAll();
    EXPECT_EQ(tableOf(serverMission), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(tableOf(first.mission()), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(tableOf(second.mission()), (std::vector<int32_t>{0, 1}));
    // A client's own quit changes only the server's table.
    {
        CActingAs acting(first.peer);
        first.mission()->onPlayerQuit(1);
    }
    EXPECT_EQ(tableOf(first.mission()), (std::vector<int32_t>{0, 1}));
}

TEST_F(GameMissionPeersTest, AForgerChangesNothing)
{
    stepAll(3);
    ASSERT_EQ(tableOf(serverMission), (std::vector<int32_t>{0, 1, 2}));
    CGameObject* hangar = nullptr;
    {
        CActingAs acting(server.peer);
        hangar = server.thread.createObject(kBody);
    }
    ASSERT_NE(hangar, nullptr);
    stepAll();

    // Kinds only the server sends: delete an object, a report piece, a
    // scenario command; from the first client to the second and to the server.
    forge(first, 2, 1, GMM_DELETE_OBJECT, hangar->getGID(), 0);
    forge(first, 0, 1, GMM_DELETE_OBJECT, hangar->getGID(), 0);
    forge(first, 2, 1, GMM_REPORT_PIECE, 0, 1, {5, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 'h', 'e', 'l', 'l', 'o'});
    // The same, naming the server as the sender.
    forge(first, 2, 0, GMM_DELETE_OBJECT, hangar->getGID(), 0);
    forge(first, 0, 0, GMM_DELETE_OBJECT, hangar->getGID(), 0);
    forge(first, 2, 0, GMM_REPORT_PIECE, 0, 1, {5, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 'h', 'e', 'l', 'l', 'o'});
    stepAll();
    EXPECT_FALSE(hangar->isMarkedForRemoval());
    ASSERT_NE(second.thread.getObjectByGID(hangar->getGID()), nullptr);
    EXPECT_FALSE(second.thread.getObjectByGID(hangar->getGID())->isMarkedForRemoval());
    EXPECT_TRUE(second.mission()->getReportEntries().empty());

    // A join record naming another machine's index is the sender's own.
    SPlayerRecord record;
    record.clientIndex = 2;
    std::strcpy(record.name, "Impostor");
    std::vector<uint8_t> bytes(sizeof(record));
    std::memcpy(bytes.data(), &record, sizeof(record));
    forge(first, 0, 1, GMM_PLAYER_JOIN, 0, 0, bytes);
    // And one sent in another's name is dropped.
    forge(first, 0, 2, GMM_PLAYER_JOIN, 0, 0, bytes);
    stepAll();
    ASSERT_EQ(tableOf(serverMission), (std::vector<int32_t>{0, 1, 2, 1}));
    EXPECT_STREQ(serverMission->getPlayers()[3].name, "Impostor");
    EXPECT_STREQ(serverMission->getPlayers()[2].name, "");

    // What the server itself sends is done.
    {
        CActingAs acting(server.peer);
        SStructMessage message;
        message.kind = GMM_DELETE_OBJECT;
        message.param1 = hangar->getGID();
        serverMission->deliverGameMissionMessage(0, message);
    }
    EXPECT_TRUE(hangar->isMarkedForRemoval());
}
