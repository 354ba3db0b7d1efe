/*
 * Checks an array that begins in storage inside its own object and moves to the heap when it
 * outgrows that, a sorted map with parallel lists of keys and values, and the list of animation
 * values. The array tests drive pushes, inserts and reserves across that move and compare the
 * result with fixed numbers or with a std::vector given the same steps. The map tests rest on one
 * rule: a key's index is its rank in ascending order. The answer -1 has two senses there:
 * findIndex gives it for an absent key, insert and insertPosition for a present one.
 */
#include "objects/AnimationVal.h"
#include "objects/QuickVector.h"

#include "platform/core/Print.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

using SimulationSystem::SAnimationVal;

namespace
{
// An element of 4 + 4 + 24 = 32 bytes, so that moves and the size rule are also tried on something
// larger than a single number.
struct SRecord
{
    int32_t id;
    float value;
    char name[24];
};

// Copies the elements through begin() and end() into a std::vector<int>, which gtest can compare
// and print. The map's short values are widened to int on the way.
template <class Vector>
std::vector<int> contents(const Vector& v)
{
    return std::vector<int>(v.begin(), v.end());
}
} // namespace

TEST(QuickVector, GrowsByAnEighthPlusTheInlineCount)
{
    CQuickVector<int, 16> v;
    EXPECT_EQ(v.capacity(), 16);
    for (int i = 0; i < 16; ++i)
        v.pushBack(i);
    EXPECT_TRUE(v.isInline()) << "16 elements live inside the object";
    EXPECT_EQ(v.capacity(), 16);

    v.pushBack(16); // the 17th moves every element out
    EXPECT_FALSE(v.isInline());
    // A full vector grows to capacity + capacity / 8 + inline count, here 16 + 2 + 16 = 34.
    EXPECT_EQ(v.capacity(), 34);
    EXPECT_EQ(v.size(), 17);
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(v[i], i);

    // The 35th element is the first that 34 places cannot hold, so this loop causes exactly one
    // more growth.
    while (v.size() < 35)
        v.pushBack(v.size());
    EXPECT_EQ(v.capacity(), 54); // 34 + 34/8 + 16

    CQuickVector<int, 4> small;
    std::vector<int> capacities;
    // Fourteen pushes are the fewest that show all four capacities: the 5th, 9th and 14th element
    // each find the vector full. The eighth is rounded down, so it adds nothing at capacity 4 and
    // 1 at both 8 and 13.
    for (int i = 0; i < 14; ++i)
    {
        small.pushBack(i);
        if (capacities.empty() || capacities.back() != small.capacity())
            capacities.push_back(small.capacity());
    }
    EXPECT_EQ(capacities, (std::vector<int>{4, 8, 13, 18})); // 4, 4+0+4, 8+1+4, 13+1+4
}

