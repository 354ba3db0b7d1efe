// The terrain-aware climbing spiral: its planning radii, a circle kept over
// flat ground, the reversal away from a ridge inside the circle, the
// straight run when every circle conflicts, and the replan once a second.
#include "FigureTestHost.h"

#include "ai/plane/combat/SpiralUp.h"

#include <cmath>
#include <functional>

using namespace figure_test;
using R = AI::CPlaneAI;

namespace
{
// The spiral over a terrain the test draws: elevation by (x, z).
class CTerrainSpiral : public AI::CPlaneSpiralUp
{
public:
    CTerrainSpiral(AI::CPlaneAI* ai, int32_t direction, std::function<float(float, float)> terrain)
        : CPlaneSpiralUp(ai, 0, direction), terrain(std::move(terrain))
    {
    }
    int queries = 0;

protected:
    float terrainElevation(const AI::SFigureInputs&, float x, float z) override
    {
        ++queries;
        return terrain(x, z);
    }

private:
    std::function<float(float, float)> terrain;
};

// Flies n ticks of 0.02 s at the crew's state (3000 m, 100 m/s along +x,
// whose turn to the right, direction +1, lies toward +z).
void fly(CTerrainSpiral& spiral, SFigureCrew& crew, int n)
{
    for (int i = 0; i < n; ++i)
        spiral.fly(crew.level(), 0.02);
}
} // namespace

TEST(SpiralUp, ThePlanningRadiiAt100MetresASecond)
{
    EXPECT_NEAR(AI::CPlaneSpiralUp::planningRadius(100, false), 1019, 1);
    EXPECT_NEAR(AI::CPlaneSpiralUp::planningRadius(100, true), 714, 1);
}

TEST_F(FigureFixture, OverFlatGroundTheSpiralKeepsItsDirectionAndBankAndAsksTheTerrainOnceASecond)
{
    SFigureCrew crew(host, 100);
    CTerrainSpiral spiral(&crew.ai, -1, [](float, float) { return 0.0f; });
    fly(spiral, crew, 1);
    EXPECT_FLOAT_EQ(spiral.getRollTarget(), -24.5f);
    EXPECT_FLOAT_EQ(crew.error(R::REG_ROLL), -24.5f);
    EXPECT_FLOAT_EQ(crew.error(R::REG_SPEED), 1000);
    const int first = spiral.queries;
    EXPECT_GT(first, 0);
    EXPECT_LE(first, 10);
    fly(spiral, crew, 48);
    EXPECT_EQ(spiral.queries, first) << "no terrain query between plans";
    fly(spiral, crew, 3);
    EXPECT_EQ(spiral.queries, 2 * first) << "replanned after 1 s (to a tick)";
    fly(spiral, crew, 200);
    EXPECT_EQ(spiral.getDirection(), -1);
    EXPECT_FALSE(spiral.isSteep());
    EXPECT_FALSE(spiral.isStraight());
    EXPECT_FLOAT_EQ(spiral.getRollTarget(), -24.5f);
}

TEST_F(FigureFixture, ARidgeInsideTheCircleTurnsTheSpiralTowardTheClearGround)
{
    SFigureCrew crew(host, 100);
    bool ridge = false;
    CTerrainSpiral spiral(&crew.ai, 1, [&](float, float z) { return ridge && z > 100 ? 5000.0f : 0.0f; });
    fly(spiral, crew, 1);
    EXPECT_EQ(spiral.getDirection(), 1);
    ridge = true; // rises inside the right-hand circle
    fly(spiral, crew, 48);
    EXPECT_EQ(spiral.getDirection(), 1) << "not before the next plan";
    fly(spiral, crew, 3);
    EXPECT_EQ(spiral.getDirection(), -1);
    EXPECT_FLOAT_EQ(spiral.getRollTarget(), -24.5f);
    fly(spiral, crew, 100);
    EXPECT_EQ(spiral.getDirection(), -1) << "the outside is clear: it stays";
}

TEST_F(FigureFixture, WithHighGroundOnEverySideButAheadTheSpiralFliesStraightForAWhileAtATime)
{
    SFigureCrew crew(host, 100);
    bool aheadHigh = false;
    CTerrainSpiral spiral(&crew.ai, 1, [&](float x, float z) {
        return std::fabs(z) > 50 || (aheadHigh && x > 100) ? 5000.0f : 0.0f;
    });
    fly(spiral, crew, 1);
    EXPECT_TRUE(spiral.isStraight());
    EXPECT_FLOAT_EQ(spiral.getRollTarget(), 0) << "wings level";
    EXPECT_FLOAT_EQ(spiral.getStraightHold(), 2);
    fly(spiral, crew, 98);
    EXPECT_TRUE(spiral.isStraight()) << "straight ahead still clear at the replan";
    EXPECT_LT(spiral.getStraightHold(), 0.05f);
    // The hold runs out: it circles until the next plan examines the
    // circles again, which still conflict.
    fly(spiral, crew, 3);
    int ticks = 0;
    for (; ticks < 60 && !spiral.isStraight(); ++ticks)
        fly(spiral, crew, 1);
    EXPECT_TRUE(spiral.isStraight()) << "after " << ticks << " ticks";
    EXPECT_GT(spiral.getStraightHold(), 1.9f);
    EXPECT_FLOAT_EQ(spiral.getRollTarget(), 0);
    // High ground ahead too: the next plan goes back to circling.
    aheadHigh = true;
    for (int i = 0; i < 60 && spiral.isStraight(); ++i)
        fly(spiral, crew, 1);
    EXPECT_FALSE(spiral.isStraight());
    EXPECT_NE(spiral.getRollTarget(), 0);
}

TEST_F(FigureFixture, WithoutAPilotTheSpiralCannotFly)
{
    flight_test::CTestController other(host, 105, true);
    AI::CPlaneSpiralUp spiral(&other, 0, 1);
    EXPECT_EQ(spiral.status(), 2);
    SFigureCrew crew(host, 100);
    AI::CPlaneSpiralUp flying(&crew.ai, 0, 1);
    EXPECT_EQ(flying.status(), 0);
}

TEST_F(FigureFixture, WhenOnlyTheSteepCircleOnTheSameSideIsClearTheSpiralSteepensAndHoldsIt)
{
    SFigureCrew crew(host, 100);
    // A band of high ground 150 to 300 m to either side: the 45-degree
    // circles' first probes (about 207 m out) and the reversed steep circle
    // meet it; the steep circle on the same side probes beyond it.
    CTerrainSpiral spiral(&crew.ai, 1, [](float, float z) {
        return std::fabs(z) > 150 && std::fabs(z) < 300 ? 5000.0f : 0.0f;
    });
    fly(spiral, crew, 1);
    EXPECT_TRUE(spiral.isSteep());
    EXPECT_EQ(spiral.getDirection(), 1);
    EXPECT_FLOAT_EQ(spiral.getRollTarget(), 55);
    // A quarter of the 55-degree circle at 100 m/s is about 11 s: held for a
    // quarter of that, whole seconds.
    EXPECT_FLOAT_EQ(spiral.getSteepHold(), 2);
}
