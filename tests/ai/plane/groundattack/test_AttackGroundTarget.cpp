// The ground attack: the weapon mode of a payload variant with the climb-
// time rule, the approach heading from the target's motion, the wind or
// the ground's slopes, the approach points and the rocket runs' offsets,
// the pull-out, and the attack's first steps and end.
#include "DiveTestHost.h"

#include "ai/plane/attack/AttackStaticTarget.h"
#include "ai/plane/groundattack/ApproachGeometry.h"
#include "ai/plane/groundattack/AttackGroundTarget.h"
#include "ai/plane/pilot/FlyAround.h"

#include "ai/plane/controller/FlightMessages.h"

#include <algorithm>
#include <cmath>

using namespace dive_test;

namespace
{
constexpr float kDegToRad = 0.017453292519943295f;
const AI::TGroundHeight kFlat = [](float, float) { return 0.0f; };
} // namespace

TEST(ApproachGeometry, TheWeaponModeComesFromTheDiveListsAndTheClimbTime)
{
    AI::SPlaneAIProfile p;
    p.deepDiveWeaponSet = {1, 3};
    p.shallowDiveWeaponSet = {2, 3};
    struct Case
    {
        int variant;
        float climbSeconds;
        bool deep, shallow;
    } cases[] = {
        {1, 60, true, false},
        {1, 120, true, false},  // at the limit: still deep
        {1, 121, false, true},  // too long a climb: shallow
        {3, 200, false, true},
        {2, 0, false, true},
        {0, 0, false, false},   // neither: the level run
        {-1, 0, false, false},
    };
    for (const Case& c : cases)
    {
        const AI::SWeaponMode mode = AI::chooseWeaponMode(p, 120, c.variant, c.climbSeconds);
        EXPECT_EQ(mode.deep, c.deep) << c.variant << " " << c.climbSeconds;
        EXPECT_EQ(mode.shallow, c.shallow) << c.variant << " " << c.climbSeconds;
    }
}

