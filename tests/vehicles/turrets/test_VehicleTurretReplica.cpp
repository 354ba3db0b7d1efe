// The vehicle turret's fire on a network copy: the 16-byte shot packet
// (coding, limits, a truncated one refused), the copy's frame from it, and
// the gun commands 100 and 101 that make the copy fire visual rounds: one
// per new value above 0.5, rounds at the interval while a looped gun holds
// 0.4 .. 0.5, one closing round when it falls to 0.1 or below.
#include "TurretTestWorld.h"

#include "tests/vehicles/LandPeers.h"

#include "vehicles/turrets/ShotPacket.h"

#include "platform/net/NetPacket.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SimulationSystem;

namespace
{
// Land carrier's position in the attachment test, at zero, so an offset from the carrier is easy
// to check.
const double kOrigin[3] = {0, 0, 0};

// The two guns differ in speed, script and looping, so a test can tell from a recorded round which
// gun made it. Only the coaxial block sets IsSoundLooped. Both recharge in 0.1 s, which is five of
// the 0.02 s ticks.
const char* kCopyGun = R"(BulletRechargeTime = 0.1
MuzzleDisplacement = 2, 0, 0
bullet
{
    BulletsCount = 100
    StartBulletSpeed = 600
    BulletScript = "b_main.txt"
}
gunCoaxial
{
    IsSoundLooped = 1
    BulletRechargeTime = 0.1
}
bulletCoaxial
{
    BulletsCount = 100
    StartBulletSpeed = 800
    BulletScript = "b_coax.txt"
}
)";

// Wraps the raw bytes in a closed packet and hands them straight to the turret, with no network
// between. The length is the caller's, so a test can cut the packet short; the result is the
// turret's own answer.
bool deliver(CVehicleTurret& copy, const uint8_t* bytes, size_t length)
{
    CNetPacket packet{SNetPacketHeader{}};
    packet.open();
    packet.add(length, bytes);
    packet.close();
    return copy.onShotPacket(&packet);
}

class VehicleTurretReplicaTest : public ::testing::Test
{
protected:
    // Rounds the copy makes in ticks steps with the command held.
    size_t holdFor(STurret<>& t, int32_t command, float value, int ticks)
    {
        // host.bullets keeps the rounds of earlier calls, so the result is the growth during this
        // call, not the size of the list.
        const size_t before = host.bullets.size();
        for (int i = 0; i < ticks; ++i)
        {
            // The command is set again before every step, so a held value reaches the turret as a
            // stream of equal values. That is what separates a new value from a repeated one.
            t.turret.setCommand(command, value, kGunCommandFlags);
            t.step();
        }
        return host.bullets.size() - before;
    }
    CTurretHost host;
};
} // namespace

TEST_F(VehicleTurretReplicaTest, TheShotPacketCodesItsFieldsWithinTheirRanges)
{
    const float direction[3] = {3, 4, 0}; // normalised first: 0.6, 0.8
    const double offset[3] = {1.5, -0.25, 9};
    const SShotPacket shot = SShotPacket::make(direction, true, 20, 3, offset, 0x12345678);
    uint8_t bytes[kShotPacketSize];
    shot.write(bytes);
    // Direction components are stored in hundredths: 0.6 gives 60 and 0.8 gives 80. Offsets are
    // 16-bit, low byte first, at 6552 per metre: 1.5 gives 9828 = 0x2664, and -0.25 gives -1638 =
    // 0xf99a. The offset 9 would need 58968, so it stops at 32767 = 0x7fff. The fuse byte is full
    // at 255, and the carrier id closes the packet, low byte first.
    const uint8_t expected[kShotPacketSize] = {60,   80,   0,    255, 3,    0,    0x64, 0x26,
                                               0x9a, 0xf9, 0xff, 0x7f, 0x78, 0x56, 0x34, 0x12};
    for (size_t i = 0; i < kShotPacketSize; ++i)
        EXPECT_EQ(bytes[i], expected[i]) << "byte " << i;
    SShotPacket back;
    ASSERT_TRUE(back.read(bytes, sizeof bytes));
    float d[3];
    double o[3];
    back.decodeDirection(d);
    back.decodeOffset(o);
    EXPECT_NEAR(d[0], 0.6f, 1e-5);
    EXPECT_NEAR(d[1], 0.8f, 1e-5);
    EXPECT_NEAR(o[0], 1.5, 1e-3);
    EXPECT_NEAR(o[1], -0.25, 1e-3);
    EXPECT_NEAR(o[2], 32767 / 6552.0, 1e-6) << "beyond 5 m: limited";
    EXPECT_NEAR(back.decodeFuse(), 10, 1e-5) << "20 s is beyond the byte's 10";
    EXPECT_EQ(back.carrierId, 0x12345678);
    // The flag decides, not the time: 20 s is passed, yet the byte stays 0.
    EXPECT_EQ(SShotPacket::make(direction, false, 20, 0, offset, -1).fuse, 0) << "no fuse set";
    // The bytes are the valid ones from above; only the stated length is one short of 16.
    EXPECT_FALSE(back.read(bytes, 15));
}

