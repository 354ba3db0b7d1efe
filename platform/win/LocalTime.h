#pragma once
// The local time of day and the C runtime's date and time texts built on it
// (file names of per-run logs take them). Tests fix the time with
// win::setLocalTime.
#include "platform/win/SystemTime.h"

#include <cstddef>

void GetLocalTime(SYSTEMTIME* time);

// "MM/DD/YY" and "HH:MM:SS" of the local time. A buffer of fewer than 9
// characters (or none) gets nothing and the call answers 34 (ERANGE) or 22
// (EINVAL); otherwise 0.
int _strdate_s(char* buffer, size_t size);
int _strtime_s(char* buffer, size_t size);

namespace win
{
// From now on GetLocalTime answers this time; null returns to the clock.
void setLocalTime(const SYSTEMTIME* time);
} // namespace win