TEST(ApproachGeometry, RocketRunsOfAFlightAlternateTheirLateralOffsets)
{
    const float R = 400;
    struct Case
    {
        bool rockets;
        int slot;
        float offset;
    } cases[] = {
        {true, 1, R}, {true, 2, R - 150}, {true, 3, R + 300}, {true, 4, R - 450},
        {true, 0, R}, // alone
        {false, 3, R},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(AI::lateralOffset(R, c.rockets, c.slot), c.offset) << c.rockets << " slot " << c.slot;
}

TEST(ApproachGeometry, TheHeadingFollowsAMovingTargetThenTheWindThenTheFlattestGround)
{
    const float T[3] = {1000, 0, 2000};
    const float still[3] = {0, 0, 0};
    const float east[3] = {0, 0, 1};
    const float wind[3] = {3, 0, 4};
    struct Case
    {
        const char* what;
        const float* motion;
        float windValue;
        bool followWind;
        float x, z;
    } cases[] = {
        {"the target's motion", east, 5, false, 0, 1},
        {"into the wind", still, 5, false, -0.6f, -0.8f},
        {"with the wind over the wing", still, 5, true, 0.6f, 0.8f},
        {"the wind beats the motion from 10 on", east, 10, false, -0.6f, -0.8f},
        {"no wind, flat: the first heading", still, 0, false, 1, 0},
    };
    for (const Case& c : cases)
    {
        const AI::SApproachFrame f = AI::chooseApproachFrame(T, c.motion, c.windValue, wind, c.followWind, kFlat);
        EXPECT_NEAR(f.direction[0], c.x, 1e-5) << c.what;
        EXPECT_NEAR(f.direction[2], c.z, 1e-5) << c.what;
        EXPECT_NEAR(f.side[0], -f.direction[2], 1e-6) << c.what;
        EXPECT_NEAR(f.side[2], f.direction[0], 1e-6) << c.what;
    }
    // Ground rising toward +x and +z from the target: the first heading of
    // the 72 that both slopes of no later heading beat is 95 degrees (along
    // just under 11.3, the side flat); 100 degrees on beat the side no more.
    const AI::TGroundHeight rising = [&](float x, float z) {
        return 0.2f * std::max(x - T[0], 0.0f) + 0.2f * std::max(z - T[2], 0.0f);
    };
    const AI::SApproachFrame f = AI::chooseApproachFrame(T, still, 0, wind, false, rising);
    EXPECT_NEAR(f.direction[0], std::cos(95 * kDegToRad), 1e-5);
    EXPECT_NEAR(f.direction[2], std::sin(95 * kDegToRad), 1e-5);
    EXPECT_NEAR(f.sideSlope, 0, 1e-4);
    EXPECT_LT(f.alongSlope, 11.31f);
}

TEST(ApproachGeometry, TheApproachPointsByModeAndTheShallowHeightAt41Degrees)
{
    AI::SApproachInputs in;
    in.target[0] = 1000, in.target[1] = 100, in.target[2] = 0;
    in.distance = 1500, in.radius = 400, in.approachHeight = 600, in.ownHeight = 500;
    in.diveBombAltitude = 3000, in.entryHeight = 1234;
    in.frame.direction[0] = 1, in.frame.direction[2] = 0; // toward +x, the side +z
    in.frame.side[0] = 0, in.frame.side[2] = 1;
    float p[3];
    // Level: 1500 m back along the heading, 400 m to the side, 200 m over the approach height.
    AI::legApproachPoint(in, p);
    EXPECT_FLOAT_EQ(p[0], 1000 - 1500);
    EXPECT_FLOAT_EQ(p[2], 400);
    EXPECT_FLOAT_EQ(p[1], 100 + 600 + 200);
    // Deep: three times as far out, 50 m over the dive height.
    in.deep = true;
    AI::legApproachPoint(in, p);
    EXPECT_FLOAT_EQ(p[0], 1000 - 4500);
    EXPECT_FLOAT_EQ(p[1], 100 + 3050);
    in.ownHeight = 3400; // more than 200 m above it: its own height
    AI::legApproachPoint(in, p);
    EXPECT_FLOAT_EQ(p[1], 3400);
    in.deep = false, in.shallow = true;
    // Shallow at 41 degrees: the interpolated start height for the point.
    in.theta = 41;
    const float hs = AI::shallowStartHeight(41);
    EXPECT_NEAR(hs, 400 + 1600 * 31.0f / 70, 1e-3);
    AI::legApproachPoint(in, p);
    EXPECT_FLOAT_EQ(p[1], 100 + 50 + hs);
    EXPECT_NEAR(p[0], 1000 - (std::tan(41 * kDegToRad) * hs + 1500), 1e-2);
    in.theta = 45;
    AI::legApproachPoint(in, p);
    EXPECT_FLOAT_EQ(p[1], 100 + 50 + 1234) << "from above 41 degrees the entry height";
    // A new approach: no extra 200 m.
    in.shallow = false;
    AI::newApproachPoint(in, p);
    EXPECT_FLOAT_EQ(p[1], 100 + 600);
    EXPECT_FLOAT_EQ(p[0], 1000 - 1500);
}

namespace
{
class AttackFixture : public FigureFixture
{
protected:
    SDiveCrew crew{host};
    CFigurePlane target{host, 200}; // an aircraft standing on the ground
    void SetUp() override
    {
        target.fly(5000, 0, 0);
        crew.plane.engines.resize(1); // the flight controller keeps engine 1 running
    }
};
} // namespace

TEST_F(AttackFixture, ThePullOutClimbsWingsLevelAtFullPowerFor3Point4Seconds)
{
    AI::CPlanePostAttackGroundTarget pull(&crew.ai, 0, 200);
    EXPECT_TRUE(crew.ai.isCollisionWatchOn());
    int ticks = 0;
    while (pull.status() == 0 && ticks < 1000)
    {
        pull.update(0.02);
        ++ticks;
    }
    EXPECT_NEAR(ticks, 170, 1) << "3.4 s";
    EXPECT_FLOAT_EQ(crew.error(AI::CPlaneAI::REG_ROLL), -crew.ai.predictRoll());
    EXPECT_FLOAT_EQ(crew.error(AI::CPlaneAI::REG_PITCH), 17.5f - crew.ai.predictPitch());
    EXPECT_FLOAT_EQ(crew.error(AI::CPlaneAI::REG_YAW), 0);
    EXPECT_FLOAT_EQ(crew.error(AI::CPlaneAI::REG_SPEED), 999);
}

TEST_F(AttackFixture, TheAttackApproachesItsPointWeavesOnTheTaskAndEndsWithItsTarget)
{
    {
        AI::CPlaneAttackGroundTarget attack(&crew.ai, 0, 200);
        EXPECT_TRUE(crew.ai.isCollisionWatchOn());
        EXPECT_EQ(attack.getSubManeuver(), nullptr) << "level flight at 3000 m: no pull-out first";
        EXPECT_EQ(attack.status(), 0);
        attack.update(0.02);
        EXPECT_TRUE(attack.isWeaponModeDecided());
        EXPECT_FALSE(attack.isDeepDiveMode() || attack.isShallowDiveMode()) << "no bombs aboard";
        auto* leg = dynamic_cast<AI::CPlaneFlyAround*>(attack.getSubManeuver());
        ASSERT_NE(leg, nullptr) << "the approach leg";
        const AI::SApproachFrame& f = attack.getApproachFrame();
        EXPECT_NEAR(std::hypot(f.direction[0], f.direction[2]), 1, 1e-5);
        // The leg circles its point at the approach height.
        EXPECT_FLOAT_EQ(leg->getCenter()[1], 600);
        EXPECT_FLOAT_EQ(leg->getRadius(), 400);
        SimulationSystem::SObjectMessage alert;
        alert.m_uKind = SimulationSystem::FLIGHT_TASK_THREAT_ALERT;
        alert.m_iParam1 = 1;
        attack.handleEvent(0, alert);
        EXPECT_TRUE(attack.isWeaving());
        attack.update(0.02);
        EXPECT_TRUE(leg->m_bWeave);
        // The target destroyed: the leg is dropped and the attack ends.
        target.setHealth(0);
        attack.update(0.02);
        EXPECT_EQ(attack.getSubManeuver(), nullptr);
        EXPECT_EQ(attack.status(), 1);
    }
    EXPECT_FALSE(crew.ai.isCollisionWatchOn()) << "cleared by the attack's end";
    // A flying aircraft is no ground target.
    target.fly(5000, 500, 0, 80, 0, 0);
    AI::CPlaneAttackGroundTarget air(&crew.ai, 0, 200);
    EXPECT_EQ(air.status(), 1);
}

TEST_F(AttackFixture, WithoutADiveTheLevelRunStartsInItsWindowLinedUpAndItsEndPullsOut)
{
    // 1500 m ahead, 3000 m up: within 0.3 to 1.2 x "ApproachDistance" and a
    // sight angle of 63 degrees under the 75 the height allows.
    target.fly(1500, 0, 0);
    AI::CPlaneAttackGroundTarget attack(&crew.ai, 0, 200);
    attack.update(0.02);
    ASSERT_NE(dynamic_cast<AI::CPlaneFlyAround*>(attack.getSubManeuver()), nullptr) << "the approach leg first";
    attack.update(0.02);
    auto* run = dynamic_cast<AI::CPlaneAttackStaticTarget*>(attack.getSubManeuver());
    ASSERT_NE(run, nullptr) << "the level run";
    EXPECT_EQ(run->getTargetId(), 200);
    // The target falls behind: the run is broken off into the pull-out, and
    // the weapons are chosen again for the next pass.
    target.fly(-1500, 0, 0);
    attack.update(0.02);
    EXPECT_NE(dynamic_cast<AI::CPlanePostAttackGroundTarget*>(attack.getSubManeuver()), nullptr);
    EXPECT_FALSE(attack.isWeaponModeDecided());

    // Not lined up (the target 90 degrees off the nose): the leg goes on.
    target.fly(0, 0, 1500);
    AI::CPlaneAttackGroundTarget aside(&crew.ai, 0, 200);
    aside.update(0.02);
    aside.update(0.02);
    EXPECT_NE(dynamic_cast<AI::CPlaneFlyAround*>(aside.getSubManeuver()), nullptr);
}
