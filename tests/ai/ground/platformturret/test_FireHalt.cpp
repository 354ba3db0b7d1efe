#include "ai/ground/platformturret/FireHalt.h"

#include <gtest/gtest.h>

using namespace AI;

namespace
{
// Ticks until the main gun may fire with a halt wanted at a steady speed,
// or -1 within the bound; every tick that asked must tell the driver.
int32_t ticksUntilStopped(CFireHalt& halt, int32_t mode, double speed, int32_t bound, int32_t& limitMessages)
{
    const double velocity[3] = {speed, 0, 0};
    for (int32_t now = 0; now < bound; ++now)
    {
        const SHaltAnswer answer = halt.check(mode, true, velocity, now);
        if (answer.sendSpeedLimit)
            ++limitMessages;
        if (answer.stopped)
            return now;
    }
    return -1;
}
} // namespace

TEST(FireHalt, FullHaltWaitsMoreThan100TicksBelowTheLimit)
{
    CFireHalt halt;
    int32_t messages = 0;
    const int32_t fired = ticksUntilStopped(halt, FIRE_MODE_FULL_HALT, 0.04, 2000, messages);
    ASSERT_GT(fired, 0);
    // The smoothed speed first falls below 0.05 from its start of 6 m/s;
    // from then on more than 100 ticks pass.
    EXPECT_EQ(fired - halt.getHaltStartTick(), 101);
    EXPECT_EQ(messages, fired + 1);

    CFireHalt rolling;
    messages = 0;
    EXPECT_EQ(ticksUntilStopped(rolling, FIRE_MODE_FULL_HALT, 0.06, 2000, messages), -1);
    EXPECT_EQ(messages, 2000); // the limit is told every tick
    const double velocity[3] = {0.06, 0, 0};
    const SHaltAnswer answer = rolling.check(FIRE_MODE_FULL_HALT, true, velocity, 2000);
    EXPECT_TRUE(answer.sendSpeedLimit);
    EXPECT_FLOAT_EQ(answer.speedLimit, 0.0f);
}

TEST(FireHalt, ModesAndTheirLimits)
{
    struct Case
    {
        int32_t mode;
        double speed;
        bool firesSoon; // within 10 ticks once slow enough
        bool message;
        float limit;
    };
    const Case cases[] = {
        {FIRE_MODE_ON_MOVE, 15.0, true, false, 0.0f},   // on the move: no halt, no message
        {FIRE_MODE_SLOW, 0.0, true, true, 0.01f},       // a slow roll, no waiting once slow
        {FIRE_MODE_SHORT_HALT, 2.0, false, true, 3.0f}, // short halt: 3 m/s and the wait
    };
    for (const Case& c : cases)
    {
        CFireHalt halt;
        const double velocity[3] = {c.speed, 0, 0};
        SHaltAnswer answer;
        bool stopped = false;
        for (int32_t now = 0; now < 40 && !stopped; ++now)
            stopped = (answer = halt.check(c.mode, true, velocity, now)).stopped;
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(stopped, c.firesSoon);
        EXPECT_EQ(answer.sendSpeedLimit, c.message);
        if (c.message)
            EXPECT_FLOAT_EQ(answer.speedLimit, c.limit);
    }
    // Bumps count a fifth: 1 m/s up and down is 0.2 m/s.
    CFireHalt bumps;
    const double vertical[3] = {0, 1.0, 0};
    for (int32_t now = 0; now < 100; ++now)
        bumps.check(FIRE_MODE_SHORT_HALT, true, vertical, now);
    EXPECT_NEAR(bumps.getSmoothedSpeed(), 0.2f, 1e-3);
    // A gun not ready is never stopped for and tells nothing.
    const SHaltAnswer notReady = bumps.check(FIRE_MODE_FULL_HALT, false, vertical, 101);
    EXPECT_FALSE(notReady.stopped);
    EXPECT_FALSE(notReady.sendSpeedLimit);
}

TEST(FireHalt, MainGunDecision)
{
    SMainGunInputs in;
    in.fireRequest = in.burstLeft = in.capableCrew = in.fireControlAllows = true;
    int32_t asked = 0;
    auto stopped = [&] {
        ++asked;
        return false;
    };
    EXPECT_TRUE(decideMainGunFire(in, stopped));
    EXPECT_EQ(asked, 0);
    in.haltRequired = true;
    EXPECT_FALSE(decideMainGunFire(in, stopped));
    EXPECT_EQ(asked, 1);
    in.lineOfFireBlocked = true; // never asks the driver to stop for a blocked line
    EXPECT_FALSE(decideMainGunFire(in, [] { return true; }));
    in.haltRequired = false;
    EXPECT_FALSE(decideMainGunFire(in, stopped));
    in.lineOfFireBlocked = false;
    in.fireControlAllows = false; // held, or no order to fire
    EXPECT_FALSE(decideMainGunFire(in, stopped));
    EXPECT_EQ(asked, 1);
}