TEST_F(VehicleTurretReplicaTest, ACopyFiresVisualRoundsFromTheReceivedBarrel)
{
    STurret<> t(host, kCopyGun, nullptr, true, 0x3000, true);
    const float direction[3] = {0, 0, 1};
    const double offset[3] = {1, 2, 3};
    uint8_t bytes[kShotPacketSize];
    SShotPacket::make(direction, true, 2, 0, offset, -1).write(bytes);
    EXPECT_FALSE(deliver(t.turret, bytes, 15)) << "a truncated packet is refused";
    // The packet points along z, so reading it would have made x 0. The 1 is the direction the
    // copy had before.
    EXPECT_FLOAT_EQ(t.turret.getReceivedDirection()[0], 1) << "and changes nothing";
    ASSERT_TRUE(deliver(t.turret, bytes, sizeof bytes));
    EXPECT_TRUE(t.turret.isFuseSet());
    EXPECT_TRUE(t.turret.getMainFired());

    // A new value above 0.5: one round; the same value again: none.
    EXPECT_EQ(holdFor(t, CMD_TURRET_GUN_FIRE, 0.7f, 1), 1u);
    // 20 ticks are 0.4 s, four recharge intervals, so a gun that repeated on a held value would
    // show here.
    EXPECT_EQ(holdFor(t, CMD_TURRET_GUN_FIRE, 0.7f, 20), 0u);
    // 0.8 counts as new although the command never fell back below 0.5 in between.
    EXPECT_EQ(holdFor(t, CMD_TURRET_GUN_FIRE, 0.8f, 1), 1u);
    // The first round is the one from 0.7, the one that took the received fuse.
    const SBatchBullet& round = *host.bullets.front();
    EXPECT_NE(round.m_Header.m_uFlags & BATCH_NETWORK_COPY, 0) << "a copy's round";
    EXPECT_EQ(round.m_Header.m_uFlags & BATCH_HIDDEN, 0) << "every copy round shows its tracer";
    EXPECT_NEAR(round.m_Velocity[2], 600, 1e-2) << "along the received barrel";
    EXPECT_NEAR(round.m_Header.m_Position[0], 1, 1e-3);
    // The muzzle displacement of 2 lies along the barrel, which the packet turned to z. It adds to
    // the offset's z of 3 and leaves x at 1.
    EXPECT_NEAR(round.m_Header.m_Position[2], 3 + 2, 1e-3) << "the muzzle along the received barrel";
    EXPECT_FLOAT_EQ(round.m_fExplodeTime, 2) << "the received fuse";
    EXPECT_FALSE(t.turret.isFuseSet()) << "cleared by the round";
    EXPECT_EQ(host.bulletNames.front(), "b_main.txt");
    EXPECT_EQ(t.turret.getShotCount(), 2);
}

TEST_F(VehicleTurretReplicaTest, ALoopedGunOnACopyFiresWhileItsCommandHoldsAndClosesWithOneRound)
{
    STurret<> t(host, kCopyGun, nullptr, true, 0x3000, true);
    // 0.4 .. 0.5 for 1 s: the first at once, then every 0.1 s.
    const size_t held = holdFor(t, CMD_TURRET_GUN_FIRE + 1, 0.45f, 50);
    EXPECT_GE(held, 9u);
    EXPECT_LE(held, 11u);
    EXPECT_EQ(holdFor(t, CMD_TURRET_GUN_FIRE + 1, 0.05f, 1), 1u) << "the closing round";
    // The command stays low for 30 more ticks, so the closing round belongs to the fall and not to
    // the low value.
    EXPECT_EQ(holdFor(t, CMD_TURRET_GUN_FIRE + 1, 0.05f, 30), 0u);
    for (const std::string& name : host.bulletNames)
        EXPECT_EQ(name, "b_coax.txt");
    // Between 0.1 and 0.4 nothing starts.
    EXPECT_EQ(holdFor(t, CMD_TURRET_GUN_FIRE + 1, 0.3f, 30), 0u);
}

