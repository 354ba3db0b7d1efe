#pragma once
// Asking the caches for lines ahead of their use.
#include <cstddef>

namespace Kestrin
{
constexpr size_t kCacheLineBytes = 64;

// Asks for the lines of [data, data + bytes) in the second-level cache, not
// the first: for what steps after the work of now, whose own lines must stay
// in the first level. Eight lines a round: the loop's own count and test
// would cost as much as the asks.
inline void prefetchToSecondLevel(const void* data, size_t bytes)
{
    const char* at = static_cast<const char*>(data);
    constexpr size_t kRound = 8 * kCacheLineBytes;
    size_t offset = 0;
    for (; offset + kRound <= bytes; offset += kRound)
    {
        __builtin_prefetch(at + offset, 1, 2);
        __builtin_prefetch(at + offset + kCacheLineBytes, 1, 2);
        __builtin_prefetch(at + offset + 2 * kCacheLineBytes, 1, 2);
        __builtin_prefetch(at + offset + 3 * kCacheLineBytes, 1, 2);
        __builtin_prefetch(at + offset + 4 * kCacheLineBytes, 1, 2);
        __builtin_prefetch(at + offset + 5 * kCacheLineBytes, 1, 2);
        __builtin_prefetch(at + offset + 6 * kCacheLineBytes, 1, 2);
        __builtin_prefetch(at + offset + 7 * kCacheLineBytes, 1, 2);
        // An asking loop has no effect the compiler sees: without this it
        // may drop the loop, asks and all.
        asm volatile("");
    }
    for (; offset < bytes; offset += kCacheLineBytes)
        __builtin_prefetch(at + offset, 1, 2);
}
} // namespace Kestrin
