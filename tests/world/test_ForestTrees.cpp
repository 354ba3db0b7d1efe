// The forest's reactions: trees that lean, right themselves, break and lie
// down; crown debris and its budget; the broken-tree list on the wire and
// on a second peer.
#include "tests/world/ForestTestHost.h"

#include "collision/ConvexInstance.h"

#include "world/BatchTrash.h"
#include "world/ForestBody.h"

#include "platform/mission/Mission.h"
#include "platform/net/NetIndex.h"
#include "platform/net/NetLoopback.h"
#include "platform/net/NetPacket.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

using namespace SimulationSystem;
using namespace ForestNames;

namespace
{
constexpr uint32_t kForestType = 0x4242;

std::string forestConfig(const std::string& extra = "")
{
    return std::string("collisionbody = ") + GAME_TEST_FILE("/tree.col") + "\nSoundBatchBreak = " + kCrack + "\n" + extra;
}

// A forest of one peer on the test map.
struct SForest
{
    SForest(CForestHost& host, int32_t gid, bool replica, CNetLoopbackPeer* net = nullptr,
            const std::string& extra = "")
        : host(host), body(std::make_unique<CForestBody>(gid, kForestType, &host)), net(net)
    {
        const std::string text = forestConfig(extra);
        reader.ParseText(text.data(), text.size(), "Forest.txt");
        if (replica)
            body->setNetReplica();
        if (net)
            net->attach(*body);
        body->init(&reader, SObjectAttr{});
        host.add(body.get());
    }
    ~SForest()
    {
        host.objects.erase(body->getGID());
        body->uninit();
        if (net)
            net->detach(*body);
    }
    CForestBody* operator->() { return body.get(); }

    CForestHost& host;
    CFGREADER reader;
    std::unique_ptr<CForestBody> body;
    CNetLoopbackPeer* net;
};

// The pose of tree `rotation` of block (1, 0).
struct SPose
{
    float yaw = 0, tilt = 0, sway = 0;
    bool broken = false;
};
SPose poseOf(CForestHost& host, int rotation)
{
    SPose pose;
    // Block (1, 0) lies in the database's row 2 of 3.
    if (MissionManagerSpace::SDBTreeRotations* r = host.manager.getDBForest()->getBlockTreeRot(1, 2, false))
        pose.broken = MissionManagerSpace::SDBTreeRotations::unpack(r->getAngle(rotation), pose.yaw, pose.tilt, pose.sway);
    return pose;
}

class ForestTreesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        load(host);
        host.missionRunning = true;
        host.missionTime = 12.0f;
    }
    static void load(CForestHost& h)
    {
        std::string error;
        ASSERT_TRUE(h.manager.getDBLandscape()->loadMap(GAME_TEST_FILE("/forest.landscape"), error)) << error;
    }
    // The instances of block (1, 0) from (148, 52): [0] strength 0 at
    // (150, 50), [1] 0.16 at (150, 80), [2] full strength at (120, 20).
    const std::vector<Collision::CConvexInstance*>& trees(CForestBody& f)
    {
        const double near[3] = {148, 1, 52};
        f.collectNearTrees(near);
        return *f.getVisualParts();
    }
    // A contact of a body on tree part at (x, y, z), pressed depth along -normal.
    static SContactPoint press(Collision::CConvexInstance* part, double x, double y, double z, float depth,
                               const float normal[3] = nullptr)
    {
        SContactPoint c{};
        c.m_Point[0] = x;
        c.m_Point[1] = y;
        c.m_Point[2] = z;
        const float towardsMinusX[3] = {-1, 0, 0};
        std::memcpy(c.m_Normal, normal ? normal : towardsMinusX, sizeof c.m_Normal);
        c.m_fDepth = depth;
        c.m_pOwnPart = part;
        return c;
    }

    CForestHost host;
};
} // namespace

