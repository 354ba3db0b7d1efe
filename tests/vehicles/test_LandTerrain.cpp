/*
 * Drives land objects over flat maps and loaded landscapes tick by tick and checks what ground
 * following does to their height, tilt, water state and falls. The fixture registers makers for
 * the two drop scripts, so a fall shows as a path in host.created and a body in host.owned. Tests
 * write m_Position and m_Velocity directly to move an object in mid-run and then step it, while
 * setPosition puts it on the ground and resets its probes. A map has to be in place before an
 * object is built at a position, because the placement already samples the ground. The axis row
 * helper is checked without a world.
 */
#include "LandTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace SimulationSystem;

namespace
{
constexpr const char* kCrater = "LuaScripts/WorldObjects/crater.txt";
constexpr const char* kSplash = "LuaScripts/WorldObjects/splash.txt";
// The height of 7 matches none of the grounds used with it, so an object found at 0 or 12.5 was
// really moved there by its placement.
const double kOrigin[3] = {0, 7, 0};

// The mass enters the expected impact force, and a fall has to exceed 4 to leave a drop object
// behind.
const char* kFalling = R"(Mass = 1000
CriticalHeigthLevel = 4
OnDropLandScript = "LuaScripts/WorldObjects/crater.txt"
OnDropWaterScript = "LuaScripts/WorldObjects/splash.txt"
)";

// What a fall leaves behind: a body that keeps where it was put.
class CDropDouble : public CPhysicsBody
{
public:
    CDropDouble(int32_t gid, ISimulationHost* host) : CPhysicsBody(gid, 80, host, GOT_STATIC) {}
    // The base is not called, so the body itself does not move. An empty placedAt means it was
    // never placed.
    void setPosition(const double p[3]) override { placedAt.assign(p, p + 3); }
    std::vector<double> placedAt;
};

class LandTerrainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The makers run later, when a fall creates its object. They capture the fixture, which
        // outlives the test body, and hand its host to the new body.
        for (const char* path : {kCrater, kSplash})
            host.makers[path] = [this](int32_t gid) { return std::make_unique<CDropDouble>(gid, &host); };
        host.landscape().setFlatMap(0, false);
    }
    void load(const char* file)
    {
        // ASSERT_TRUE returns from this helper alone: a failed load is reported and the calling
        // test goes on.
        std::string error;
        ASSERT_TRUE(host.landscape().loadMap(GAME_TEST_FILE(file), error)) << error;
    }
    int dropsOf(const char* path) const
    {
        // The comparison is by text and adds 0 or 1. The list grows over the whole test, so a test
        // that counts per case has to clear it first.
        int n = 0;
        for (const std::string& created : host.created)
            n += created == path;
        return n;
    }
    CLandHost host;
};
} // namespace

TEST_F(LandTerrainTest, PlacedOnTheGroundItStandsThereAndLeavesItWhenLifted)
{
    host.landscape().setFlatMap(12.5f, false);
    SLand<> land(host, kFalling, kOrigin);
    CTestLand& v = land.object;
    EXPECT_DOUBLE_EQ(v.getPosition()[1], 12.5) << "setPosition puts it on the ground";
    EXPECT_DOUBLE_EQ(v.getProbe(0).height, 12.5);
    land.step(5);
    EXPECT_TRUE(v.isOnGround());
    EXPECT_DOUBLE_EQ(v.getPosition()[1], 12.5);
    EXPECT_FLOAT_EQ(v.getLastGroundHeight(), 12.5f);
    EXPECT_FLOAT_EQ(v.getAlignFactor(), 1.0f) << "no corner lowered";

    // Within the clearance it is pulled down onto the ground.
    v.m_Position[1] = 12.75;
    // 0.25 above the ground still counts as standing, while the 0.5 tried next does not, so the
    // clearance lies between them.
    land.step();
    EXPECT_TRUE(v.isOnGround());
    EXPECT_DOUBLE_EQ(v.getPosition()[1], 12.5);
    // Above it, it is airborne and counts its time.
    v.m_Position[1] = 13;
    land.step(3);
    EXPECT_FALSE(v.isOnGround());
    // Three ticks of 0.02 s give 0.06 s, so the tick on which it leaves the ground is counted too.
    EXPECT_NEAR(v.getAirborneTime(), 0.06f, 1e-5f);
    EXPECT_FLOAT_EQ(v.getLastGroundHeight(), 13.0f) << "the height it left the ground from";
    EXPECT_TRUE(v.impacts.empty());
}

