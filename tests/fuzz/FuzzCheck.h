#pragma once
// The fuzz targets' check: a condition that fails names its line and aborts,
// which libFuzzer reports as a crash with the input that caused it.
#include <cstdio>
#include <cstdlib>

inline void check(bool condition, int line = __builtin_LINE())
{
    if (!condition)
    {
        std::fprintf(stderr, "check failed at line %d\n", line);
        std::abort();
    }
}
