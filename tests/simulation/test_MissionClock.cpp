/*
 * Checks the mission clock, calendar date, daytime table and season factor against fixed expected
 * values. Two helpers feed the cases: one builds a clock from plain numbers, the other parses
 * configuration text into the table that computeDaylight takes together with a clock. Most inputs
 * sit on a boundary, such as midnight, a month end, a leap day or the edge of a twilight ramp. The
 * last test reads the daytime.cfg under the data folder instead of inline text, so editing that
 * file can make it fail.
 */
#include "simulation/MissionClock.h"

#include "platform/common/CfgReader.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace SimulationSystem;

namespace
{
// Stores the fields as given, without carrying or range checks, so a case must pass values that
// already form a valid time. Month and day are narrowed to uint8_t.
CMissionClock at(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, float second)
{
    CMissionClock clock;
    clock.date.year = year;
    clock.date.month = static_cast<uint8_t>(month);
    clock.date.day = static_cast<uint8_t>(day);
    clock.hour = hour;
    clock.minute = minute;
    clock.second = second;
    return clock;
}

std::vector<CDaytimeEntry> tableOf(const char* text)
{
    // EXPECT is used because the fatal ASSERT macros need a function returning void. After a parse
    // failure the table is still read and returned, and the test goes on.
    CFGREADER reader;
    EXPECT_TRUE(reader.ParseText(text, std::strlen(text), "daytime.cfg")) << reader.GetError();
    return readDaytimeTable(reader);
}
} // namespace

struct ClockCase
{
    const char* what;
    CMissionClock start;
    float step;
    CMissionClock end;
};

TEST(MissionClock, AdvanceCarriesAndBorrowsThroughMinutesHoursAndDays)
{
    const ClockCase cases[] = {
        {"midnight forward", at(1942, 6, 1, 23, 59, 59.99f), 0.02f, at(1942, 6, 2, 0, 0, 0.01f)},
        {"midnight back", at(1942, 6, 2, 0, 0, 0.01f), -0.02f, at(1942, 6, 1, 23, 59, 59.99f)},
        {"61 s back", at(1942, 6, 1, 10, 0, 30.0f), -61.0f, at(1942, 6, 1, 9, 59, 29.0f)},
        {"within the minute", at(1942, 6, 1, 10, 0, 30.0f), 29.0f, at(1942, 6, 1, 10, 0, 59.0f)},
        {"minute carry only", at(1942, 6, 1, 10, 5, 59.0f), 2.0f, at(1942, 6, 1, 10, 6, 1.0f)},
        {"year end", at(1942, 12, 31, 23, 59, 59.5f), 1.0f, at(1943, 1, 1, 0, 0, 0.5f)},
        {"year start back", at(1943, 1, 1, 0, 0, 0.5f), -1.0f, at(1942, 12, 31, 23, 59, 59.5f)},
        {"leap day", at(1944, 2, 28, 23, 59, 59.0f), 2.0f, at(1944, 2, 29, 0, 0, 1.0f)},
        {"march 1st back in a leap year", at(1944, 3, 1, 0, 0, 1.0f), -2.0f, at(1944, 2, 29, 23, 59, 59.0f)},
        {"a whole hour at once", at(1942, 6, 1, 22, 30, 0.0f), 3600.0f, at(1942, 6, 1, 23, 30, 0.0f)},
    };
    for (const ClockCase& c : cases)
    {
        // Works on a copy so that c.start stays as listed. Dates, hours and minutes must match
        // exactly, while seconds get a tolerance because 59.99f + 0.02f - 60 does not come out as
        // exactly 0.01f.
        CMissionClock clock = c.start;
        clock.advance(c.step);
        EXPECT_EQ(clock.date.year, c.end.date.year) << c.what;
        EXPECT_EQ(clock.date.month, c.end.date.month) << c.what;
        EXPECT_EQ(clock.date.day, c.end.date.day) << c.what;
        EXPECT_EQ(clock.hour, c.end.hour) << c.what;
        EXPECT_EQ(clock.minute, c.end.minute) << c.what;
        EXPECT_NEAR(clock.second, c.end.second, 1e-3f) << c.what;
    }
}

TEST(MissionClock, DateMovesByWholeDaysAcrossMonthsAndYears)
{
    CMissionDate date;
    date.year = 1943;
    date.month = 2;
    date.day = 27;
    date.addDays(2); // 1943 has no 29th of February
    EXPECT_EQ(date.month, 3);
    EXPECT_EQ(date.day, 1);
    date.addDays(366);
    EXPECT_EQ(date.year, 1944);
    EXPECT_EQ(date.month, 3);
    EXPECT_EQ(date.day, 1); // 1944 is a leap year: 366 days later lands on the same day
    // One day more than the step before: 366 days back from 1 March 1944 is 1 March 1943, and the
    // last day crosses into February, which ends on the 28th that year.
    date.addDays(-367);
    EXPECT_EQ(date.year, 1943);
    EXPECT_EQ(date.month, 2);
    EXPECT_EQ(date.day, 28);
}

