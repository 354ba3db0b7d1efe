/*
 * Checks that the timer turns the process clock's milliseconds into seconds, first on a manual
 * clock and then on the normal one.
 */
#include "platform/common/Timer.h"

#include "tests/support/InstalledClock.h"

#include <gtest/gtest.h>

TEST(Timer, RealTimerReadsTheProcessClockInSeconds)
{
    {
        test_support::TInstalledClock<win::CManualClock> clock(1500);
        EXPECT_DOUBLE_EQ(timer::timer.getTime(), 1.5);
        clock.advance(20);
        EXPECT_DOUBLE_EQ(timer::timer.getTime(), 1.52);
        // 400 days are 34,560,000,000 ms, which a 32-bit count could not hold.
        clock.set(86400000ull * 400);
        EXPECT_DOUBLE_EQ(timer::RealTimer().getTime(), 86400.0 * 400);
    }

    const double a = timer::timer.getTime();
    const double b = timer::timer.getTime();
    EXPECT_GE(b, a);
}
