/*
 * Pins down piecewise-linear curves, with one value or four per point, and blends between two
 * breakpoints. The curve tests build their points through the insert functions, so the
 * interpolation results also depend on insertion keeping x in ascending order. Inputs outside the
 * range hold the nearest end value, and NaN must still give a defined result.
 */
#include "ai/regulator/Curves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(Curves, InterpolateCurveHoldsTheEndsAndIsLinearBetween)
{
    TCurve curve;
    insertCurvePoint(curve, 100, 15);
    insertCurvePoint(curve, 500, 60);
    // Inserted last despite the lowest x, so the cases need sorting; x = 300 is halfway from 100
    // to 500, giving 15 + 0.5 * 45 = 37.5.
    insertCurvePoint(curve, 0, 0);
    const struct
    {
        float x, y;
    } cases[] = {{-5, 0}, {0, 0}, {100, 15}, {300, 37.5f}, {500, 60}, {900, 60}, {50, 7.5f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(interpolateCurve(curve, c.x), c.y) << c.x;
    EXPECT_EQ(interpolateCurve(curve, std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(interpolateCurve(TCurve{}, 3), 0);
    EXPECT_EQ(interpolateCurve(TCurve{{2, 7}}, -1), 7);
    EXPECT_EQ(interpolateCurve(TCurve{{2, 7}}, 9), 7);
}

TEST(Curves, InsertionKeepsTheOrderAndDropsARepeatedX)
{
    TCurve4 curve;
    for (float x : {300.0f, 100.0f, 300.0f, 200.0f})
    {
        // Only the second 300 arrives with two points held, so its -1 would expose an overwrite.
        const float values[4] = {x, x + 1, x + 2, x == 300 && curve.size() == 2 ? -1.0f : x + 3};
        insertCurvePoint4(curve, x, values);
    }
    ASSERT_EQ(getCurvePointCount(curve), 3);
    EXPECT_EQ(curve[0].x, 100);
    EXPECT_EQ(curve[1].x, 200);
    EXPECT_EQ(curve[2].x, 300);
    EXPECT_EQ(curve[2].v[3], 303); // the first 300 stays
    const float nanValues[4] = {};
    insertCurvePoint4(curve, std::numeric_limits<float>::quiet_NaN(), nanValues);
    EXPECT_EQ(curve.size(), 3u);
}

TEST(Curves, InterpolateCurve4BlendsTheFourValues)
{
    TCurve4 curve;
    const float low[4] = {10, 20, 30, 0.1f}, high[4] = {20, 40, 60, 0.3f};
    insertCurvePoint4(curve, 100, low);
    insertCurvePoint4(curve, 300, high);
    float out[4];
    // A quarter of the way from 100 to 300: 10 + 0.25 * 10 = 12.5.
    interpolateCurve4(curve, 150, out);
    EXPECT_FLOAT_EQ(out[0], 12.5f);
    EXPECT_FLOAT_EQ(out[1], 25);
    EXPECT_FLOAT_EQ(out[2], 37.5f);
    EXPECT_FLOAT_EQ(out[3], 0.15f);
    interpolateCurve4(curve, 50, out);
    EXPECT_EQ(out[0], 10);
    interpolateCurve4(curve, 300, out);
    EXPECT_EQ(out[1], 40);
    interpolateCurve4(curve, std::numeric_limits<float>::quiet_NaN(), out);
    EXPECT_EQ(out[2], 30);
    // out still holds the previous results, so a zero sum shows that an empty curve overwrites
    // them.
    interpolateCurve4(TCurve4{}, 1, out);
    EXPECT_EQ(out[0] + out[1] + out[2] + out[3], 0);
}

TEST(Curves, BlendsMapAValueBetweenTwoBreakpoints)
{
    const SBlendRange range{10, 1, 20, 3};
    EXPECT_FLOAT_EQ(blendLinear(range, 0), 1);
    EXPECT_FLOAT_EQ(blendLinear(range, 15), 2);
    EXPECT_FLOAT_EQ(blendLinear(range, 25), 3);
    // The fraction 0.5 is squared before scaling: 1 + 0.25 * 2 = 1.5.
    EXPECT_FLOAT_EQ(blendPower(range, 15, 2), 1.5f);
    EXPECT_FLOAT_EQ(blendPower(range, 25, 2), 3);
    EXPECT_FLOAT_EQ(blendLinear(range, std::numeric_limits<float>::quiet_NaN()), 1);
    // Two equal breakpoints: the fraction is no number below them.
    EXPECT_FLOAT_EQ(blendLinear(SBlendRange{5, 1, 5, 3}, 5), 1);
}
