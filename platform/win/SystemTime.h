#pragma once
// The time of day, in UTC (as screenshot names take it) and local (as the
// per-run log names take it). Tests fix each with win::setSystemTime and
// win::setLocalTime.
#include <cstdint>

struct SYSTEMTIME
{
    uint16_t wYear;
    uint16_t wMonth; // 1 to 12
    uint16_t wDayOfWeek; // 0 Sunday
    uint16_t wDay;
    uint16_t wHour;
    uint16_t wMinute;
    uint16_t wSecond;
    uint16_t wMilliseconds;
};

void GetSystemTime(SYSTEMTIME* time);
void GetLocalTime(SYSTEMTIME* time);

namespace win
{
// From now on GetSystemTime answers this time; null returns to the clock.
void setSystemTime(const SYSTEMTIME* time);
// The same for GetLocalTime.
void setLocalTime(const SYSTEMTIME* time);
} // namespace win
