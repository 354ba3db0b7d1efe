// The evasive figures: the scissors' and the swing's bank reversals and
// pauses, the slip's heading error and rudder, the stall barrel's stop angle
// and phases, the dive's ends, the spiral down's bank and ends.
#include "FigureTestHost.h"

#include "ai/plane/combat/EvasiveFigures.h"

#include "platform/physics/Kestrin.h"

#include <cmath>

using namespace figure_test;
using R = AI::CPlaneAI;

namespace
{
// Reseeds the shared random generator before each test, so the banks, pauses and offsets drawn in
// one test don't depend on which tests ran earlier.
class EvasiveFixture : public FigureFixture
{
protected:
    // This override replaces any SetUp of the base fixture, so set-up work added there has to be
    // called from here as well.
    void SetUp() override { Kestrin::CRandomizer::instance().setSeed(7); }
};
} // namespace

TEST_F(EvasiveFixture, TheFiguresWithoutEndRunWhateverTheirStateAndNoneStepsWithoutAPilot)
{
    SFigureCrew crew(host, 100);
    AI::CPlaneScissors scissors(&crew.ai, 0);
    AI::CPlaneSlip slip(&crew.ai, 0);
    AI::CPlaneSwing swing(&crew.ai, 0);
    AI::CPlaneStallBarrel barrel(&crew.ai, 0);
    AI::CPlaneFigure* figures[] = {&scissors, &slip, &swing, &barrel};
    AI::SFigureInputs in = crew.level();
    // A height at which a figure with a lower limit would end; these four must still report 0,
    // running.
    in.h = 20;
    for (AI::CPlaneFigure* f : figures)
    {
        f->fly(in, 0.02);
        EXPECT_EQ(f->status(), 0);
    }
    // An owner that is no AI pilot: nothing fed, the dive cannot run.
    flight_test::CTestController other(host, 105, true);
    AI::CPlaneDive dive(&other, 0, 1, -1);
    AI::CPlaneScissors idle(&other, 0);
    // Counted on the crew's regulators before the two orphans are stepped, so the comparison below
    // shows that neither feeds a pilot it does not belong to.
    const int before = crew.samples(R::REG_ROLL);
    dive.update(0.02);
    idle.update(0.02);
    EXPECT_EQ(crew.samples(R::REG_ROLL), before);
    EXPECT_EQ(dive.status(), 2);
    EXPECT_EQ(idle.status(), 0);
}

TEST_F(EvasiveFixture, ScissorsReverseTheBankOnceItIsReachedAndStayLevelStartedLevel)
{
    SFigureCrew crew(host, 100);
    AI::CPlaneScissors scissors(&crew.ai, 0);
    AI::SFigureInputs in = crew.level();
    // The sign of the roll picks the side of the first bank, here positive, and the climb of 3
    // keeps the figure in phase 0.
    in.roll = in.R = 10, in.vy = 3;
    scissors.fly(in, 0.02);
    EXPECT_GE(scissors.getBankTarget(), 30);
    EXPECT_LT(scissors.getBankTarget(), 60);
    EXPECT_EQ(scissors.getPhase(), 0) << "still climbing";
    EXPECT_FLOAT_EQ(crew.error(R::REG_SPEED), 250 - 400) << "holds \"MinCruiseCAS\"";
    // Bank reached: the next target lies 60 to 120 degrees on the other side.
    in.R = scissors.getBankTarget() - 1, in.vy = 0.2f;
    // The altitude is moved in the same step as the levelling, so a reference kept from the first
    // step would differ from the expected 3010.
    in.position[1] = 3010;
    scissors.fly(in, 0.02);
    EXPECT_LE(scissors.getBankTarget(), -60);
    EXPECT_GT(scissors.getBankTarget(), -120);
    EXPECT_EQ(scissors.getPhase(), 1);
    EXPECT_FLOAT_EQ(scissors.getReferenceAltitude(), 3010) << "retaken when level";

    AI::CPlaneScissors level(&crew.ai, 0);
    in = crew.level();
    level.fly(in, 0.02);
    EXPECT_FLOAT_EQ(level.getBankTarget(), 0) << "roll exactly 0: no side";
    level.fly(in, 0.02);
    EXPECT_FLOAT_EQ(level.getBankTarget(), 0) << "and its reversal has none either";
}

