/*
 * Checks an integer-keyed hash map through its public calls, from the hash values up to growth.
 * One test replays random operations against std::map as the reference; the others build small,
 * known chains and read back slot flags, the used range and the epoch. The exact slot numbers hold
 * only while a map still has its initial eight buckets.
 */
#include "simulation/QuickHashMap.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

using SimulationSystem::CQuickHashMap;

namespace
{
using CMap = CQuickHashMap<intptr_t>;

// Keys that share a bucket of the initial eight.
std::vector<int32_t> keysOfBucket(uint32_t bucket, size_t count)
{
    std::vector<int32_t> keys;
    // Keys come out distinct and ascending, the same on each run. The mask 7 matches the map's own
    // bucket choice only until it first grows.
    for (int32_t key = 1; keys.size() < count; ++key)
        if ((CMap::hashKey(key) & 7u) == bucket)
            keys.push_back(key);
    return keys;
}
} // namespace

TEST(QuickHashMap, KeysHashWithFnv1aOverTheirFourBytes)
{
    EXPECT_EQ(CMap::hashKey(0), 0x9dce13f5u);
    EXPECT_EQ(CMap::hashKey(7173), 0x78213fd4u);
    EXPECT_EQ(CMap::hashKey(0x12345678), 0xe47c3365u);
    CMap map;
    EXPECT_EQ(map.getBucketCount(), 8u);
    EXPECT_EQ(map.getBucketBits(), 3);
    EXPECT_EQ(map.getSlotCount(), 16);
    EXPECT_EQ(map.getEpoch(), 0u);
}

TEST(QuickHashMap, AgreesWithAnOrderedMapOverRandomInsertsErasesAndClears)
{
    std::mt19937 random(12345);
    CMap map;
    std::map<int32_t, intptr_t> reference;
    for (int op = 0; op < 40000; ++op)
    {
        // At most 3000 distinct keys, all with the same low ten bits: a draw of 2 gives 2 * 1024 +
        // 5 = 2053. The small range makes duplicates and successful erases frequent.
        const int32_t key = static_cast<int32_t>(random() % 3000) << 10 | 5;
        const uint32_t what = random() % 100;
        if (what < 55)
        {
            // emplace leaves an existing value alone, so the map must also refuse a duplicate with
            // a negative result and keep the first value.
            const bool fresh = reference.emplace(key, op).second;
            EXPECT_EQ(map.insert(key, op) >= 0, fresh) << op;
        }
        else if (what < 99)
        {
            EXPECT_EQ(map.eraseKey(key), reference.erase(key) == 1) << op;
        }
        else
        {
            map.clear();
            reference.clear();
        }
        ASSERT_EQ(map.size(), static_cast<int>(reference.size())) << op;
    }
    for (const auto& [key, value] : reference)
    {
        ASSERT_NE(map.lookup(key), nullptr) << key;
        EXPECT_EQ(*map.lookup(key), value);
    }
    int visited = 0;
    // at() throws on a key the reference lacks, and the count exposes entries skipped or visited
    // twice.
    map.forEach([&](int32_t key, intptr_t value) {
        ++visited;
        EXPECT_EQ(reference.at(key), value);
    });
    EXPECT_EQ(visited, static_cast<int>(reference.size()));
    EXPECT_GT(map.getBucketCount(), 8u);
}

