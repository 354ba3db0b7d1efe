/*
 * Keeps the mission's date and time and derives the light and season numbers from them.
 * CMissionClock::advance adds seconds and passes whole minutes, hours and days upward, the days
 * through CMissionDate::addDays. readDaytimeTable turns configuration blocks into entries, and
 * computeDaylight finds the entry for the clock's date and compares its sunrise and sunset with
 * the clock's time.
 */
#include "simulation/MissionClock.h"

#include "platform/common/CfgReader.h"
#include "platform/core/LimitedInt.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace SimulationSystem
{
namespace
{
// Slightly above 1/60 in single precision, so exactly 60 seconds gives 1 and not a fraction that
// truncates to 0.
constexpr float kPerMinute = 0.016666668f;

bool isLeap(int32_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}
} // namespace

// A month outside 1 to 12 yields 31 days, so the table is not indexed out of range.
int32_t CMissionDate::daysInMonth(int32_t month, int32_t year)
{
    static constexpr int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 31;
    return month == 2 && isLeap(year) ? 29 : kDays[month - 1];
}

// Works in wider integers and steps a whole month at a time, storing the fields at the end. Day
// and month are clamped first, so the walk starts on a real date. Zero days still applies that
// clamping.
void CMissionDate::addDays(int32_t days)
{
    int32_t d = std::clamp<int32_t>(day, 1, daysInMonth(month, year));
    int32_t m = std::clamp<int32_t>(month, 1, 12);
    int32_t y = year;
    while (days > 0)
    {
        const int32_t left = daysInMonth(m, y) - d; // days to the month's end
        if (days <= left)
        {
            d += days;
            break;
        }
        // Uses up the rest of the month plus the step onto the 1st. 30 January plus 5: left is 1,
        // 3 days remain on 1 February, and the result is 4 February.
        days -= left + 1;
        d = 1;
        if (++m > 12)
        {
            m = 1;
            ++y;
        }
    }
    while (days < 0)
    {
        if (-days < d)
        {
            d += days;
            break;
        }
        // Goes back to the last day of the previous month, whose length is known once month and
        // year have moved. 3 March 1940 minus 5: 2 days remain from 29 February, giving 27
        // February.
        days += d;
        if (--m < 1)
        {
            m = 12;
            --y;
        }
        d = daysInMonth(m, y);
    }
    day = static_cast<uint8_t>(d);
    month = static_cast<uint8_t>(m);
    year = y;
}

void CMissionClock::advance(float s)
{
    second += s;
    if (second >= 60.0f)
    {
        const int32_t k = core::limitedInt<int32_t>(second * kPerMinute);
        minute += k;
        second -= static_cast<float>(k) * 60.0f;
        if (minute >= 60)
        {
            hour += minute / 60;
            minute %= 60;
            if (hour >= 24)
            {
                date.addDays(hour / 24);
                hour %= 24;
            }
        }
    }
    else if (second < 0.0f)
    {
        // Truncation goes toward zero, so one more minute is borrowed: -5 seconds gives k = 0,
        // minute - 1 and second 55. The small term keeps exactly -60 from borrowing two minutes.
        const int32_t k = core::limitedInt<int32_t>(second * kPerMinute + 0.00000016666667f);
        minute += k - 1;
        second -= static_cast<float>(k - 1) * 60.0f;
        if (minute < 0)
        {
            // The + 1 keeps exact multiples from borrowing twice: -60 gives q = 0, one hour back
            // and minute 0, while -61 gives q = -1, two hours back and minute 59.
            const int32_t q = (minute + 1) / 60;
            hour += q - 1;
            minute = minute - q * 60 + 60;
            if (hour < 0)
            {
                const int32_t w = (hour + 1) / 24;
                date.addDays(-(1 - w));
                hour += (1 - w) * 24;
            }
        }
    }
}

int16_t daytimeMinutes(const char* text)
{
    const float v = static_cast<float>(std::atof(text ? text : ""));
    const float h = std::trunc(v);
    // The fraction is truncated, not rounded: 5.45 is held as slightly less, so its minutes come
    // out as 44. The product is formed in 64 bits because a large hour times 60 would overflow 32.
    const int64_t minutes = int64_t{core::limitedInt<int32_t>(h)} * 60 + core::limitedInt<int32_t>((v - h) * 100.0f);
    return static_cast<int16_t>(minutes);
}

std::vector<CDaytimeEntry> readDaytimeTable(const CFGREADER& config)
{
    std::vector<CDaytimeEntry> table;
    for (int i = 0; i < config.GetAllBlocks(); ++i)
    {
        if (config.GetBlockID(i, "daytime") != 0)
            continue;
        const CFGREADER* block = config.GetBlock(i);
        CDaytimeEntry entry;
        // Without a period both ends stay 0, which no date matches, since the smallest key is
        // 1.01.
        if (const CFGVARIABLE* period = block->GetVar("period", 2))
        {
            entry.periodStart = static_cast<float>(std::atof(period->apVal[0]->Text));
            entry.periodEnd = static_cast<float>(std::atof(period->apVal[1]->Text));
        }
        const CFGVARIABLE* sunrise = block->GetVar("sunrise");
        const CFGVARIABLE* sunset = block->GetVar("sunset");
        entry.sunrise = daytimeMinutes(sunrise ? sunrise->apVal[0]->Text : "08.00");
        entry.sunset = daytimeMinutes(sunset ? sunset->apVal[0]->Text : "20.00");
        table.push_back(entry);
    }
    return table;
}

float computeDaylight(const std::vector<CDaytimeEntry>& table, const CMissionClock& clock)
{
    const float key = static_cast<float>(clock.date.day) * 0.01f + static_cast<float>(clock.date.month);
    const auto found = std::find_if(table.begin(), table.end(), [key](const CDaytimeEntry& e) {
        // The margin absorbs single-precision error and is well below the 0.01 between two days.
        // Where periods overlap, the first in the table wins.
        return e.periodStart - 0.001f <= key && key <= e.periodEnd + 0.001f;
    });
    if (found == table.end())
        return 0.0f;
    const int16_t now = static_cast<int16_t>(clock.hour * 60 + clock.minute);
    // Light ramps over the hour centred on sunrise and on sunset. With sunrise at 480, the factor
    // is 0 at 450, 0.5 at 480 and 1 at 510; the clamp covers deep night.
    const int32_t rampUp = found->sunrise + 30;
    const int32_t rampDown = found->sunset - 30;
    float factor = 1.0f;
    if (now < rampUp)
        factor = 1.0f - static_cast<float>(rampUp - now) * kPerMinute;
    else if (now > rampDown)
        factor = 1.0f - static_cast<float>(now - rampDown) * kPerMinute;
    return std::clamp(factor, 0.0f, 1.0f);
}

float seasonFactor(const std::string& prefix)
{
    if (prefix.size() < 2)
        return 0.0f;
    // Compares two lower-case letters and ignores the rest, so "summer" gives 0.66.
    const std::string two = prefix.substr(0, 2);
    if (two == "sp")
        return 0.33f;
    if (two == "su")
        return 0.66f;
    if (two == "au")
        return 1.0f;
    return 0.0f;
}
} // namespace SimulationSystem
