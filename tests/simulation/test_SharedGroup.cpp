/*
 * Checks the member table that peers share as a group: who leads it, how it is encoded for the
 * network, and how members leave it. The first tests drive a lone group and the codec directly.
 * The fixture then runs a server and a client thread over loopback peers, where a change by the
 * group's owner shows on the other side after that side's next step. A copy cannot change the
 * table itself; it sends its wish through the mission object, whose test double records the
 * messages for the checks.
 */
#include "WorldDoubles.h"

#include "simulation/SharedGroup.h"

#include "platform/net/NetLoopback.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace SimulationSystem;

namespace
{
constexpr const char* kSharedGroup = "LuaScripts/WorldObjects/SharedGroup.txt";

// Fills the table in list order, since position decides ties for the leader. The list must fit the
// table, which holds at most 30 members.
SGroupMembers membersOf(const std::vector<std::pair<int32_t, int8_t>>& list)
{
    SGroupMembers out{};
    for (const auto& [id, slot] : list)
    {
        out.members[out.count].objectId = id;
        out.members[out.count].slot = slot;
        ++out.count;
    }
    return out;
}

// Reads just the first getMemberCount() entries, in table order, so a comparison checks the order
// as well as the membership.
std::vector<int32_t> idsOf(const CSharedGroup& group)
{
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < group.getMemberCount(); ++i)
        ids.push_back(group.getMembers().members[i].objectId);
    return ids;
}

} // namespace

TEST(SharedGroupState, TheLeaderIsTheFirstMemberWithTheSmallestSignedSlot)
{
    struct SCase
    {
        const char* what;
        std::vector<std::pair<int32_t, int8_t>> members;
        // A position in members, not an object id; -1 means that nobody leads.
        int32_t leader;
    };
    // Slots compare as signed bytes: 200 stored in an int8_t is -56, so member 8 beats slot 5 and
    // leads from position 1.
    const SCase cases[] = {
        {"empty", {}, -1},
        {"one", {{7, 5}}, 0},
        {"smallest slot", {{7, 3}, {8, 1}, {9, 2}}, 1},
        {"ties keep the earlier", {{7, 2}, {8, 1}, {9, 1}}, 1},
        {"negative leads", {{7, 0}, {8, -3}, {9, 100}}, 1},
        {"slots above 127 wrap negative", {{7, 5}, {8, static_cast<int8_t>(200)}}, 1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CSharedGroup group(0x1400, 1, nullptr);
        group.setMembers(membersOf(c.members));
        EXPECT_EQ(group.getLeaderIndex(), c.leader);
        // The expected id comes from the position; the test for a negative one keeps the empty
        // case from indexing an empty list.
        EXPECT_EQ(group.getLeaderId(), c.leader < 0 ? -1 : c.members[static_cast<size_t>(c.leader)].first);
    }

    CSharedGroup group(0x1400, 1, nullptr);
    group.setMembers(membersOf({{7, 2}, {8, 1}, {9, 1}}));
    // getMemberIndex answers with the member's slot, not its position: 9 stands at position 2 but
    // has slot 1.
    EXPECT_EQ(group.getMemberIndex(9), 1);
    EXPECT_EQ(group.getMemberIndex(10), -1);
    // Both 8 and 9 hold slot 1; the earlier entry is found.
    EXPECT_EQ(group.getMemberBySlot(1), 8);
    EXPECT_EQ(group.getMemberBySlot(4), -1);
    // The emptied table is all zeros, so a search running past the count would find slot 0 in an
    // unused entry. The last check expects -1 instead.
    group.setMembers(SGroupMembers{});
    EXPECT_EQ(group.getMemberIndex(7), -1);
    EXPECT_EQ(group.getMemberBySlot(0), -1);
}

TEST(SharedGroupState, TheWireStateIs244LittleEndianBytesAndBadOnesAreRefused)
{
    const SGroupMembers members = membersOf({{0x01020304, -2}, {0x1400, 101}});
    uint8_t bytes[kGroupStateSize];
    encodeGroupState(members, bytes);
    // The id goes low byte first, then the slot as one byte: -2 is 0xFE.
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 5), (std::vector<uint8_t>{4, 3, 2, 1, 0xFE}));
    // An entry takes 8 bytes with its slot at offset 4, so the second slot is at 12. Thirty
    // entries fill 240 bytes; the count follows at 240, then three zero bytes make 244.
    EXPECT_EQ(bytes[8 + 4], 101);
    EXPECT_EQ(bytes[240], 2);
    EXPECT_EQ(std::vector<uint8_t>(bytes + 241, bytes + 244), (std::vector<uint8_t>{0, 0, 0}));

    SGroupMembers back{};
    ASSERT_TRUE(decodeGroupState(bytes, sizeof(bytes), back));
    EXPECT_EQ(back.count, 2);
    EXPECT_EQ(back.members[0].objectId, 0x01020304);
    EXPECT_EQ(back.members[0].slot, -2);

    // Short, with a count outside 0..30: refused, nothing taken.
    SGroupMembers kept = membersOf({{5, 5}});
    EXPECT_FALSE(decodeGroupState(bytes, sizeof(bytes) - 1, kept));
    EXPECT_FALSE(decodeGroupState(nullptr, sizeof(bytes), kept));
    // 31 is one past the limit. 0xFF and 0x80 are -1 and -128 as signed bytes, so a check of the
    // upper limit alone could let them through.
    for (uint8_t count : {31, 0xFF, 0x80})
    {
        bytes[240] = count;
        EXPECT_FALSE(decodeGroupState(bytes, sizeof(bytes), kept)) << int(count);
    }
    EXPECT_EQ(kept.count, 1);
    EXPECT_EQ(kept.members[0].objectId, 5);
    // A count of zero is valid although the entry bytes still hold the two old ids; they must not
    // yield a leader.
    bytes[240] = 0;
    ASSERT_TRUE(decodeGroupState(bytes, sizeof(bytes), kept));
    EXPECT_EQ(findGroupLeader(kept), -1);
}

