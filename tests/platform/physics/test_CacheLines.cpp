#include "platform/physics/CacheLines.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <vector>

using Kestrin::CAheadAsking;
using Kestrin::CLineAsks;

// Counting sums the bytes of every stretch, empty ones and those of no
// memory alike, and never reads them; asking counts nothing, whatever it
// is handed (an ask never faults, even past the end of a block).
TEST(CacheLinesTest, CountingSumsEveryStretchAndAskingCountsNone)
{
    std::vector<char> block(3 * Kestrin::kCacheLineBytes + 5);
    struct SStretch
    {
        const void* data;
        size_t bytes;
    };
    const std::array<SStretch, 5> stretches{{
        {block.data(), block.size()},
        {block.data() + 1, 0},
        {nullptr, 0},
        {nullptr, 1000}, // counted, never read
        {block.data() + 7, 8 * Kestrin::kCacheLineBytes + 3},
    }};
    CLineAsks counted(CLineAsks::COUNT);
    CLineAsks asked(CLineAsks::ASK);
    size_t expected = 0;
    for (const SStretch& stretch : stretches)
    {
        counted.add(stretch.data, stretch.bytes);
        if (stretch.data)
            asked.add(stretch.data, stretch.bytes);
        expected += stretch.bytes;
    }
    EXPECT_EQ(counted.bytes(), expected);
    EXPECT_EQ(asked.bytes(), 0u);
}

// A count handed a list lists every stretch as it was handed, in order,
// empty ones too; asking lists none, whatever list it is handed.
TEST(CacheLinesTest, ACountListsTheStretchesAsHandedAndAskingListsNone)
{
    std::vector<char> block(2 * Kestrin::kCacheLineBytes);
    const std::array<Kestrin::SAskedStretch, 3> stretches{{
        {block.data() + 3, 70},
        {block.data(), 0},
        {block.data() + 64, 64},
    }};
    std::vector<Kestrin::SAskedStretch> counted, asked;
    CLineAsks counting(CLineAsks::COUNT, &counted);
    CLineAsks asking(CLineAsks::ASK, &asked);
    for (const Kestrin::SAskedStretch& stretch : stretches)
    {
        counting.add(stretch.data, stretch.bytes);
        asking.add(stretch.data, stretch.bytes);
    }
    ASSERT_EQ(counted.size(), stretches.size());
    for (size_t i = 0; i < stretches.size(); ++i)
    {
        EXPECT_EQ(counted[i].data, stretches[i].data) << i;
        EXPECT_EQ(counted[i].bytes, stretches[i].bytes) << i;
    }
    EXPECT_EQ(counting.bytes(), 134u);
    EXPECT_TRUE(asked.empty());
}

// A stretch's span starts on the line of its first byte and holds every
// line up to that of its last byte, wherever in a line it starts and ends;
// an empty stretch touches none.
TEST(CacheLinesTest, TheSpanOfAStretchHoldsEveryLineItTouches)
{
    constexpr size_t kLine = Kestrin::kCacheLineBytes;
    alignas(64) static char block[16 * kLine];
    struct SCase
    {
        size_t start;
        size_t bytes;
        size_t lines;
    };
    const SCase cases[] = {
        {0, 0, 0},         {40, 0, 0},           {0, 1, 1},
        {0, kLine, 1},     {0, kLine + 1, 2},    {63, 1, 1},
        {63, 2, 2},        {40, kLine, 2},       {40, 24, 1},
        {40, 25, 2},       {1, 8 * kLine, 9},    {8, 8 * kLine - 8, 8},
        {kLine + 17, 3 * kLine + 47, 4},
    };
    for (const SCase& c : cases)
    {
        const Kestrin::SLineSpan span = Kestrin::lineSpan(block + c.start, c.bytes);
        EXPECT_EQ(span.first, block + c.start / kLine * kLine) << c.start << " + " << c.bytes;
        EXPECT_EQ((span.bytes + kLine - 1) / kLine, c.lines) << c.start << " + " << c.bytes;
        if (c.bytes > 0)
            EXPECT_EQ(span.first + span.bytes, block + c.start + c.bytes) << "ends where the stretch ends";
    }
}

// The walks ask ahead only when what the objects read together exceeds the
// cache, and count again only once their number has moved by more than an
// eighth either way since the last decision.
TEST(CacheLinesTest, AheadAskingDecidesFromTheBytesAndCountsAgainOnlyPastAnEighth)
{
    CAheadAsking asking;
    EXPECT_FALSE(asking.asks());
    EXPECT_TRUE(asking.needsCount(0)) << "undecided: even no objects are counted";
    EXPECT_TRUE(asking.needsCount(256));

    struct SCase
    {
        size_t bytes;
        size_t cache;
        bool asks;
    };
    const SCase cases[] = {
        {0, 1 << 20, false},
        {1 << 20, 1 << 20, false}, // all of it fits
        {(1 << 20) + 1, 1 << 20, true},
        {64 << 20, 512 << 10, true},
        {16 * 63718, Kestrin::kAheadCacheBytes, false}, // 16 trainers and their crews
        {256 * 63718, Kestrin::kAheadCacheBytes, true}, // 256 of them
    };
    for (const SCase& c : cases)
    {
        asking.decide(16, c.bytes, c.cache);
        EXPECT_EQ(asking.asks(), c.asks) << c.bytes << " bytes in a cache of " << c.cache;
    }

    asking.decide(256, 64 << 20, 512 << 10);
    ASSERT_TRUE(asking.asks());
    struct SCount
    {
        size_t objects;
        bool counts;
    };
    for (const SCount& c : {SCount{256, false}, SCount{288, false}, SCount{289, true}, SCount{224, false},
                            SCount{223, true}, SCount{0, true}, SCount{100000, true}})
        EXPECT_EQ(asking.needsCount(c.objects), c.counts) << c.objects << " objects after 256";
    EXPECT_TRUE(asking.asks()) << "a question about the count changes nothing";

    // From few objects every change is counted again, and from none, any.
    asking.decide(4, 0, 512 << 10);
    EXPECT_FALSE(asking.needsCount(4));
    EXPECT_TRUE(asking.needsCount(5));
    EXPECT_TRUE(asking.needsCount(3));
    asking.decide(0, 0, 512 << 10);
    EXPECT_FALSE(asking.needsCount(0));
    EXPECT_TRUE(asking.needsCount(1));
}