TEST_F(EvasiveFixture, ASlipTurnsTheShortWayAndItsRudderNeverPushesPastTheTargetSlip)
{
    // The first angle less the second, folded by 360 into the half circle: 170 + 170 = 340 becomes
    // -20, and -340 becomes 20.
    EXPECT_FLOAT_EQ(AI::CPlaneSlip::headingError(170, -170), -20);
    EXPECT_FLOAT_EQ(AI::CPlaneSlip::headingError(-170, 170), 20);
    EXPECT_FLOAT_EQ(AI::CPlaneSlip::headingError(10, 30), -20);

    SFigureCrew crew(host, 100);
    AI::CPlaneSlip slip(&crew.ai, 0);
    AI::SFigureInputs in = crew.level();
    // The vertical speed of 2 holds phase 0, while the slip of 3 gives the rudder something to
    // cancel: 0 - 3 = -3.
    in.yaw = 170, in.Y = -170, in.vy = 2, in.S = 3;
    slip.fly(in, 0.02);
    EXPECT_EQ(slip.getPhase(), 0);
    // The bank of the -20 degree heading error through RL(e; 10q): 10 x 14/15 + 20 x 1/15.
    EXPECT_NEAR(crew.error(R::REG_ROLL), -(10 * 14.0f / 15 + 20.0f / 15), 1e-4);
    EXPECT_FLOAT_EQ(crew.error(R::REG_YAW), -3) << "phase 0: no slip of its own";
    EXPECT_FLOAT_EQ(crew.error(R::REG_SPEED), 1000);
    const float target = slip.getTargetSlip();
    // Either sign of the target is accepted, so the slips below are written as fractions of it and
    // hold for both sides.
    ASSERT_EQ(std::fabs(target), 15);
    in.vy = 0;
    in.S = target * 0.5f;
    slip.fly(in, 0.02);
    EXPECT_EQ(slip.getPhase(), 1);
    EXPECT_FLOAT_EQ(crew.error(R::REG_YAW), crew.ai.limitBySlipAngle(target * 0.5f));
    // At 1.2 times the target the slip is 18 degrees, 3 too many; the rudder error stays 0 instead
    // of steering back.
    in.S = target * 1.2f;
    slip.fly(in, 0.02);
    EXPECT_FLOAT_EQ(crew.error(R::REG_YAW), 0) << "past the target sideslip";
}

TEST_F(EvasiveFixture, ASwingPausesAtTheBankThenReversesIt)
{
    SFigureCrew crew(host, 100);
    AI::CPlaneSwing swing(&crew.ai, 0);
    AI::SFigureInputs in = crew.level();
    in.roll = in.R = -5;
    swing.fly(in, 0.02);
    const float first = swing.getBankTarget();
    // Fatal on failure, because the pause and the reversal below are both measured against this
    // first bank.
    ASSERT_LE(first, -30);
    // The timer reads -20 while no pause is running; a drawn pause is 0 or more, so the two states
    // can't be confused.
    EXPECT_FLOAT_EQ(swing.getPauseTimer(), -20);
    // Setting the bank exactly on the target starts the pause in this very step, without changing
    // the target yet.
    in.R = first;
    swing.fly(in, 0.02);
    const float pause = swing.getPauseTimer();
    EXPECT_GE(pause, 0);
    EXPECT_LT(pause, 3);
    EXPECT_FLOAT_EQ(swing.getBankTarget(), first) << "held during the pause";
    EXPECT_NEAR(crew.error(R::REG_ROLL), 0, 1e-5) << "the wings stay at the bank";
    int steps = 0;
    // The limit of 200 steps is 4 s, longer than the longest pause of 3 s, so a swing that never
    // reverses fails the checks below instead of hanging the test.
    while (swing.getBankTarget() == first && steps < 200)
        swing.fly(in, 0.02), ++steps;
    // The pause ends on a whole step, so the count may exceed it by up to 0.02 s; the extra 0.001
    // absorbs rounding. A pause of 1.01 s, for instance, takes 51 steps or 1.02 s.
    EXPECT_NEAR(steps * 0.02f, pause, 0.021f) << "the pause lasts 3 r s";
    EXPECT_GE(swing.getBankTarget(), 30) << "then the bank goes to the other side";
    EXPECT_FLOAT_EQ(swing.getPauseTimer(), -20);
}