TEST(SharedGroupState, TheOwnerExcludesAndKeepsTheOrder)
{
    CSharedGroup group(0x1400, 1, nullptr);
    group.setMembers(membersOf({{7, 2}, {8, 1}, {9, 3}, {10, 4}}));
    // Without slot 1 the smallest is 2, so 7 leads. The later entries close up in order; moving
    // the last one into the gap would give 7, 10, 9.
    group.excludeObject(8); // the leader
    EXPECT_EQ(idsOf(group), (std::vector<int32_t>{7, 9, 10}));
    EXPECT_EQ(group.getLeaderId(), 7);
    group.excludeObject(42); // no member
    EXPECT_EQ(idsOf(group), (std::vector<int32_t>{7, 9, 10}));
    for (int32_t id : {7, 9, 10})
        group.excludeObject(id);
    EXPECT_EQ(group.getMemberCount(), 0);
    EXPECT_EQ(group.getLeaderIndex(), -1);
}

// Two machines of one network game, each with its simulation thread: the
// server owns the mission object and the group, the client holds copies of
// both.
class SharedGroupPeersTest : public WorldCreationTest
{
protected:
    // The peers get their roles before the factories and objects are made. The server's objects
    // are created while acting as its peer, and that scope ends before the client steps as its
    // own.
    void SetUp() override
    {
        WorldCreationTest::SetUp();
        server.setNetworkPeer(&serverPeer, CSimulationThread::NET_SERVER);
        client.setNetworkPeer(&clientPeer, CSimulationThread::NET_CLIENT);
        server.createObjectFactory();
        client.createObjectFactory();
        {
            CActingAs acting(serverPeer);
            serverMission = dynamic_cast<CWorldTestMission*>(server.createObject(kWorldMission));
            group = dynamic_cast<CSharedGroup*>(server.createObject(kSharedGroup));
        }
        // The client's mission is the copy of the server's.
        clientStep();
        // Looked up only after the client's step, which is what brings the copy into being.
        clientMission = dynamic_cast<CWorldTestMission*>(client.getMissionObject());
        ASSERT_NE(serverMission, nullptr);
        ASSERT_NE(clientMission, nullptr);
        ASSERT_NE(group, nullptr);
    }
    void clientStep()
    {
        CActingAs acting(clientPeer);
        client.simulateStep(0.02f);
    }
    // The copy carries the same global id as the server's group; the result is null if the client
    // has no such group.
    CSharedGroup* copy() { return dynamic_cast<CSharedGroup*>(client.getObjectByGID(group->getGID())); }

    CNetLoopbackPeer& serverPeer = *medium.addPeer(5);
    CNetLoopbackPeer& clientPeer = *medium.addPeer(6);
    CRegistryThread server;
    CRegistryThread client;
    CWorldTestMission* serverMission = nullptr;
    CWorldTestMission* clientMission = nullptr;
    CSharedGroup* group = nullptr;
};

