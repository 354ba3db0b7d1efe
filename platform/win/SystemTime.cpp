#include "platform/win/SystemTime.h"

#include <time.h>

#include <mutex>

namespace
{
std::mutex g_mutex;
bool g_fixed = false;
SYSTEMTIME g_time{};
} // namespace

void GetSystemTime(SYSTEMTIME* time)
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
    gmtime_r(&now.tv_sec, &parts);
    *time = SYSTEMTIME{static_cast<uint16_t>(parts.tm_year + 1900), static_cast<uint16_t>(parts.tm_mon + 1),
                       static_cast<uint16_t>(parts.tm_wday), static_cast<uint16_t>(parts.tm_mday),
                       static_cast<uint16_t>(parts.tm_hour), static_cast<uint16_t>(parts.tm_min),
                       static_cast<uint16_t>(parts.tm_sec), static_cast<uint16_t>(now.tv_nsec / 1000000)};
}

namespace win
{
void setSystemTime(const SYSTEMTIME* time)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_fixed = time != nullptr;
    if (time)
        g_time = *time;
}
} // namespace win
