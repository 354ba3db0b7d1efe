/*
 * Sets thread priority, ideal processor, execution state and timer period, and reads them back
 * through the Windows calls or the win:: helpers. The setters for the ideal processor and the
 * execution state return the previous value, so the expected results form a chain in which the
 * order of calls matters.
 */
#include "platform/win/ThreadControl.h"
#include "platform/win/Time.h"

#include <gtest/gtest.h>

#include <thread>

TEST(ThreadControl, PriorityAndIdealProcessorBelongToTheCallingThreadOnly)
{
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_NORMAL);
    EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST));
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_HIGHEST);
    // A new thread starts at normal priority although its creator is at the highest: the value is
    // not inherited.
    std::thread([] { EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_NORMAL); }).join();
    EXPECT_FALSE(SetThreadPriority(nullptr, THREAD_PRIORITY_HIGHEST));
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);

    // MAXIMUM_PROCESSORS as a result means that no processor was chosen yet. As an argument it
    // asks without setting, so the next call returns the 3 set here.
    EXPECT_EQ(SetThreadIdealProcessor(GetCurrentThread(), 3), MAXIMUM_PROCESSORS);
    EXPECT_EQ(SetThreadIdealProcessor(GetCurrentThread(), MAXIMUM_PROCESSORS), 3u); // a query
    win::clearIdealProcessor();
    EXPECT_EQ(SetThreadIdealProcessor(GetCurrentThread(), MAXIMUM_PROCESSORS), MAXIMUM_PROCESSORS);
    EXPECT_EQ(SetThreadIdealProcessor(nullptr, 1), static_cast<DWORD>(-1));
    // One above the query value is the first number out of range, and it fails as the null thread
    // does.
    EXPECT_EQ(SetThreadIdealProcessor(GetCurrentThread(), MAXIMUM_PROCESSORS + 1), static_cast<DWORD>(-1));
}

TEST(ThreadControl, ExecutionStateStaysUntilTheNextContinuousCall)
{
    ASSERT_EQ(win::getExecutionState(), ES_CONTINUOUS);
    const EXECUTION_STATE awake = ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED;
    EXPECT_EQ(SetThreadExecutionState(awake), ES_CONTINUOUS);
    EXPECT_EQ(win::getExecutionState(), awake);
    // A one-off request (without ES_CONTINUOUS) changes nothing that stays.
    EXPECT_EQ(SetThreadExecutionState(ES_SYSTEM_REQUIRED), awake);
    EXPECT_EQ(win::getExecutionState(), awake);
    EXPECT_EQ(SetThreadExecutionState(ES_CONTINUOUS), awake);
    // The state is back at its start value, which the first assertion of this test relies on when
    // it is repeated.
    EXPECT_EQ(win::getExecutionState(), ES_CONTINUOUS);
}

TEST(ThreadControl, TimerPeriodRequestsAreCountedUntilEnded)
{
    const int32_t before = win::getTimerPeriodRequests();
    EXPECT_EQ(timeBeginPeriod(1), TIMERR_NOERROR);
    EXPECT_EQ(timeBeginPeriod(1), TIMERR_NOERROR);
    EXPECT_EQ(win::getTimerPeriodRequests(), before + 2);
    EXPECT_EQ(timeEndPeriod(1), TIMERR_NOERROR);
    EXPECT_EQ(timeEndPeriod(1), TIMERR_NOERROR);
    EXPECT_EQ(win::getTimerPeriodRequests(), before);
}