TEST_F(EvasiveFixture, AStallBarrelStopsANearFullRollAndStartsOverOnceFastAgain)
{
    // The stop lies 45 degrees behind the starting roll, against the roll direction, which leaves
    // 315 degrees to turn: -155 - 45 = -200, folded to 160. In the other direction 155 + 45 = 200
    // folds to -160, and 135 + 45 stays at 180.
    EXPECT_FLOAT_EQ(AI::CPlaneStallBarrel::stopRollAngle(-155, 1), 160) << "-200 becomes 160";
    EXPECT_FLOAT_EQ(AI::CPlaneStallBarrel::stopRollAngle(155, -1), -160);
    EXPECT_FLOAT_EQ(AI::CPlaneStallBarrel::stopRollAngle(135, -1), 180);

    SFigureCrew crew(host, 100);
    AI::CPlaneStallBarrel barrel(&crew.ai, 0);
    AI::SFigureInputs in = crew.level();
    // The angle of attack moves the barrel to phase 1 within its first step, and the sign of the
    // roll rate fixes the direction from which the stop angle is derived.
    in.roll = -155, in.rollRate = 20, in.aoa = 16; // past "MaxAttackAngle" 15
    barrel.fly(in, 0.02);
    EXPECT_EQ(barrel.getPhase(), 1);
    EXPECT_EQ(barrel.getRollDirection(), 1);
    EXPECT_FLOAT_EQ(barrel.getStopRoll(), 160);
    // Spinning the roll up to 95 % of the stall roll rate 200; opposite rudder.
    EXPECT_FLOAT_EQ(crew.error(R::REG_ROLL), 0.95f * 200 - 20);
    EXPECT_FLOAT_EQ(crew.error(R::REG_YAW), -15) << "-0.85 x 60 clamped";
    struct SStep
    {
        float R, rollRate, ias;
        int32_t phase;
    };
    // The rows drive one and the same barrel, so their order matters. At 158 degrees, just short
    // of the stop at 160, it enters phase 2; with the roll rate down to 10 it enters phase 3. The
    // last two rows differ in airspeed alone: 330 is still too slow, 345 returns it to phase 0.
    const SStep steps[] = {{158, 150, 200, 2}, {160, 10, 200, 3}, {0, 3, 330, 3}, {0, 3, 345, 0}};
    for (const SStep& s : steps)
    {
        in.R = s.R, in.rollRate = s.rollRate;
        // The airspeed reaches the barrel through the aircraft's instrument record, not through
        // the step's inputs.
        crew.plane.instruments.m_fIAS = s.ias;
        barrel.fly(in, 0.02);
        EXPECT_EQ(barrel.getPhase(), s.phase) << s.R << " " << s.rollRate;
    }
    // Entered without a roll rate: no direction, no roll driven.
    AI::CPlaneStallBarrel still(&crew.ai, 0);
    in = crew.level();
    in.aoa = 16;
    still.fly(in, 0.02);
    EXPECT_EQ(still.getRollDirection(), 0);
    EXPECT_FLOAT_EQ(crew.error(R::REG_ROLL), 0);
}

TEST_F(EvasiveFixture, ADiveEndsLowOrFarAndPullsUpOnlyPastItsAngle)
{
    SFigureCrew crew(host, 100);
    AI::CPlaneDive low(&crew.ai, 0, 0, -1);
    EXPECT_EQ(low.status(), 0) << "not stepped yet";
    AI::SFigureInputs in = crew.level();
    in.h = 900;
    low.fly(in, 0.02);
    EXPECT_EQ(low.status(), 1) << "begun at 900 m above the terrain";

    CFigurePlane target(host, 200);
    // The two target positions, 900 here and 1100 below, lie on either side of the 1000 m limit;
    // the dive must still run at the first.
    target.fly(0, 3000, 900);
    AI::CPlaneDive dive(&crew.ai, 0, 1, 200);
    in = crew.level();
    dive.fly(in, 0.02);
    EXPECT_EQ(dive.status(), 0);
    // Level nose: -30 - 0 shaped and pushed within 5.
    EXPECT_FLOAT_EQ(crew.error(R::REG_PITCH), -5);
    // The error is -30 + 50 = 20, past the end of the fade at 15, so the pull is fully open and
    // only its limit of 5 remains.
    in.P = -50; // below -30: the pull is faded in from |C| 5 to 15
    dive.fly(in, 0.02);
    EXPECT_FLOAT_EQ(crew.error(R::REG_PITCH), 5);
    target.fly(0, 3000, 1100);
    dive.fly(in, 0.02);
    EXPECT_EQ(dive.status(), 1) << "beyond 1000 m";
    // Random rolls from -20 degrees of pitch on: the offset is drawn again
    // once the roll has passed it, to the other side.
    AI::CPlaneDive rolls(&crew.ai, 0, 1, -1);
    in = crew.level();
    // A small positive roll puts the first offset on the positive side; the step below then passes
    // it by 10 degrees with the pitch already under -20.
    in.roll = 5;
    rolls.fly(in, 0.02);
    const float offset = rolls.getRollOffset();
    ASSERT_GE(offset, 30);
    in.P = -25, in.R = offset + 10;
    rolls.fly(in, 0.02);
    EXPECT_LE(rolls.getRollOffset(), 0);
    EXPECT_GT(rolls.getRollOffset(), -80);
}

