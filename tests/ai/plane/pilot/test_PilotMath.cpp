// The pilot's shared arithmetic: the degree conversions are the nearest
// floats, the limit is symmetric, the blend is linear.
#include "ai/plane/pilot/PilotMath.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(PilotMath, DegreeConversionsAreTheNearestFloats)
{
    EXPECT_EQ(AI::kDegToRad, 0.017453292519943295f);
    EXPECT_EQ(AI::kRadToDeg, 57.29577951308232f);
    EXPECT_FLOAT_EQ(90 * AI::kDegToRad, 1.5707964f);
    EXPECT_FLOAT_EQ(std::acos(0.5f) * AI::kRadToDeg, 60.0f);
}

TEST(PilotMath, ClampToLimitsBothWaysAndLerpBlends)
{
    const struct
    {
        float x, limit, expected;
    } clamps[] = {
        {3, 5, 3}, {7, 5, 5}, {-7, 5, -5}, {-5, 5, -5}, {2, 0, 0}, {-0.5f, 0.25f, -0.25f},
    };
    for (const auto& c : clamps)
        EXPECT_EQ(AI::clampTo(c.x, c.limit), c.expected) << c.x << " within " << c.limit;
    EXPECT_TRUE(std::isnan(AI::clampTo(NAN, 5)));

    // The fly-in-direction's form: the same for a limit of 0 or more; a
    // limit below 0 is the answer whatever x (where clampTo takes its size).
    const struct
    {
        float x, limit, within, to;
    } signedLimits[] = {
        {3, 5, 3, 3}, {7, 5, 5, 5}, {-7, 5, -5, -5}, {2, 0, 0, 0},
        {-60, -55.5f, -55.5f, -55.5f}, {-60, -60.5f, -60.5f, -60}, {10, -5, -5, 5}, {0, -5, -5, 0},
    };
    for (const auto& c : signedLimits)
    {
        EXPECT_EQ(AI::clampWithin(c.x, c.limit), c.within) << c.x << " within " << c.limit;
        EXPECT_EQ(AI::clampTo(c.x, c.limit), c.to) << c.x << " to " << c.limit;
    }
    EXPECT_TRUE(std::isnan(AI::clampWithin(NAN, 5)));

    EXPECT_EQ(AI::lerp(10, 20, 0), 10);
    EXPECT_EQ(AI::lerp(10, 20, 1), 20);
    EXPECT_EQ(AI::lerp(10, 20, 0.25f), 12.5f);
    EXPECT_EQ(AI::lerp(10, 20, 2), 30); // beyond the ends it goes on
}

TEST(PilotMath, HorizontalDistanceLeavesTheHeightOut)
{
    const double a[3] = {100, 5000, -200}, b[3] = {103, -7, -196};
    EXPECT_EQ(AI::horizontalDistance(a, b), 5.0);
    EXPECT_EQ(AI::horizontalDistance(b, a), 5.0);
    const double far[3] = {1.0e300, 0, 1.0e300}, origin[3] = {0, 0, 0};
    EXPECT_TRUE(std::isfinite(AI::horizontalDistance(far, origin))) << "no overflow on the way";
}
