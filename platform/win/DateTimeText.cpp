/*
 * Writes the local date or time as eight characters and a terminator: one clock reading supplies
 * all three fields, and a shared writer checks the buffer before formatting.
 */
#include "platform/win/DateTimeText.h"

#include <cstdio>

namespace
{
constexpr int kInvalid = 22; // EINVAL
constexpr int kRange = 34;   // ERANGE
constexpr size_t kTextSize = 9;

// Three two-digit fields joined by the separator.
int writeFields(char* buffer, size_t size, unsigned a, unsigned b, unsigned c, char separator)
{
    if (!buffer || size == 0)
        return kInvalid;
    if (size < kTextSize)
    {
        buffer[0] = '\0';
        return kRange;
    }
    // The remainder keeps each field at two digits, so the text exactly fills kTextSize; the year
    // 2024 prints as 24.
    std::snprintf(buffer, size, "%02u%c%02u%c%02u", a % 100u, separator, b % 100u, separator, c % 100u);
    return 0;
}

SYSTEMTIME localNow()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return now;
}
} // namespace

int _strdate_s(char* buffer, size_t size)
{
    const SYSTEMTIME now = localNow();
    return writeFields(buffer, size, now.wMonth, now.wDay, now.wYear, '/');
}

int _strtime_s(char* buffer, size_t size)
{
    const SYSTEMTIME now = localNow();
    return writeFields(buffer, size, now.wHour, now.wMinute, now.wSecond, ':');
}
