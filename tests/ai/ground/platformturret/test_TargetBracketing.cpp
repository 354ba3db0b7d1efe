#include "ai/ground/platformturret/TargetBracketing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>

using namespace AI;

namespace
{
// Draws handed out in order; 0 once they run out.
struct SDraws
{
    std::deque<int32_t> values;
    int32_t operator()()
    {
        if (values.empty())
            return 0;
        const int32_t v = values.front();
        values.pop_front();
        return v;
    }
};

// Side and range errors (0.2 + r x 0.000061) x E equal to E need
// r = 0.8 / 0.00006103702 = 13107.
constexpr int32_t kUnitDraw = 13107;
constexpr int32_t kPlus = 0;      // sign +1
constexpr int32_t kMinus = 20000; // sign -1
} // namespace

TEST(TargetBracketing, FirstRoundShortOrHighThenHalved)
{
    const double turret[3] = {0, 0, 0};
    const double standing[3] = {0, 0, 0};
    const double target[3] = {1000, 0, 0};

    std::deque<int32_t> draws = {kPlus, kPlus, kUnitDraw, kUnitDraw, kPlus, kMinus};
    auto source = std::make_shared<SDraws>(SDraws{draws});
    CTargetBracketing error([source] { return (*source)(); });
    error.resetTargetError(9, target, 1000, 0.008f);
    EXPECT_NEAR(error.getRangeError(), 0.008f, 1e-6);
    ASSERT_EQ(error.getRangeSign(), -1);

    double aim[3] = {1000, 0, 0};
    error.applyError(turret, aim, standing, 0.2f);
    EXPECT_NEAR(aim[0], 1000 - 40, 1e-3); // 5 x 0.008 x 1000 short
    EXPECT_NEAR(aim[1], 0, 1e-9);
    EXPECT_NEAR(aim[2], 0, 1e-9); // a standing target is not missed sideways

    // Aimed long: raised by sin(0.008) x 1000.
    source->values = {kPlus, kPlus};
    error.updateTargetError(9, target, 1010, 0.008f); // first shot: the error stands
    EXPECT_NEAR(error.getRangeError(), 0.008f, 1e-6);
    ASSERT_EQ(error.getRangeSign(), -1);
    error.updateTargetError(9, target, 1020, 0.008f); // again at the same target: halved, new signs
    EXPECT_NEAR(error.getRangeError(), 0.004f, 1e-6);
    ASSERT_EQ(error.getRangeSign(), 1);
    double high[3] = {1000, 0, 0};
    error.applyError(turret, high, standing, 0.2f);
    EXPECT_NEAR(high[1], std::sin(0.004) * 1000, 1e-3);
    EXPECT_NEAR(high[0], 1000, 1e-3);

    source->values = {kPlus, kPlus};
    error.updateTargetError(9, target, 1030, 0.008f);
    EXPECT_NEAR(error.getRangeError(), 0.002f, 1e-6);
    EXPECT_NEAR(error.getSideError(), 0.002f, 1e-6);
}

TEST(TargetBracketing, CrossingTargetIsMissedSidewaysAndFarMovesReset)
{
    const double turret[3] = {0, 0, 0};
    const double crossing[3] = {0, 0, 10}; // 10 m/s across the line
    const double target[3] = {1000, 0, 0};
    auto source = std::make_shared<SDraws>(SDraws{{kPlus, kPlus, kUnitDraw, kUnitDraw, kPlus, kPlus}});
    CTargetBracketing error([source] { return (*source)(); });
    error.resetTargetError(3, target, 1000, 0.008f);
    double aim[3] = {1000, 0, 0};
    error.applyError(turret, aim, crossing, 0.2f);
    const double angle = 0.008 * 10 * 0.2;
    EXPECT_NEAR(aim[2], 1000 * std::sin(angle), 1e-3);
    EXPECT_NEAR(aim[1], std::sin(0.008) * 1000, 1e-3); // range sign +1: long

    // Within 500 ticks of the last reset and not moved far: no new error.
    source->values = {0, 0, kPlus, kPlus};
    error.resetTargetError(3, target, 1400, 0.002f);
    EXPECT_NEAR(error.getRangeError(), 0.008f, 1e-6);
    // Moved 150 m: drawn again from the start error given.
    const double moved[3] = {1000, 0, 150};
    source->values = {kUnitDraw, kUnitDraw, kPlus, kPlus};
    error.resetTargetError(3, moved, 1450, 0.002f);
    EXPECT_NEAR(error.getRangeError(), 0.002f, 1e-6);
    // The draws span 0.2 to 2.2 of the start error.
    source->values = {0, 32767, kPlus, kPlus};
    error.resetTargetError(3, moved, 3000, 0.01f);
    EXPECT_NEAR(error.getSideError(), 0.002f, 1e-6);
    EXPECT_NEAR(error.getRangeError(), 0.022f, 1e-5);
}
