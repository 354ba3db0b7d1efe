#pragma once
// The fuzz targets' check: a condition that fails names its line and aborts,
// which libFuzzer reports as a crash with the input that caused it.
#include <cstdio>
#include <cstdlib>

inline void fuzzCheckAt(bool condition, int line)
{
    if (!condition)
    {
        std::fprintf(stderr, "check failed at line %d\n", line);
        std::abort();
    }
}
#define check(condition) fuzzCheckAt(condition, __LINE__)
