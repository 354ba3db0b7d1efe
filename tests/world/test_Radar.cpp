// The distant state stream: the packets of the sender, the tracks of a
// second peer (decoding, old packets, the clock offset, the blend and the
// extrapolation, expiry) and the level-of-detail objects that follow them.
#include "tests/objects/ControlledTestHost.h"
#include "tests/objects/ReplicationTestPeers.h"

#include "world/DistantLOD.h"
#include "world/Radar.h"

#include "platform/net/NetPacket.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <map>
#include <string>
#include <vector>

using namespace SimulationSystem;

namespace
{
// One peer's mission: its tick, its objects and configurations, and the
// packets its stream keeper sends (handed to the other peers' keepers).
class CRadarMission : public IRadarMission
{
public:
    explicit CRadarMission(CControlledHost& host) : host(host), radar(this) {}
    int32_t getTickCount() const override { return tick; }
    ISimulationHost* getHost() override { return &host; }
    void collectObjects(std::vector<CGameObject*>& out) override
    {
        for (const auto& [gid, object] : host.objects)
            out.push_back(object);
    }
    const char* getObjectConfigPath(int32_t gid) override
    {
        auto found = paths.find(gid);
        return found == paths.end() ? nullptr : found->second.c_str();
    }
    void sendStatePacket(CNetPacket* packet) override
    {
        sent.emplace_back(packet->data(), packet->data() + packet->size());
        for (CRadarMission* peer : peers)
        {
            CNetPacket copy = packetOf(sent.back());
            peer->radar.receiveStates(&copy);
        }
    }
    // One mission step: the tick, then the tracks.
    void advance(int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i)
        {
            ++tick;
            radar.step();
        }
    }

    CControlledHost& host;
    CRadar radar;
    int32_t tick = 0;
    std::map<int32_t, std::string> paths;
    std::vector<std::vector<uint8_t>> sent;
    std::vector<CRadarMission*> peers;
};

// A packet of one entry, as a sender writes it.
std::vector<uint8_t> statePacket(uint32_t sequence, int32_t tick, int32_t id, float x, int16_t y2, float z, int8_t vx)
{
    CNetPacket p{SNetPacketHeader{}};
    p.open();
    p.add(sequence);
    p.add(tick);
    p.add(id);
    p.add(x);
    p.add(y2);
    p.add(z);
    p.add(vx);
    p.add(int8_t{0});
    p.add(int8_t{0});
    for (int8_t q : {int8_t{0}, int8_t{0}, int8_t{0}, int8_t{127}})
        p.add(q);
    p.add(uint8_t{0x3f});
    p.close();
    return std::vector<uint8_t>(p.data(), p.data() + p.size());
}

void deliver(CRadar& radar, const std::vector<uint8_t>& bytes)
{
    CNetPacket packet = packetOf(bytes);
    radar.receiveStates(&packet);
}

class RadarTest : public ::testing::Test
{
protected:
    CControlledHost senderHost, peerHost;
    CRadarMission sender{senderHost}, peer{peerHost};
    CNetPacket slot{SNetPacketHeader{}};
};
} // namespace

TEST_F(RadarTest, ThreeObjectsGoOutInTwoPacketsWithTheirStatesPacked)
{
    CTestControlled a(senderHost, "DLODArgs = 11, 12\n", 0x400, false, GOT_PLANE);
    CTestControlled b(senderHost, "", 0x800, false, GOT_SHIP);
    CTestControlled c(senderHost, "", 0xc00, false, GOT_SUBMARINE);
    CTestControlled off(senderHost, "", 0x1000, false, GOT_PLANE);
    CTestControlled truck(senderHost, "", 0x1400, false, 6);
    off.setEnabled(false);
    a.position[0] = 100;
    a.position[1] = 1000.2;
    a.velocity[0] = 300;
    a.velocity[1] = 3;
    a.velocity[2] = -3;
    a.addPendingArg(11, 0.5f, 0);
    stepBodies({&a, &b, &c, &off, &truck});
    sender.peers.push_back(&peer);
    sender.tick = 1;
    sender.radar.sendStates(&slot);
    ASSERT_EQ(sender.sent.size(), 2u);
    EXPECT_EQ(sender.sent[0].size(), kRadarHeaderSize + 2 * kRadarEntrySize);
    EXPECT_EQ(sender.sent[1].size(), kRadarHeaderSize + kRadarEntrySize);
    EXPECT_EQ(sender.sent[0][0], 1); // sequences 1 and 2
    EXPECT_EQ(sender.sent[1][0], 2);
    EXPECT_EQ(sender.radar.getSequence(), 2u);
    EXPECT_EQ(sender.radar.getTrackCount(), 3u);
    const std::vector<uint8_t>& e = sender.sent[0];
    const size_t at = kRadarHeaderSize;
    EXPECT_EQ(e[at + 8] | e[at + 9] << 8, 2000);  // 1000.2 m in half metres
    EXPECT_EQ(static_cast<int8_t>(e[at + 14]), 127); // 300 m/s is clamped to 254
    EXPECT_EQ(static_cast<int8_t>(e[at + 15]), 2);   // 3 m/s becomes 4
    EXPECT_EQ(static_cast<int8_t>(e[at + 16]), -1);  // -3 m/s becomes -2
    EXPECT_EQ(static_cast<int8_t>(e[at + 20]), 127); // w of the identity
    EXPECT_EQ(packDistantState(&a), 8);              // 0.5 x 15 rounded, in the low nibble

    // The second peer decodes what it was sent.
    ASSERT_EQ(peer.radar.getTrackCount(), 3u);
    const CRadar::STrack* t = peer.radar.findTrack(0x400);
    ASSERT_NE(t, nullptr);
    EXPECT_DOUBLE_EQ(t->received[1], 1000);
    EXPECT_FLOAT_EQ(t->velocity[0], 254);
    EXPECT_FLOAT_EQ(t->velocity[1], 4);
    EXPECT_FLOAT_EQ(t->receivedOrientation[3], 1);
    EXPECT_EQ(t->state, 8);
    EXPECT_TRUE(t->live);
}

