#include "ai/regulator/PidRegulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

TEST(PidRegulator, AFreshRegulatorAnswersZero)
{
    CPidRegulator pid;
    pid.setGains(2, 3, 4);
    EXPECT_EQ(pid.getOutput(), 0);
    EXPECT_EQ(pid.getLastError(), 0);
}

TEST(PidRegulator, TheFirstSampleHasNoDerivative)
{
    CPidRegulator pid;
    pid.setGains(2, 3, 4);
    pid.update(5, 0.02f);
    EXPECT_FLOAT_EQ(pid.getOutput(), 2 * 5 + 3 * 5 * 0.02f);
    EXPECT_EQ(pid.getLastError(), 5);
    // The derivative of the two newest samples.
    pid.update(6, 0.02f);
    EXPECT_FLOAT_EQ(pid.getOutput(), 2 * 6 + 3 * (5 + 6) * 0.02f + 4 * (6 - 5) / 0.02f);
}

TEST(PidRegulator, TheIntegralForgetsSamplesOlderThanItsWindow)
{
    CPidRegulator pid;
    pid.setGains(0, 1, 0);
    for (int i = 0; i < 60; ++i)
        pid.update(1, 0.02f);
    EXPECT_NEAR(pid.getOutput(), 1.0, 1e-5); // 50 x 0.02, not 1.2
    EXPECT_EQ(pid.getSampleCount(), 50);
    // New gains keep the history.
    pid.setGains(0, 2, 0);
    EXPECT_NEAR(pid.getOutput(), 2.0, 1e-5);
    pid.reset();
    EXPECT_EQ(pid.getOutput(), 0);
    EXPECT_EQ(pid.getKi(), 2);
}

// Over several windows of changing samples the output is that of the last
// fifty held whole: the integral their sum, the derivative that of the two
// newest, across the window's wrap from its last slot to its first as
// anywhere else.
TEST(PidRegulator, TheWindowHoldsTheNewestFiftySamplesAsItWraps)
{
    struct SSample
    {
        float error, dt;
    };
    std::vector<SSample> held;
    CPidRegulator integral, derivative;
    integral.setGains(0, 1, 0);
    derivative.setGains(0, 0, 1);
    for (int i = 0; i < 3 * CPidRegulator::kWindow + 7; ++i)
    {
        const SSample s{static_cast<float>((i * 37) % 23) - 11.0f, 0.015f + 0.001f * static_cast<float>(i % 5)};
        integral.update(s.error, s.dt);
        derivative.update(s.error, s.dt);
        held.push_back(s);
        const size_t from = held.size() > CPidRegulator::kWindow ? held.size() - CPidRegulator::kWindow : 0;
        double sum = 0;
        for (size_t k = from; k < held.size(); ++k)
            sum += static_cast<double>(held[k].error) * held[k].dt;
        ASSERT_NEAR(integral.getOutput(), sum, 1e-4) << "after " << i + 1 << " samples";
        ASSERT_EQ(integral.getSampleCount(), static_cast<int32_t>(held.size() - from));
        ASSERT_EQ(integral.getLastError(), s.error);
        if (held.size() >= 2)
        {
            const SSample& before = held[held.size() - 2];
            ASSERT_FLOAT_EQ(derivative.getOutput(), (s.error - before.error) / s.dt) << "after " << i + 1;
        }
    }
}

TEST(PidRegulator, AStepOfAMillisecondOrLessMakesTheDerivativeSteep)
{
    for (float step : {0.001f, 0.0f})
    {
        CPidRegulator pid;
        pid.setGains(0, 0, 1);
        pid.update(1, 0.02f);
        pid.update(1, step);
        EXPECT_EQ(pid.getOutput(), CPidRegulator::kSteepDerivative) << step;
        pid.update(1, 0.02f);
        EXPECT_EQ(pid.getOutput(), 0) << step;
    }
}

TEST(PidRegulator, ASampleThatIsNoFiniteNumberIsDropped)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct SCase
    {
        float error, dt;
    } cases[] = {{nan, 0.02f}, {inf, 0.02f}, {-inf, 0.02f}, {1, nan}, {1, inf}, {3e38f, 1e10f},
                 // Zero against a factor that is no number: the product is none either.
                 {0, inf}, {0, -inf}, {inf, 0}, {0, nan}, {nan, 0}};
    for (const SCase& c : cases)
    {
        CPidRegulator pid;
        pid.setGains(1, 1, 1);
        pid.update(1, 0.02f);
        pid.update(2, 0.02f);
        const float before = pid.getOutput();
        pid.update(c.error, c.dt);
        EXPECT_EQ(pid.getOutput(), before) << c.error << " " << c.dt;
        EXPECT_EQ(pid.getSampleCount(), 2);
        EXPECT_EQ(pid.getLastError(), 2);
        // The regulator goes on working with the next good sample.
        pid.update(3, 0.02f);
        EXPECT_TRUE(std::isfinite(pid.getOutput()));
        EXPECT_FLOAT_EQ(pid.getOutput(), 3 + (1 + 2 + 3) * 0.02f + (3 - 2) / 0.02f);
    }
    // A sum that would leave the finite numbers keeps what it had.
    CPidRegulator pid;
    pid.setGains(0, 1, 0);
    pid.update(3e38f, 1);
    pid.update(3e38f, 1);
    EXPECT_FLOAT_EQ(pid.getOutput(), 3e38f);
}
