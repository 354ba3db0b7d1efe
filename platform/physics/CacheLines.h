#pragma once
// Asking the caches for lines ahead of their use.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Kestrin
{
constexpr size_t kCacheLineBytes = 64;

// The lines a stretch [data, data + bytes) touches: from the start of the
// line its first byte lies on, so many bytes that the last line its last
// byte lies on is counted in. A stretch that starts inside a line ends in
// the line after the one it would if it started on one; stepping a line at
// a time from its own first byte would leave that last line out.
struct SLineSpan
{
    const char* first;
    size_t bytes;
};

inline SLineSpan lineSpan(const void* data, size_t bytes)
{
    const uintptr_t at = reinterpret_cast<uintptr_t>(data);
    const uintptr_t first = at & ~uintptr_t{kCacheLineBytes - 1};
    return {reinterpret_cast<const char*>(first), bytes == 0 ? 0 : bytes + static_cast<size_t>(at - first)};
}

// Asks for the lines of [data, data + bytes) in the second-level cache, not
// the first: for what steps after the work of now, whose own lines must stay
// in the first level. Eight lines a round: the loop's own count and test
// would cost as much as the asks.
inline void prefetchToSecondLevel(const void* data, size_t bytes)
{
    const SLineSpan span = lineSpan(data, bytes);
    const char* at = span.first;
    bytes = span.bytes;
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

// The bytes a step over many objects may read in bulk, all objects
// together, and still find in the caches a step later without asking: the
// second-level cache the step is made for (2 MB). What the walks count is
// whole objects and tables, more than a tick reads of them: with 16
// aircraft, about 1 MB counted, the asks cost time and bought none.
constexpr size_t kAheadCacheBytes = size_t{2} << 20;

// A stretch handed to a walk's asks, as it was handed.
struct SAskedStretch
{
    const void* data;
    size_t bytes;
};

// Where a walk over the stretches a step reads in bulk puts them: asked of
// the second-level cache (prefetchToSecondLevel), or only counted, to tell
// whether the reads of a step over many objects can stay in that cache at
// all. One walk serves both, so that what is counted is what is asked for.
// A count may also list the stretches, in the order handed, to show what a
// walk asks for.
class CLineAsks
{
public:
    enum EMode : bool
    {
        ASK,
        COUNT,
    };

    explicit CLineAsks(EMode mode, std::vector<SAskedStretch>* listed = nullptr)
        : m_bCount(mode == COUNT), m_pListed(mode == COUNT ? listed : nullptr)
    {
    }

    void add(const void* data, size_t bytes)
    {
        if (m_bCount)
            count(data, bytes);
        else
            prefetchToSecondLevel(data, bytes);
    }
    // The bytes [from, to): a stretch of members, from the first to the
    // one past the last.
    void addBetween(const void* from, const void* to)
    {
        assert(from <= to);
        add(from, static_cast<size_t>(static_cast<const char*>(to) - static_cast<const char*>(from)));
    }
    // The bytes counted (none while asking).
    size_t bytes() const { return m_uBytes; }

private:
    // Out of line: the walks ask every step and count once in many, and
    // the asks stay as short as they are without a list.
    [[gnu::noinline]] void count(const void* data, size_t bytes)
    {
        m_uBytes += bytes;
        if (m_pListed)
            m_pListed->push_back({data, bytes});
    }

    bool m_bCount;
    std::vector<SAskedStretch>* m_pListed;
    size_t m_uBytes = 0;
};

// Whether a walk that steps many objects in turn asks the second-level
// cache, while one steps, for what the next reads in bulk: only when what
// they all read together cannot stay in that cache from one step to the
// next. With few objects it stays, and the asks cost instructions and buy
// nothing. Decided again once the number of objects has moved by more than
// an eighth since: the walk then counts their stretches (CLineAsks::COUNT)
// and hands the sum to decide.
class CAheadAsking
{
public:
    bool needsCount(size_t objects) const
    {
        const size_t slack = m_uObjects / 8;
        return !m_bDecided || objects > m_uObjects + slack || objects < m_uObjects - slack;
    }
    void decide(size_t objects, size_t bytes, size_t cacheBytes)
    {
        m_uObjects = objects;
        m_bAsks = bytes > cacheBytes;
        m_bDecided = true;
    }
    bool asks() const { return m_bAsks; }

private:
    size_t m_uObjects = 0;
    bool m_bDecided = false;
    bool m_bAsks = false;
};
} // namespace Kestrin