TEST_F(ForestTreesTest, ALowPushLeansAWeakTreeBreaksItPast35DegreesAndLaysItAt80)
{
    SForest forest(host, 0x1400, false);
    forest->simulate(0.02f);
    Collision::CConvexInstance* weak = trees(*forest.body)[0];
    // The body presses from -x, 3 m up the 15 m tree.
    SContactPoint contact = press(weak, 149.75, 3.0, 50.0, 0.3f);
    float lastTilt = 0;
    int tick = 0;
    for (; tick < 200 && !poseOf(host, 0).broken; ++tick)
    {
        ASSERT_TRUE(forest->onContact(contact));
        forest->simulate(0.02f);
        const SPose pose = poseOf(host, 0);
        EXPECT_GE(pose.tilt, lastTilt - 1e-3f) << tick;
        lastTilt = pose.tilt;
    }
    ASSERT_LT(tick, 200) << "the tree never broke";
    const SPose atBreak = poseOf(host, 0);
    EXPECT_GT(atBreak.tilt, CForestBody::kBreakTilt);
    EXPECT_LT(atBreak.tilt, CForestBody::kBreakTilt + 0.1f);
    EXPECT_NEAR(atBreak.yaw, 0.0f, 0.01f); // away from the body, towards +x
    EXPECT_EQ(host.countRequested(kCrack), 1u);
    ASSERT_EQ(forest->getBrokenTrees().size(), 1u);
    const CForestBody::SBrokenTree& broken = forest->getBrokenTrees().begin()->second;
    EXPECT_EQ(broken.column, 1);
    EXPECT_EQ(broken.row, 0);
    EXPECT_EQ(broken.rotation, 0);
    EXPECT_FLOAT_EQ(broken.time, 12.0f);
    EXPECT_TRUE(forest->isStateChanged());

    // Left alone it falls to its resting tilt, its motion ends after 300
    // ticks, and the pose stays in the database.
    for (int i = 0; i < 310; ++i)
        forest->simulate(0.02f);
    const SPose lying = poseOf(host, 0);
    EXPECT_TRUE(lying.broken);
    EXPECT_NEAR(lying.tilt, CForestBody::kFallenTilt, 0.05f);
    EXPECT_TRUE(forest->getFallingTrees().empty());
    EXPECT_EQ(host.countRequested(kCrack), 1u);
    // A broken tree gives no more collision: the next nearest takes its place.
    EXPECT_EQ(trees(*forest.body).size(), 2u);
}

TEST_F(ForestTreesTest, ALightPushLeansATreeThatThenRightsItself)
{
    SForest forest(host, 0x1400, false);
    forest->simulate(0.02f);
    SContactPoint contact = press(trees(*forest.body)[0], 149.75, 3.0, 50.0, 0.05f);
    for (int i = 0; i < 40; ++i)
    {
        forest->onContact(contact);
        forest->simulate(0.02f);
    }
    const float leaned = poseOf(host, 0).tilt;
    EXPECT_GT(leaned, 0.05f);
    EXPECT_LT(leaned, CForestBody::kBreakTilt);
    for (int i = 0; i < 300; ++i)
        forest->simulate(0.02f);
    const SPose upright = poseOf(host, 0);
    EXPECT_FALSE(upright.broken);
    // Poses are kept in steps: the last small turns of the righting stay below one.
    EXPECT_LT(upright.tilt, 0.03f);
    EXPECT_TRUE(forest->getFallingTrees().empty());
    EXPECT_TRUE(forest->getBrokenTrees().empty());
}

TEST_F(ForestTreesTest, StrongTreesSeededTreesAndCrownContactsNeverMove)
{
    SForest forest(host, 0x1400, false);
    forest->simulate(0.02f);
    const auto& parts = trees(*forest.body);
    const SContactPoint cases[] = {
        press(parts[2], 119.75, 2.0, 20.0, 0.3f), // strength 1: rebound 0, it holds
        press(parts[0], 149.75, 10.0, 50.0, 0.3f), // above half the tree's height
    };
    for (int i = 0; i < 100; ++i)
    {
        for (SContactPoint c : cases)
            forest->onContact(c);
        forest->simulate(0.02f);
    }
    const double seededAt[3] = {30, 1, 10};
    forest->collectNearTrees(seededAt);
    SContactPoint seeded = press(forest->getVisualParts()->front(), 29.75, 2.0, 10.0, 0.3f);
    forest->onContact(seeded);
    forest->simulate(0.02f);
    EXPECT_TRUE(forest->getFallingTrees().empty());
    EXPECT_FALSE(poseOf(host, 0).broken);
    EXPECT_EQ(poseOf(host, 0).tilt, 0.0f);
}

