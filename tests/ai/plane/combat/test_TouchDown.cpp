// The touch-down: the aim point down the runway and its wind, the steering
// between aim point and runway, the flare's pitch, the speed schedule that
// closes the throttle past the aim point, the brakes and the end.
#include "FigureTestHost.h"

#include "ai/plane/combat/TouchDown.h"

#include <cmath>

using namespace figure_test;
using R = AI::CPlaneAI;

namespace
{
// The runway of the test airfield: threshold A at (1000, 1000), B 2000 m on
// toward -x.
const float kA[2] = {1000, 1000};
const float kB[3] = {-1000, 0, 1000};

struct STouchDownCrew : SFigureCrew
{
    explicit STouchDownCrew(flight_test::CFlightHost& host) : SFigureCrew(host, 100)
    {
        AI::SPlaneAIProfile& p = *profile;
        p.landingApproachCAS = 200, p.landingApproachCASNoFuel = 180;
        p.landingTouchDownCAS = 150, p.landingTouchDownCASNoFuel = 140;
        p.touchDownDistance = 300, p.touchDownDistanceNoFuel = 200;
        p.touchDownPitch = 10, p.touchDownPitchNoFuel = 8;
        p.landingFlapsAngle = 0.8f;
        p.criticalTakeoffRoll = 10, p.takeoffYawFactor = 1;
    }
    // On final toward -x: wheels at the height and distance before A,
    // full tanks, flaps out.
    AI::STouchDownInputs final(float height, float before, float cas = 200)
    {
        AI::STouchDownInputs in;
        in.wheel[0] = kA[0] + before, in.wheel[1] = height, in.wheel[2] = kA[1];
        in.velocity[0] = -cas / 3.6f, in.velocity[1] = -2;
        in.heading[0] = -1;
        in.forwardSpeed = cas, in.verticalSpeed = -2, in.cas = cas;
        return in;
    }
    // High on final (30 m up, 600 m before A), the touch-down's aim point
    // fixed from there.
    AI::STouchDownInputs aimedFinal(AI::CPlaneTouchDown& touchDown)
    {
        AI::STouchDownInputs in = final(30, 600);
        touchDown.fixAimPoint(*profile, in, 0);
        return in;
    }
};
} // namespace

TEST(TouchDown, TheWindMovesTheTouchDownDistanceAlongTheHeading)
{
    const float heading[3] = {-1, 0, 0};
    struct SCase
    {
        float wind[3];
        float factor;
    };
    const SCase cases[] = {
        {{-10, 0, 0}, 1.5f}, {{-20, 0, 0}, 1.5f}, {{10, 0, 0}, 0.5f},
        {{-5, 0, 0}, 1.25f}, {{0, 0, 10}, 1},     {{0, 0, 0}, 1},
    };
    for (const SCase& c : cases)
        EXPECT_FLOAT_EQ(AI::CPlaneTouchDown::windScaledDistance(300, c.wind, heading), 300 * c.factor)
            << c.wind[0] << " " << c.wind[2];
}

TEST(TouchDown, TheAimPointLiesDownTheRunwayFromTheThreshold)
{
    float aim[3];
    AI::CPlaneTouchDown::aimPoint(kA, kB, 300, 12, aim);
    EXPECT_FLOAT_EQ(aim[0], 700) << "past A toward B, not short of the runway";
    EXPECT_FLOAT_EQ(aim[1], 12) << "the terrain under A";
    EXPECT_FLOAT_EQ(aim[2], 1000);
}

TEST_F(FigureFixture, TheTouchDownSetsTheLandingFlapsAndAimsByWindAndFlaps)
{
    STouchDownCrew crew(host);
    AI::CPlaneTouchDown touchDown(&crew.ai, 0, kA, kB);
    EXPECT_FLOAT_EQ(crew.ai.getFlapsDemand(), 0.8f);
    AI::STouchDownInputs in = crew.final(30, 600);
    in.wind[0] = -10; // a tailwind
    touchDown.fixAimPoint(*crew.profile, in, 0);
    EXPECT_FLOAT_EQ(touchDown.getAimPoint()[0], 1000 - 450) << "1.5 x \"TouchDownDistance\"";
    in.wind[0] = 10;
    touchDown.fixAimPoint(*crew.profile, in, 0);
    EXPECT_FLOAT_EQ(touchDown.getAimPoint()[0], 1000 - 150) << "half of it into the wind";
    in.wind[0] = 0, in.fuelLeft = 0;
    touchDown.fixAimPoint(*crew.profile, in, 0);
    EXPECT_FLOAT_EQ(touchDown.getAimPoint()[0], 1000 - 200) << "\"TouchDownDistance_NoFuel\"";
    in.fuelLeft = 1, in.noFlaps = true;
    touchDown.fixAimPoint(*crew.profile, in, 0);
    EXPECT_FLOAT_EQ(touchDown.getAimPoint()[0], 1000 - 20) << "no flaps: 20 m";
}