TEST_F(RadarTest, AnOldOrRepeatedPacketIsDroppedWhole)
{
    peer.tick = 10;
    deliver(peer.radar, statePacket(5, 10, 7, 1, 2, 3, 0));
    EXPECT_EQ(peer.radar.getTrackCount(), 1u);
    deliver(peer.radar, statePacket(5, 11, 8, 1, 2, 3, 0));
    deliver(peer.radar, statePacket(4, 12, 9, 1, 2, 3, 0));
    EXPECT_EQ(peer.radar.getTrackCount(), 1u);
    // A packet cut inside an entry keeps what came whole.
    std::vector<uint8_t> cut = statePacket(6, 12, 8, 1, 2, 3, 0);
    cut.pop_back();
    deliver(peer.radar, cut);
    EXPECT_EQ(peer.radar.getTrackCount(), 1u);
    EXPECT_EQ(peer.radar.getSequence(), 6u);
    deliver(peer.radar, {1, 2, 3});
    EXPECT_EQ(peer.radar.getSequence(), 6u);
}

TEST_F(RadarTest, AClockJumpIsBelievedOnlyOnceItPersists)
{
    // First update: the offset is taken at once.
    peer.tick = 100;
    deliver(peer.radar, statePacket(1, 40, 7, 0, 0, 0, 0));
    const CRadar::STrack* t = peer.radar.findTrack(7);
    EXPECT_FLOAT_EQ(t->clockOffset, 60);
    uint32_t sequence = 2;
    int32_t sent = 40;
    for (int i = 0; i < 6; ++i) // settle
    {
        peer.tick += 50;
        sent += 50;
        deliver(peer.radar, statePacket(sequence++, sent, 7, 0, 0, 0, 0));
    }
    EXPECT_FLOAT_EQ(t->clockOffset, 60);
    EXPECT_EQ(t->outlierCounter, 0);
    // The sender's clock jumps by 30 ticks: twice it is an outlier, the third time the offset.
    for (int i = 0; i < 3; ++i)
    {
        peer.tick += 50;
        sent += 50;
        deliver(peer.radar, statePacket(sequence++, sent - 30, 7, 0, 0, 0, 0));
        EXPECT_FLOAT_EQ(t->clockOffset, i < 2 ? 60 : 90) << i;
    }
    EXPECT_GT(t->outlierCounter, 0);
}

TEST_F(RadarTest, ThePoseBlendsToTheTargetOverTheIntervalAndExtrapolatesAtMostFourSeconds)
{
    peer.tick = 50;
    deliver(peer.radar, statePacket(1, 50, 7, 0, 0, 0, 0));
    peer.advance(50);
    deliver(peer.radar, statePacket(2, 100, 7, 100, 0, 0, 0)); // a second later, 100 m on
    const CRadar::STrack* t = peer.radar.findTrack(7);
    EXPECT_NEAR(t->interval, 50, 1e-3);
    peer.advance(25);
    EXPECT_NEAR(t->current[0], 50, 1e-6); // half way through the interval
    peer.advance(25);
    EXPECT_NEAR(t->current[0], 100, 1e-6);
    // With a velocity the pose runs ahead of the target, for at most 4 s.
    deliver(peer.radar, statePacket(3, 150, 7, 100, 0, 0, 5)); // 10 m/s
    peer.advance(50);
    // The target, then l = 1 s at 10 m/s and the acceleration (10 - 0) x 50 / 50 / 2.
    EXPECT_NEAR(t->current[0], 100 + 10 * 1 + 5 * 0.5, 1e-3);
    peer.advance(149);
    EXPECT_TRUE(t->live);
    const double at = t->current[0];
    peer.advance(1); // 4 s without a record: the pose stays
    EXPECT_FALSE(t->live);
    peer.advance(10);
    EXPECT_DOUBLE_EQ(t->current[0], at);
    peer.advance(200); // more than 400 ticks: the track goes
    EXPECT_EQ(peer.radar.findTrack(7), nullptr);
}

