// The two-point ramps the ground and the air attacks shape their demands
// with: held at the ends, linear (or raised to a power) between, the ends
// swapped when the first lies beyond the second.
#include "ai/plane/attack/AttackRamps.h"

#include <gtest/gtest.h>

TEST(AttackRamps, RampHoldsTheEndsAndIsLinearBetween)
{
    const struct
    {
        float x, x0, y0, x1, y1, expected;
    } cases[] = {
        {-5, 0, 2, 10, 4, 2},        {0, 0, 2, 10, 4, 2},         {5, 0, 2, 10, 4, 3},
        {10, 0, 2, 10, 4, 4},        {25, 0, 2, 10, 4, 4},        {2.5f, 0, 1, 10, 0, 0.75f},
        {7.5f, 10, 0, 0, 1, 0.25f},  {15, 10, 0, 0, 1, 0},        {-1, 10, 0, 0, 1, 1},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(AI::attack::ramp(c.x, c.x0, c.y0, c.x1, c.y1), c.expected)
            << c.x << " on " << c.x0 << ".." << c.x1;
}

TEST(AttackRamps, RampPowRaisesTheBlendAndAgreesAtTheEnds)
{
    EXPECT_FLOAT_EQ(AI::attack::rampPow(5, 0, 0, 10, 8, 2), 2);
    EXPECT_FLOAT_EQ(AI::attack::rampPow(5, 0, 0, 10, 8, 1), AI::attack::ramp(5, 0, 0, 10, 8));
    EXPECT_FLOAT_EQ(AI::attack::rampPow(-3, 0, 1, 10, 8, 3), 1);
    EXPECT_FLOAT_EQ(AI::attack::rampPow(30, 0, 1, 10, 8, 3), 8);
}
