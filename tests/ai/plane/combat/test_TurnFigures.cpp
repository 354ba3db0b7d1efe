// The turn family: the roll-in, the level-turn bank, the reversal when the
// target gets behind, the yo-yos (skilled pilots only) and their timing, and
// the climbing turn's pitch by the height to the target.
#include "FigureTestHost.h"

#include "ai/plane/combat/TurnFigures.h"

#include <cmath>
#include <vector>

using namespace figure_test;
using R = AI::CPlaneAI;

TEST_F(FigureFixture, ATurnBelowItsHoldSpeedRollsInFromThirtyDegreesAndBanksAtTheLevelTurnAngle)
{
    SFigureCrew crew(host, 100);
    AI::CPlaneTurn turn(&crew.ai, 0, 3000, 450, 1, -1);
    AI::SFigureInputs in = crew.level(); // 400 km/h, below 450
    turn.fly(in, 0.02);
    EXPECT_EQ(turn.getPhase(), 1) << "level nose: phase 0 gives way to 1 at once";
    AI::CPlaneTurn slow(&crew.ai, 0, 3000, 450, 1, -1);
    in.P = in.pitch = 20; // nose beyond 15 degrees: phase 0 holds
    slow.fly(in, 0.02);
    EXPECT_EQ(slow.getPhase(), 0);
    EXPECT_FLOAT_EQ(crew.error(R::REG_ROLL), 30) << "phase 0: dir 30 - R";

    // Rolled in: phase 3 at R 65, the bank of the load factor plus the
    // altitude term (on height and level: none).
    AI::CPlaneTurn steady(&crew.ai, 0, 3000, 300, -1, -1);
    in = crew.level();
    const float rolls[] = {0, -45, -65};
    for (float roll : rolls)
    {
        in.R = roll;
        steady.fly(in, 0.02);
    }
    EXPECT_EQ(steady.getPhase(), 3);
    in.R = -60, in.ny = 2; // acos(1/2) = 60: on the bank
    steady.fly(in, 0.02);
    EXPECT_NEAR(crew.error(R::REG_ROLL), 0, 1e-3);
    EXPECT_NEAR(crew.error(R::REG_PITCH), 100, 1e-3) << "phase 3: CAS - hold speed";
    in.ny = 1; // 1 g or less: 30 degrees
    steady.fly(in, 0.02);
    EXPECT_NEAR(crew.error(R::REG_ROLL), -30 + 60, 1e-3);
    // Low: the band closes the bank (h at MinSafeAltitude45's band bottom).
    in.h = 150;
    steady.fly(in, 0.02);
    EXPECT_NEAR(crew.error(R::REG_ROLL), 60, 1e-3) << "no bank allowed: wings level";
    EXPECT_GT(steady.getReferenceAltitude(), 3000) << "raised to the safe height";
}

TEST_F(FigureFixture, ATurnReversesWhenTheTargetSitsBehindWithin850MetresAndNotAgainBeforeItsTimer)
{
    SFigureCrew crew(host, 100);
    SFigureCrew target(host, 200);
    // 120 degrees off the nose, 500 m away.
    target.plane.fly(-250, 3000, 433);
    AI::CPlaneTurn turn(&crew.ai, 0, 3000, 300, 1, 200);
    const float timer = turn.getReversalTimer();
    ASSERT_GE(timer, 20);
    ASSERT_LT(timer, 60);
    std::vector<double> reversals;
    int32_t direction = 1;
    for (int step = 0; step < 400; ++step) // 200 s
    {
        turn.fly(crew.level(), 0.5);
        if (turn.getDirection() != direction)
        {
            direction = turn.getDirection();
            reversals.push_back(step * 0.5);
            EXPECT_GE(turn.getReversalTimer(), 20);
            EXPECT_LT(turn.getReversalTimer(), 60);
        }
    }
    ASSERT_GE(reversals.size(), 2u);
    EXPECT_NEAR(reversals[0], timer, 0.5);
    for (size_t i = 1; i < reversals.size(); ++i)
        EXPECT_GE(reversals[i] - reversals[i - 1], 20);
    // Farther than 850 m: never.
    target.plane.fly(-450, 3000, 780);
    AI::CPlaneTurn far(&crew.ai, 0, 3000, 300, 1, 200);
    for (int step = 0; step < 200; ++step)
        far.fly(crew.level(), 0.5);
    EXPECT_EQ(far.getDirection(), 1);
    // A target that is gone: no step at all.
    AI::CPlaneTurn lost(&crew.ai, 0, 3000, 300, 1, 999);
    const int samples = crew.samples(R::REG_ROLL);
    lost.fly(crew.level(), 0.02);
    EXPECT_EQ(crew.samples(R::REG_ROLL), samples);
}