TEST_F(RadarTest, TwoRecordsOfOneSenderTickLeaveTheAccelerationFinite)
{
    peer.tick = 10;
    deliver(peer.radar, statePacket(1, 10, 7, 0, 0, 0, 5));
    deliver(peer.radar, statePacket(2, 10, 7, 0, 0, 0, 10));
    const CRadar::STrack* t = peer.radar.findTrack(7);
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(std::isfinite(t->acceleration[k]));
    peer.advance(10);
    EXPECT_TRUE(std::isfinite(t->current[0]));
}

TEST_F(RadarTest, TheLevelOfDetailObjectFollowsTheTrackOnTheSecondPeer)
{
    peerHost.withMission = true;
    peerHost.setConfig("PlaneLOD.txt", "DLODArgs = 21, 22, 23\nfloathook = 0, 0, 0, 31, 0\nfloathook = 0, 1\n");
    peerHost.makers["PlaneLOD.txt"] = [this](int32_t gid) { return std::make_unique<CDistantLOD>(gid, 77, &peerHost); };
    peerHost.makers["Wrong.txt"] = [this](int32_t gid) { return std::make_unique<CDummyObject>(gid, 77, &peerHost); };
    peer.paths = {{7, GAME_TEST_FILE("/radar/Plane.txt")}, {8, GAME_TEST_FILE("/radar/Ship.txt")}};
    peer.tick = 10;
    std::vector<uint8_t> two = statePacket(1, 10, 7, 5, 2, 6, 0);
    const std::vector<uint8_t> ship = statePacket(1, 10, 8, 0, 0, 0, 0);
    two.insert(two.end(), ship.begin() + kRadarHeaderSize, ship.end());
    deliver(peer.radar, two);
    ASSERT_EQ(peerHost.owned.size(), 2u);
    EXPECT_TRUE(peerHost.owned[1]->isMarkedForRemoval()); // not a level-of-detail object
    auto* lod = dynamic_cast<CDistantLOD*>(peerHost.owned[0].get());
    ASSERT_NE(lod, nullptr);
    EXPECT_EQ(lod->getType(), GOT_DISTANT_LOD);
    EXPECT_EQ(lod->getSourceId(), 7);
    EXPECT_EQ(lod->getArgumentId(1), 22);
    ASSERT_EQ(lod->getFloatHooks().size(), 1u);
    EXPECT_EQ(peer.radar.findTrack(7)->lodId, lod->getGID());

    stepBodies({lod});
    stepBodies({lod});
    EXPECT_DOUBLE_EQ(lod->getPosition()[0], 5);
    EXPECT_DOUBLE_EQ(lod->getPosition()[1], 1);
    TAnimationVals list;
    lod->collectArgValues(list);
    ASSERT_EQ(list.size(), 3);
    // Nibbles 15 and 3 smoothed from 0 over three collections (two steps and this one).
    const float smoothed = 1 - std::pow(0.995f, 3.0f);
    EXPECT_NEAR(list[0].m_fValue, smoothed, 1e-6f);
    EXPECT_NEAR(list[1].m_fValue, smoothed * 3 / 15, 1e-6f);
    // The hook at the body's origin, 0.9 m above flat ground at 0 (+ 0.1).
    EXPECT_NEAR(list[2].m_fValue, 0.5f - 0.9f * 0.05f, 1e-5f);

    peer.advance(401);
    EXPECT_EQ(peer.radar.getTrackCount(), 0u);
    EXPECT_TRUE(lod->isMarkedForRemoval());
    stepBodies({lod});
    EXPECT_EQ(lod->getTrack(), nullptr); // it keeps its last pose
    EXPECT_DOUBLE_EQ(lod->getPosition()[0], 5);
}

TEST_F(RadarTest, SenderTicksAtTheEndsOfTheirRangeKeepTheTrackFinite)
{
    // Ticks from outside: far in the past, then far in the future.
    peer.tick = 52;
    deliver(peer.radar, statePacket(1, INT32_MIN, 7, 0, 0, 0, 5));
    deliver(peer.radar, statePacket(2, INT32_MAX, 7, 0, 0, 0, -5));
    deliver(peer.radar, statePacket(3, -2088533117, 7, 0, 0, 0, 5));
    const CRadar::STrack* t = peer.radar.findTrack(7);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(std::isfinite(t->clockOffset));
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(std::isfinite(t->acceleration[k]));
    peer.advance(5);
}
