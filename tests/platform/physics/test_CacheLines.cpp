#include "platform/physics/CacheLines.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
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

// An object's stretches are its bytes less its holes, in order, whatever
// the order and overlaps of the holes; a hole past the end, an empty one
// and holes past the most it keeps leave the bytes asked for.
TEST(CacheLinesTest, ObjectStretchesAreTheBytesBetweenTheHoles)
{
    using Kestrin::CObjectStretches;
    using Kestrin::SObjectStretch;
    struct SCase
    {
        const char* what;
        size_t bytes;
        std::vector<SObjectStretch> holes;
        std::vector<SObjectStretch> kept;
    };
    const std::vector<SCase> cases = {
        {"no hole", 1000, {}, {{0, 1000}}},
        {"one inside", 1000, {{100, 200}}, {{0, 100}, {300, 700}}},
        {"out of order", 1000, {{600, 100}, {100, 200}}, {{0, 100}, {300, 300}, {700, 300}}},
        {"overlapping", 1000, {{100, 200}, {250, 100}, {120, 10}}, {{0, 100}, {350, 650}}},
        {"at the start", 1000, {{0, 64}}, {{64, 936}}},
        {"to the end and past it", 1000, {{900, 500}}, {{0, 900}}},
        {"past the end", 1000, {{1000, 64}, {5000, 10}}, {{0, 1000}}},
        {"empty", 1000, {{500, 0}}, {{0, 1000}}},
        {"all of it", 1000, {{0, 1000}}, {}},
        {"touching", 1000, {{100, 100}, {200, 100}}, {{0, 100}, {300, 700}}},
        {"more than it keeps",
         100,
         {{0, 1}, {10, 1}, {20, 1}, {30, 1}, {40, 1}, {50, 1}, {60, 1}, {70, 1}},
         {{1, 9}, {11, 9}, {21, 9}, {31, 9}, {41, 9}, {51, 9}, {61, 39}}},
    };
    for (const SCase& c : cases)
    {
        const CObjectStretches stretches(c.bytes, c.holes.data(), c.holes.size());
        ASSERT_EQ(stretches.size(), c.kept.size()) << c.what;
        for (size_t i = 0; i < c.kept.size(); ++i)
        {
            EXPECT_EQ(stretches[i].offset, c.kept[i].offset) << c.what << ", stretch " << i;
            EXPECT_EQ(stretches[i].bytes, c.kept[i].bytes) << c.what << ", stretch " << i;
        }
    }
}

// A walk over an object asks for its stretches at the object's own place:
// counted, they sum to the object's bytes less its holes.
TEST(CacheLinesTest, ObjectStretchesAskForTheObjectLessItsHoles)
{
    struct SObject
    {
        char hot[100];
        char cold[300];
        char warm[50];
        char net[200];
    } object{};
    const Kestrin::CObjectStretches stretches(
        sizeof(object), {Kestrin::stretchWithin(&object, object.net, sizeof(object.net)),
                         Kestrin::stretchWithin(&object, object.cold, sizeof(object.cold))});
    ASSERT_EQ(stretches.size(), 2u);
    EXPECT_EQ(stretches[1].offset, offsetof(SObject, warm));
    CLineAsks counted(CLineAsks::COUNT);
    stretches.askFor(counted, &object);
    EXPECT_EQ(counted.bytes(), sizeof(object.hot) + sizeof(object.warm));
    CLineAsks asked(CLineAsks::ASK);
    stretches.askFor(asked, &object);
    EXPECT_EQ(asked.bytes(), 0u);
}
