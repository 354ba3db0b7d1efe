#pragma once
// Asking the caches for lines ahead of their use.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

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

// The bytes a step over many objects may read in bulk, all objects
// together, and still find in the caches a step later without asking: the
// second-level cache the step is made for (2 MB). What the walks count is
// whole objects and tables, more than a tick reads of them: with 16
// aircraft, about 1 MB counted, the asks cost time and bought none.
constexpr size_t kAheadCacheBytes = size_t{2} << 20;

// Where a walk over the stretches a step reads in bulk puts them: asked of
// the second-level cache (prefetchToSecondLevel), or only counted, to tell
// whether the reads of a step over many objects can stay in that cache at
// all. One walk serves both, so that what is counted is what is asked for.
class CLineAsks
{
public:
    enum EMode : bool
    {
        ASK,
        COUNT,
    };

    explicit CLineAsks(EMode mode) : m_bCount(mode == COUNT) {}

    void add(const void* data, size_t bytes)
    {
        if (m_bCount)
            m_uBytes += bytes;
        else
            prefetchToSecondLevel(data, bytes);
    }
    // The bytes counted (none while asking).
    size_t bytes() const { return m_uBytes; }

private:
    bool m_bCount;
    size_t m_uBytes = 0;
};

// A stretch of an object's bytes, counted from the object's start.
struct SObjectStretch
{
    uint32_t offset;
    uint32_t bytes;
};

// The stretch [block, block + bytes) of the object at object.
inline SObjectStretch stretchWithin(const void* object, const void* block, size_t bytes)
{
    const auto offset = static_cast<const char*>(block) - static_cast<const char*>(object);
    return {static_cast<uint32_t>(offset), static_cast<uint32_t>(bytes)};
}

// What a walk asks for of an object of one type: all of its bytes but the
// blocks its tick never reads (the holes), as the few stretches between
// them. Made once a type, from the offsets of those blocks: the walk then
// asks for the stretches of any object of the type. Holes may overlap and
// come in any order; a hole's bytes past the object's end are left out,
// and holes past the first kMaxHoles are asked for like the rest.
// A hole's first and last lines stay asked for when what lies beside the
// hole shares them.
class CObjectStretches
{
public:
    static constexpr size_t kMaxHoles = 7;

    CObjectStretches(size_t bytes, std::initializer_list<SObjectStretch> holes)
        : CObjectStretches(bytes, holes.begin(), holes.size())
    {
    }
    CObjectStretches(size_t bytes, const SObjectStretch* holes, size_t holeCount)
    {
        std::array<SObjectStretch, kMaxHoles> sorted{};
        size_t count = 0;
        for (size_t i = 0; i < holeCount && count < kMaxHoles; ++i)
            if (holes[i].bytes > 0 && holes[i].offset < bytes)
                sorted[count++] = holes[i];
        std::sort(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(count),
                  [](const SObjectStretch& a, const SObjectStretch& b) { return a.offset < b.offset; });
        size_t from = 0;
        for (size_t i = 0; i < count; ++i)
        {
            const size_t start = sorted[i].offset;
            const size_t end = std::min(bytes, start + size_t{sorted[i].bytes});
            if (start > from)
                keep(from, start - from);
            from = std::max(from, end);
        }
        if (from < bytes)
            keep(from, bytes - from);
    }

    // Hands the stretches of the object at object to asks.
    void askFor(CLineAsks& asks, const void* object) const
    {
        const char* at = static_cast<const char*>(object);
        for (size_t i = 0; i < m_uCount; ++i)
            asks.add(at + m_Stretches[i].offset, m_Stretches[i].bytes);
    }

    size_t size() const { return m_uCount; }
    const SObjectStretch& operator[](size_t i) const { return m_Stretches[i]; }

private:
    void keep(size_t offset, size_t bytes)
    {
        m_Stretches[m_uCount++] = {static_cast<uint32_t>(offset), static_cast<uint32_t>(bytes)};
    }

    std::array<SObjectStretch, kMaxHoles + 1> m_Stretches{};
    size_t m_uCount = 0;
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
