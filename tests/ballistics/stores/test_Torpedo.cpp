// The torpedo: the water states, the run in water (depth keeping, steering,
// speed control), the arming run, the float and splash points, the wake and
// its life.
#include "SolidStoreTestSupport.h"

#include "ballistics/stores/Torpedo.h"

#include <cmath>

using namespace SimulationSystem;
using namespace SolidNames;
using StoreTest::findArg;

namespace
{
const float kEast[3] = {1, 0, 0};
const float kStill[3] = {0, 0, 0};
// Radians per degree: the rudder angles are compared in degrees, while std::cos and std::sin take
// radians.
constexpr float kDeg = 0.017453292f;

// A torpedo put at a height (m) over the flat map, level and heading east.
void place(CTorpedo* torpedo, double y, const float velocity[3] = kStill)
{
    // The roll variant is used even though the roll is zero, because it turns the rigid body
    // itself. setMotion would leave the rigid pose as it was and change only the attach pose, so
    // the thrust and rudder checks would start from the wrong heading.
    const double at[3] = {0, y, 0};
    torpedo->setMotionWithRoll(at, velocity, kEast, 0.0f);
}

// A torpedo over the fixture's flat sea, placed at the height; null when it
// is not made.
CTorpedo* torpedoAt(SSolidFixture& f, double y)
{
    // The result can be null, so each caller asserts on it before the first tick.
    f.flatMap(true);
    auto* torpedo = f.make<CTorpedo>(kTorpedo);
    if (torpedo)
        place(torpedo, y);
    return torpedo;
}

SContactPoint contactAt(double x, double y, double z)
{
    // Value-initialised, so the fields not set below are zero. The point matters to the arming
    // test, which expects the explosion at the contact and not at the torpedo.
    SContactPoint contact{};
    contact.m_Point[0] = x;
    contact.m_Point[1] = y;
    contact.m_Point[2] = z;
    contact.m_Normal[1] = -1;
    return contact;
}
} // namespace

TEST(Torpedo, TheEngineDrivesTowardsThePrioritySpeedAndNeverAboveTwiceIt)
{
    // The factor is 1 plus or minus sqrt(|speed - priority| / priority), plus when too slow and
    // minus when too fast, and never below 0. At 10 of 20 m/s that is 1 + sqrt(0.5), about 1.71;
    // at 40 it is 1 - 1 = 0, and at 60 the negative result is cut to 0. A priority speed of zero
    // or less gives no thrust.
    const struct
    {
        float speed, priority, factor;
    } cases[] = {
        {0, 20, 2},  {20, 20, 1}, {10, 20, 1 + std::sqrt(0.5f)}, {30, 20, 1 - std::sqrt(0.5f)}, {40, 20, 0},
        {60, 20, 0}, {0.7f, 0.5f, 1 - std::sqrt(0.4f)},          {2, 0.5f, 0},  {0.2f, 0.5f, 1 + std::sqrt(0.6f)},
        {3, 1, 0},   {1.5f, 0, 0}, {0, -0.1f, 0},
    };
    for (const auto& c : cases)
    {
        const float k = torpedoThrustFactor(c.speed, c.priority);
        // A zero priority speed must not reach the division, or the factor would become infinite
        // or NaN and spread into the force.
        EXPECT_TRUE(std::isfinite(k));
        EXPECT_NEAR(k, c.factor, 1e-5f) << c.speed << " m/s for " << c.priority;
    }
}

TEST(Torpedo, TheWaterStateFollowsTheSurfaceAndTheBottom)
{
    // Height alone does not decide the state: 0.1 m over land already counts as land, and 49.9 m
    // down in the water the torpedo no longer runs.
    const struct
    {
        bool water;
        double y;
        int32_t state;
    } cases[] = {
        {true, -1.0, CTorpedo::WATER_RUNNING}, {true, 5.0, CTorpedo::WATER_AIR},
        {true, -49.9, CTorpedo::WATER_NONE},   {false, 0.1, CTorpedo::WATER_LAND},
        {false, 5.0, CTorpedo::WATER_AIR},
    };
    for (const auto& c : cases)
    {
        // A new fixture for each row, so no map or water state carries over; one tick is then
        // enough to settle the state.
        SSolidFixture f;
        f.flatMap(c.water);
        auto* torpedo = f.make<CTorpedo>(kTorpedo);
        ASSERT_NE(torpedo, nullptr);
        place(torpedo, c.y);
        f.tick(torpedo);
        EXPECT_EQ(torpedo->getWaterState(), c.state) << c.y << (c.water ? " over water" : " over land");
    }
}