TEST(MissionClock, DaytimeMinutesUseSinglePrecision)
{
    // The digits after the point are minutes, not a fraction of an hour. 5.45 is stored as a float
    // slightly below 5.45, so its minutes come to 44.99... and are cut to 44: 5 * 60 + 44 = 344.
    // 5.30 is stored slightly above, so it keeps its 30. Empty or non-numeric text gives 0.
    const std::pair<const char*, int16_t> cases[] = {
        {"08.00", 480}, {"20.00", 1200}, {"05.45", 344}, {"5.30", 330}, {"", 0}, {"abc", 0}};
    for (const auto& [text, minutes] : cases)
        EXPECT_EQ(daytimeMinutes(text), minutes) << text;
}

TEST(MissionClock, DaytimeTableReadsDaytimeBlocksInFileOrder)
{
    // Periods are written as month.day. The blocks are deliberately not in calendar order, and the
    // one named "other" must be skipped, which leaves three entries in the order written.
    const auto table = tableOf("daytime { period = 5.01, 8.31; sunrise = 05.45; sunset = 21.30 }\n"
                               "other { period = 1.01, 12.31 }\n"
                               "daytime { period = 9.01 }\n"
                               "daytime { period = 1.01, 4.30 }\n");
    ASSERT_EQ(table.size(), 3u);
    EXPECT_FLOAT_EQ(table[0].periodStart, 5.01f);
    EXPECT_FLOAT_EQ(table[0].periodEnd, 8.31f);
    EXPECT_EQ(table[0].sunrise, 344);
    EXPECT_EQ(table[0].sunset, 21 * 60 + 29); // 21.30 is not exact in single precision either
    // One value leaves the period at 0 ... 0.
    EXPECT_EQ(table[1].periodStart, 0.0f);
    EXPECT_EQ(table[1].periodEnd, 0.0f);
    // Defaults.
    EXPECT_EQ(table[2].sunrise, 480);
    EXPECT_EQ(table[2].sunset, 1200);
}

TEST(MissionClock, DaylightRampsAroundSunriseAndSunset)
{
    // Neither entry sets sunrise or sunset, so the defaults of 480 and 1200 minutes apply. Each
    // ramp is centred on its time and reaches 30 minutes to either side: 7:30 gives 0, 8:00 gives
    // 0.5 and 8:30 gives 1, with the mirror image around 20:00.
    const auto table = tableOf("daytime { period = 9.01 }\ndaytime { period = 6.01, 6.30 }\n");
    const std::pair<int32_t, float> cases[] = {{7 * 60 + 30, 0.0f}, {8 * 60, 0.5f},  {8 * 60 + 30, 1.0f},
                                               {12 * 60, 1.0f},     {19 * 60 + 30, 1.0f}, {20 * 60, 0.5f},
                                               {20 * 60 + 30, 0.0f}, {23 * 60, 0.0f},     {0, 0.0f}};
    for (const auto& [minutes, expected] : cases)
        EXPECT_NEAR(computeDaylight(table, at(1942, 6, 15, minutes / 60, minutes % 60, 0)), expected, 1e-5f) << minutes;
    // Period ends are inclusive (with a small margin); the single-value
    // entry matches no date; a date outside every period is night.
    EXPECT_FLOAT_EQ(computeDaylight(table, at(1942, 6, 30, 12, 0, 0)), 1.0f);
    EXPECT_FLOAT_EQ(computeDaylight(table, at(1942, 6, 1, 12, 0, 0)), 1.0f);
    EXPECT_FLOAT_EQ(computeDaylight(table, at(1942, 9, 1, 12, 0, 0)), 0.0f);
    EXPECT_FLOAT_EQ(computeDaylight(table, at(1942, 7, 1, 12, 0, 0)), 0.0f);
    EXPECT_FLOAT_EQ(computeDaylight(tableOf(""), at(1942, 6, 15, 12, 0, 0)), 0.0f);
}

TEST(MissionClock, SeasonFactorByTwoLetterPrefix)
{
    // Only the first two letters count, so "autumn" equals "au". A shorter or unknown prefix gives
    // 0, the same value as "wi".
    const std::pair<const char*, float> cases[] = {{"wi", 0.0f}, {"sp", 0.33f}, {"su", 0.66f}, {"au", 1.0f},
                                                   {"autumn", 1.0f}, {"a", 0.0f}, {"", 0.0f}, {"xx", 0.0f}};
    for (const auto& [prefix, factor] : cases)
        EXPECT_FLOAT_EQ(seasonFactor(prefix), factor) << prefix;
}

TEST(MissionClock, ShippedDaytimeTableCoversTheWholeYear)
{
    const std::string path = std::string(GAME_TEST_DATA) + "/../../../data/daytime.cfg";
    CFGREADER reader(path.c_str());
    const auto table = readDaytimeTable(reader);
    ASSERT_FALSE(table.empty());
    // 1944 is a leap year, so 29 February is tested as well. A date that no period covers would
    // give 0 at 13:00, which makes a gap in the table show up with its month and day.
    for (int32_t month = 1; month <= 12; ++month)
        for (int32_t day = 1; day <= CMissionDate::daysInMonth(month, 1944); ++day)
            EXPECT_FLOAT_EQ(computeDaylight(table, at(1944, month, day, 13, 0, 0)), 1.0f) << month << "." << day;
}
