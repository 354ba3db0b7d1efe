#include "platform/math/Angles.h"

#include <gtest/gtest.h>

// The single-precision constants are the floats nearest to pi, 2 pi and the
// degree: the same bits as every spelling of them the game's code used.
TEST(Angles, SinglePrecisionValuesAreTheNearestFloats)
{
    static_assert(Math::kPiF == 3.1415927f && Math::kPiF == 3.14159265f && Math::kPiF == 3.14159265358979f);
    static_assert(Math::kTwoPiF == 6.2831855f && Math::kTwoPiF == 6.28318531f && Math::kTwoPiF == 2.0f * Math::kPiF);
    static_assert(Math::kRadiansPerDegreeF == 0.017453292f && Math::kRadiansPerDegreeF == 3.1415927f / 180.0f);
    static_assert(Math::kDegreesPerRadianF == 57.295776f);
    EXPECT_EQ(Math::kPiF, static_cast<float>(Math::kPi));
    EXPECT_EQ(Math::kTwoPiF, static_cast<float>(Math::kTwoPi));
}

TEST(Angles, DoublePrecisionValues)
{
    static_assert(Math::kPi == 3.141592653589793 && Math::kTwoPi == 6.283185307179586);
    static_assert(Math::kRadiansPerDegree == 0.017453292519943295);
    EXPECT_DOUBLE_EQ(Math::kRadiansPerDegree * 180.0, Math::kPi);
}
