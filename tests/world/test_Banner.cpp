// Banners: hanging in still air and in a wind, the flutter, the attach
// state between peers and the drop-out with the part that holds them.
#include "tests/collision/bodies/SolidTestHost.h"
#include "tests/objects/ReplicationTestPeers.h"
#include "tests/world/WindTestHelpers.h"

#include "world/Banner.h"

#include "collision/ConvexInstance.h"

#include "platform/physics/Kestrin.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SimulationSystem;

namespace
{
using SBanner = STextSolid<CBanner>;
constexpr const char* kBannerKeys = "AxisXArg = 1\nAxisYArg = 2\nAxisZArg = 3\nPhaseArg = 4\nColorArg = 5\nColorVal = 0.25\n";

std::string mastConfig()
{
    return std::string("collisionbody = ") + GAME_TEST_FILE("/cube.col") + "\nattach 0 { convex = cube }\nattach 1 { }\n";
}
} // namespace

TEST(Banner, InStillAirItHangsStraightDownAndFluttersSlowly)
{
    CBodyTestHost host;
    SBanner banner(host, kBannerKeys);
    EXPECT_EQ(banner->getType(), GOT_BANNER);
    banner.step(400);
    EXPECT_NEAR(banner->getHanging()[0], 0, 1e-6);
    EXPECT_NEAR(banner->getHanging()[1], -1, 1e-4);
    EXPECT_NEAR(banner->getHanging()[2], 0, 1e-6);
    // Speed factor 0.02: the phase moves 0.02 x 3 x 0.02 per tick.
    const float before = banner->getFlutterPhase();
    banner->stepCloth(0.02f);
    EXPECT_NEAR(banner->getFlutterPhase() - before, 0.0012f, 1e-6f);
    TAnimationVals list;
    banner->collectArgValues(list);
    EXPECT_NEAR(argValue(list, 1), 1.0f, 1e-3f); // the plane angle with sine z 0 and cosine y -1: pi
    EXPECT_NEAR(argValue(list, 3), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(argValue(list, 4), banner->getFlutterPhase());
    EXPECT_FLOAT_EQ(argValue(list, 5), 0.25f);
    for (int i = 0; i < list.size(); ++i)
        if (list[i].m_iId >= 1 && list[i].m_iId <= 4)
            EXPECT_EQ(list[i].m_uFlags, ANIMVAL_CYCLIC);
}

TEST(Banner, AStrongWindBlowsItOutAndFluttersItAtFullSpeed)
{
    SWind wind(25);
    CBodyTestHost host;
    SBanner banner(host, kBannerKeys);
    banner.step(400);
    // Pull (25^2 x 0.1, -9.8, 0), normalised.
    const float px = 62.5f / std::sqrt(62.5f * 62.5f + 9.8f * 9.8f);
    EXPECT_NEAR(banner->getHanging()[0], px, 1e-3f);
    EXPECT_LT(banner->getHanging()[1], 0);
    float phase = banner->getFlutterPhase();
    for (int i = 0; i < 50; ++i)
    {
        banner->stepCloth(0.02f);
        float step = banner->getFlutterPhase() - phase;
        if (step < 0)
            step += 1;
        EXPECT_NEAR(step, 0.06f, 1e-5f); // speed factor 1
        phase = banner->getFlutterPhase();
        // The amplitude factor is max(sin(pi), 0.2) = 0.2 around 0.5, taken modulo 1.
        const float value = banner->getFlutterValue();
        EXPECT_GE(value, 0);
        EXPECT_LE(value, 1);
        const float fromMiddle = std::min(std::fabs(value - 0.5f), 1 - std::fabs(value - 0.5f));
        EXPECT_LE(fromMiddle, 0.2f * 0.76f + 1e-5f);
    }
}

TEST(Banner, TheAttachStateGoesOutOnTheFirstTickAndOnEveryReparenting)
{
    CReplicationHost host;
    CPacketRecorder wire;
    CPosedBody mast(host, mastConfig().c_str(), 0x500);
    SBanner banner(host, kBannerKeys);
    wire.attach(*banner.body);
    banner.step();
    auto sent = wire.of(*banner.body, BANNER_SLOT_ATTACH);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].target, -1);
    EXPECT_EQ(sent[0].bytes, (std::vector<uint8_t>{0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0x80, 0x3e}));
    banner.step(3);
    EXPECT_EQ(wire.of(*banner.body, BANNER_SLOT_ATTACH).size(), 1u);
    ASSERT_TRUE(mast.attachChild(banner.body.get(), 1));
    banner.step();
    sent = wire.of(*banner.body, BANNER_SLOT_ATTACH);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].bytes, (std::vector<uint8_t>{0x00, 0x05, 0, 0, 1, 0, 0, 0x80, 0x3e}));

    // A copy on another peer: the re-parenting is queued, the position valid.
    CReplicationHost peer;
    SBanner copy(peer, kBannerKeys, 0x1000, true);
    CNetPacket packet = packetOf(sent[1].bytes);
    copy->receiveAttachState(&packet);
    ASSERT_EQ(peer.reattachments.size(), 1u);
    EXPECT_EQ(peer.reattachments[0].parent, 0x500);
    EXPECT_EQ(peer.reattachments[0].site, 1);
    EXPECT_TRUE(copy->isPositionValid());
    // Its parent arrives later: the entry waits for it.
    peer.applyReattachments();
    EXPECT_EQ(peer.reattachments.size(), 1u);
    CPosedBody peerMast(peer, mastConfig().c_str(), 0x500);
    peer.applyReattachments();
    EXPECT_TRUE(peer.reattachments.empty());
    ASSERT_EQ(copy->getParent(), &peerMast);
    // The current parent again: only the colour changes.
    std::vector<uint8_t> bytes = sent[1].bytes;
    bytes[7] = 0;
    bytes[8] = 0x3f; // 0.5
    packet = packetOf(bytes);
    copy->receiveAttachState(&packet);
    EXPECT_TRUE(peer.reattachments.empty());
    EXPECT_FLOAT_EQ(copy->getColor(), 0.5f);
    // A short record changes nothing.
    bytes.pop_back();
    bytes[8] = 0x40;
    packet = packetOf(bytes);
    copy->receiveAttachState(&packet);
    EXPECT_FLOAT_EQ(copy->getColor(), 0.5f);
    peerMast.detachChild(copy.body.get());
    // Detached on the owner's side: the copy is told, and hides.
    const std::vector<uint8_t> none = {0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0x80, 0x3e};
    packet = packetOf(none);
    copy->receiveAttachState(&packet);
    EXPECT_FALSE(copy->isPositionValid());
    mast.detachChild(banner.body.get());
}

TEST(Banner, ItDropsOutWithThePartThatHoldsIt)
{
    CBodyTestHost host;
    CPosedBody mast(host, mastConfig().c_str(), 0x500);
    SBanner banner(host, kBannerKeys);
    ASSERT_TRUE(mast.attachChild(banner.body.get(), 0));
    banner->stepCloth(0.02f);
    EXPECT_FALSE(banner->isInactive());
    mast.part("cube")->partState().enabled = 0;
    banner->stepCloth(0.02f);
    EXPECT_TRUE(banner->isInactive());
    mast.detachChild(banner.body.get());
}