TEST_F(ForestTreesTest, FastCrownContactsThrowAtMostEightDebrisItemsAndOneSoundPerBodyIn26Ticks)
{
    SForest forest(host, 0x1400, false,
                   nullptr, std::string("BatchTrash = ") + kLeaves + "\nSoundBatchTrash = " + kRustle + "\n");
    forest->simulate(0.02f);
    std::vector<std::array<double, 3>> log;
    CPlacedBody a(0x3000, &host, &log), b(0x3400, &host, &log);
    Collision::CConvexInstance* crown = trees(*forest.body)[2];
    auto hit = [&](CPhysicsBody* body, float speed) {
        SContactPoint c = press(crown, 118.0, 15.0, 20.0, 0.1f);
        c.m_pHitBody = body;
        c.m_OtherVelocity[0] = speed;
        forest->onContact(c);
    };
    for (int i = 0; i < 12; ++i)
        hit(&a, 20.0f);
    EXPECT_EQ(host.countRequested(kLeaves), 8u);
    EXPECT_EQ(host.countRequested(kRustle), 1u);
    EXPECT_EQ(forest->getDebrisBudget(), 8);
    forest->simulate(0.02f); // one back
    hit(&a, 20.0f);
    hit(&b, 20.0f);
    EXPECT_EQ(host.countRequested(kLeaves), 9u);
    EXPECT_EQ(host.countRequested(kRustle), 1u) << "body b came past the budget";
    for (int i = 0; i < 26; ++i)
        forest->simulate(0.02f);
    EXPECT_EQ(forest->getDebrisBudget(), 0);
    hit(&a, 14.9f); // slower than 15 m/s: nothing, the budget stays
    EXPECT_EQ(forest->getDebrisBudget(), 0);
    hit(&b, 20.0f);
    hit(&a, 20.0f); // 26 ticks on: a's sound again
    EXPECT_EQ(host.countRequested(kLeaves), 11u);
    EXPECT_EQ(host.countRequested(kRustle), 3u);

    // The items stand at the contact with the body's velocity and a spread of 1.
    CBatchHandler* leaves = host.factory->getHandlerByName(kLeaves);
    ASSERT_NE(leaves, nullptr);
    ASSERT_EQ(leaves->getItemCount(), 11);
    const auto* item = reinterpret_cast<const SBatchTrashItem*>(leaves->getItemAddress(0, CBatchHandler::kLiveBuffer));
    EXPECT_EQ(item->m_Header.m_Position[0], 118.0);
    EXPECT_EQ(item->m_Header.m_Position[1], 15.0);
    EXPECT_NEAR(item->m_Velocity[0], 20.0f, 1.0f);
    EXPECT_NEAR(item->m_Velocity[1], 0.0f, 1.0f);
}

TEST_F(ForestTreesTest, TheBrokenTreeListCarriesEachBlockOnceAndOldBreaksLieAtOnce)
{
    SForest replica(host, 0x1400, true);
    replica->simulate(0.02f);
    // Three breaks, all 100 s old: trees 0 and 2 of block (1, 0), tree 0 of block (0, 0).
    CNetPacket in{SNetPacketHeader{}};
    in.open();
    in.add(uint16_t{3});
    auto record = [&](uint16_t word, int16_t column, int16_t row, int16_t yaw) {
        in.add(word);
        if (word & CForestBody::kNewBlockBit)
        {
            in.add(column);
            in.add(row);
        }
        in.add(yaw);
        in.add(-88.0f);
    };
    record(0x4000, 0, 0, 0);
    record(0x4000, 1, 0, 256); // a quarter turn: along +z
    record(0x0002, 0, 0, 512);
    in.close();
    replica->readStaticState(&in);
    ASSERT_EQ(replica->getBrokenTrees().size(), 3u);
    EXPECT_TRUE(replica->getFallingTrees().empty());
    EXPECT_EQ(host.countRequested(kCrack), 0u); // no break sound for an old break
    const SPose lying = poseOf(host, 0);
    EXPECT_TRUE(lying.broken);
    EXPECT_NEAR(lying.tilt, CForestBody::kFallenTilt, 0.002f);
    EXPECT_NEAR(lying.yaw, 256 * CForestBody::kYawUnit, 0.002f);
    EXPECT_TRUE(poseOf(host, 2).broken);
    EXPECT_FALSE(poseOf(host, 1).broken);

    // Written back: the first record of each block carries the block.
    CNetPacket out{SNetPacketHeader{}};
    out.open();
    replica->writeStaticState(&out);
    out.close();
    const size_t expected = 2 + (2 + 4 + 2 + 4) + (2 + 4 + 2 + 4) + (2 + 2 + 4);
    ASSERT_EQ(out.size(), expected);
    uint16_t count = 0, word = 0;
    int16_t column = -1, row = -1;
    out.take(count);
    EXPECT_EQ(count, 3);
    out.take(word);
    out.take(column);
    out.take(row);
    EXPECT_EQ(word, 0x4000);
    EXPECT_EQ(column, 0);
    int16_t yaw = 0;
    float time = 0;
    out.take(yaw);
    out.take(time);
    EXPECT_EQ(time, -88.0f);
    out.take(word);
    EXPECT_EQ(word, 0x4000);
    out.take(column);
    out.take(row);
    EXPECT_EQ(column, 1);
    out.take(yaw);
    EXPECT_EQ(yaw, 256);
    out.take(time);
    out.take(word);
    EXPECT_EQ(word, 2) << "the same block again: only the index";

    // Without a mission nothing is read; a record that names no block ends
    // the read (the list was emptied first).
    CNetPacket bad{SNetPacketHeader{}};
    bad.open();
    bad.add(uint16_t{2});
    bad.add(uint16_t{1});
    bad.add(int16_t{0});
    bad.close();
    host.missionRunning = false;
    replica->readStaticState(&bad);
    EXPECT_EQ(replica->getBrokenTrees().size(), 3u);
    host.missionRunning = true;
    replica->readStaticState(&bad);
    EXPECT_TRUE(replica->getBrokenTrees().empty());
}