TEST_F(LandTerrainTest, AFallOfMoreThanTheCriticalHeightMakesItsDropObjectAndAnImpact)
{
    struct SCase
    {
        const char* name;
        double from, to; // heights of leaving and touching the ground
        double vy;       // vertical velocity at the touch
        bool drop;
        // A negative value means that no impact may be reported at all; 0 means that one is
        // reported with no force.
        float impulse;
    };
    // The heights are exact in binary, so 4.25 - 0.25 is exactly 4 and does not exceed the level,
    // while 4.5 - 0.25 = 4.25 does. The force is 1.1 * 1000 * 8 / 0.02 = 440000. A fall of 9.75
    // that ends while rising still makes the drop object, because that depends on height, but its
    // impact is 0.
    const SCase cases[] = {
        {"a fall of exactly the critical height", 4.25, 0.25, -8, false, -1},
        {"a fall just higher", 4.5, 0.25, -8, true, 1.1f * 1000 * 8 / 0.02f},
        {"touching the ground while rising", 10, 0.25, 2, true, 0},
        {"a short hop", 1, 0.25, -3, false, -1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        host.created.clear();
        SLand<> land(host, kFalling, kOrigin);
        CTestLand& v = land.object;
        // A fall takes three ticks here: one standing, one at c.from, which becomes the height it
        // left the ground from, and one at c.to. The 0.25 of c.to lies within the clearance, so it
        // counts as touching and is pulled down to 0.
        land.step();
        v.m_Position[1] = c.from;
        land.step();
        ASSERT_FALSE(v.isOnGround());
        v.m_Position[1] = c.to;
        v.m_Velocity[1] = c.vy;
        land.step();
        EXPECT_TRUE(v.isOnGround());
        EXPECT_DOUBLE_EQ(v.getPosition()[1], 0) << "it lands on the ground";
        EXPECT_EQ(dropsOf(kCrater), c.drop ? 1 : 0);
        if (c.impulse < 0)
            EXPECT_TRUE(v.impacts.empty());
        else
        {
            ASSERT_EQ(v.impacts.size(), 1u);
            EXPECT_NEAR(v.impacts[0], c.impulse, 1.0f);
        }
        EXPECT_EQ(dropsOf(kSplash), 0);
    }
    // The drop object stands where the object was.
    SLand<> land(host, kFalling, kOrigin);
    land.step();
    land.object.m_Position[1] = 9;
    land.step();
    land.object.m_Position[1] = 0;
    CDropDouble* crater = nullptr;
    land.step();
    // Bodies from the cases above may still be owned by the host, so the loop keeps the last
    // match.
    for (auto& owned : host.owned)
        if (auto* d = dynamic_cast<CDropDouble*>(owned.get()))
            crater = d;
    ASSERT_NE(crater, nullptr);
    ASSERT_EQ(crater->placedAt.size(), 3u);
    // The place is compared in x and z; the height is left open.
    EXPECT_DOUBLE_EQ(crater->placedAt[0], 0);
    EXPECT_DOUBLE_EQ(crater->placedAt[2], 0);
}

TEST_F(LandTerrainTest, DeepWaterDrownsItAndItSinksUntilItIsRemovedBelowTheSurface)
{
    host.landscape().setFlatMap(0, true);
    host.landscape().setWaterDepth(5);
    SLand<> land(host, kFalling, kOrigin);
    CTestLand& v = land.object;
    land.step();
    EXPECT_TRUE(v.isInWater());
    EXPECT_TRUE(v.isSunk()) << "5 m of water over the bed is deeper than 1 m";
    EXPECT_EQ(dropsOf(kSplash), 0) << "it did not fall into the water";
    int ticks = 1;
    // The limit of 3000 ticks, 60 s, ends the loop if the object is never removed. Sinking 3 m at
    // 0.3 m/s takes about 10 s, or 500 ticks.
    while (!v.isMarkedForRemoval() && ticks < 3000)
    {
        land.step();
        ++ticks;
    }
    ASSERT_TRUE(v.isMarkedForRemoval()) << "at y " << v.getPosition()[1];
    EXPECT_LT(v.getPosition()[1], -3.0) << "removed 3 x the critical level below the surface";
    // At 0.3 m/s a tick sinks it by 0.006 m, so the window of 0.1 m leaves room for a removal a
    // few ticks after the limit is crossed.
    EXPECT_GT(v.getPosition()[1], -3.1);
    EXPECT_NEAR(v.getLandVelocity()[1], -0.3, 0.01) << "it settles at the diving speed";
    EXPECT_TRUE(v.isDead());
    EXPECT_FLOAT_EQ(v.getCachedHealth(), 0.0f);
    EXPECT_FALSE(v.isExplosionSoundPending()) << "drowning is no explosion";
    EXPECT_FLOAT_EQ(v.getDestructArgValue(), 0.0f);
}

TEST_F(LandTerrainTest, ShallowWaterKeepsItAfloatAndAFallIntoWaterMakesTheSplash)
{
    load("/coast.landscape");
    SLand<> land(host, kFalling, kOrigin);
    CTestLand& v = land.object;
    land.step();
    v.m_Position[1] = 9; // thrown up from the shore into the sea
    // This tick in the air stores 9 as the height it left from. Coming down to 0 is then a fall of
    // more than 4, and the surface it meets decides which of the two scripts is used.
    land.step();
    v.m_Position[0] = 40;
    v.m_Position[1] = 0;
    land.step();
    EXPECT_TRUE(v.isInWater());
    EXPECT_FALSE(v.isSunk()) << "half a metre over the bed";
    EXPECT_EQ(dropsOf(kSplash), 1);
    EXPECT_EQ(dropsOf(kCrater), 0) << "no crater in the water";
    // It stays in the water for ten more ticks, which must not count as entering it again.
    land.step(10);
    EXPECT_EQ(dropsOf(kSplash), 1) << "once, on entering the water";
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ(v.getContactPoint(c).probe.surfaceKind, SURFACE_WATER) << "contact point " << c << " in the water";
    v.m_Position[0] = 0;
    land.step();
    EXPECT_FALSE(v.isInWater()) << "back on the shore";
    // The contact points get one more tick than isInWater before they are checked, so they need
    // not change on the same tick.
    land.step();
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ(v.getContactPoint(c).probe.surfaceKind, SURFACE_MAIN_GROUND) << "contact point " << c << " ashore";
}

TEST_F(LandTerrainTest, ACornerOverALedgeLowersTheAlignmentFactor)
{
    struct SCase
    {
        const char* map; // a fixture, or "" for the flat map
        float factor;
        bool forcesQuery;
    };
    // In both ledge cases the factor times the drop is 0.075: 0.125 * 0.6 and 0.025 * 3.0. The
    // deeper the ledge, the weaker the alignment, and the 3 m one also asks for a forced query.
    const SCase cases[] = {{"", 1.0f, false}, {"/ledge06.landscape", 0.125f, false}, {"/ledge3.landscape", 0.025f, true}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.map);
        // The host is shared by the cases, so the flat map has to replace the ledge left by the
        // previous one.
        host.landscape().setFlatMap(0, false);
        if (*c.map)
            load(c.map);
        const double at[3] = {0, 0, 0};
        SLand<> land(host, "", at);
        CTestLand& v = land.object;
        // Contact and alignment are called one by one instead of through a step, so the factor and
        // the query flag can be read before the object is turned.
        v.updateGroundContact(0.02);
        EXPECT_TRUE(v.isDistortionActive());
        EXPECT_FLOAT_EQ(v.getAlignFactor(), c.factor);
        EXPECT_EQ(v.getProbe(0).forceQuery != 0, c.forcesQuery) << "the footprint sinks far below the centre";
        v.alignToGround(0.02f);
        const double* forward = v.getOrientationRows();
        if (c.factor < 1)
        {
            // The nose dips toward the lowered corners, by the factor's share.
            const double full = -std::abs(c.factor == 0.125f ? 0.6 : 3.0) / 4;
            // A full alignment would bring the nose to -0.6 / 4 = -0.15 or -3 / 4 = -0.75; a
            // factor below 1 must stop short of that.
            EXPECT_LT(forward[1], 0);
            EXPECT_GT(forward[1], full);
        }
        else
            EXPECT_NEAR(forward[1], 0, 1e-12);
        // The axes stay a rotation.
        const double* up = forward + 4;
        // Rows are four elements apart, so up starts at element 4. A zero dot product and unit
        // length show that the tilt neither skews nor stretches the axes.
        EXPECT_NEAR(forward[0] * up[0] + forward[1] * up[1] + forward[2] * up[2], 0, 1e-9);
        EXPECT_NEAR(up[0] * up[0] + up[1] * up[1] + up[2] * up[2], 1, 1e-9);
    }
}

