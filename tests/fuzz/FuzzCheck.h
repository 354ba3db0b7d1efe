#pragma once
// The fuzz targets' check: a condition that fails names its line and aborts,
// which libFuzzer reports as a crash with the input that caused it. And the
// reading of a 32-bit number from the input's bytes as they stand.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

inline void check(bool condition, int line = __builtin_LINE())
{
    if (!condition)
    {
        std::fprintf(stderr, "check failed at line %d\n", line);
        std::abort();
    }
}

inline int32_t readI32(const uint8_t* at)
{
    int32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}