TEST(Torpedo, EnteringTheWaterMakesOneSplashWhereItFell)
{
    SSolidFixture f;
    // It starts below the surface, so the first tick already counts as the entry. The splash is
    // placed at the torpedo's own height, -0.5, and not at the surface.
    auto* torpedo = torpedoAt(f, -0.5);
    ASSERT_NE(torpedo, nullptr);
    f.tick(torpedo);
    EXPECT_TRUE(torpedo->hasEnteredWater());
    std::vector<CPlacedBody*> splashes = f.host.madeOf<CPlacedBody>(kSplash);
    ASSERT_EQ(splashes.size(), 1u);
    EXPECT_NEAR(splashes[0]->placed[1], -0.5, 1e-6);
    // Staying in the water is no new entry: five more ticks must leave the count at one.
    f.tick(torpedo, 5);
    EXPECT_EQ(f.host.madeOf<CPlacedBody>(kSplash).size(), 1u);
}

TEST(Torpedo, ShallowAndLevelItDivesWithTheThrustBelowTheHorizon)
{
    SSolidFixture f;
    auto* torpedo = torpedoAt(f, -0.2);
    ASSERT_NE(torpedo, nullptr);
    f.tick(torpedo); // in the water; the first run step is skipped
    EXPECT_EQ(torpedo->getWaterState(), CTorpedo::WATER_RUNNING);
    EXPECT_EQ(torpedo->getEngineValue(), 0.0f);
    // The tick may have moved the torpedo, so it is put back at rest at exactly 0.2 m; both the
    // rudder angle and the thrust depend on that.
    place(torpedo, -0.2);
    Collision::SRigidState& s = torpedo->getState();
    // runInWater adds to the force, so what the tick left is cleared first. The sums below then
    // hold this one call only.
    s.force = s.torque = Collision::Vec3f();
    torpedo->runInWater(0.02f);
    // Depth 0.2 of a cruise depth of 1: (1 - 0.2) x 7 = 5.6 degrees down.
    EXPECT_NEAR(torpedo->getDepthRudder(), 5.6f, 1e-4f);
    EXPECT_EQ(torpedo->getHeadingRudder(), 0.0f);
    // At rest twice the nominal thrust; buoyancy carries the weight.
    EXPECT_FLOAT_EQ(torpedo->getEngineValue(), 2000.0f);
    // The 2000 N split along the 5.6 degree dive: about 1990.5 N ahead and 195.2 N down. The
    // buoyancy is 800 x 9.8 = 7840 N, which leaves about 7644.8 N upwards; the weight itself is
    // not part of this force.
    EXPECT_NEAR(s.force[0], 2000.0f * std::cos(5.6f * kDeg), 0.05f);
    EXPECT_NEAR(s.force[1], 800.0f * 9.8f - 2000.0f * std::sin(5.6f * kDeg), 0.05f);
    EXPECT_NEAR(s.force[2], 0.0f, 1e-3f);
}

TEST(Torpedo, TheHeadingRudderTurnsTheThrustTowardsTheCourse)
{
    SSolidFixture f;
    auto* torpedo = torpedoAt(f, -1.0);
    ASSERT_NE(torpedo, nullptr);
    f.tick(torpedo);
    const double south[3] = {0, 0, 5};
    torpedo->setCourse(south);
    // Placing the torpedo again does not clear the course. Heading east with the course to the
    // south, a quarter turn off, the rudder stands at 20 and the thrust gains a part towards +z.
    place(torpedo, -1.0);
    torpedo->getState().force = Collision::Vec3f();
    torpedo->runInWater(0.02f);
    EXPECT_FLOAT_EQ(torpedo->getHeadingRudder(), 20.0f);
    EXPECT_GT(torpedo->getState().force[2], 0.0f);
    // Without a course it keeps its heading.
    const double none[3] = {0, 0, 0};
    // An all-zero course means none, so the rudder must return to zero and not keep its last
    // angle.
    torpedo->setCourse(none);
    torpedo->runInWater(0.02f);
    EXPECT_EQ(torpedo->getHeadingRudder(), 0.0f);
    // At twice its priority speed the engine gives nothing.
    const float fast[3] = {2.0f * torpedo->getPrioritySpeed(), 0, 0};
    place(torpedo, -1.0, fast);
    torpedo->runInWater(0.02f);
    EXPECT_EQ(torpedo->getEngineValue(), 0.0f);
    EXPECT_NEAR(torpedo->getPrioritySpeed(), 20.0f, 0.15f);
}

