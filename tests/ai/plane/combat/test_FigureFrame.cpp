// The figures' common frame: the building blocks as tables, the geometry,
// and what every figure shares: no step without instrument record or
// profile, the status without AI pilot, all four regulators fed each step
// and the vertical-speed flag as each figure sets it.
#include "FigureTestHost.h"

#include "ai/plane/combat/HardTurns.h"
#include "ai/plane/combat/TurnFigures.h"
#include "ai/plane/combat/VerticalFigures.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace figure_test;
namespace F = AI::figure;

TEST(FigureBlocks, RollLimiterKeepsSmallErrorsSmallAndClosesNearTheStallRollRate)
{
    struct SCase
    {
        float e, base, rollRate, expected;
    };
    const SCase cases[] = {
        {10, 15, 0, 10},    // inside the base
        {20, 5, 0, 6},      // w = 1/15: (14/15) 5 + (1/15) 20
        {90, 5, 0, 90},     // large errors one for one
        {-40, 15, 0, -15 * (1 - 25.0f / 75) - 40 * (25.0f / 75)},
        {10, 15, 160, 10},  // 0.8 SRR: still open
        {10, 15, 180, 7.5f}, // half closed
        {10, 15, 200, 0},   // at the stall roll rate: closed
    };
    for (const SCase& c : cases)
        EXPECT_NEAR(F::limitRoll(c.e, c.base, c.rollRate, 200), c.expected, 1e-3) << c.e << " " << c.rollRate;
    EXPECT_FLOAT_EQ(F::rollBase(7.5f, 5), 2.5f);
    EXPECT_FLOAT_EQ(F::rollBase(-30, 10), 10);
}

TEST(FigureBlocks, FadesBandAndGroundAvoidance)
{
    // Load fade FN(0.75) at an alert load factor of 8: open to 6, shut at 8.
    EXPECT_FLOAT_EQ(F::loadFade(5, 0.75f, 8), 1);
    EXPECT_FLOAT_EQ(F::loadFade(7, 0.75f, 8), 0.5f);
    EXPECT_FLOAT_EQ(F::loadFade(9, 0.75f, 8), 0);

    const auto p = figureProfile();
    struct SBand
    {
        float roll, vp, hMin, hMax;
    };
    const SBand bands[] = {
        {0, 0, 100, 300},       // level: the 0 pair
        {90, 0, 200, 500},      // 90 degrees of bank: the 45 pair
        {67.5f, 0, 150, 400},   // half way
        {0, -40, 400, 1000},    // steep descent: the VP pair
        {0, -20, 250, 650},     // half way to it
    };
    for (const SBand& b : bands)
    {
        const F::SSafeBand band = F::safeBand(*p, F::standardBankFactor(b.roll), F::vpFactor(b.vp));
        EXPECT_FLOAT_EQ(band.hMin, b.hMin) << b.roll << " " << b.vp;
        EXPECT_FLOAT_EQ(band.hMax, b.hMax) << b.roll << " " << b.vp;
    }
    EXPECT_FLOAT_EQ(F::steepBankFactor(22.5f), 0.5f);

    // The band's roll limit: none at hMin, 90 at hMax, any bank from 1.1 hMax.
    const F::SSafeBand band{100, 300};
    const float heights[][2] = {{50, 0}, {100, 0}, {200, 45}, {300, 90}, {315, 135}, {330, 180}, {5000, 180}};
    for (const auto& [h, limit] : heights)
        EXPECT_NEAR(F::bandRollLimit(h, band), limit, 1e-3) << h;

    // Ground avoidance: nothing above hMin or climbing; 15 degrees at 30 m,
    // diving, 300 km/h.
    EXPECT_FLOAT_EQ(F::groundAvoidance(2, -20, 500, 300, 0, band), 2);
    EXPECT_FLOAT_EQ(F::groundAvoidance(2, 1, 30, 300, 0, band), 2);
    EXPECT_NEAR(F::groundAvoidance(2, -100, 30, 300, 0, band), 17, 1e-4);
    EXPECT_NEAR(F::groundAvoidance(2, -100, 30, 225, 0, band), 9.5f, 1e-4); // half the speed factor
    EXPECT_NEAR(F::groundAvoidance(2, -100, 65, 300, 0, band), 9.5f, 1e-4); // half way to hMin
}

