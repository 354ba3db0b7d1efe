// The vertical figures: their phases and their ends, the candle's end on
// speed, the hammerhead's rudder, the half loop's and the split's reversal
// headings, and the climb-45's ends and heading fold.
#include "FigureTestHost.h"

#include "ai/plane/combat/VerticalFigures.h"

#include <cmath>

using namespace figure_test;
using R = AI::CPlaneAI;

TEST_F(FigureFixture, ACandleBegunBelowTheBestClimbSpeedEndsAfterItsFirstStep)
{
    SFigureCrew crew(host, 100);
    AI::CPlaneCandle candle(&crew.ai, 0, -1);
    crew.plane.instruments.cas = 400; // above "MaxClimbCAS" 250
    candle.fly(crew.level(), 0.02);
    EXPECT_EQ(candle.status(), 0);
    crew.plane.instruments.cas = 200;
    AI::CPlaneCandle slow(&crew.ai, 0, -1);
    slow.fly(crew.level(), 0.02);
    EXPECT_EQ(slow.status(), 1);
    // Level and slow nose: a ramp from the last pitch error; wings level.
    AI::SFigureInputs in = crew.level();
    in.R = 8;
    const float before = crew.error(R::REG_PITCH);
    candle.fly(in, 0.02);
    EXPECT_NEAR(crew.error(R::REG_PITCH), before + 0.02f, 1e-5);
    EXPECT_NEAR(crew.error(R::REG_ROLL), -2, 1e-5) << "-0.25 R, within the limiter's 15";
    // Without target the reference lies against the heading.
    EXPECT_FLOAT_EQ(candle.getReferenceDirection()[0], -1);
}

TEST_F(FigureFixture, AHammerheadKicksTheRudderTheWayItWasYawingAndNoneWithoutYawRate)
{
    SFigureCrew crew(host, 100);
    AI::CPlaneHammerHead still(&crew.ai, 0, 0);
    AI::SFigureInputs in = crew.level();
    in.cas = 200; // below "MaxClimbCAS": the stall phase
    still.fly(in, 0.02);
    EXPECT_EQ(still.getYawDirection(), 0);
    EXPECT_EQ(still.getPhase(), 1);
    EXPECT_FLOAT_EQ(crew.error(R::REG_YAW), 0);
    AI::CPlaneHammerHead turning(&crew.ai, 0, 0);
    in.yawRate = -0.5f;
    turning.fly(in, 0.02);
    EXPECT_EQ(turning.getYawDirection(), -1);
    // -0.5 x 60 + 0.5 = -29.5, limited to lerp(10, 5, 1) = 5.
    EXPECT_FLOAT_EQ(crew.error(R::REG_YAW), -5);
}

TEST_F(FigureFixture, AHalfLoopRunsItsPhasesAndKeepsMovingItsReversalHeadingWhenFast)
{
    SFigureCrew crew(host, 100);
    AI::CPlaneHalfLoop loop(&crew.ai, 0, -1);
    AI::SFigureInputs in = crew.level();
    in.yaw = 20;
    struct SStep
    {
        float P, R;
        int32_t phase;
    };
    const SStep steps[] = {{0, 0, 1}, {86, 25, 2}, {4, 150, 3}, {4, 5, 4}};
    for (const SStep& s : steps)
    {
        in.P = s.P, in.R = s.R;
        loop.fly(in, 0.02);
        EXPECT_EQ(loop.getPhase(), s.phase) << s.P << " " << s.R;
    }
    EXPECT_FLOAT_EQ(loop.getReversalHeading(), 200);
    // Phase 4 at 100 km/h above "CruiseCAS": the heading follows the yaw.
    crew.plane.eas = (400 + 100) / 3.6f;
    in.R = 6; // not yet level enough for phase 5
    for (float yaw : {25.0f, 30.0f})
    {
        in.yaw = yaw;
        loop.fly(in, 0.02);
        EXPECT_EQ(loop.getPhase(), 4);
        EXPECT_FLOAT_EQ(loop.getReversalHeading(), yaw + 180);
    }
    EXPECT_EQ(loop.status(), 0);
    in.R = 2;
    loop.fly(in, 0.02);
    EXPECT_EQ(loop.status(), 1);
}