TEST(Torpedo, AContactBeforeTheArmingRunIsADudAndAfterItAnExplosion)
{
    SSolidFixture f;
    f.flatMap(false);
    // Without gravity it stays at 100 m for the whole arming run; a free fall of 6 s would cover
    // about 176 m and bring it to the ground first.
    const std::string keys = "object_name = T\nmass = 800\nGravityK = 0\nHit = " + std::string(kTorpedoHit) + "\n";
    auto* dud = f.makeFromText<CTorpedo>(keys, 42);
    auto* live = f.makeFromText<CTorpedo>(keys, 42);
    ASSERT_TRUE(dud && live);
    place(dud, 100.0);
    place(live, 100.0);
    f.tick(dud, 250);  // 5 s
    f.tick(live, 301); // 6 s and a step
    SContactPoint early = contactAt(1, 2, 3);
    // onContact returns true for the dud and for the live torpedo alike, and both are removed.
    // Only the number of explosions tells them apart.
    EXPECT_TRUE(dud->onContact(early));
    EXPECT_TRUE(dud->isMarkedForRemoval());
    EXPECT_EQ(f.itemsOf(kTorpedoHit), 0);

    EXPECT_LE(live->getArmingTimer(), 0.0f);
    SContactPoint late = contactAt(1, 2, 3);
    EXPECT_TRUE(live->onContact(late));
    EXPECT_TRUE(live->isMarkedForRemoval());
    ASSERT_EQ(f.itemsOf(kTorpedoHit), 1);
    const SBatchExplosionItem* item = f.explosionOf(kTorpedoHit);
    // With no owner set, the id given at creation is credited.
    EXPECT_EQ(item->m_iShooterId, 42);
    EXPECT_EQ(item->m_Header.m_Position[1], 2.0);
    EXPECT_FLOAT_EQ(item->m_fDelay, 0.1f);

    // A torpedo a tube released credits the ship the tube named its owner,
    // and does not meet that ship until its arming run is over.
    auto* launched = f.makeFromText<CTorpedo>(keys, 42);
    ASSERT_TRUE(launched);
    launched->setBodyOwnerId(77);
    launched->setIgnoreCollisionId(77);
    place(launched, 100.0);
    // 299 ticks are 5.98 s, just inside the arming run; the two ticks after the check bring it to
    // 6.02 s.
    f.tick(launched, 299);
    EXPECT_EQ(launched->getIgnoreCollisionId(), 77) << "exempt from its ship during the arming run";
    f.tick(launched, 2);
    // The exemption ends by falling back to the torpedo's own id, which exempts no other body.
    EXPECT_EQ(launched->getIgnoreCollisionId(), launched->getGID()) << "armed, it meets its ship again";
    SContactPoint struck = contactAt(1, 2, 3);
    EXPECT_TRUE(launched->onContact(struck));
    ASSERT_EQ(f.itemsOf(kTorpedoHit), 2);
    bool credited = false;
    // Both explosions are searched, so the check does not depend on their order; the other one
    // belongs to the live torpedo and credits 42.
    for (int i = 0; i < 2; ++i)
        credited = credited || f.explosionOf(kTorpedoHit, i)->m_iShooterId == 77;
    EXPECT_TRUE(credited) << "the owner the tube set";

    // Without a hit explosion a contact is an ordinary one.
    auto* inert = f.makeFromText<CTorpedo>("object_name = T\nmass = 800\nGravityK = 0\n");
    place(inert, 100.0);
    // Past the arming time, so it is the absent explosion and not the timer that lets it survive.
    f.tick(inert, 301);
    SContactPoint contact = contactAt(0, 100, 0);
    inert->onContact(contact);
    EXPECT_FALSE(inert->isMarkedForRemoval());
}

