/*
 * Supplies the local time, either from the system clock or from a fixed value, and formats it as
 * date and time texts. setLocalTime stores the fixed value and its flag under one mutex, and
 * GetLocalTime reads both under the same mutex. The text functions go through GetLocalTime, so a
 * fixed time shows in them too.
 */
#include "platform/win/LocalTime.h"

#include <time.h>

#include <cstdio>
#include <mutex>

namespace
{
std::mutex g_mutex;
bool g_fixed = false;
SYSTEMTIME g_time{};

constexpr int kInvalid = 22; // EINVAL
constexpr int kRange = 34;   // ERANGE
constexpr size_t kTextSize = 9;

int checkBuffer(char* buffer, size_t size)
{
    if (!buffer || size == 0)
        return kInvalid;
    // A buffer that is too short still gets a terminator, so it reads as an empty text.
    if (size < kTextSize)
    {
        buffer[0] = '\0';
        return kRange;
    }
    return 0;
}
} // namespace

void GetLocalTime(SYSTEMTIME* time)
{
    if (!time)
        return;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_fixed)
        {
            *time = g_time;
            return;
        }
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm parts{};
    // The parts count years from 1900 and months from 0, so 124 and 0 become 2024 and 1 below.
    localtime_r(&now.tv_sec, &parts);
    *time = SYSTEMTIME{static_cast<uint16_t>(parts.tm_year + 1900), static_cast<uint16_t>(parts.tm_mon + 1),
                       static_cast<uint16_t>(parts.tm_wday), static_cast<uint16_t>(parts.tm_mday),
                       static_cast<uint16_t>(parts.tm_hour), static_cast<uint16_t>(parts.tm_min),
                       static_cast<uint16_t>(parts.tm_sec), static_cast<uint16_t>(now.tv_nsec / 1000000)};
}

int _strdate_s(char* buffer, size_t size)
{
    if (int error = checkBuffer(buffer, size))
        return error;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    std::snprintf(buffer, size, "%02u/%02u/%02u", unsigned{now.wMonth} % 100u, unsigned{now.wDay} % 100u,
                  unsigned{now.wYear} % 100u);
    return 0;
}

int _strtime_s(char* buffer, size_t size)
{
    if (int error = checkBuffer(buffer, size))
        return error;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    std::snprintf(buffer, size, "%02u:%02u:%02u", unsigned{now.wHour} % 100u, unsigned{now.wMinute} % 100u,
                  unsigned{now.wSecond} % 100u);
    return 0;
}

namespace win
{
void setLocalTime(const SYSTEMTIME* time)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // Null only clears the flag; the old g_time stays but is no longer read.
    g_fixed = time != nullptr;
    if (time)
        g_time = *time;
}
} // namespace win
