// The hard turns: the maximum-load turn's phases and end, the climbing
// reversal's threshold, side, phases and its heading toward a target, the
// defensive turn's weave, and the break-away's examined ticks and ends.
#include "FigureTestHost.h"

#include "ai/plane/combat/HardTurns.h"

#include <cmath>

using namespace figure_test;
using R = AI::CPlaneAI;

TEST_F(FigureFixture, AForceTurnBegunNoseHighWaitsForLevelWingsAndEndsAtTheTurnSpeed)
{
    SFigureCrew crew(host, 100);
    AI::CPlaneForceTurn turn(&crew.ai, 0, 0, 1);
    AI::SFigureInputs in = crew.level();
    in.pitch = in.P = 50, in.R = 20;
    turn.fly(in, 0.02);
    EXPECT_EQ(turn.getPhase(), 0);
    EXPECT_FLOAT_EQ(crew.error(R::REG_ROLL), -6) << "wings level: -R through the limiter (base 5)";
    in.R = 4;
    turn.fly(in, 0.02);
    EXPECT_EQ(turn.getPhase(), 1);
    in.R = 45;
    turn.fly(in, 0.02);
    EXPECT_EQ(turn.getPhase(), 2);
    in.R = 80;
    turn.fly(in, 0.02);
    EXPECT_EQ(turn.getPhase(), 3);
    EXPECT_FLOAT_EQ(turn.getEndSpeed(), 300);
    crew.plane.instruments.cas = 310;
    EXPECT_EQ(turn.status(), 0);
    crew.plane.instruments.cas = 290;
    EXPECT_EQ(turn.status(), 1);
}

TEST_F(FigureFixture, AClimbingReversalTakesItsThresholdAndSideAndRunsToPhaseFour)
{
    SFigureCrew crew(host, 100);
    AI::CPlaneMilTurn turn(&crew.ai, 0, -100, 0, -1);
    AI::SFigureInputs in = crew.level();
    in.roll = -20, in.R = -20, in.cas = 420;
    turn.fly(in, 0.02);
    EXPECT_FLOAT_EQ(turn.getSpeedThreshold(), 390) << "1.3 x the optimal turn speed 300";
    EXPECT_FLOAT_EQ(turn.getRollTarget(), -30) << "the side of the roll";
    EXPECT_EQ(turn.getPhase(), 1);
    const float steps[][3] = {{5, -30, 2}, {35, -30, 3}, {1, -30, 4}};
    for (const auto& [p, r, phase] : steps)
    {
        in.P = p, in.R = r;
        turn.fly(in, 0.02);
        EXPECT_EQ(turn.getPhase(), static_cast<int32_t>(phase)) << p;
    }
    EXPECT_EQ(turn.status(), 1) << "phase 4 reached";
    // Slower than the threshold: phase 0 first.
    AI::CPlaneMilTurn slow(&crew.ai, 0, -100, 1, -1);
    in = crew.level();
    in.R = 10, in.cas = 350;
    slow.fly(in, 0.02);
    EXPECT_EQ(slow.getPhase(), 0);
    EXPECT_FLOAT_EQ(slow.getReversalHeading(), 180);
}

TEST_F(FigureFixture, AClimbingReversalWithATargetHeadsForItAndEndsWithItOnTheNose)
{
    SFigureCrew crew(host, 100);
    SFigureCrew target(host, 200);
    struct SCase
    {
        float yaw;        // the own yaw (heading with it)
        double tx, tz;    // the target's place
        float reversal;   // the heading toward it, 0..360
    };
    const float kDeg = 0.017453292f;
    const SCase cases[] = {
        {0, 0, -1000, 90},       // target north of an eastbound aircraft
        {-90, 1000, 0, 0},       // southbound, target east
        {10, 866, 500, 330},     // target at -30: wrapped into 0..360
        {170, -1000, -100, 174.29f},
    };
    for (const SCase& c : cases)
    {
        target.plane.fly(c.tx, 3000, c.tz);
        AI::CPlaneMilTurn turn(&crew.ai, 0, -100, 1, 200);
        AI::SFigureInputs in = crew.level();
        in.yaw = in.Y = c.yaw;
        in.heading[0] = std::cos(c.yaw * kDeg), in.heading[2] = -std::sin(c.yaw * kDeg);
        turn.fly(in, 0.02);
        EXPECT_NEAR(turn.getReversalHeading(), c.reversal, 0.01) << c.yaw;
    }
    // The target within 5 degrees of the nose (the aircraft heads +x): done.
    target.plane.fly(1000, 3000, 50);
    AI::CPlaneMilTurn onNose(&crew.ai, 0, -100, 1, 200);
    EXPECT_EQ(onNose.status(), 1);
    target.plane.fly(1000, 3000, 200);
    EXPECT_EQ(onNose.status(), 0);
}