TEST_F(SharedGroupPeersTest, MembersJoinAndLeaveOnBothPeers)
{
    EXPECT_EQ(group->getType(), GOT_GROUP);
    EXPECT_EQ(group->getOwnerClient(), 5);
    // The server's craft and one of the client's.
    const int32_t a = 0x1805, b = 0x1C05, c = 0x2006;
    {
        CActingAs acting(serverPeer);
        group->setMembers(membersOf({{a, 2}, {b, 1}, {c, 3}}));
    }
    clientStep();
    CSharedGroup* replica = copy();
    ASSERT_NE(replica, nullptr);
    EXPECT_TRUE(replica->isNetReplica());
    EXPECT_EQ(idsOf(*replica), (std::vector<int32_t>{a, b, c}));
    EXPECT_EQ(replica->getLeaderId(), b);
    // The slot again, as c stands at position 2.
    EXPECT_EQ(replica->getMemberIndex(c), 3);

    // The leader leaves on the owner: the copy follows, the mission's owner
    // (the server itself) hears the new leader.
    {
        CActingAs acting(serverPeer);
        group->excludeObject(b);
    }
    EXPECT_TRUE(serverMission->sent.empty()); // handled at the own index
    clientStep();
    EXPECT_EQ(idsOf(*replica), (std::vector<int32_t>{a, c}));
    EXPECT_EQ(replica->getLeaderId(), a);

    // The copy asks the owner and changes nothing by itself.
    {
        CActingAs acting(clientPeer);
        replica->excludeObject(c);
    }
    ASSERT_EQ(clientMission->ofKind(GMM_GROUP_EXCLUDE).size(), 1u);
    const CWorldTestMission::SSent request = clientMission->ofKind(GMM_GROUP_EXCLUDE)[0];
    EXPECT_EQ(request.client, 5);
    EXPECT_EQ(request.a, group->getGID());
    EXPECT_EQ(request.b, c);
    // The request alone leaves the copy as it was; c goes only once the owner has acted and the
    // client has stepped.
    EXPECT_EQ(idsOf(*replica), (std::vector<int32_t>{a, c}));

    // The owner's mission handles the request that arrives (message 8).
    {
        // The recorded request is handed to the server's mission by the test itself, with 6, the
        // client's peer number, as its first argument.
        CActingAs acting(serverPeer);
        SStructMessage message;
        message.kind = request.kind;
        message.param1 = request.a;
        message.param2 = request.b;
        serverMission->onGameMissionMessage(6, message);
    }
    clientStep();
    EXPECT_EQ(idsOf(*replica), std::vector<int32_t>{a});
    EXPECT_EQ(replica->getLeaderId(), a);
}

TEST_F(SharedGroupPeersTest, AGroupOwnerTellsTheMissionsOwnerTheNewLeader)
{
    // A group of the client's own craft; the client's mission belongs to the
    // server (peer 5), as the replica of the server's mission does.
    CSharedGroup* own = nullptr;
    {
        CActingAs acting(clientPeer);
        // Created on the client, so this side owns the group and its exclusions take effect at
        // once.
        own = dynamic_cast<CSharedGroup*>(client.createObject(kSharedGroup));
        ASSERT_NE(own, nullptr);
        own->setMembers(membersOf({{0x2006, 1}, {0x2406, 2}, {0x2806, 3}}));
        // The own index now differs from the mission owner's, so the notice has to be sent and
        // recorded, not handled locally as on the server.
        clientMission->setOwnNetIndex(7);
        // A wingman that leaves keeps its mission id: no notice.
        own->excludeObject(0x2806);
        EXPECT_TRUE(clientMission->ofKind(GMM_SWAP_ENTITY_IDS).empty());
        own->excludeObject(0x2006);
    }
    const auto notices = clientMission->ofKind(GMM_SWAP_ENTITY_IDS);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].client, clientMission->getOwnerIndex());
    // The notice carries the old leader first, then the new one: 0x2406 has slot 2, the smallest
    // left.
    EXPECT_EQ(notices[0].a, 0x2006);
    EXPECT_EQ(notices[0].b, 0x2406);
    {
        CActingAs acting(clientPeer);
        own->excludeObject(0x2406);
    }
    ASSERT_EQ(clientMission->ofKind(GMM_SWAP_ENTITY_IDS).size(), 2u);
    EXPECT_EQ(clientMission->ofKind(GMM_SWAP_ENTITY_IDS)[1].b, -1); // no leader is left
    EXPECT_EQ(own->getMemberCount(), 0);
}
