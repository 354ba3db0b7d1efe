// Static vehicles and fortifications: the one-time placement on the slope
// within "MaxSlope", contact damage at most once per "ColDamageDelay", the
// static state (call sign and beacon channel) between two peers and its
// short form refused, the fortification's smoke over its arguments.
#include "GroundTestWorld.h"
#include "LandPeers.h"

#include "objects/BodyContact.h"
#include "tests/support/NetPacketBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace SimulationSystem;

namespace
{
const double kOrigin[3] = {0, 0, 0};
constexpr double kDegree = std::numbers::pi / 180;

// Element 5 is the y of the up axis, the cosine of the angle to the vertical. Rounding can push it
// just past 1, where acos would return NaN, hence the clamp.
double tiltOf(const double* rows) { return std::acos(std::clamp(rows[5], -1.0, 1.0)) / kDegree; }

using test_support::packetOf;

// A contact of another body approaching along -x at speed.
SContactPoint approach(CPhysicsBody* other, float speed, const double at[3])
{
    // The rest of the contact is zero. The normal points along +x and the other body moves along
    // -x, so a positive speed closes in and a negative one separates.
    SContactPoint c{};
    std::copy(at, at + 3, c.m_Point);
    c.m_Normal[0] = 1;
    c.m_OtherVelocity[0] = -speed;
    c.m_pHitBody = other;
    return c;
}

// A static object of 20 t.
class CHeavyStatic : public CPhysicsBody
{
public:
    CHeavyStatic(int32_t gid, ISimulationHost* host) : CPhysicsBody(gid, 80, host, GOT_STATIC) {}
    // Returned directly, so the mass does not depend on any configuration.
    float getMass() const override { return 20000; }
};

class StaticVehicleTest : public ::testing::Test
{
protected:
    // Kept out of a SetUp because the contact tests run on the host's default ground.
    void loadSlope()
    {
        std::string error;
        ASSERT_TRUE(host.landscape().loadMap(GAME_TEST_FILE("/slope45.landscape"), error)) << error;
    }
    CLandHost host;
};
} // namespace

TEST_F(StaticVehicleTest, ItSettlesOnceOnTheSlopeFromItsThirdTickNoSteeperThanMaxSlope)
{
    loadSlope();
    // The ground slopes at 45 degrees and the tilt is the smaller of that and MaxSlope: 30 gives
    // 30, 60 gives 45, and 0 keeps it upright. Without the key the full slope is followed.
    const struct
    {
        const char* config;
        double tilt;
    } cases[] = {{"", 45}, {"MaxSlope = 30\n", 30}, {"MaxSlope = 60\n", 45}, {"MaxSlope = 0\n", 0}};
    for (const auto& c : cases)
    {
        // A fresh object for each case, since the placement happens once per object.
        SLand<CTestStatic> v(host, c.config, kOrigin);
        EXPECT_EQ(v.object.getType(), GOT_STATIC_VEHICLE);
        v.step(2);
        EXPECT_FALSE(v.object.isPlaced()) << c.config;
        EXPECT_NEAR(tiltOf(v.object.getOrientationRows()), 0, 1e-9) << "not before its third tick";
        v.step();
        EXPECT_TRUE(v.object.isPlaced()) << c.config;
        const double* rows = v.object.getOrientationRows();
        EXPECT_NEAR(tiltOf(rows), c.tilt, 1e-4) << c.config;
        if (c.tilt > 0)
            EXPECT_GT(rows[1], 0) << "its nose up the slope";
        // Orthonormal rows.
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b)
            {
                // The dot product of two rows, which lie four elements apart: 1 for a row with
                // itself and 0 for two different ones.
                const double d =
                    rows[a * 4] * rows[b * 4] + rows[a * 4 + 1] * rows[b * 4 + 1] + rows[a * 4 + 2] * rows[b * 4 + 2];
                EXPECT_NEAR(d, a == b ? 1 : 0, 1e-9) << c.config << " rows " << a << ", " << b;
            }
    }
    // A new turn from the mission places it again.
    SLand<CTestStatic> v(host, "MaxSlope = 30\n", kOrigin);
    v.step(3);
    const float heading[4] = {0, 0.5f, 0, 0};
    v.object.setOrientation(heading);
    EXPECT_FALSE(v.object.isPlaced());
    // One tick is enough this time, as the wait for the third tick is already over.
    v.step();
    EXPECT_TRUE(v.object.isPlaced());
    EXPECT_NEAR(tiltOf(v.object.getOrientationRows()), 30, 1e-4);
}