TEST_F(FigureFixture, ASplitRollsInvertedPullsThroughAndEndsLevel)
{
    SFigureCrew crew(host, 100);
    AI::CPlaneSplit split(&crew.ai, 0, -1);
    AI::SFigureInputs in = crew.level();
    in.R = 10;
    split.fly(in, 0.02);
    EXPECT_EQ(split.getPhase(), 0);
    EXPECT_NEAR(crew.error(R::REG_ROLL), 170, 1e-3) << "180 - R: a large error passes one for one";
    EXPECT_FLOAT_EQ(crew.error(R::REG_PITCH), 0) << "phase 0: no pull";
    const float steps[][3] = {{-25, 170, 1}, {-80, 150, 2}, {-5, 2, 3}};
    for (const auto& [p, r, phase] : steps)
    {
        in.P = p, in.R = r;
        split.fly(in, 0.02);
        EXPECT_EQ(split.getPhase(), static_cast<int32_t>(phase));
    }
    EXPECT_EQ(split.status(), 1) << "phase 3 with the aircraft's pitch level";

    // Pulling through inverted, the prediction lags the nose: the attitude
    // past -75 degrees, still inverted, takes the split on as well.
    AI::CPlaneSplit lagging(&crew.ai, 0, -1);
    const float pulls[][5] = {// P, R, pitch, roll, phase
                              {-30, 170, -30, 170, 1},
                              {-72, 165, -74, 165, 1},
                              {-72, 160, -80, 90, 1},
                              {-72, 160, -80, -160, 2}};
    for (const auto& [p, r, pitch, roll, phase] : pulls)
    {
        in.P = p, in.R = r, in.pitch = pitch, in.roll = roll;
        lagging.fly(in, 0.02);
        EXPECT_EQ(lagging.getPhase(), static_cast<int32_t>(phase)) << pitch << " " << roll;
    }
}

TEST_F(FigureFixture, AClimb45EndsNearItsTargetOrAboveItAndFoldsItsHeadingError)
{
    SFigureCrew crew(host, 100);
    SFigureCrew target(host, 200);
    target.plane.fly(150, 3000, 0);
    AI::CPlaneClimb45 climb(&crew.ai, 0, 200);
    EXPECT_EQ(climb.status(), 0);
    climb.fly(crew.level(), 0.02);
    EXPECT_FLOAT_EQ(climb.getAdvantageGoal(), 800);
    EXPECT_EQ(climb.status(), 1) << "150 m away";
    // Far and below it: runs; above it by more than "ApproachAltitude": ends.
    target.plane.fly(5000, 2500, 0);
    AI::CPlaneClimb45 high(&crew.ai, 0, 200);
    high.fly(crew.level(), 0.02);
    EXPECT_EQ(high.status(), 0);
    target.plane.fly(5000, 2100, 0);
    high.fly(crew.level(), 0.02);
    EXPECT_EQ(high.status(), 1);
    // Without its target: no step and no end.
    AI::CPlaneClimb45 lost(&crew.ai, 0, 999);
    const int samples = crew.samples(R::REG_ROLL);
    lost.fly(crew.level(), 0.02);
    EXPECT_EQ(crew.samples(R::REG_ROLL), samples);
    EXPECT_EQ(lost.status(), 0);
    EXPECT_FLOAT_EQ(AI::CPlaneClimb45::headingError(120), 60);
    EXPECT_FLOAT_EQ(AI::CPlaneClimb45::headingError(-120), -60);
    EXPECT_FLOAT_EQ(AI::CPlaneClimb45::headingError(80), 80);
}
