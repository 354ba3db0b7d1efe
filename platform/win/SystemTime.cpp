#include "platform/win/SystemTime.h"

#include <time.h>

#include <mutex>

namespace
{
// A clock reading that tests can fix.
struct SFixableTime
{
    std::mutex mutex;
    bool fixed = false;
    SYSTEMTIME time{};
};

SFixableTime g_system;
SFixableTime g_local;

void readTime(SFixableTime& source, SYSTEMTIME* time, tm* (*split)(const time_t*, tm*))
{
    if (!time)
        return;
    {
        std::lock_guard<std::mutex> lock(source.mutex);
        if (source.fixed)
        {
            *time = source.time;
            return;
        }
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm parts{};
    split(&now.tv_sec, &parts);
    *time = SYSTEMTIME{static_cast<uint16_t>(parts.tm_year + 1900), static_cast<uint16_t>(parts.tm_mon + 1),
                       static_cast<uint16_t>(parts.tm_wday), static_cast<uint16_t>(parts.tm_mday),
                       static_cast<uint16_t>(parts.tm_hour), static_cast<uint16_t>(parts.tm_min),
                       static_cast<uint16_t>(parts.tm_sec), static_cast<uint16_t>(now.tv_nsec / 1000000)};
}

void fixTime(SFixableTime& target, const SYSTEMTIME* time)
{
    std::lock_guard<std::mutex> lock(target.mutex);
    target.fixed = time != nullptr;
    if (time)
        target.time = *time;
}
} // namespace

void GetSystemTime(SYSTEMTIME* time)
{
    readTime(g_system, time, gmtime_r);
}

void GetLocalTime(SYSTEMTIME* time)
{
    readTime(g_local, time, localtime_r);
}

namespace win
{
void setSystemTime(const SYSTEMTIME* time)
{
    fixTime(g_system, time);
}

void setLocalTime(const SYSTEMTIME* time)
{
    fixTime(g_local, time);
}
} // namespace win