TEST_F(VehicleTurretReplicaTest, ACopyShowsNoRoundsOfACarrierWithoutItsInfoFlagAndFollowsTheReceivedCarrier)
{
    SLand<> land(host, "attach 1 { }\n", kOrigin, 0x1000, true);
    STurret<> t(host, kCopyGun, &land.object, true, 0x3000, true);
    land.object.setInfoFlags(0);
    EXPECT_EQ(holdFor(t, CMD_TURRET_GUN_FIRE, 0.7f, 1), 0u);
    EXPECT_EQ(t.turret.getShotCount(), 0);
    land.object.setInfoFlags(8);
    // 0.9 differs from the 0.7 used while the flag was off, so this step carries a new value even
    // if the earlier one was remembered.
    EXPECT_EQ(holdFor(t, CMD_TURRET_GUN_FIRE, 0.9f, 1), 1u);

    // A packet naming another carrier asks for the copy to be moved there.
    const float direction[3] = {1, 0, 0};
    const double offset[3] = {0, 1, 0};
    uint8_t bytes[kShotPacketSize];
    SShotPacket::make(direction, false, 0, 4, offset, 0x2000).write(bytes);
    // Emptied before each delivery, so the count below belongs to that packet alone.
    host.reattachments.clear();
    ASSERT_TRUE(deliver(t.turret, bytes, sizeof bytes));
    ASSERT_EQ(host.reattachments.size(), 1u);
    EXPECT_EQ(host.reattachments[0].parent, 0x2000);
    EXPECT_EQ(host.reattachments[0].site, 4);
    SShotPacket::make(direction, false, 0, 1, offset, 0x1000).write(bytes);
    host.reattachments.clear();
    ASSERT_TRUE(deliver(t.turret, bytes, sizeof bytes));
    EXPECT_TRUE(host.reattachments.empty()) << "its own carrier";
    // The received offset is taken from the carrier's position: its y plus 1.
    EXPECT_NEAR(t.turret.getReceivedOrigin()[1], land.object.getPosition()[1] + 1, 1e-3);
}

TEST_F(VehicleTurretReplicaTest, TheCopyTakesTheSiegeFromCommand102)
{
    STurret<> t(host, "SiegeArgNum = 40\n", nullptr, true, 0x3000, true);
    t.turret.setCommand(CMD_TURRET_PROGRESS, 0.75f, kProgressCommandFlags);
    t.step();
    EXPECT_FLOAT_EQ(t.turret.getSiegeValue(), 0.75f);
}

namespace
{
// A turret as the peers' fixture makes it (object id and host).
class CPeerTurret : public CVehicleTurret
{
public:
    CPeerTurret(int32_t gid, ISimulationHost* host) : CVehicleTurret(gid, 80, host) {}
};
} // namespace

TEST(VehicleTurretPeers, TheOwnersShotPacketsReachItsCopyOnTheirSlot)
{
    SIndexGuard guard;
    CNetLoopback medium;
    const char* config = "bullet\n{\n    BulletsCount = 5\n    BulletScript = \"b.txt\"\n}\n";
    TLandPeer<CPeerTurret> server(medium, 0, config);
    TLandPeer<CPeerTurret> client(medium, 1, config);
    constexpr int32_t kGid = 7 << 10 | 1;
    CPeerTurret& turret = client.own(kGid);
    server.step();
    // The server steps again afterwards because it has to take in what the client sends here
    // before it can hold a copy.
    client.step(); // the first step sends the barrel
    server.step();
    CPeerTurret* copy = server.find(kGid);
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->isNetReplica());
    EXPECT_FLOAT_EQ(copy->getReceivedDirection()[0], 1);
    EXPECT_FALSE(copy->isFuseSet());
    // This is the check that proves a packet arrived: a copy's direction already has x at 1 before
    // any packet, as the truncated-packet test shows.
    EXPECT_TRUE(copy->getMainFired()) << "a received packet counts as a shot";

    // A new fuse is sent at once.
    turret.setFuse(4);
    turret.setFuse(4);
    // Only the server steps after setFuse, so the packet must have left from within setFuse and
    // not from a later client step.
    server.step();
    EXPECT_TRUE(copy->isFuseSet());
    EXPECT_NEAR(copy->getFuse(), 4, 0.04);
}
