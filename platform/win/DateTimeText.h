#pragma once
// The C runtime's texts of the local date and time (file names of per-run
// logs take them), over GetLocalTime.
#include "platform/win/SystemTime.h"

#include <cstddef>

// "MM/DD/YY" and "HH:MM:SS". A buffer of fewer than 9 characters gets the
// empty text and the call answers 34 (ERANGE); no buffer, or a size of 0,
// answers 22 (EINVAL); otherwise 0.
int _strdate_s(char* buffer, size_t size);
int _strtime_s(char* buffer, size_t size);
