#pragma once
// The mission's calendar: the date with its day arithmetic, the time of day
// that the mission time moves, the daytime table of sunrise and sunset per
// period of the year, and the daylight and season factors read from them.
// The clock runs in single precision on purpose: clients and tracks must
// land on the same second as the server.
#include <cstdint>
#include <string>
#include <vector>

class CFGREADER;

namespace SimulationSystem
{
// A calendar date of the proleptic Gregorian calendar.
struct CMissionDate
{
    uint8_t day = 1;
    uint8_t month = 1;
    int32_t year = 1940;

    static int32_t daysInMonth(int32_t month, int32_t year);
    // Moves the date by whole days (negative: back), rolling months and years.
    void addDays(int32_t days);
};

// One period of the daytime table: start and end as month.day numbers (5.15
// is the 15th of May), sunrise and sunset in minutes after midnight.
struct CDaytimeEntry
{
    float periodStart = 0.0f;
    float periodEnd = 0.0f;
    int16_t sunrise = 0;
    int16_t sunset = 0;
};

class CMissionClock
{
public:
    CMissionDate date;
    int32_t hour = 0;
    int32_t minute = 0;
    float second = 0.0f;

    // Moves the time of day by s seconds (negative to go back) with the
    // carries into minutes, hours and days.
    void advance(float s);
};

// Minutes after midnight of an "hh.mm" text, in single precision ("05.45"
// gives 344).
int16_t daytimeMinutes(const char* text);

// The "daytime" blocks of a configuration, in file order.
std::vector<CDaytimeEntry> readDaytimeTable(const CFGREADER& config);

// 0 (night) to 1 (day) for the clock's date and time; 0 for a date that no
// period of the table holds.
float computeDaylight(const std::vector<CDaytimeEntry>& table, const CMissionClock& clock);

// The season number of a season prefix: "wi" 0, "sp" 0.33, "su" 0.66,
// "au" 1.0, anything else 0.
float seasonFactor(const std::string& prefix);
} // namespace SimulationSystem