TEST(Torpedo, TheWakeAndTheWaterArgumentsShowOnlyNearTheSurface)
{
    SSolidFixture f;
    auto* torpedo = torpedoAt(f, 0.3);
    ASSERT_NE(torpedo, nullptr);
    // Collected before any tick. Above the water the wake argument is present with the value 0,
    // while 710 and 720 are left out altogether.
    TAnimationVals high;
    torpedo->collectArgValues(high);
    ASSERT_NE(findArg(high, 63235), nullptr);
    EXPECT_EQ(findArg(high, 63235)->m_fValue, 0.0f);
    EXPECT_EQ(findArg(high, 710), nullptr);
    EXPECT_EQ(findArg(high, 720), nullptr);
    EXPECT_EQ(findArg(high, kTorpedoDivedArg)->m_fValue, 0.0f);
    EXPECT_NEAR(findArg(high, 701)->m_fValue, 120 * 0.00033333333f, 1e-6f);

    const float cruising[3] = {torpedo->getPrioritySpeed(), 0, 0};
    place(torpedo, -1.0, cruising);
    f.tick(torpedo, 2);
    // Put back at its depth and priority speed before the last tick, because the wake is expected
    // at nearly its full value of 1.
    place(torpedo, -1.0, cruising);
    f.tick(torpedo);
    TAnimationVals low;
    torpedo->collectArgValues(low);
    const float wake = findArg(low, 63235)->m_fValue;
    EXPECT_GE(wake, 0.99f);
    EXPECT_LE(wake, 1.0f);
    ASSERT_NE(findArg(low, 710), nullptr);
    EXPECT_EQ(findArg(low, 710)->m_uFlags, 1);
    EXPECT_NE(findArg(low, 720), nullptr);
}

TEST(Torpedo, FloatPointsMeasureTheirImmersionAndSplashPointsKeepThreeSeconds)
{
    SSolidFixture f;
    f.flatMap(true);
    auto* torpedo = f.make<CTorpedo>(kTorpedo);
    ASSERT_NE(torpedo, nullptr);
    ASSERT_EQ(torpedo->getFloatPoints().size(), 2u);
    ASSERT_EQ(torpedo->getSplashPoints().size(), 1u);
    EXPECT_TRUE(torpedo->getFloatPoints()[1].waves);
    EXPECT_EQ(torpedo->getSplashPoints()[0].stackCount, 30);
    place(torpedo, -1.0);
    f.tick(torpedo);
    // 1 m deep: the surface (+ 0.1) lies 11.1 m up the 20 m line from 10 m below.
    EXPECT_NEAR(torpedo->getFloatPoints()[0].immersion, 11.1f / 20.0f, 2e-3f);
    // 251 ticks are 5.02 s, enough for about 50 samples, so the oldest must have been dropped to
    // keep 30.
    f.tick(torpedo, 250);
    ASSERT_EQ(torpedo->getWaterState(), CTorpedo::WATER_RUNNING);
    // Samples every 0.1 s, at most 30: the last 3 s.
    EXPECT_EQ(torpedo->getSplashPoints()[0].heights.size(), 30u);
    EXPECT_FALSE(torpedo->hasDived()); // not armed yet
    f.tick(torpedo, 100);
    EXPECT_TRUE(torpedo->hasDived());
    // It holds its cruise depth, gathering speed under its engine.
    EXPECT_NEAR(-torpedo->getState().position[1], 1.0, 0.5);
    EXPECT_GT(torpedo->getState().velocity[0], 10.0f);
    // The thrust factor is 0 from twice the priority speed on, so the engine cannot drive it past
    // that.
    EXPECT_LT(torpedo->getState().velocity.length(), 2.0f * torpedo->getPrioritySpeed());
}

TEST(Torpedo, ItGoesAtTheEndOfItsLifeAndTracesEachStep)
{
    SSolidFixture f;
    f.flatMap(true);
    auto* torpedo = f.makeFromText<CTorpedo>("object_name = T\nGravityK = 0\nLiveTime = 0.1\ndebuginfo = 1\n");
    ASSERT_NE(torpedo, nullptr);
    place(torpedo, 10.0);
    // 0.1 s is five ticks of 0.02 s. The torpedo survives the fifth and is marked on the sixth.
    f.tick(torpedo, 5);
    EXPECT_FALSE(torpedo->isMarkedForRemoval());
    f.tick(torpedo);
    EXPECT_TRUE(torpedo->isMarkedForRemoval());
    ASSERT_FALSE(f.host.debug.empty());
    // The depth is the height with its sign turned, so 10 m up reads -10. At rest and without
    // gravity the first trace still shows the start values, and the engine gives nothing in the
    // air.
    EXPECT_EQ(f.host.debug.front(), "TORPEDO SPEED[0.00] DEPTH[-10.00] ENGINE[0.00]\n");
}