TEST_F(LandTerrainTest, AirborneItTipsOverAtItsRateAndGroundContactWaitsWhileParked)
{
    SLand<> land(host, kFalling, kOrigin);
    CTestLand& v = land.object;
    land.step();
    v.m_Position[1] = 50;
    int ticks = 0;
    // Comparing with exactly 0 works because the element is untouched until the tipping starts.
    while (v.getOrientationRows()[1] == 0 && ticks < 20)
    {
        land.step();
        ++ticks;
    }
    // 0.1 s is five ticks of 0.02 s. Adding 0.02 up in floating point can end on either side of
    // 0.1, hence five or six.
    EXPECT_GE(ticks, 5) << "it tips once it has been airborne for more than 0.1 s";
    EXPECT_LE(ticks, 6);
    // The forward axis has unit length, so the arc sine of its y is the pitch. One tick should
    // change it by about 0.0227 rad, in either direction.
    const double first = std::asin(v.getOrientationRows()[1]);
    land.step();
    const double second = std::asin(v.getOrientationRows()[1]);
    EXPECT_NEAR(std::fabs(second - first), 1.1344640 * 0.02, 1e-5) << "65 degrees per second";

    SLand<> parked(host, kFalling, kOrigin, 0x1400);
    parked.object.setParked(true);
    parked.object.m_Position[1] = 50;
    parked.step(3);
    // Parked 50 m up it still reports the ground and keeps its height, since neither state nor
    // position is updated.
    EXPECT_TRUE(parked.object.isOnGround()) << "ground following waits";
    EXPECT_DOUBLE_EQ(parked.object.getPosition()[1], 50);
}