TEST(QuickVector, ReserveNeverShrinksAndKeepsElements)
{
    CQuickVector<SRecord, 16> v;
    for (int i = 0; i < 5; ++i)
        v.pushBack(SRecord{i, i * 0.5f, "r"});
    v.reserve(8);
    EXPECT_TRUE(v.isInline()) << "a smaller reserve changes nothing";
    EXPECT_EQ(v.capacity(), 16);
    // An explicit reserve gives exactly the capacity asked for; the growth formula applies to
    // pushes and inserts only.
    v.reserve(100);
    EXPECT_FALSE(v.isInline());
    EXPECT_EQ(v.capacity(), 100);
    v.reserve(50);
    EXPECT_EQ(v.capacity(), 100);
    ASSERT_EQ(v.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(v[i].id, i);
    // Clearing drops the elements but keeps the heap block, so refilling up to 100 elements needs
    // no new allocation.
    v.clear();
    EXPECT_EQ(v.size(), 0);
    EXPECT_EQ(v.capacity(), 100);
}

TEST(QuickVector, InsertShiftsTheTailAcrossGrowth)
{
    CQuickVector<int, 4> v;
    std::vector<int> model;
    // An index equal to the size appends, as in {0, 10}, {2, 30}, {4, 40} and {7, 50}. The vector
    // is full twice: {4, 40} grows it from 4 to 8 with nothing to shift, and {3, 9} grows it from
    // 8 to 13 while six elements must also move up.
    const struct
    {
        int index;
        int value;
    } steps[] = {{0, 10}, {0, 5}, {2, 30}, {1, 7}, {4, 40}, {2, 8}, {0, 1}, {7, 50}, {3, 9}};
    for (const auto& s : steps)
    {
        v.insert(s.index, s.value);
        model.insert(model.begin() + s.index, s.value);
        EXPECT_EQ(contents(v), model) << "after inserting " << s.value << " at " << s.index;
    }
    // Out-of-range indexes land at the nearest end instead of outside the elements.
    v.insert(-3, 0);
    v.insert(1000, 99);
    EXPECT_EQ(v[0], 0);
    EXPECT_EQ(v[v.size() - 1], 99);
}

TEST(QuickVector, AppendingOwnElementWhileFullCopiesItFirst)
{
    CQuickVector<int, 16> v;
    for (int i = 0; i < 16; ++i)
        v.pushBack(100 + i);
    v.pushBack(v[3]); // the reference points into the inline storage being left
    EXPECT_EQ(v[16], 103);
    // Fills all 34 places, which leaves 33 in v[33] and makes the next insert reallocate.
    while (v.size() < 34)
        v.pushBack(v.size());
    // The insert both replaces the block and shifts the elements, so a reference read afterwards
    // would give a wrong value. The new copy must hold 33, and the original must now stand at
    // index 34.
    v.insert(0, v[33]); // and into the heap block being reallocated
    EXPECT_EQ(v[0], 33);
    EXPECT_EQ(v[34], 33);
}

namespace
{
struct SHuge
{
    char bytes[65536];
};

void reserveBeyondAnyAddressSpace()
{
    // EXPECT_DEATH matches its pattern against what the child writes to stderr, so the report has
    // to be sent there.
    core::setPrintSink([](const char* text, void*) { std::fputs(text, stderr); }, nullptr);
    // 2^31 elements of 64 KiB exceed any address space: realloc must fail.
    static CQuickVector<SHuge, 1> v;
    v.reserve(INT32_MAX);
}
} // namespace

TEST(QuickVectorDeathTest, FailedAllocationIsFatalWithAReport)
{
    // The dying child is started afresh with this environment, so that an
    // address sanitizer in it hands the failed allocation back as a null
    // pointer, as the allocator does without it, instead of ending the program
    // itself. Run on its own or under CTest, the test sees the same.
    const char* options = std::getenv("ASAN_OPTIONS");
    // Options already set are kept in front, joined by the colon that separates sanitizer options.
    const std::string mayFail = (options && *options ? std::string(options) + ":" : std::string()) +
                                "allocator_may_return_null=1";
    ASSERT_EQ(setenv("ASAN_OPTIONS", mayFail.c_str(), 1), 0);
    // The threadsafe style runs the test program anew for the child instead of only forking it. A
    // sanitizer reads its options at program start, so the variable must be set before the death
    // check.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(reserveBeyondAnyAddressSpace(), "CQuickVector::reserve: out of memory");
}

// A vector is its inline elements and 24 bytes besides, for elements of
// any size: a change that grew it would move every field after it.
TEST(QuickVector, HoldsItsInlineElementsAndTwentyFourBytesBesides)
{
    // For example, 16 elements of 4 bytes give 64 + 24 = 88 bytes.
    EXPECT_EQ(sizeof(CQuickVector<int32_t, 16>), 16 * sizeof(int32_t) + 24);
    EXPECT_EQ(sizeof(CQuickVector<uint16_t, 16>), 16 * sizeof(uint16_t) + 24);
    EXPECT_EQ(sizeof(CQuickVector<SRecord, 16>), 16 * sizeof(SRecord) + 24);
    EXPECT_EQ(sizeof(CQuickVector<SAnimationVal, 16>), 16 * sizeof(SAnimationVal) + 24);
    EXPECT_EQ(sizeof(CQuickVector<void*, 4>), 4 * sizeof(void*) + 24);
}

TEST(QuickVectorMap, InsertKeepsKeysSortedAndReturnsPositions)
{
    CQuickVectorMap<int, short> map;
    EXPECT_EQ(map.insert(5, 50), 0);
    // The returned position is the one at the time of the insert: 5 was put at 0 and moves to 1
    // here. Likewise 7 later takes position 2 from 9.
    EXPECT_EQ(map.insert(1, 10), 0);
    EXPECT_EQ(map.insert(9, 90), 2);
    EXPECT_EQ(map.insert(7, 70), 2);
    EXPECT_EQ(contents(map.keys()), (std::vector<int>{1, 5, 7, 9}));
    EXPECT_EQ(contents(map.values()), (std::vector<int>{10, 50, 70, 90}));
    EXPECT_EQ(map.firstKey(), 1);
    EXPECT_EQ(map.lastKey(), 9);

    // A present key changes nothing.
    EXPECT_EQ(map.insert(7, 700), -1);
    EXPECT_EQ(map.insert(1, 100), -1);
    EXPECT_EQ(map.size(), 4);
    EXPECT_EQ(map.value(2), 70);

    EXPECT_EQ(map.insertPosition(9), -1) << "equal to the last key";
    EXPECT_EQ(map.insertPosition(10), 4) << "above the last key";
    EXPECT_EQ(map.insertPosition(0), 0);
    EXPECT_EQ(map.insertPosition(6), 2);
    EXPECT_EQ(map.insertPosition(8), 3);
}

TEST(QuickVectorMap, SmallMapsAnswerFromTheEndKeys)
{
    CQuickVectorMap<int, int, 4> map;
    EXPECT_EQ(map.findIndex(3), -1);
    map.insert(3, 30);
    EXPECT_EQ(map.findIndex(3), 0);
    EXPECT_EQ(map.findIndex(2), -1);
    EXPECT_EQ(map.findIndex(4), -1);
    map.insert(8, 80);
    EXPECT_EQ(map.findIndex(3), 0);
    EXPECT_EQ(map.findIndex(8), 1);
    // The keys cover below the first, between the two and above the last, since a key inside the
    // range 3 to 8 is not necessarily present.
    for (int key : {-1, 4, 5, 7, 9})
        EXPECT_EQ(map.findIndex(key), -1) << key;
}

TEST(QuickVectorMap, MatchesAnOrderedMapOverRandomInserts)
{
    // The fixed seed repeats the same draws on each run. With 400 draws from 601 possible keys,
    // both new and repeated keys are to be expected.
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> keys(-300, 300);
    CQuickVectorMap<int, int, 4> map;
    std::map<int, int> model;
    for (int step = 0; step < 400; ++step)
    {
        const int key = keys(random);
        // emplace leaves the value of a present key alone, as the map's insert does, so both sides
        // keep the step that first brought the key.
        const bool fresh = model.emplace(key, step).second;
        const int index = map.insert(key, step);
        if (!fresh)
            ASSERT_EQ(index, -1) << key;
        else
            ASSERT_EQ(index, static_cast<int>(std::distance(model.begin(), model.find(key)))) << key;
    }
    ASSERT_EQ(map.size(), static_cast<int>(model.size()));
    ASSERT_EQ(map.keys().size(), map.size());
    ASSERT_EQ(map.values().size(), map.size());
    int i = 0;
    for (const auto& [key, value] : model)
    {
        EXPECT_EQ(map.key(i), key);
        EXPECT_EQ(map.value(i), value);
        ++i;
    }
    EXPECT_EQ(map.firstKey(), model.begin()->first);
    EXPECT_EQ(map.lastKey(), model.rbegin()->first);
    // Goes ten keys past each end of the drawn range, so that lookups outside the end keys are
    // covered too.
    for (int key = -310; key <= 310; ++key)
    {
        auto it = model.find(key);
        const int expected = it == model.end() ? -1 : static_cast<int>(std::distance(model.begin(), it));
        EXPECT_EQ(map.findIndex(key), expected) << key;
        EXPECT_EQ(map.insertPosition(key) < 0, it != model.end()) << key;
    }
}

namespace
{
// The map takes the address of its default as a template argument, so the default must be an
// object with static storage. Its nonzero fields tell a copied default from a zeroed entry.
const SAnimationVal g_defaultArg = {0, 0.75f, 0.25f, 0x2, 0, 7};
}
namespace QuickVectorTest
{
// A constant default, as a replication counter map has one.
inline constexpr uint8_t kUnsetCount = 255;
}

TEST(QuickVectorMap, FindOrInsertFillsNewEntriesWithTheDefault)
{
    CQuickVectorMap<int, SAnimationVal, 16, &g_defaultArg> withDefault;
    SAnimationVal& entry = withDefault.findOrInsert(25000);
    EXPECT_FLOAT_EQ(entry.m_fValue, 0.75f);
    EXPECT_EQ(entry.m_uFlags, 0x2);
    EXPECT_EQ(entry.m_iExtra, 7);
    // Writes through the returned reference into the stored entry. Use such a reference before the
    // next insert, which may shift or move the values.
    entry.m_fValue = 0.5f;
    EXPECT_FLOAT_EQ(withDefault.findOrInsert(25000).m_fValue, 0.5f) << "a present key is found, not reset";
    EXPECT_EQ(withDefault.size(), 1);

    CQuickVectorMap<uint16_t, uint8_t, 16, &QuickVectorTest::kUnsetCount> counters;
    EXPECT_EQ(counters.findOrInsert(3), 255);

    CQuickVectorMap<int, float, 4> withoutDefault;
    withoutDefault.insert(1, 1.0f);
    withoutDefault.insert(9, 9.0f);
    // Without a default a new entry starts at zero, and it still goes to its sorted place between
    // 1 and 9.
    EXPECT_EQ(withoutDefault.findOrInsert(5), 0.0f);
    EXPECT_EQ(withoutDefault.findIndex(5), 1);
    // Clearing must also forget the end keys: if 1 and 9 were remembered, the next insert of 5
    // would get a wrong position or wrong end keys.
    withoutDefault.clear();
    EXPECT_EQ(withoutDefault.findIndex(5), -1);
    EXPECT_EQ(withoutDefault.insert(5, 2.0f), 0);
    EXPECT_EQ(withoutDefault.firstKey(), 5);
    EXPECT_EQ(withoutDefault.lastKey(), 5);
}

TEST(AnimationVal, AppendFillsTheRecordAndInlineElementsStartZeroed)
{
    SimulationSystem::TAnimationVals list;
    // Taken while the list is empty, so it points at the inline elements, which are looked at
    // before anything is appended.
    const SAnimationVal* inlineStart = list.data();
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(inlineStart[i].m_iId, 0);
        EXPECT_EQ(inlineStart[i].m_uFlags, 0);
    }
    SimulationSystem::addAnimationVal(list, 25000, 0.5f, SimulationSystem::ANIMVAL_CYCLIC);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].m_iId, 25000);
    EXPECT_EQ(list[0].m_fValue, 0.5f);
    EXPECT_EQ(list[0].m_fPrevValue, 0.0f);
    // Pins the number behind ANIMVAL_CYCLIC as well as the copying of the flags.
    EXPECT_EQ(list[0].m_uFlags, 0x80);
    EXPECT_EQ(list[0].m_uReserved, 0);
    EXPECT_EQ(list[0].m_iExtra, 0);
}