TEST_F(ForestTreesTest, ABreakReplicatesToASecondPeerWhereTheTreeFallsWithItsSound)
{
    CForestHost peerHost;
    load(peerHost);
    peerHost.missionRunning = true;
    peerHost.missionTime = 12.5f;
    host.networkMode = 1;
    peerHost.networkMode = 2;

    // The acting peer's index is global: the test puts it back as it was.
    struct SIndexGuard
    {
        CNetIndex* saved = CGNetIndex::sm_p;
        ~SIndexGuard() { CGNetIndex::sm_p = saved; }
    } guard;
    CNetLoopback medium;
    CNetLoopbackPeer* server = medium.addPeer(0);
    CNetLoopbackPeer* client = medium.addPeer(1);
    std::unique_ptr<SForest> copy;
    client->setCreationHandler([&](CNetPacket* packet) {
        copy = std::make_unique<SForest>(peerHost, packet->header()->getGID(), true, client);
        return copy->body->parse(packet);
    });
    SForest owner(host, 0x1400, false, server);
    auto step = [&](int ticks) {
        for (int i = 0; i < ticks; ++i)
        {
            CGNetIndex::sm_p = &server->getIndex();
            server->receive();
            owner->simulate(0.02f);
            CGNetIndex::sm_p = &client->getIndex();
            client->receive();
            if (copy)
                (*copy)->simulate(0.02f);
        }
    };
    step(2);
    ASSERT_TRUE(copy) << "the forest was not announced";
    EXPECT_TRUE((*copy)->isNetReplica());

    SContactPoint contact = press(trees(*owner.body)[0], 149.75, 3.0, 50.0, 0.3f);
    int tick = 0;
    for (; tick < 200 && owner->getBrokenTrees().empty(); ++tick)
    {
        owner->onContact(contact);
        step(1);
    }
    ASSERT_FALSE(owner->getBrokenTrees().empty());
    step(2); // sent at the owner's next update, read by the copy
    EXPECT_EQ(peerHost.countRequested(kCrack), 1u);
    ASSERT_EQ((*copy)->getFallingTrees().size(), 1u);
    EXPECT_TRUE((*copy)->getBrokenTrees().empty()) << "a falling tree is not kept as lying";
    step(300);
    const SPose there = poseOf(peerHost, 0);
    EXPECT_TRUE(there.broken);
    EXPECT_NEAR(there.tilt, CForestBody::kFallenTilt, 0.05f);
    EXPECT_NEAR(there.yaw, poseOf(host, 0).yaw, 0.02f);
    // The copy never breaks a tree of its own.
    EXPECT_TRUE((*copy)->getBrokenTrees().empty());
    copy.reset();
}