TEST_F(StaticVehicleTest, AHeavyContactDamagesItOncePerColDamageDelayAndNotAtTheMinimumImpulse)
{
    const char* kConfig = "Mass = 4000\nColDamageDelay = 0.5\n"
                          "dmgelement hull { CollisioDamageSens = 0.1 }\n";
    SLand<CTestStatic> v(host, kConfig, kOrigin);
    SLand<> other(host, "Mass = 20000\n", kOrigin, 0x1001);
    v.step();
    other.step();
    // 0.5 s at 0.02 s per tick is 25 ticks.
    EXPECT_EQ(v.object.getColDamageDelay(), 25);
    const CVehicleDmgElement* hull = v.object.findElement("hull");
    ASSERT_NE(hull, nullptr);

    // J = 1.1 x 10 / (1 / 20000 + 1 / 4000): 36667, over the 15000 minimum.
    const double above[3] = {1, 1, 0};
    SContactPoint hit = approach(&other.object, 10, above);
    EXPECT_TRUE(v.object.onContact(hit));
    const double j = 1.1 * 10 / (1.0 / 20000 + 1.0 / 4000);
    // The impulse of about 36667 is divided by the tick of 0.02 s, hence the factor 50, a force of
    // about 1.83 million.
    EXPECT_NEAR(v.object.getContactImpulse()[0], -50 * j, 1) << "the force of one tick, along the normal";
    // With the sensitivity of 0.1 the loss is 0.1 * 36667 / 25000, about 0.147, which leaves the
    // hull at about 0.853.
    EXPECT_NEAR(hull->getElementHealth(), 1 - 0.1 * j / 25000, 1e-5);
    const float once = hull->getElementHealth();
    SContactPoint again = approach(&other.object, 10, above);
    v.object.onContact(again);
    EXPECT_FLOAT_EQ(hull->getElementHealth(), once) << "within the delay: no second damage";
    // Exactly the delay: after 25 ticks the same contact must count again.
    v.step(25);
    v.object.onContact(again);
    EXPECT_LT(hull->getElementHealth(), once) << "after the delay";

    // A separating contact clears the impulse.
    SContactPoint away = approach(&other.object, -3, above);
    v.object.onContact(away);
    EXPECT_EQ(v.object.getContactImpulse()[0], 0);

    // An impulse of exactly the minimum does nothing; the cooldown still starts.
    v.step(30);
    const float before = hull->getElementHealth();
    // The argument is a force: 15000 / 0.02 over one tick is an impulse of 15000, which has to be
    // exceeded to do damage. The 30 ticks before it let the earlier cooldown run out, so the 25
    // read below was started by this call.
    v.object.applyImpactDamage(15000 / 0.02f, nullptr);
    EXPECT_FLOAT_EQ(hull->getElementHealth(), before);
    EXPECT_EQ(v.object.getDamageCooldown(), 25);
}

TEST_F(StaticVehicleTest, AContactWithAStaticObjectCountsOnlyAboveItsFoot)
{
    SLand<CTestStatic> v(host, "Mass = 4000\ndmgelement hull { }\n", kOrigin);
    v.step();
    CHeavyStatic block(0x1002, &host);
    // 0.05 m up is still the foot and 0.5 m is above it.
    const double foot[3] = {1, 0.05, 0};
    SContactPoint low = approach(&block, 30, foot);
    v.object.onContact(low);
    EXPECT_FLOAT_EQ(v.object.findElement("hull")->getElementHealth(), 1) << "at its foot";
    EXPECT_NE(v.object.getContactImpulse()[0], 0) << "the impulse is still taken";
    const double high[3] = {1, 0.5, 0};
    // No step lies between the two contacts, so the one at the foot must not have started a
    // cooldown that would block this one.
    SContactPoint up = approach(&block, 30, high);
    v.object.onContact(up);
    EXPECT_LT(v.object.findElement("hull")->getElementHealth(), 1);
}

