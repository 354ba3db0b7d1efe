#include "platform/core/LimitedInt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

using core::limitedInt;

namespace
{
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// One type's cases: what is outside its range, at its ends and inside.
template <class Int> void expectLimits()
{
    using Limits = std::numeric_limits<Int>;
    SCOPED_TRACE(Limits::digits);
    const Int low = Limits::min(), high = Limits::max();
    const struct
    {
        double value;
        Int expected;
    } cases[] = {
        {kInf, high},
        {-kInf, low},
        {kNaN, 0},
        {-kNaN, 0},
        {1e300, high},
        {-1e300, low},
        {std::ldexp(1.0, Limits::digits), high},      // one past the top
        {std::ldexp(1.0, Limits::digits) * 3, high},
        {static_cast<double>(low), low},
        {static_cast<double>(low) - 1, low},
        {static_cast<double>(low) - 0.5, low},
        {0.0, 0},
        {-0.0, 0},
        {2.9, 2},                                      // truncated towards zero
        {100.5, 100},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(limitedInt<Int>(c.value), c.expected);
    }
    // NaN gives the default the caller names; other values ignore it.
    EXPECT_EQ(limitedInt<Int>(kNaN, 7), 7);
    EXPECT_EQ(limitedInt<Int>(kInf, 7), high);
    EXPECT_EQ(limitedInt<Int>(3.0, 7), 3);
    if constexpr (Limits::is_signed)
    {
        EXPECT_EQ(limitedInt<Int>(-2.9), -2);
        EXPECT_EQ(limitedInt<Int>(-1.0), -1);
    }
    else
    {
        EXPECT_EQ(limitedInt<Int>(-1.0), 0);
        EXPECT_EQ(limitedInt<Int>(-0.9), 0);
    }
}
} // namespace

TEST(LimitedInt, EveryIntegerTypeTakesInfinitiesNaNHugeValuesAndItsRangeEnds)
{
    expectLimits<int8_t>();
    expectLimits<uint8_t>();
    expectLimits<int16_t>();
    expectLimits<uint16_t>();
    expectLimits<int32_t>();
    expectLimits<uint32_t>();
    expectLimits<int64_t>();
    expectLimits<uint64_t>();
}

TEST(LimitedInt, ValuesAtTheTopOfTheRangeKeepTheirWholePart)
{
    // The types a double holds whole: the top itself and just under it.
    EXPECT_EQ(limitedInt<int32_t>(2147483647.0), INT32_MAX);
    EXPECT_EQ(limitedInt<int32_t>(2147483647.5), INT32_MAX);
    EXPECT_EQ(limitedInt<int32_t>(2147483646.9), 2147483646);
    EXPECT_EQ(limitedInt<int32_t>(-2147483648.9), INT32_MIN);
    EXPECT_EQ(limitedInt<uint32_t>(4294967295.0), UINT32_MAX);
    EXPECT_EQ(limitedInt<uint32_t>(4294967294.5), 4294967294u);
    EXPECT_EQ(limitedInt<int16_t>(32767.99), 32767);
    EXPECT_EQ(limitedInt<int16_t>(-32768.99), -32768);
    // Wider types: their top rounds up to a power of two as a double, so the
    // largest double below it is the largest value converted.
    EXPECT_EQ(limitedInt<int64_t>(std::ldexp(1.0, 63)), INT64_MAX);
    EXPECT_EQ(limitedInt<int64_t>(std::nextafter(std::ldexp(1.0, 63), 0.0)), INT64_MAX - 1023);
    EXPECT_EQ(limitedInt<int64_t>(-std::ldexp(1.0, 63)), INT64_MIN);
    EXPECT_EQ(limitedInt<uint64_t>(std::ldexp(1.0, 64)), UINT64_MAX);
    EXPECT_EQ(limitedInt<uint64_t>(std::nextafter(std::ldexp(1.0, 64), 0.0)), UINT64_MAX - 2047);
    // A float argument is widened first: its infinities and NaN behave alike.
    EXPECT_EQ(limitedInt<int32_t>(std::numeric_limits<float>::infinity()), INT32_MAX);
    EXPECT_EQ(limitedInt<int32_t>(std::numeric_limits<float>::quiet_NaN(), -1), -1);
    EXPECT_EQ(limitedInt<int32_t>(3e38f), INT32_MAX);
    static_assert(limitedInt<int8_t>(1000.0) == 127 && limitedInt<int8_t>(-1000.0) == -128);
}

TEST(LimitedInt, TheRangedFormKeepsItsBoundsAndReturnsTheNaNValueAsItIs)
{
    const struct
    {
        double value;
        int32_t low, high, ifNaN, expected;
    } cases[] = {
        {2.9, 0, 10, -1, 2},           // inside: truncated towards zero
        {-2.9, -10, 10, 0, -2},
        {-0.5, 0, 10, 7, 0},           // just under low truncates onto it
        {0.0, 0, 10, 7, 0},            // the ends themselves
        {10.0, 0, 10, 7, 10},
        {10.5, 0, 10, 7, 10},          // above high
        {-40000.0, -32768, 32767, -1, -32768},
        {1e300, 0, 1 << 30, 50, 1 << 30},
        {-1e300, 0, 1 << 30, 50, 0},
        {kInf, 0, 100, 5, 100},
        {-kInf, 0, 100, 5, 0},
        {kNaN, 0, 100, 5, 5},
        {kNaN, 0, 100, -1, -1},        // a NaN value outside the range stays
        {kNaN, 0, 100, 1000, 1000},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        SCOPED_TRACE(c.low);
        EXPECT_EQ(limitedInt(c.value, c.low, c.high, c.ifNaN), c.expected);
    }
    EXPECT_EQ(limitedInt(std::numeric_limits<float>::quiet_NaN(), 0, 1, 9), 9);
    static_assert(limitedInt(123.0, 0, 100, 0) == 100 && limitedInt(-3.0, -2, 2, 0) == -2);
}