TEST_F(EvasiveFixture, ASpiralDownBanksByItsKindAndEndsOnItsTimeOrHeight)
{
    // The kind alone decides here: 60 for gentle and 97 for steep, at both values tried for the
    // second argument.
    EXPECT_FLOAT_EQ(AI::CPlaneSpiralDown::bankMagnitude(true, 2), 60);
    EXPECT_FLOAT_EQ(AI::CPlaneSpiralDown::bankMagnitude(true, 1), 60);
    EXPECT_FLOAT_EQ(AI::CPlaneSpiralDown::bankMagnitude(false, 1), 97);
    EXPECT_FLOAT_EQ(AI::CPlaneSpiralDown::bankMagnitude(false, 3), 97);

    SFigureCrew crew(host, 100);
    AI::CPlaneSpiralDown gentle(&crew.ai, 0, 1, true, -1);
    AI::SFigureInputs in = crew.level();
    in.ny = 2, in.P = -20;
    gentle.fly(in, 0.02);
    EXPECT_FLOAT_EQ(gentle.getRollTarget(), 60);
    EXPECT_EQ(gentle.status(), 0);
    EXPECT_FLOAT_EQ(crew.error(R::REG_SPEED), 250 + 65 - 400) << "\"MaxClimbCAS\" + 65";
    EXPECT_FLOAT_EQ(crew.error(R::REG_PITCH), 5) << "faster than the turn speed 300: pull, within 5";
    // Steep to the left: wings between level and 160 degrees on its side.
    AI::CPlaneSpiralDown steep(&crew.ai, 0, -1, false, -1);
    in = crew.level();
    // Following -17 would take the bank from -150 to -167, so the error is cut to the 10 degrees
    // left before -160.
    in.R = -150, in.P = 90; // -70 - 97 + 150 = -17, beyond 160 degrees
    steep.fly(in, 0.02);
    EXPECT_FLOAT_EQ(steep.getRollTarget(), -97);
    EXPECT_FLOAT_EQ(crew.error(R::REG_ROLL), -10) << "-160 - R";
    // Following 8 would bank a left spiral to 13 degrees right, so the error is held at -5, which
    // brings the wings just level.
    in.R = 5, in.P = -90; // 110 - 97 - 5 = 8: past wings level the wrong way
    steep.fly(in, 0.02);
    EXPECT_FLOAT_EQ(crew.error(R::REG_ROLL), -5) << "-R at most";

    struct SCase
    {
        double height;
        bool gentle;
        float duration;
        int32_t status;
    };
    // A duration of -1 sets no time limit, which leaves the height to decide. The pair at 450 m
    // separates the kinds: the gentle spiral has ended there while the steep one runs on, ending
    // by 190 m.
    const SCase cases[] = {
        {3000, false, 0.01f, 1}, // its time is up after one step
        {3000, false, 1, 0},     {190, false, -1, 1},  {450, true, -1, 1},
        {450, false, -1, 0},
    };
    for (const SCase& c : cases)
    {
        crew.plane.place(0, c.height, 0, c.height);
        // A new spiral for each row, so that flown time does not carry over from one case to the
        // next.
        AI::CPlaneSpiralDown spiral(&crew.ai, 0, 1, c.gentle, c.duration);
        in = crew.level();
        spiral.fly(in, 0.02);
        EXPECT_EQ(spiral.status(), c.status) << c.height << " " << c.gentle << " " << c.duration;
    }
    // Below the minimum safe height of the standard band (level: "MinSafeAltitude0").
    crew.profile->minSafeAltitude0 = 300;
    // This spiral is never flown: status() follows the aircraft's present height against the 300 m
    // minimum, giving 1 at 250 m and 0 again at 350 m.
    AI::CPlaneSpiralDown banded(&crew.ai, 0, 1, false, -1);
    crew.plane.place(0, 250, 0, 250);
    EXPECT_EQ(banded.status(), 1);
    crew.plane.place(0, 350, 0, 350);
    EXPECT_EQ(banded.status(), 0);
}
