/*
 * Checks that GetLocalTime, _strdate_s and _strtime_s follow the time fixed by win::setLocalTime,
 * and how the two text functions treat buffers that are too small or null.
 */
#include "platform/win/DateTimeText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(WinLocalTime, FixedTimeGivesTheRuntimeDateAndTimeTexts)
{
    // The third field is the day of the week, so this is Friday, 17 May 2024, 14:03:09.
    SYSTEMTIME fixed{2024, 5, 5, 17, 14, 3, 9, 250};
    win::setLocalTime(&fixed);
    SYSTEMTIME now{};
    GetLocalTime(&now);
    EXPECT_EQ(now.wYear, 2024);
    EXPECT_EQ(now.wSecond, 9);

    char date[9];
    char time[16];
    EXPECT_EQ(_strdate_s(date, sizeof date), 0);
    EXPECT_STREQ(date, "05/17/24");
    EXPECT_EQ(_strtime_s(time, sizeof time), 0);
    EXPECT_STREQ(time, "14:03:09");
    // Null goes back to the running clock, so the fixed time does not reach later tests.
    win::setLocalTime(nullptr);
}

TEST(WinLocalTime, ShortOrMissingBufferGetsNothing)
{
    char small[8] = "xxxxxxx";
    // Eight bytes hold the characters but not the ending zero, so the result is ERANGE (34) and an
    // emptied buffer.
    EXPECT_EQ(_strdate_s(small, sizeof small), 34);
    EXPECT_STREQ(small, "");
    EXPECT_EQ(_strtime_s(nullptr, 9), 22);
    EXPECT_EQ(_strtime_s(small, 0), 22);
}

TEST(WinLocalTime, ClockTimeIsAValidDate)
{
    win::setLocalTime(nullptr);
    SYSTEMTIME now{};
    GetLocalTime(&now);
    EXPECT_GE(now.wYear, 2020);
    EXPECT_GE(now.wMonth, 1);
    EXPECT_LE(now.wMonth, 12);
    EXPECT_GE(now.wDay, 1);
    EXPECT_LE(now.wDay, 31);
    char time[9];
    ASSERT_EQ(_strtime_s(time, sizeof time), 0);
    EXPECT_EQ(std::strlen(time), 8u);
    EXPECT_EQ(time[2], ':');
}