TEST_F(LandTerrainTest, WaterAheadIsNoticedEveryHundredTicks)
{
    load("/coast.landscape");
    const double at[3] = {0, 0, 0};
    SLand<> land(host, "", at);
    CTestLand& v = land.object;
    v.m_Velocity[0] = 5; // toward the sea 25 m ahead
    land.step(99);
    EXPECT_FALSE(v.isWaterNearby());
    land.step();
    EXPECT_TRUE(v.isWaterNearby());
    // The look goes along the velocity. Up to tick 199 the flag is still the one set at tick 100;
    // the look at tick 200 faces inland and clears it.
    v.m_Velocity[0] = -5;
    land.step(99);
    EXPECT_TRUE(v.isWaterNearby()) << "kept until the next look";
    land.step();
    EXPECT_FALSE(v.isWaterNearby());
}

TEST_F(LandTerrainTest, TheSurfaceHeightDifferenceFollowsTheSecondGroundProbeThroughItsStepsAndResets)
{
    // Probe 1 steps every hundredth tick only; the difference the dust reads
    // is to follow each of its steps and every reset of the probes.
    SLand<> land(host, kFalling, kOrigin);
    CTestLand& v = land.object;
    // Recomputed from the live probes on each call, so it shows a stored difference that was not
    // refreshed when a probe moved.
    auto expected = [&v] { return static_cast<float>(v.getProbe(0).height - v.getProbe(1).height); };
    EXPECT_FLOAT_EQ(v.getSurfaceHeightDifference(), expected()) << "after the placement";
    // The ground drops under it where it is taken to: probe 0 finds the new
    // ground at once, probe 1 at its next step.
    host.landscape().setFlatMap(-2, false);
    v.m_Position[0] = 10;
    const double before = v.getProbe(1).height;
    bool secondMoved = false;
    // 201 ticks span two steps of probe 1. Until it moves, the difference is -2 - 0 = -2; once
    // both probes are on the lower ground it is 0.
    for (int tick = 0; tick < 201; ++tick)
    {
        land.step();
        secondMoved = secondMoved || v.getProbe(1).height != before;
        ASSERT_FLOAT_EQ(v.getSurfaceHeightDifference(), expected()) << "tick " << tick;
    }
    EXPECT_TRUE(secondMoved) << "probe 1 found the lower ground";
    EXPECT_DOUBLE_EQ(v.getProbe(1).height, -2);
    // A new place resets every probe there.
    host.landscape().setFlatMap(4, false);
    const double elsewhere[3] = {40, 7, 0};
    v.setPosition(elsewhere);
    // No step comes in between: setPosition itself has to bring probe 1 to the new ground, without
    // waiting for its hundredth tick.
    EXPECT_DOUBLE_EQ(v.getProbe(1).height, 4);
    EXPECT_FLOAT_EQ(v.getSurfaceHeightDifference(), expected()) << "after the reset";
}

TEST(LandAxisRows, TheAxesFillTheFirstThreeRowsAndTheFourthColumnStays)
{
    double m[16];
    // Filled with distinct values, so an element that must stay is told from one that was
    // overwritten: 103, 107 and 111 in the fourth column and 112 .. 115 in the last row.
    for (int i = 0; i < 16; ++i)
        m[i] = 100 + i;
    const double x[3] = {1, 2, 3};
    const double y[3] = {4, 5, 6};
    const double z[3] = {7, 8, 9};
    setAxisRows(m, x, y, z);
    const double expected[16] = {1, 2, 3, 103, 4, 5, 6, 107, 7, 8, 9, 111, 112, 113, 114, 115};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m[i], expected[i]) << "element " << i;
}
