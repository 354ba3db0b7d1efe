#include "platform/physics/Filters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Kestrin;

TEST(Filters, TheSecondOrderLagSettlesWithoutOvershoot)
{
    CSecondOrderFilter filter;
    filter.reset(0.0);
    filter.setTimeConstant(2.0);
    filter.setInput(1.0);
    double last = 0.0;
    for (int i = 0; i < 50 * 20; ++i)
    {
        filter.step(0.02);
        EXPECT_GE(filter.getOutput(), last); // critically damped: never back
        EXPECT_LE(filter.getOutput(), 1.0);
        last = filter.getOutput();
    }
    EXPECT_NEAR(filter.getOutput(), 1.0, 1e-6);
    // Two first-order stages of 1 s: after 1 s the output is 1 - 2/e.
    filter.reset(0.0);
    filter.setInput(1.0);
    for (int i = 0; i < 50; ++i)
        filter.step(0.02);
    EXPECT_NEAR(filter.getOutput(), 1.0 - 2.0 * std::exp(-1.0), 0.01);
}

TEST(Filters, TheRandomizerStaysInItsRangeAndRepeatsFromItsSeed)
{
    CSimulatedRandomizer a, b;
    a.init(1.0, 3.0, 1.0);
    b.init(1.0, 3.0, 1.0);
    a.setSeed(7);
    b.setSeed(7);
    double low = 1.0, high = 0.0;
    for (int i = 0; i < 5000; ++i)
    {
        a.step(0.02);
        b.step(0.02);
        ASSERT_EQ(a.getValue(), b.getValue());
        low = std::min(low, a.getValue());
        high = std::max(high, a.getValue());
    }
    EXPECT_GE(low, 0.0);
    EXPECT_LE(high, 1.0);
    EXPECT_LT(low, 0.35); // it wanders
    EXPECT_GT(high, 0.65);
}