TEST_F(FigureFixture, YoYosOnlyForSkilledPilotsAndTheHighYoYoThreeSecondsIntoTheSteadyTurn)
{
    for (uint8_t skill : {1, 2, 3, 4, 0})
    {
        SFigureCrew crew(host, 100);
        SFigureCrew target(host, 200);
        target.plane.fly(2000, 3000, 0);
        crew.ai.setSkillLevel(skill);
        AI::CPlaneTurn turn(&crew.ai, 0, 3000, 300, 1, 200); // CAS 400 > 1.25 x 300
        AI::SFigureInputs in = crew.level();
        double startedAt = -1;
        for (int step = 0; step < 250 && startedAt < 0; ++step)
        {
            in.R = step == 0 ? 0.0f : (step == 1 ? 45.0f : 65.0f);
            turn.fly(in, 0.02);
            if (turn.isYoYoActive())
                startedAt = step * 0.02;
        }
        if (skill == 1 || skill == 2)
            EXPECT_LT(startedAt, 0) << "skill " << int(skill);
        else
        {
            EXPECT_NEAR(startedAt, 3.04, 0.03) << "skill " << int(skill);
            EXPECT_NE(dynamic_cast<AI::CPlaneHiYoYo*>(turn.getSubFigure()), nullptr);
            EXPECT_EQ(turn.getHighYoYoTimer(), AI::CPlaneTurn::kStopped);
        }
    }
}

TEST_F(FigureFixture, YoYoBanksAndEnds)
{
    SFigureCrew crew(host, 100);
    AI::CPlaneHiYoYo high(&crew.ai, 0);
    AI::CPlaneLowYoYo low(&crew.ai, 0);
    high.setDirection(-1);
    low.setDirection(1);
    std::vector<float> highTargets, lowTargets;
    std::vector<int32_t> highStatus, lowStatus;
    for (int step = 0; step < 22; ++step) // clock 0.5 .. 11
    {
        high.fly(crew.level(), 0.5);
        low.fly(crew.level(), 0.5);
        highTargets.push_back(high.getRollTarget());
        lowTargets.push_back(low.getRollTarget());
        highStatus.push_back(high.status());
        lowStatus.push_back(low.status());
    }
    // The first bank up to and including the step whose clock passes 4 s.
    EXPECT_FLOAT_EQ(highTargets[8], -60);  // clock 4.5
    EXPECT_FLOAT_EQ(highTargets[9], -97);  // 5.0
    EXPECT_FLOAT_EQ(lowTargets[8], 97);
    EXPECT_FLOAT_EQ(lowTargets[9], 60);
    EXPECT_EQ(highStatus[19], 0); // 10.0
    EXPECT_EQ(highStatus[20], 1); // 10.5
    EXPECT_EQ(lowStatus[19], 0);
    EXPECT_EQ(lowStatus[20], 1);
    // Pitch regulating the optimal turn speed (300 here).
    EXPECT_FLOAT_EQ(crew.error(R::REG_PITCH), 100);
}

TEST_F(FigureFixture, TheClimbingTurnPitchesByTheHeightToItsTarget)
{
    SFigureCrew crew(host, 100);
    SFigureCrew target(host, 200);
    crew.plane.eas = 100; // 360 km/h: not slow
    struct SCase
    {
        double below;
        float pitch;
    };
    for (const SCase& c : {SCase{100, 24.8f}, SCase{150, 18}, SCase{300, 8}})
    {
        target.plane.fly(1000, 3000 + c.below, 0);
        AI::CPlaneTurnSpiralUp spiral(&crew.ai, 0, 1, 200);
        spiral.fly(crew.level(), 0.02);
        EXPECT_FLOAT_EQ(crew.error(R::REG_PITCH), c.pitch) << c.below;
    }
    crew.plane.eas = 50; // 180 km/h, below "MaxClimbCAS" - 20
    AI::CPlaneTurnSpiralUp slow(&crew.ai, 0, 1, 200);
    slow.fly(crew.level(), 0.02);
    EXPECT_FLOAT_EQ(crew.error(R::REG_PITCH), 3);
}

TEST_F(FigureFixture, TheTestTurnHoldsItsSpeedWithoutLimits)
{
    SFigureCrew crew(host, 100);
    AI::CPlaneTestTurn turn(&crew.ai, 0, 3000, 300, 1);
    AI::SFigureInputs in = crew.level();
    for (float roll : {0.0f, 45.0f, 65.0f})
    {
        in.R = roll;
        turn.fly(in, 0.02);
    }
    EXPECT_EQ(turn.getPhase(), 3);
    EXPECT_FLOAT_EQ(crew.error(R::REG_PITCH), 100);
    // Phase 2's pull toward the level-turn load factor: at R 60 of 80, 2 g.
    AI::CPlaneTestTurn pull(&crew.ai, 0, 3000, 300, 1);
    in = crew.level();
    in.R = 45;
    pull.fly(in, 0.02); // 1 -> 2
    in.R = 55, in.ny = 1.5;
    pull.fly(in, 0.02);
    EXPECT_EQ(pull.getPhase(), 2);
    const float level = 1 / std::cos(55 * 0.017453292f);
    EXPECT_NEAR(crew.error(R::REG_PITCH), (level - 1.5f) * (25.0f / 50), 1e-4);
}