TEST(FigureBlocks, AltitudeHoldAndAltitudeTerm)
{
    // q = clamp01(2 |e| / 30): small errors quartered, large doubled; a pull
    // limited to 3..5, a push to L0.
    EXPECT_NEAR(F::altitudeHold(0, 10, 30), 0, 1e-6);
    EXPECT_NEAR(F::altitudeHold(-1.5f, 10, 30), -1.5f * (0.2f + 0.225f), 1e-5);
    EXPECT_FLOAT_EQ(F::altitudeHold(20, 10, 30), 5);
    EXPECT_FLOAT_EQ(F::altitudeHold(-20, 10, 30), -10);
    EXPECT_NEAR(F::altitudeHold(1.8f, 10, 30), 0.828f, 1e-5);   // q = 0.12
    EXPECT_NEAR(F::altitudeHold(7.5f, 10, 30), 3.9904f, 1e-4);  // e' = 8.4375 -> lerp(3, 5, 6.4375 / 13)
    // T(J): near the height the vertical speed, far from it the height.
    EXPECT_FLOAT_EQ(F::altitudeTerm(1, 0), 2);
    EXPECT_FLOAT_EQ(F::altitudeTerm(0, 100), 45);
    EXPECT_FLOAT_EQ(F::altitudeTerm(0, -10), (0.75f * 0.1f * 0.9f + 0.75f * 0.3f) * -10 * 0 + (0.9f * 0.1f + 0.3f) * -10);
}

TEST(FigureBlocks, AnglesFoldsAndHeadings)
{
    const float east[3] = {1, 0, 0}, north[3] = {0, 0, -1}, south[3] = {0, 0, 1}, west[3] = {-1, 0, 0};
    // The signed angle is the yaw of the first less the yaw of the second.
    EXPECT_FLOAT_EQ(F::signedAngle(north, east, F::kUp), 90);
    EXPECT_FLOAT_EQ(F::signedAngle(south, east, F::kUp), -90);
    EXPECT_FLOAT_EQ(F::signedAngle(east, east, F::kUp), 0);
    EXPECT_FLOAT_EQ(F::signedAngle(west, east, F::kUp), 0) << "no turn sense: 0";
    const float cases[][3] = {{120, 60, -60}, {-120, -60, 60}, {45, 45, 45}, {-90, -90, -90}, {170, 10, -10}};
    for (const auto& [a, mirrored, subtracted] : cases)
    {
        EXPECT_FLOAT_EQ(F::mirroringFold(a), mirrored) << a;
        EXPECT_FLOAT_EQ(F::subtractingFold(a), subtracted) << a;
    }
    EXPECT_FLOAT_EQ(F::wrapHeading(-90), 270);
    EXPECT_FLOAT_EQ(F::wrapHeading(450), 90);
    // Headings 0..360 against a yaw of -180..180, signed as a roll.
    EXPECT_FLOAT_EQ(F::headingError(190, -170), 0);
    EXPECT_FLOAT_EQ(F::headingError(10, 0), -10) << "a heading to the left is a left (negative) roll";
    EXPECT_FLOAT_EQ(F::headingError(350, 0), 10);
    double a[3] = {0, 0, 0}, b[3] = {3, 7, -4};
    float d[3];
    F::horizontalDirection(a, b, d);
    EXPECT_FLOAT_EQ(d[0], 0.6f);
    EXPECT_FLOAT_EQ(d[1], 0);
    EXPECT_FLOAT_EQ(d[2], -0.8f);
}

namespace
{
// Each figure as its holders make it, with what its Part says of its flag
// (1 set, 0 cleared, -1 left alone) and its status without an AI pilot.
struct SFigureKind
{
    std::string name;
    std::function<std::unique_ptr<AI::CPlaneFigure>(SimulationSystem::CController*, int32_t target)> make;
    int flag;
    int32_t statusWithoutAI;
};

std::vector<SFigureKind> figureKinds()
{
    using namespace AI;
    return {
        {"Turn", [](auto* o, int32_t t) { return std::make_unique<CPlaneTurn>(o, 0, 3000.0f, 300.0f, 1, t); }, 1, 0},
        {"HiYoYo", [](auto* o, int32_t) { auto f = std::make_unique<CPlaneHiYoYo>(o, 0); f->setDirection(1); return f; }, -1, 2},
        {"LowYoYo", [](auto* o, int32_t) { auto f = std::make_unique<CPlaneLowYoYo>(o, 0); f->setDirection(1); return f; }, 1, 2},
        {"TestTurn", [](auto* o, int32_t) { return std::make_unique<CPlaneTestTurn>(o, 0, 3000.0f, 300.0f, 1); }, 0, 0},
        {"TurnSpiralUp", [](auto* o, int32_t t) { return std::make_unique<CPlaneTurnSpiralUp>(o, 0, 1, t); }, -1, 2},
        {"Candle", [](auto* o, int32_t t) { return std::make_unique<CPlaneCandle>(o, 0, t); }, -1, 2},
        {"HammerHead", [](auto* o, int32_t) { return std::make_unique<CPlaneHammerHead>(o, 0, 0); }, -1, 2},
        {"HalfLoop", [](auto* o, int32_t t) { return std::make_unique<CPlaneHalfLoop>(o, 0, t); }, -1, 0},
        {"Split", [](auto* o, int32_t t) { return std::make_unique<CPlaneSplit>(o, 0, t); }, -1, 2},
        {"Climb45", [](auto* o, int32_t t) { return std::make_unique<CPlaneClimb45>(o, 0, t); }, -1, 0},
        {"ForceTurn", [](auto* o, int32_t) { return std::make_unique<CPlaneForceTurn>(o, 0, 3000.0f, 1); }, -1, 2},
        {"MilTurn", [](auto* o, int32_t t) { return std::make_unique<CPlaneMilTurn>(o, 0, -100.0f, 1, t); }, -1, 2},
        {"DefTurn", [](auto* o, int32_t t) { return std::make_unique<CPlaneDefTurn>(o, 0, t); }, 1, 0},
        {"BreakDistance",
         [](auto* o, int32_t t) { return std::make_unique<CPlaneBreakDistance>(o, 0, static_cast<uint32_t>(t), 50.0f); },
         1, 2},
    };
}

const AI::CPlaneAI::ERegulator kAxes[] = {AI::CPlaneAI::REG_ROLL, AI::CPlaneAI::REG_PITCH, AI::CPlaneAI::REG_YAW,
                                          AI::CPlaneAI::REG_SPEED};
} // namespace

