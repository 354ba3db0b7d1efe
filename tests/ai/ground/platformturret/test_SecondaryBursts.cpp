/*
 * Checks how raw 32-bit draws become burst and pause lengths, and how one burst timer alternates
 * firing and silence at a fixed 0.02 s step. The second test keeps using a single object, so its
 * later checks depend on the state left by the full burst, pause and redraw before them.
 */
#include "ai/ground/platformturret/SecondaryBursts.h"

#include <gtest/gtest.h>

#include <climits>

using namespace AI;

TEST(SecondaryBursts, LengthsSpanTheirRanges)
{
    // The mapping runs downwards: the lowest draw gives the upper bound, 0 the middle (1 + 1.5) /
    // 2, and the highest draw the lower bound.
    EXPECT_FLOAT_EQ(CSecondaryBursts::drawLength(1, 1.5f, 0), 1.25f);
    EXPECT_NEAR(CSecondaryBursts::drawLength(1, 1.5f, INT32_MIN), 1.5f, 1e-6);
    EXPECT_NEAR(CSecondaryBursts::drawLength(1, 1.5f, INT32_MAX), 1.0f, 1e-6);
}

TEST(SecondaryBursts, BurstPauseAndRedraw)
{
    SSecondaryTiming timing;
    CSecondaryBursts bursts;
    bursts.start(timing, 0, 0); // 1.25 s burst, 2.5 s pause
    int32_t draws = 0;
    auto drawPair = [&](int32_t& a, int32_t& b) {
        ++draws;
        a = INT32_MIN; // 1.5 s
        b = INT32_MAX; // 2 s
    };
    const float dt = 0.02f;
    int32_t on = 0, off = 0;
    // 300 ticks are 6 s against 3.75 s for burst and pause, so the redraw ends the loop.
    for (int32_t tick = 0; tick < 300 && draws == 0; ++tick)
        (bursts.step(dt, true, true, timing, drawPair) ? on : off)++;
    EXPECT_EQ(draws, 1);
    EXPECT_NEAR(on * dt, 1.25f, 0.021f);
    EXPECT_NEAR((off - 1) * dt, 2.5f, 0.021f); // the tick that redraws is off too
    EXPECT_FLOAT_EQ(bursts.getShootLength(), 1.5f);
    EXPECT_FLOAT_EQ(bursts.getWaitLength(), 2.0f);

    // Not wanted: a running pause goes on, an idle one stays at 0.
    for (int32_t tick = 0; tick < 10; ++tick)
        bursts.step(dt, true, true, timing, drawPair);
    EXPECT_FALSE(bursts.step(dt, false, true, timing, drawPair));
    EXPECT_FLOAT_EQ(bursts.getWaitTime(), 0.0f);
    // Unable: nothing moves.
    const float shoot = bursts.getShootTime();
    EXPECT_FALSE(bursts.step(dt, true, false, timing, drawPair));
    EXPECT_FLOAT_EQ(bursts.getShootTime(), shoot);
}