TEST(StaticVehicle, ItsCallSignAndBeaconChannelReachItsCopy)
{
    SIndexGuard guard;
    CNetLoopback medium;
    TLandPeer<CTestStatic> server(medium, 0, "");
    TLandPeer<CTestStatic> client(medium, 1, "");
    constexpr int32_t kGid = 7 << 10 | 1;
    CTestStatic& truck = client.own(kGid);
    truck.setCallSign(0x1234);
    truck.setBeaconChannel(7);
    // The order matters: the client's first step sends the static state, and the server needs one
    // more step after it to take the state in.
    server.step();
    client.step();
    server.step();
    CTestStatic* copy = server.find(kGid);
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->isNetReplica());
    EXPECT_EQ(copy->getCallSign(), 0x1234) << "sent on its first step";
    EXPECT_EQ(copy->getBeaconChannel(), 7);

    truck.setCallSign(0x0BAD);
    // 200 does not fit a signed byte, so this also shows that the channel arrives unsigned.
    truck.setBeaconChannel(200);
    // Sent by hand, so the new values reach the copy without waiting for the client to step.
    truck.sendStaticState();
    server.step();
    EXPECT_EQ(copy->getCallSign(), 0x0BAD);
    EXPECT_EQ(copy->getBeaconChannel(), 200);
}

TEST(StaticVehicle, AStaticStateOfFewerThanFourBytesIsRefusedAndChangesNothing)
{
    CLandHost host;
    SLand<CTestStatic> copy(host, "", nullptr, 0x1800, true);
    CTestStatic& v = copy.object;
    v.setCallSign(0x4242);
    v.setBeaconChannel(9);
    // Three bytes would already hold the call sign and the channel, yet they are refused too: the
    // full size is required before anything is read.
    for (size_t size = 0; size < kStaticStateSize; ++size)
    {
        const std::vector<uint8_t> bytes(size, 0x11);
        CNetPacket packet = packetOf(bytes);
        EXPECT_FALSE(v.receiveStaticState(&packet)) << size << " bytes";
        EXPECT_EQ(packet.remaining(), size) << "nothing read";
        EXPECT_EQ(v.getCallSign(), 0x4242);
        EXPECT_EQ(v.getBeaconChannel(), 9);
    }
    EXPECT_FALSE(v.receiveStaticState(nullptr));
    // Four bytes: call sign little-endian, the channel's first byte; a fifth stays.
    CNetPacket packet = packetOf({0x34, 0x12, 0x05, 0x01, 0x99});
    EXPECT_TRUE(v.receiveStaticState(&packet));
    EXPECT_EQ(v.getCallSign(), 0x1234);
    // The fourth byte is taken but does not count: together with it the channel would be 0x0105 =
    // 261.
    EXPECT_EQ(v.getBeaconChannel(), 5);
    EXPECT_EQ(packet.remaining(), 1u);
}

TEST(Fortification, ItSmokesOverItsArgumentsUpToTheIntensityAndFeelsNoContact)
{
    CLandHost host;
    SLand<CTestFortification> fort(host, "SmokeArgBase = 500\nSmokeArgTotalNum = 4\n", kOrigin);
    CTestFortification& f = fort.object;
    EXPECT_EQ(f.getType(), GOT_STATIC_VEHICLE);
    EXPECT_EQ(f.getMaterialType(nullptr, nullptr), MT_BUILDING);
    f.m_fSmokeIntensity = 0.5f;
    TAnimationVals list;
    f.collectDamageArgs(list);
    ASSERT_EQ(list.size(), 4);
    // The shares 0/4, 1/4 and 2/4 do not exceed the intensity of 0.5, but 3/4 does. The arguments
    // up to the limit carry the whole intensity, and the one beyond it is still listed, with 0.
    const float expected[4] = {0.5f, 0.5f, 0.5f, 0};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(list[i].m_iId, 500 + i);
        EXPECT_FLOAT_EQ(list[i].m_fValue, expected[i]) << "argument " << i;
        EXPECT_EQ(list[i].m_uFlags, 4);
    }
    SContactPoint c{};
    EXPECT_FALSE(f.onContact(c));
}

TEST(Fortification, AfterDeathItsSmokeFadesOverFireEffectTimeAndItNeverBurns)
{
    CLandHost host;
    SLand<CTestFortification> fort(host, "FireEffectTime = 1\ndmgelement walls { }\n", kOrigin);
    CTestFortification& f = fort.object;
    f.decreaseLife(1);
    fort.step(2);
    ASSERT_TRUE(f.isDead());
    // Two ticks are 0.04 s of the 1 s fade, so about 0.96 is left; the tolerance allows one tick
    // more or less.
    EXPECT_NEAR(f.getSmokeIntensity(), 1 - 0.04f, 0.021f);
    EXPECT_EQ(f.getFireIntensity(), 0);
    // 62 ticks make 1.24 s, past the end of the fade, and the value must stop at exactly 0 instead
    // of going negative.
    fort.step(60);
    EXPECT_EQ(f.getSmokeIntensity(), 0);
}
