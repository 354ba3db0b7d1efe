// An aeroplane's draw arguments: 0 until set, any id (paged, beyond the
// pages, negative), and a revision that moves only when a value changes
// and is never shared by two aeroplanes.
#include "platform/physics/DrawArguments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Kestrin::CDrawArguments;

TEST(DrawArgumentsTest, ValuesOfEveryKindOfIdAreZeroUntilSetAndKeptOnceSet)
{
    CDrawArguments args;
    const int32_t ids[] = {0, 1, 127, 128, 22001, 65535, 65536, 100000, -1, std::numeric_limits<int32_t>::min()};
    for (int32_t id : ids)
        EXPECT_EQ(args.get(id), 0.0) << id;
    double value = 0.125;
    for (int32_t id : ids)
    {
        args.set(id, value);
        value += 0.25;
    }
    value = 0.125;
    for (int32_t id : ids)
    {
        EXPECT_EQ(args.get(id), value) << id;
        value += 0.25;
    }
    // Neighbours in the same page stay 0.
    EXPECT_EQ(args.get(2), 0.0);
    EXPECT_EQ(args.get(22002), 0.0);
    EXPECT_EQ(args.get(65537), 0.0);
}

TEST(DrawArgumentsTest, TheRevisionMovesOnAChangeOnlyAndIsTheAeroplanesOwn)
{
    CDrawArguments a;
    CDrawArguments b;
    EXPECT_NE(a.revision(), b.revision());
    const uint64_t start = a.revision();
    a.set(14100, 0.0); // the value it had: no change
    EXPECT_EQ(a.revision(), start);
    a.set(14100, 0.5);
    const uint64_t changed = a.revision();
    EXPECT_NE(changed, start);
    a.set(14100, 0.5);
    a.set(70000, 0.0);
    EXPECT_EQ(a.revision(), changed);
    a.set(70000, -0.0); // other bits: a change
    EXPECT_NE(a.revision(), changed);
    b.set(1, 1.0);
    EXPECT_NE(b.revision(), a.revision());
    const double nan = std::nan("");
    a.set(3, nan);
    const uint64_t afterNan = a.revision();
    a.set(3, nan); // the same bits
    EXPECT_EQ(a.revision(), afterNan);
    EXPECT_TRUE(std::isnan(a.get(3)));
}