TEST_F(FigureFixture, TheTouchDownGlidesToTheAimPointThenFlaresAndClosesTheThrottlePastIt)
{
    STouchDownCrew crew(host);
    const AI::SPlaneAIProfile& p = *crew.profile;
    AI::CPlaneTouchDown touchDown(&crew.ai, 0, kA, kB);
    AI::STouchDownInputs in = crew.aimedFinal(touchDown);
    // High on final, lined up: the glide rules the pitch, the approach speed the throttle.
    AI::STouchDownOutputs out = touchDown.compute(p, in);
    EXPECT_FLOAT_EQ(out.heading, 0);
    EXPECT_NEAR(out.throttle, 0, 1e-3) << "at the approach speed 200";
    EXPECT_EQ(out.brakes, 0);
    // The sink to the aim point 900 m ahead and 30 m below at 200 km/h.
    const float speed = std::hypot(200 / 3.6f, 2.0f);
    const float sink = -30 * speed / 900;
    EXPECT_NEAR(out.pitch, std::clamp(sink + 2, -5.0f, 5.0f), 1e-3);
    // Below "SmoothTouchDownHeight": the touch-down pitch.
    in = crew.final(0.4f, 300, 180);
    out = touchDown.compute(p, in);
    EXPECT_NEAR(out.pitch, 5, 1e-4) << "10 degrees wanted, within 5";
    EXPECT_GT(out.brakes, 0.5f) << "the brakes below 1.4 m";
    // Past the aim point: power off.
    in = crew.final(0.4f, -400, 150);
    out = touchDown.compute(p, in);
    EXPECT_FLOAT_EQ(out.throttle, -150);
    // Below half the pitch-up speed 140 the pitch is 15 whatever the flare.
    in = crew.final(0.2f, -400, 60);
    out = touchDown.compute(p, in);
    EXPECT_FLOAT_EQ(out.pitch, 15);
    EXPECT_EQ(out.roll, 0) << "wings level near the ground";
}

TEST_F(FigureFixture, TheTouchDownIgnoresAnAimPointBesideItAndShapesANoFlapsGlide)
{
    STouchDownCrew crew(host);
    const AI::SPlaneAIProfile& p = *crew.profile;
    AI::CPlaneTouchDown touchDown(&crew.ai, 0, kA, kB);
    AI::STouchDownInputs in = crew.aimedFinal(touchDown);
    // Flying away from the runway: the aim point and B lie behind.
    in.velocity[0] = 200 / 3.6f;
    AI::STouchDownOutputs out = touchDown.compute(p, in);
    EXPECT_FLOAT_EQ(out.heading, 0) << "beyond 90 degrees: ignored";
    // Slightly off to one side: a steering error and a roll toward it.
    in = crew.final(40, 2000);
    in.wheel[2] = kA[1] + 200;
    out = touchDown.compute(p, in);
    EXPECT_GT(std::fabs(out.heading), 1);
    EXPECT_EQ(std::signbit(out.roll), std::signbit(out.heading));
    // No flaps: the glide error at most 5, and 5 km/h more in the speed blend.
    in = crew.final(30, 600);
    in.noFlaps = true;
    in.verticalSpeed = in.velocity[1] = -20;
    touchDown.fixAimPoint(p, in, 0);
    out = touchDown.compute(p, in);
    EXPECT_FLOAT_EQ(out.pitch, 5);
    in.verticalSpeed = in.velocity[1] = -2;
    in.predictedPitch = -5;
    out = touchDown.compute(p, in);
    EXPECT_NEAR(out.throttle, 5, 1e-3) << "205 wanted at 200";
}

TEST_F(FigureFixture, TheTouchDownEndsSlowOnlyNearTheGround)
{
    STouchDownCrew crew(host);
    AI::CPlaneTouchDown touchDown(&crew.ai, 0, kA, kB);
    struct SCase
    {
        double height;
        float speed; // m/s along the body's axis (+x)
        int32_t status;
    };
    const SCase cases[] = {{2, 10, 1}, {2, 20, 0}, {12, 10, 0}, {0.5, 0, 1}};
    for (const SCase& c : cases)
    {
        crew.plane.fly(0, c.height, 0, c.speed, 0, 0);
        EXPECT_EQ(touchDown.status(), c.status) << c.height << " m " << c.speed << " m/s";
    }
    flight_test::CTestController other(host, 105, true);
    AI::CPlaneTouchDown idle(&other, 0, kA, kB);
    idle.update(0.02);
    EXPECT_EQ(idle.status(), 0);
}