TEST_F(FigureFixture, TheDefensiveTurnWeavesItsClimbRate)
{
    EXPECT_FLOAT_EQ(AI::CPlaneDefTurn::targetClimbRate(5), 40);
    EXPECT_FLOAT_EQ(AI::CPlaneDefTurn::targetClimbRate(0), -10);
    EXPECT_FLOAT_EQ(AI::CPlaneDefTurn::targetClimbRate(-0.5f), -5);
    EXPECT_FLOAT_EQ(AI::CPlaneDefTurn::targetClimbRate(2), 10);
    SFigureCrew crew(host, 100);
    SFigureCrew attacker(host, 200);
    attacker.plane.fly(-500, 3000, 0);
    AI::CPlaneDefTurn turn(&crew.ai, 0, 200);
    for (int step = 0; step < 11; ++step) // 5.5 s
        turn.fly(crew.level(), 0.5);
    EXPECT_FLOAT_EQ(turn.getWeaveTimer(), -0.5f);
    turn.fly(crew.level(), 0.5);
    turn.fly(crew.level(), 0.5); // 6.5 s: -1.5
    turn.fly(crew.level(), 0.5); // 7 s: -2, restarted at 2
    EXPECT_FLOAT_EQ(turn.getWeaveTimer(), 2);
    EXPECT_FLOAT_EQ(AI::CPlaneDefTurn::targetClimbRate(turn.getWeaveTimer()), 10);
    // Not an aircraft: no step.
    AI::CPlaneDefTurn none(&crew.ai, 0, -1);
    const int samples = crew.samples(R::REG_ROLL);
    none.fly(crew.level(), 0.02);
    EXPECT_EQ(crew.samples(R::REG_ROLL), samples);
}

TEST_F(FigureFixture, TheBreakAwayIsExaminedEveryTwentiethTickAndEndsOnDistanceOrTooLittleOpening)
{
    SFigureCrew crew(host, 100);
    SFigureCrew target(host, 200);
    target.plane.fly(1000, 3000, 0, 100, 0, 0); // same velocity as the aircraft
    AI::CPlaneBreakDistance away(&crew.ai, 0, 200, 50);
    ASSERT_TRUE(away.hasStartTick());
    const auto tickTo = [&](int32_t ticks) {
        while (crew.plane.getTickCount() < ticks)
            crew.plane.CNetSimulated::simulate(0.02f);
    };
    tickTo(1);
    EXPECT_EQ(away.status(), 0);
    tickTo(20);
    EXPECT_EQ(away.status(), 0) << "1000 m, 20 ticks: runs";
    target.plane.fly(1600, 3000, 0, 100, 0, 0);
    tickTo(21);
    EXPECT_EQ(away.status(), 0) << "not an examined tick";
    tickTo(40);
    EXPECT_EQ(away.status(), 1) << "beyond 1500 m for a type other than 55";
    // After 30 s no faster than the target: ends.
    target.plane.fly(1000, 3000, 0, 100, 0, 0);
    tickTo(1520);
    EXPECT_EQ(away.status(), 1);
    target.plane.fly(1000, 3000, 0, 0, 0, 0); // now opening at 100 m/s
    EXPECT_EQ(away.status(), 0);
    // Target gone, or never there at construction: ends at the examined tick.
    AI::CPlaneBreakDistance lost(&crew.ai, 0, 999, 50);
    EXPECT_FALSE(lost.hasStartTick());
    EXPECT_EQ(lost.status(), 1);
}
