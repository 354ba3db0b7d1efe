// The horizontal vector arithmetic the maneuvers, the attacks and the
// figures share: the unit vector drops the vertical, measures its length as
// the square root of the squares (the flown paths depend on that rounding)
// and gives zero without a horizontal length.
#include "ai/plane/pilot/HorizontalMath.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(HorizontalMath, UnitDropsTheVerticalAndZeroesWithoutAHorizontalLength)
{
    const struct
    {
        float v[3];
        bool has;
        float expected[3];
    } cases[] = {
        {{3, 7, 4}, true, {0.6f, 0, 0.8f}},
        {{-5, 0, 0}, true, {-1, 0, 0}},
        {{0, -2, 2}, true, {0, 0, 1}},
        {{0, 5, 0}, false, {0, 0, 0}},
        {{0, 0, 0}, false, {0, 0, 0}},
        {{NAN, 0, 1}, false, {0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        float out[3] = {9, 9, 9};
        EXPECT_EQ(AI::horizontal::unit(c.v, out), c.has) << c.v[0] << ", " << c.v[1] << ", " << c.v[2];
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(out[k], c.expected[k]) << c.v[0] << ", " << c.v[1] << ", " << c.v[2] << " [" << k << "]";
    }
}

TEST(HorizontalMath, UnitDividesBySquareRootOfSquaresAndMayWorkInPlace)
{
    for (float x : {0.1f, 1.3f, -7.77f, 1234.5f, 3.0e-3f})
    {
        const float z = 0.7f * x + 0.01f;
        float v[3] = {x, 2, z};
        ASSERT_TRUE(AI::horizontal::unit(v, v)) << x;
        const float length = std::sqrt(x * x + z * z);
        EXPECT_EQ(v[0], x / length) << x;
        EXPECT_EQ(v[1], 0.0f) << x;
        EXPECT_EQ(v[2], z / length) << x;
    }
}
