#include "platform/common/Timer.h"

#include "platform/win/Time.h"

#include <gtest/gtest.h>

TEST(Timer, RealTimerReadsTheProcessClockInSeconds)
{
    win::CManualClock clock(1500);
    win::IClock* previous = win::setClock(&clock);
    EXPECT_DOUBLE_EQ(timer::timer.getTime(), 1.5);
    clock.advance(20);
    EXPECT_DOUBLE_EQ(timer::timer.getTime(), 1.52);
    clock.set(86400000ull * 400);
    EXPECT_DOUBLE_EQ(timer::RealTimer().getTime(), 86400.0 * 400);
    win::setClock(previous);

    const double a = timer::timer.getTime();
    const double b = timer::timer.getTime();
    EXPECT_GE(b, a);
}