TEST_F(FigureFixture, EveryFigureFeedsTheFourRegulatorsOnceAStepAndSetsItsFlagAsItsRuleSays)
{
    for (const SFigureKind& kind : figureKinds())
    {
        SFigureCrew crew(host, 100);
        SFigureCrew target(host, 200);
        target.plane.fly(800, 3000, 0);
        auto figure = kind.make(&crew.ai, 200);
        for (bool before : {false, true})
        {
            crew.ai.setVerticalSpeedMode(before);
            AI::SFigureInputs in = crew.level();
            const int counts[4] = {crew.samples(kAxes[0]), crew.samples(kAxes[1]), crew.samples(kAxes[2]),
                                   crew.samples(kAxes[3])};
            figure->fly(in, 0.02);
            for (int axis = 0; axis < 4; ++axis)
                EXPECT_EQ(crew.samples(kAxes[axis]), counts[axis] + 1) << kind.name << " axis " << axis;
            const bool expected = kind.flag < 0 ? before : kind.flag == 1;
            EXPECT_EQ(crew.ai.isVerticalSpeedMode(), expected) << kind.name << " flag was " << before;
        }
        const float throttle = crew.error(AI::CPlaneAI::REG_SPEED);
        EXPECT_FLOAT_EQ(throttle, kind.name == "BreakDistance" ? 999.0f : 1000.0f) << kind.name;
    }
}

TEST_F(FigureFixture, NoStepWithoutInstrumentRecordOrProfileAndStatusWithoutAIPilot)
{
    for (const SFigureKind& kind : figureKinds())
    {
        // No instrument record: no step (the break-away needs none). (An AI
        // pilot with an aircraft always has a profile: the defaults, when
        // the aircraft's files are missing.)
        {
            SFigureCrew crew(host, 100, false);
            SFigureCrew target(host, 200);
            target.plane.fly(800, 3000, 0);
            auto figure = kind.make(&crew.ai, 200);
            figure->update(0.02);
            const int steps = kind.name == "BreakDistance" ? 1 : 0;
            for (AI::CPlaneAI::ERegulator axis : kAxes)
                EXPECT_EQ(crew.samples(axis), steps) << kind.name;
        }
        // Owned by another controller: no AI pilot.
        flight_test::CTestController other(host, 300, true);
        auto orphan = kind.make(&other, 200);
        orphan->update(0.02);
        EXPECT_EQ(orphan->status(), kind.statusWithoutAI) << kind.name;
    }
}

namespace
{
// The frame's own helpers, opened for the table below.
class CFrameProbe : public AI::CPlaneFigure
{
public:
    using CPlaneFigure::CPlaneFigure;
    using CPlaneFigure::attackFade;
    using CPlaneFigure::coordinatedYaw;
    int32_t status() override { return 0; }
    void fly(const AI::SFigureInputs&, double) override {}
};
} // namespace

TEST_F(FigureFixture, YawCoordinationAndTheAttackAngleFade)
{
    SFigureCrew crew(host, 100);
    const AI::SFigureInputs in = crew.level();
    // YC(s; k) = clamp(s, +-k clamp01(|s| / 15)), then the slip limiter
    // (no slip here: unchanged).
    const float cases[][3] = {{-3, 5, -1}, {-20, 5, -5}, {10, 5, 10.0f / 3}, {0, 5, 0}, {30, 10, 10}};
    for (const auto& [s, k, expected] : cases)
        EXPECT_NEAR(CFrameProbe::coordinatedYaw(in, s, k), expected, 1e-5) << s << " " << k;
    // FA(a0): open below a0, shut at the minimum attack angle (10 here).
    AI::SFigureInputs a = in;
    const float fades[][3] = {{0, 5, 1}, {7.5f, 5, 0.5f}, {10, 5, 0}, {12, 5, 0}};
    for (const auto& [aoa, a0, expected] : fades)
    {
        a.aoa = aoa;
        EXPECT_NEAR(CFrameProbe::attackFade(a, a0), expected, 1e-5) << aoa;
    }
}