TEST(QuickHashMap, ErasingTheChainEndGivesTheFlagToThePreviousEntryOfItsBucket)
{
    CMap map;
    const std::vector<int32_t> keys = keysOfBucket(2, 2);
    const int first = map.insert(keys[0], 10);
    const int second = map.insert(keys[1], 11);
    // Two slots per bucket put bucket 2's home at 2 * 2 = 4.
    EXPECT_EQ(first, 4); // the bucket's home slot
    EXPECT_EQ(second, 5);
    EXPECT_EQ(map.getSlotFlags(first), CMap::kOccupied);
    EXPECT_EQ(map.getSlotFlags(second), CMap::kOccupied | CMap::kChainEnd);
    EXPECT_EQ(map.getLongestChain(), 1);

    EXPECT_TRUE(map.erase(second));
    EXPECT_EQ(map.getSlotFlags(second), CMap::kDeleted);
    EXPECT_EQ(map.getSlotFlags(first), CMap::kOccupied | CMap::kChainEnd);
    EXPECT_EQ(map.find(keys[1]), -1);
    EXPECT_EQ(*map.lookup(keys[0]), 10);
    EXPECT_EQ(map.getFirstUsed(), 4);
    // The end is exclusive: with slot 4 alone in use the range is 4 to 5.
    EXPECT_EQ(map.getEndUsed(), 5);

    // The only element gone: the used range is empty again.
    EXPECT_TRUE(map.erase(first));
    // With no earlier entry to take the flag, the deleted home slot keeps it.
    EXPECT_EQ(map.getSlotFlags(first), CMap::kDeleted | CMap::kChainEnd);
    EXPECT_EQ(map.getFirstUsed(), 0);
    EXPECT_EQ(map.getEndUsed(), 0);
    EXPECT_FALSE(map.erase(first));
    EXPECT_TRUE(map.empty());
    // The deleted chain end at home is taken again, as a chain end.
    EXPECT_EQ(map.insert(keys[1], 12), 4);
    EXPECT_EQ(map.getSlotFlags(4), CMap::kOccupied | CMap::kChainEnd);
}

TEST(QuickHashMap, AKeyPresentBehindADeletedSlotKeepsItsFirstValue)
{
    CMap map;
    const std::vector<int32_t> keys = keysOfBucket(5, 3);
    map.insert(keys[0], 1);
    map.insert(keys[1], 2);
    map.insert(keys[2], 3);
    EXPECT_TRUE(map.eraseKey(keys[0])); // home slot deleted, chain goes on
    // The insert has to search the whole chain before reusing the deleted home slot, or the key
    // would be stored twice.
    EXPECT_EQ(map.insert(keys[2], 30), -1);
    EXPECT_EQ(*map.lookup(keys[2]), 3);
    EXPECT_EQ(map.size(), 2);
    EXPECT_GE(map.insert(keys[0], 10), 0);
    EXPECT_EQ(*map.lookup(keys[0]), 10);
}

TEST(QuickHashMap, ClearsAdvanceTheEpochAndRestartItAt0x40000)
{
    CMap map;
    map.insert(7173, 1);
    for (int i = 0; i < 32767; ++i)
    {
        map.clear();
        ASSERT_EQ(map.lookup(7173), nullptr);
        map.insert(7173, i);
    }
    // Each clear adds 8: 32767 * 8 = 0x3fff8, so the next one reaches 0x40000 and restarts at 0.
    EXPECT_EQ(map.getEpoch(), 32767u * 8u);
    map.clear();
    EXPECT_EQ(map.getEpoch(), 0u);
    EXPECT_EQ(map.lookup(7173), nullptr);
    EXPECT_TRUE(map.empty());
    // Forty keys exceed the initial 16 slots, so growth is exercised after the restart too.
    for (int32_t key = 0; key < 40; ++key)
        EXPECT_GE(map.insert(key << 10, key), 0);
    for (int32_t key = 0; key < 40; ++key)
        ASSERT_EQ(*map.lookup(key << 10), key);
}

TEST(QuickHashMap, GrowsToTwiceTheBucketsOnceChainsOfTwoMeetAFullBucketCount)
{
    CMap map;
    for (int32_t i = 0; i < 1000; ++i)
        ASSERT_GE(map.insert((i + 5) << 10, i), 0);
    EXPECT_EQ(map.size(), 1000);
    // Doubling from 16 slots, 1024 would be too few for this bound; 2048 is the first size to meet
    // it.
    EXPECT_GE(map.getSlotCount(), 2000);
    EXPECT_EQ(map.getSlotCount(), 2 * static_cast<int>(map.getBucketCount()));
    for (int32_t i = 0; i < 1000; ++i)
        ASSERT_EQ(*map.lookup((i + 5) << 10), i);
    EXPECT_EQ(map.lookup(-1), nullptr);
}
