#include "platform/physics/Filters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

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

// A lag that keeps its gain steps exactly as the plain one, also when the
// time constant or the step changes under it (the kept gain must not
// outlive its inputs), for a held time constant, a jump back to an earlier
// one, a step of 0, a negative step and a time constant that is not above
// 0 (the jump to the target).
TEST(Filters, AKeptLagGainStepsToTheBitAsThePlainLag)
{
    struct SStep
    {
        double target, timeConstant, dt;
    };
    const SStep steps[] = {{1.0, 2.0, 0.02},  {1.0, 2.0, 0.02},  {0.5, 2.0, 0.02}, {0.5, 0.7, 0.02},
                           {0.5, 0.7, 0.01},  {-3.0, 2.0, 0.02}, {-3.0, 2.0, 0.0}, {2.0, 2.0, -0.02},
                           {2.0, 0.0, 0.02},  {1.5, -1.0, 0.02}, {1.5, 2.0, 0.02}, {1.5, 1e-300, 0.02},
                           {1.5, 1e300, 0.02}};
    double plain = 0.25, kept = 0.25;
    CLagGain gain;
    for (const SStep& s : steps)
    {
        CAperiodicFilter::aperiodicIncrement(plain, s.target, s.timeConstant, s.dt);
        CAperiodicFilter::aperiodicIncrement(kept, s.target, s.timeConstant, s.dt, gain);
        ASSERT_EQ(std::memcmp(&plain, &kept, sizeof plain), 0)
            << "target " << s.target << " T " << s.timeConstant << " dt " << s.dt << ": " << plain << " against " << kept;
    }

    // The second-order filter (which keeps its gain) against two plain
    // stages of half its time constant, the time constant changing.
    CSecondOrderFilter filter;
    filter.reset(0.0);
    double middle = 0.0, output = 0.0;
    for (int i = 0; i < 400; ++i)
    {
        const double timeConstant = i < 100 ? 2.0 : (i < 200 ? 5.0 : (i % 2 ? 3.0 : 4.0));
        const double input = i < 300 ? 1.0 : -0.5;
        filter.setInput(input);
        filter.setTimeConstant(timeConstant);
        filter.step(0.02);
        CAperiodicFilter::aperiodicIncrement(middle, input, 0.5 * timeConstant, 0.02);
        CAperiodicFilter::aperiodicIncrement(output, middle, 0.5 * timeConstant, 0.02);
        const double got = filter.getOutput();
        ASSERT_EQ(std::memcmp(&got, &output, sizeof got), 0) << "step " << i;
    }
}
