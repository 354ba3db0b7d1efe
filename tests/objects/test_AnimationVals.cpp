// A body's list of animation values filled again over its own elements:
// the values are those of a fresh list whatever the list held, the list
// tells whether it kept its layout, and a stretch is kept only where the
// filling before wrote it at the same place from the same revision.
#include "objects/AnimationVal.h"
#include "objects/AnimationValRun.h"
#include "objects/CommandIndex.h"

#include "platform/physics/CacheLines.h"
#include "tests/support/AskedStretches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

using namespace SimulationSystem;

namespace
{
struct SValue
{
    int32_t id;
    float value;
    uint16_t flags;
};

// The list after a filling with values, as a plain record array.
std::vector<SAnimationVal> contents(const TAnimationVals& list)
{
    return std::vector<SAnimationVal>(list.begin(), list.end());
}

std::vector<SAnimationVal> fresh(const std::vector<SValue>& values)
{
    std::vector<SAnimationVal> out;
    for (const SValue& v : values)
        out.push_back(SAnimationVal{v.id, v.value, 0.0f, v.flags, 0, 0});
    return out;
}

bool same(const std::vector<SAnimationVal>& a, const std::vector<SAnimationVal>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(SAnimationVal)) == 0);
}

// Fills list again with values; returns whether it kept its layout.
bool refill(TAnimationVals& list, const std::vector<SValue>& values)
{
    list.rewind();
    for (const SValue& v : values)
        addAnimationVal(list, v.id, v.value, v.flags);
    return list.finishReplay();
}

const TAnimationVals& refillAndGet(TAnimationVals& list, const std::vector<SValue>& values)
{
    refill(list, values);
    return list;
}
} // namespace

TEST(AnimationValsTest, AFillingAgainHoldsWhatAFreshListWouldAndTellsWhetherTheLayoutStayed)
{
    const std::vector<SValue> first = {{10, 0.5f, 2}, {11, 0.25f, 2}, {12, 0.0f, 9}};
    struct SCase
    {
        const char* what;
        std::vector<SValue> next;
        bool layoutKept;
    };
    const SCase cases[] = {
        {"the same values", first, true},
        {"one value moved", {{10, 0.5f, 2}, {11, 0.75f, 2}, {12, 0.0f, 9}}, true},
        {"a flag changed", {{10, 0.5f, 2}, {11, 0.25f, 3}, {12, 0.0f, 9}}, false},
        {"an id changed", {{10, 0.5f, 2}, {13, 0.25f, 2}, {12, 0.0f, 9}}, false},
        {"one value fewer", {{10, 0.5f, 2}, {11, 0.25f, 2}}, false},
        {"one value more", {{10, 0.5f, 2}, {11, 0.25f, 2}, {12, 0.0f, 9}, {14, 0.0f, 0}}, false},
        {"none", {}, false},
        // -0 and 0 compare equal as floats but are other bits: written.
        {"a zero's sign", {{10, 0.5f, 2}, {11, 0.25f, 2}, {12, -0.0f, 9}}, true},
    };
    for (const SCase& c : cases)
    {
        TAnimationVals list;
        EXPECT_FALSE(refill(list, first)) << c.what; // the first filling has nothing to keep
        // An element whose other fields were changed meanwhile is written whole.
        if (list.size() > 1)
            list.data()[1].m_fPrevValue = 7.0f;
        EXPECT_EQ(refill(list, c.next), c.layoutKept) << c.what;
        EXPECT_TRUE(same(contents(list), fresh(c.next))) << c.what;
        // And once more with the same values: kept.
        EXPECT_EQ(refill(list, c.next), true) << c.what;
        EXPECT_TRUE(same(contents(list), fresh(c.next))) << c.what;
    }
}

namespace
{
// The same values appended in runs of `run` (a table, then a gathered run,
// in turn), with single values between the runs.
bool refillByRuns(TAnimationVals& list, const std::vector<SValue>& values, size_t run)
{
    list.rewind();
    TArgRun<4> gathered;
    bool table = true;
    for (size_t i = 0; i < values.size();)
    {
        const size_t n = std::min(run, values.size() - i);
        if (table || n > 4)
        {
            std::vector<SArgOut> outs;
            for (size_t k = i; k < i + n; ++k)
                outs.push_back(SArgOut{values[k].id, values[k].value, values[k].flags});
            addAnimationVals(list, outs.data(), static_cast<int>(n));
        }
        else
        {
            for (size_t k = i; k < i + n; ++k)
                gathered.put(values[k].id, values[k].value, values[k].flags);
            gathered.flush(list);
            EXPECT_EQ(gathered.size(), 0) << "a flush empties the run";
        }
        i += n;
        table = !table;
        if (i < values.size())
        {
            addAnimationVal(list, values[i].id, values[i].value, values[i].flags);
            ++i;
        }
    }
    return list.finishReplay();
}
} // namespace

TEST(AnimationValsTest, ValuesAppendedInRunsLeaveTheListAsValuesAppendedOneByOne)
{
    const std::vector<SValue> first = {{10, 0.5f, 2}, {11, 0.25f, 2}, {12, 0.0f, 9}, {13, 1.0f, 0x80}, {14, 0.5f, 0}};
    const std::vector<std::vector<SValue>> nexts = {
        first,
        {{10, 0.5f, 2}, {11, 0.75f, 2}, {12, 0.0f, 9}, {13, 1.0f, 0x80}, {14, 0.5f, 0}},
        {{10, 0.5f, 2}, {11, 0.25f, 3}, {12, 0.0f, 9}, {13, 1.0f, 0x80}, {14, 0.5f, 0}},
        {{10, 0.5f, 2}, {15, 0.25f, 2}, {12, -0.0f, 9}, {13, 1.0f, 0x80}, {14, 0.5f, 0}},
        {{10, 0.5f, 2}, {11, 0.25f, 2}},
        {{10, 0.5f, 2}, {11, 0.25f, 2}, {12, 0.0f, 9}, {13, 1.0f, 0x80}, {14, 0.5f, 0}, {16, 0.1f, 0}, {17, 0.2f, 0}},
        // An id beyond the packed copies' range is compared whole.
        {{10, 0.5f, 2}, {0x7fffff00, 0.25f, 2}, {12, 0.0f, 9}, {13, 1.0f, 0x80}, {14, 0.5f, 0}},
        {},
    };
    for (size_t run : {size_t{1}, size_t{2}, size_t{3}, size_t{6}})
        for (size_t c = 0; c < nexts.size(); ++c)
        {
            TAnimationVals byOne, byRuns;
            for (const std::vector<SValue>* values : {&first, &nexts[c], &nexts[c], &first})
            {
                const bool keptByOne = refill(byOne, *values);
                EXPECT_EQ(refillByRuns(byRuns, *values, run), keptByOne) << "runs of " << run << ", case " << c;
                EXPECT_TRUE(same(contents(byRuns), contents(byOne))) << "runs of " << run << ", case " << c;
                EXPECT_TRUE(same(contents(byRuns), fresh(*values))) << "runs of " << run << ", case " << c;
            }
        }
}

TEST(AnimationValsTest, AStretchIsKeptOnlyAtItsPlaceFromTheFillingBeforeAtTheSameRevision)
{
    TAnimationVals list;
    int produced = 0;
    // A head of `head` values, then stretch 1 (three values of `base`) from
    // inputs of revision, then a tail value.
    auto fill = [&](int head, float base, uint64_t revision) {
        list.rewind();
        for (int i = 0; i < head; ++i)
            addAnimationVal(list, 1 + i, 0.1f, 2);
        if (!list.keepStretch(1, revision))
        {
            const int start = list.size();
            ++produced;
            for (int i = 0; i < 3; ++i)
                addAnimationVal(list, 100 + i, base + 0.1f * static_cast<float>(i), 2);
            list.endStretch(1, revision, start);
        }
        addAnimationVal(list, 200, 0.9f, 2);
        list.finishReplay();
    };
    auto stretchValue = [&](int head) { return list[head].m_fValue; };

    fill(1, 0.2f, 5);
    EXPECT_EQ(produced, 1);
    fill(1, 0.2f, 5); // same place, same revision: kept
    EXPECT_EQ(produced, 1);
    EXPECT_EQ(list.size(), 5);
    EXPECT_FLOAT_EQ(stretchValue(1), 0.2f);
    fill(1, 0.4f, 6); // another revision: produced again
    EXPECT_EQ(produced, 2);
    EXPECT_FLOAT_EQ(stretchValue(1), 0.4f);
    fill(2, 0.4f, 6); // another place: produced again
    EXPECT_EQ(produced, 3);
    EXPECT_EQ(list[2].m_iId, 100);
    fill(2, 0.4f, 6);
    EXPECT_EQ(produced, 3);
    // A filling that skipped the stretch makes the next one produce it.
    list.rewind();
    addAnimationVal(list, 1, 0.1f, 2);
    list.finishReplay();
    fill(2, 0.4f, 6);
    EXPECT_EQ(produced, 4);
    // Emptying the list forgets the stretches.
    list.clear();
    fill(2, 0.4f, 6);
    EXPECT_EQ(produced, 5);
    EXPECT_EQ(list.size(), 6);
    EXPECT_FLOAT_EQ(stretchValue(2), 0.4f);
    // Values changed through a writable access around a kept stretch: the
    // fillings after it hold a fresh list's values.
    const auto expected = [](float tail) {
        return fresh({{1, 0.1f, 2}, {2, 0.1f, 2}, {100, 0.4f, 2}, {101, 0.4f + 0.1f, 2}, {102, 0.4f + 0.2f, 2}, {200, tail, 2}});
    };
    list[0].m_fValue = 5.0f;
    list[5].m_fValue = 6.0f;
    fill(2, 0.4f, 6);
    EXPECT_EQ(produced, 5);
    EXPECT_TRUE(same(contents(list), expected(0.9f)));
    list[5].m_fValue = 6.0f;
    fill(2, 0.4f, 6);
    fill(2, 0.4f, 6);
    EXPECT_EQ(produced, 5);
    EXPECT_TRUE(same(contents(list), expected(0.9f)));
}

// Several stretches asked for in the filling's order, which may change:
// each is kept only where the filling before wrote it, whatever place it
// has among the others, and the list holds what producing them all would.
TEST(AnimationValsTest, StretchesAskedForInAnyOrderAreKeptOnlyAtTheirPlaces)
{
    const struct
    {
        std::vector<uint32_t> keys;
        int produced;
    } fillings[] = {
        {{1, 2, 3, 4}, 4}, {{1, 2, 3, 4}, 0}, {{4, 3, 2, 1}, 4}, {{4, 3, 2, 1}, 0},
        {{4, 2, 1}, 2},    {{4, 2, 1}, 0},    {{4, 2, 1, 3}, 1}, {{3, 4, 2, 1}, 4},
        {{3, 4, 2, 1}, 0}, {{5, 3, 4, 2, 1}, 5}, {{5, 3, 4, 2, 1}, 0},
    };
    TAnimationVals list;
    for (size_t f = 0; f < std::size(fillings); ++f)
    {
        int produced = 0;
        std::vector<SValue> expected;
        list.rewind();
        for (uint32_t key : fillings[f].keys)
        {
            const std::vector<SValue> run = {{static_cast<int32_t>(10 * key), 0.5f, 1},
                                             {static_cast<int32_t>(10 * key + 1), 0.25f * static_cast<float>(key), 1}};
            expected.insert(expected.end(), run.begin(), run.end());
            if (list.keepStretch(key, 7))
                continue;
            ++produced;
            const int start = list.size();
            for (const SValue& v : run)
                addAnimationVal(list, v.id, v.value, v.flags);
            list.endStretch(key, 7, start);
        }
        list.finishReplay();
        EXPECT_EQ(produced, fillings[f].produced) << f;
        EXPECT_TRUE(same(contents(list), fresh(expected))) << f;
    }
}

// What the walk ahead asks for of a list before its next filling: the
// packed copies of the places the stretches of the last filling leave
// (those of a kept stretch are never compared) and the stretches' records.
// Each case fills the list twice the same way; a stretch skipped by the
// second filling, or copies broken by a writable access, are compared or
// not packed at all.
TEST(AnimationValsTest, TheWalkAheadAsksForTheCopiesTheNextFillingCompares)
{
    struct SSegment
    {
        int count;
        uint32_t key; // 0: plain values
    };
    const struct
    {
        std::vector<SSegment> segments;
        bool skipStretchesLast; // the second filling adds the stretches' values plainly
        bool breakCopies;       // a writable access after the fillings
        int compared;           // places whose copies the next filling compares
    } cases[] = {
        {{{40, 0}}, false, false, 40},
        {{{10, 0}, {10, 1}, {20, 0}}, false, false, 30},
        {{{10, 1}, {30, 0}}, false, false, 30},
        {{{30, 0}, {10, 1}}, false, false, 30},
        {{{5, 0}, {5, 1}, {10, 0}, {10, 2}, {10, 0}}, false, false, 25},
        {{{12, 1}, {12, 2}, {4, 0}}, false, false, 4},
        {{{10, 0}, {10, 1}, {20, 0}}, true, false, 40},
        {{{10, 0}, {10, 1}, {20, 0}}, false, true, 0},
    };
    const auto counted = [](const TAnimationVals& list) {
        Kestrin::CLineAsks asks(Kestrin::CLineAsks::COUNT);
        list.prefetchForNextFilling(asks);
        return asks.bytes();
    };
    size_t recordBytes = 0;
    for (size_t c = 0; c < std::size(cases); ++c)
    {
        TAnimationVals list;
        size_t stretches = 0;
        for (int filling = 0; filling < 2; ++filling)
        {
            const bool plain = filling == 1 && cases[c].skipStretchesLast;
            list.rewind();
            int32_t id = 1;
            for (const SSegment& segment : cases[c].segments)
            {
                if (segment.key == 0 || plain)
                {
                    for (int i = 0; i < segment.count; ++i, ++id)
                        addAnimationVal(list, id, 0.5f, 1);
                    continue;
                }
                stretches += filling == 0 ? 1 : 0;
                if (list.keepStretch(segment.key, 3))
                {
                    id += segment.count;
                    continue;
                }
                const int start = list.size();
                for (int i = 0; i < segment.count; ++i, ++id)
                    addAnimationVal(list, id, 0.25f, 1);
                list.endStretch(segment.key, 3, start);
            }
            list.finishReplay();
        }
        if (cases[c].breakCopies)
            list.data()[0].m_fValue = 1.0f;
        const size_t bytes = counted(list);
        const size_t copies = static_cast<size_t>(cases[c].compared) * sizeof(uint64_t);
        ASSERT_GE(bytes, copies) << "case " << c;
        if (stretches > 0 && recordBytes == 0)
            recordBytes = (bytes - copies) / stretches;
        EXPECT_EQ(bytes, copies + stretches * recordBytes) << "case " << c;
    }
    EXPECT_GT(recordBytes, 0u);
}

// What the walk ahead asks for of a list's head: the pointers and counts
// whatever the list holds, the elements it holds while they lie in place,
// and none of the places in the object past them (nor any once the
// elements lie on the heap), filling after filling as the count moves.
TEST(AnimationValsTest, TheHeadsAsksHoldTheElementsInPlaceAndNoPlaceBeyondThem)
{
    constexpr int kInline = 16;
    const int counts[] = {0, 1, 5, kInline - 1, kInline, kInline + 1, 3, 0};
    TAnimationVals list;
    const char* object = reinterpret_cast<const char*>(&list);
    const char* head = static_cast<const char*>(list.headBegin());
    const size_t places = static_cast<size_t>(head - object);
    ASSERT_EQ(places, kInline * sizeof(SAnimationVal));
    for (const int count : counts)
    {
        std::vector<SValue> values;
        for (int i = 0; i < count; ++i)
            values.push_back({100 + i, 0.5f * static_cast<float>(i), 1});
        refill(list, values);
        ASSERT_EQ(list.size(), count);
        const auto listed = test_support::listAsks([&list](Kestrin::CLineAsks& asks) { list.prefetchHead(asks); });
        EXPECT_TRUE(test_support::asksCover(listed, head, static_cast<size_t>(object + sizeof(list) - head)))
            << count;
        const size_t held = list.isInline() ? static_cast<size_t>(count) * sizeof(SAnimationVal) : 0;
        if (held > 0)
            EXPECT_TRUE(test_support::asksCover(listed, object, held)) << count;
        if (held < places)
            EXPECT_FALSE(test_support::asksTouch(listed, object + held, places - held)) << count;
    }
    EXPECT_FALSE(list.isInline());
}

// Whatever was done to the list between two fillings (an element changed
// through a writable access, elements inserted, erased or added, the list
// emptied or grown), the next filling holds what a fresh list would, and
// so do the fillings after it.
TEST(AnimationValsTest, AFillingAgainHoldsAFreshListsValuesWhateverWasDoneToTheListMeanwhile)
{
    std::vector<SValue> values;
    for (int i = 0; i < 40; ++i)
        values.push_back({100 + i, 0.01f * static_cast<float>(i), static_cast<uint16_t>(i % 3)});
    const struct
    {
        const char* what;
        void (*change)(TAnimationVals& list);
    } cases[] = {
        {"nothing", [](TAnimationVals&) {}},
        {"a value through data", [](TAnimationVals& list) { list.data()[3].m_fValue = 9.0f; }},
        {"an id through the index", [](TAnimationVals& list) { list[5].m_iId = 7; }},
        {"flags through the index", [](TAnimationVals& list) { list[30].m_uFlags = 4; }},
        {"a value through begin", [](TAnimationVals& list) { list.begin()[0].m_fValue = -1.0f; }},
        {"extra through end", [](TAnimationVals& list) { (list.end() - 1)->m_iExtra = 3; }},
        {"an insert", [](TAnimationVals& list) { list.insert(2, SAnimationVal{5, 0.5f, 0.0f, 0, 0, 0}); }},
        {"an erase", [](TAnimationVals& list) { list.erase(4); }},
        {"emptied", [](TAnimationVals& list) { list.clear(); }},
        {"emptied and refilled otherwise",
         [](TAnimationVals& list) {
             list.clear();
             for (int i = 0; i < 40; ++i)
                 addAnimationVal(list, 100 + i, 0.5f, 1);
         }},
        {"grown past the count",
         [](TAnimationVals& list) { list.resize(45, SAnimationVal{1, 0.25f, 0.0f, 0, 0, 0}); }},
        {"room made", [](TAnimationVals& list) { list.reserve(400); }},
    };
    for (const auto& c : cases)
    {
        TAnimationVals list;
        refill(list, values);
        refill(list, values);
        c.change(list);
        refill(list, values);
        EXPECT_TRUE(same(contents(list), fresh(values))) << c.what;
        std::vector<SValue> next = values;
        next[3].value = 0.75f;
        next[39].value = 0.5f;
        refill(list, next);
        EXPECT_TRUE(same(contents(list), fresh(next))) << c.what;
        EXPECT_TRUE(refill(list, next)) << c.what;
        EXPECT_TRUE(same(contents(list), fresh(next))) << c.what;
    }
}

// Elements that do not fit the list's short copies (ids out of the usual
// range, wide flags, other fields set by a record appended whole) are
// compared and written as well as any other, beside ordinary ones.
TEST(AnimationValsTest, ElementsOfAnyIdFlagsAndFieldsAreKeptOrWrittenAsAFreshListHoldsThem)
{
    const std::vector<SValue> first = {{-5, 0.5f, 0}, {1 << 22, 0.25f, 1}, {(1 << 22) - 1, 0.75f, 0x0200},
                                       {4194302, 0.125f, 0x03ff}, {12, 0.0f, 0x0400}, {13, -0.0f, 0xffff},
                                       {INT32_MIN, 1.0f, 0}, {INT32_MAX, 1.0f, 0}};
    std::vector<std::vector<SValue>> fillings = {first, first};
    for (size_t i = 0; i < first.size(); ++i)
    {
        std::vector<SValue> moved = first;
        moved[i].value += 0.5f; // one value moved, then the same again
        fillings.push_back(moved);
        fillings.push_back(moved);
        std::vector<SValue> renamed = moved;
        renamed[i].id ^= 1; // its id changed
        fillings.push_back(renamed);
        fillings.push_back(renamed);
        std::vector<SValue> reflagged = renamed;
        reflagged[i].flags ^= 0x0400; // its flags changed
        fillings.push_back(reflagged);
        fillings.push_back(first);
    }
    TAnimationVals list;
    for (size_t f = 0; f < fillings.size(); ++f)
    {
        refill(list, fillings[f]);
        ASSERT_TRUE(same(contents(list), fresh(fillings[f]))) << f;
    }

    // A record appended whole with fields of its own, then filled again as
    // a plain value at its place: written whole.
    for (const SAnimationVal& whole : {SAnimationVal{12, 0.5f, 0.25f, 0, 0, 0}, SAnimationVal{12, 0.5f, -0.0f, 0, 0, 0},
                                       SAnimationVal{12, 0.5f, 0.0f, 0, 1, 0}, SAnimationVal{12, 0.5f, 0.0f, 0, 0, -1},
                                       SAnimationVal{12, 0.5f, 0.0f, 0, 0, 0}})
    {
        TAnimationVals records;
        for (int round = 0; round < 3; ++round)
        {
            records.rewind();
            addAnimationVal(records, 11, 0.0f, 0);
            records.pushBack(whole);
            records.finishReplay();
            ASSERT_EQ(records.size(), 2);
            EXPECT_EQ(std::memcmp(&std::as_const(records)[1], &whole, sizeof whole), 0) << round; // read only
            EXPECT_TRUE(same(contents(refillAndGet(records, {{11, 0.0f, 0}, {12, 0.5f, 0}})), fresh({{11, 0.0f, 0}, {12, 0.5f, 0}})))
                << round;
        }
    }
}

// Fillings of other lengths one after another: a longer filling after a
// shorter one writes the places past it with its own values, whatever the
// longer filling before left there.
TEST(AnimationValsTest, ALongerFillingAfterAShorterOneHoldsItsOwnValuesPastTheShorterOne)
{
    auto values = [](int count, float base) {
        std::vector<SValue> out;
        for (int i = 0; i < count; ++i)
            out.push_back({i, base + static_cast<float>(i), 0});
        return out;
    };
    const std::vector<std::vector<SValue>> fillings = {values(20, 0.0f), values(10, 0.0f), values(20, 0.0f),
                                                       values(5, 0.0f),  values(20, 0.5f), values(20, 0.5f),
                                                       values(3, 0.5f),  values(40, 0.5f), values(40, 0.5f)};
    TAnimationVals list;
    for (size_t f = 0; f < fillings.size(); ++f)
    {
        refill(list, fillings[f]);
        ASSERT_TRUE(same(contents(list), fresh(fillings[f]))) << f;
    }
}

// Filling after filling in which every value moves (the common case) while
// now and then an id or flags change at one place or the count changes:
// each filling holds a fresh list's values and tells whether the layout
// stayed exactly when the ids, flags and count are those of the filling
// before.
TEST(AnimationValsTest, ValuesMovingEveryFillingAreWrittenAndTheLayoutFollowsTheIdsAndFlags)
{
    std::vector<SValue> values;
    for (int i = 0; i < 24; ++i)
        values.push_back({300 + i, 0.0f, static_cast<uint16_t>(i % 4)});
    TAnimationVals list;
    refill(list, values);
    for (int round = 1; round <= 30; ++round)
    {
        const std::vector<SValue> before = values;
        for (size_t i = 0; i < values.size(); ++i)
            values[i].value = 0.03125f * static_cast<float>(round) + 0.25f * static_cast<float>(i);
        if (round % 5 == 0)
            values[static_cast<size_t>(round) % values.size()].id += 1000;
        if (round % 7 == 0)
            values[static_cast<size_t>(2 * round) % values.size()].flags ^= 0x0100;
        if (round % 11 == 0)
            values.push_back({900 + round, 0.5f, 0});
        if (round % 13 == 0)
            values.pop_back();
        bool sameLayout = before.size() == values.size();
        for (size_t i = 0; sameLayout && i < values.size(); ++i)
            sameLayout = before[i].id == values[i].id && before[i].flags == values[i].flags;
        EXPECT_EQ(refill(list, values), sameLayout) << round;
        ASSERT_TRUE(same(contents(list), fresh(values))) << round;
    }
}

// A filler that touched the list through a writable access in the middle
// of a filling broke the copies there, and the list then grew past the
// block they live in: a stretch kept over that place next time packs its
// copies into a block grown to fit, and later fillings hold a fresh list's
// values whether they keep, move or drop the stretch's values.
TEST(AnimationValsTest, AStretchKeptWhereTheCopiesBrokeHoldsAFreshListsValuesAfterwards)
{
    auto run = [](float base) {
        std::vector<SValue> out;
        for (int i = 0; i < 40; ++i)
            out.push_back({500 + i, base + 0.125f * static_cast<float>(i), 1});
        return out;
    };
    TAnimationVals list;
    int produced = 0;
    auto filling = [&](uint64_t revision, float base, bool touch, float tail) {
        std::vector<SValue> expected = {{1, 0.5f, 0}, {2, 0.25f, 0}};
        const std::vector<SValue> values = run(base);
        expected.insert(expected.end(), values.begin(), values.end());
        expected.push_back({600, tail, 0});
        list.rewind();
        addAnimationVal(list, 1, 0.5f, 0);
        addAnimationVal(list, 2, 0.25f, 0);
        if (touch)
            list[0].m_fValue = 0.5f; // a writable access, the same value
        if (!list.keepStretch(1, revision))
        {
            ++produced;
            const int start = list.size();
            for (const SValue& v : values)
                addAnimationVal(list, v.id, v.value, v.flags);
            list.endStretch(1, revision, start);
        }
        addAnimationVal(list, 600, tail, 0);
        list.finishReplay();
        return same(contents(list), fresh(expected));
    };
    EXPECT_TRUE(filling(1, 0.0f, true, 0.75f)); // grows past the inline elements with the copies broken
    EXPECT_TRUE(filling(1, 0.0f, false, 0.75f)); // kept over the broken copies
    EXPECT_EQ(produced, 1);
    EXPECT_TRUE(filling(1, 0.0f, false, 0.5f));
    EXPECT_TRUE(filling(2, 0.5f, false, 0.5f)); // moved
    EXPECT_TRUE(filling(2, 0.5f, false, 0.25f));
    EXPECT_EQ(produced, 2);
    // The same values as a plain filling, every one compared with its copy.
    std::vector<SValue> plain = {{1, 0.5f, 0}, {2, 0.25f, 0}};
    const std::vector<SValue> values = run(0.5f);
    plain.insert(plain.end(), values.begin(), values.end());
    plain.push_back({600, 0.25f, 0});
    EXPECT_TRUE(refill(list, plain));
    EXPECT_TRUE(same(contents(list), fresh(plain)));
    plain[20].value = 2.0f;
    EXPECT_TRUE(refill(list, plain));
    EXPECT_TRUE(same(contents(list), fresh(plain)));
}

TEST(CommandIndexTest, FindsEveryIdOfSortedTablesOfAnySizeAndNothingElse)
{
    for (int count : {0, 1, 15, 16, 17, 31, 32, 33, 200, 513})
    {
        std::vector<int32_t> keys;
        for (int i = 0; i < count; ++i)
            keys.push_back(-40 + 7 * i + (i % 3));
        CCommandIndex index;
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(index.find(keys[static_cast<size_t>(i)], keys.data(), count), i) << count;
        for (int32_t id : {-1000, -41, keys.empty() ? 0 : keys.back() + 1, 1 << 30})
            EXPECT_EQ(index.find(id, keys.data(), count), -1) << count << " " << id;
        for (int i = 0; i + 1 < count; ++i)
            if (keys[static_cast<size_t>(i)] + 1 < keys[static_cast<size_t>(i) + 1])
                EXPECT_EQ(index.find(keys[static_cast<size_t>(i)] + 1, keys.data(), count), -1) << count;
        // An insert at the front shifts every index: told, it finds them at their new places.
        keys.insert(keys.begin(), -500);
        index.tableChanged();
        for (int i = 0; i <= count; ++i)
            ASSERT_EQ(index.find(keys[static_cast<size_t>(i)], keys.data(), count + 1), i) << count;
    }
}

// Ids are found again and again in any order (each remembered where it was
// last found, ids of one hash taking turns), an absent id never takes the
// place of a present one, and a table grown past its places finds them all.
TEST(CommandIndexTest, LooksUpTheSameIdsTickAfterTickInAnyOrder)
{
    std::vector<int32_t> keys;
    for (int i = 0; i < 300; ++i)
        keys.push_back(28000 + 3 * i);
    CCommandIndex index;
    for (int round = 0; round < 3; ++round)
        for (int k = 0; k < 300; ++k)
        {
            const int i = (k * 97 + round * 13) % 300; // a different order each round
            ASSERT_EQ(index.find(keys[static_cast<size_t>(i)], keys.data(), 300), i) << round;
            ASSERT_EQ(index.find(keys[static_cast<size_t>(i)] + 1, keys.data(), 300), -1) << round;
        }
    // Grown one id at a time at the front, as a body's first ticks grow it.
    for (int n = 1; n <= 40; ++n)
    {
        keys.insert(keys.begin(), 27000 - n);
        index.tableChanged();
        const int count = static_cast<int>(keys.size());
        for (int i = 0; i < count; i += 7)
            ASSERT_EQ(index.find(keys[static_cast<size_t>(i)], keys.data(), count), i) << n;
    }
}

// Ids whose hashes share places, and tables past the hashed size (which
// are bisected), find every key and nothing else.
TEST(CommandIndexTest, FindsIdsOfCrowdedPlacesAndOfTablesPastTheHash)
{
    for (int count : {64, 8191, 8192, 20000})
    {
        std::vector<int32_t> keys;
        // Ids a power of two apart land on few distinct places of a
        // multiplicative hash: the probes run past the crowded ones.
        for (int i = 0; i < count; ++i)
            keys.push_back(i * (count <= 64 ? 4096 : 2));
        CCommandIndex index;
        for (int i = 0; i < count; i += (count > 64 ? 13 : 1))
            ASSERT_EQ(index.find(keys[static_cast<size_t>(i)], keys.data(), count), i) << count;
        ASSERT_EQ(index.find(keys.back(), keys.data(), count), count - 1) << count;
        for (int32_t id : {-1, 1, keys.back() + 1, keys[static_cast<size_t>(count / 2)] + 1})
            EXPECT_EQ(index.find(id, keys.data(), count), -1) << count << " " << id;
        // What the caches are asked for ahead: every place of a hashed
        // table (at least four a key), nothing of a bisected one.
        if (count <= 8191)
        {
            EXPECT_NE(index.placesData(), nullptr) << count;
            EXPECT_GE(index.placesBytes(), 4 * static_cast<size_t>(count) * sizeof(int16_t)) << count;
        }
        else
        {
            EXPECT_EQ(index.placesData(), nullptr) << count;
            EXPECT_EQ(index.placesBytes(), 0u) << count;
        }
    }
    // Before its first look-up an index holds no places.
    const CCommandIndex fresh;
    EXPECT_EQ(fresh.placesData(), nullptr);
    EXPECT_EQ(fresh.placesBytes(), 0u);
}

// The places of a tick's writes: every write finds its entry or -1, as the
// index does, whatever the order of the writes from tick to tick (the same,
// one write fewer or more, another order), through inserts that move the
// entries, and past the most places remembered.
TEST(CommandIndexTest, WritePlacesFindWhatTheIndexFindsWhateverTheOrderOfTheWrites)
{
    std::vector<int32_t> keys;
    for (int i = 0; i < 60; ++i)
        keys.push_back(28000 + 5 * i);
    const auto order = [](int count, int skip, int extra, int shuffle) {
        std::vector<int32_t> ids;
        for (int i = 0; i < count; ++i)
        {
            if (i == skip)
                continue;
            ids.push_back(28000 + 5 * ((i * shuffle) % count));
            if (i == extra)
                ids.push_back(28001); // not in the table
        }
        return ids;
    };
    const struct
    {
        const char* what;
        std::vector<int32_t> ids;
    } ticks[] = {
        {"the first", order(60, -1, -1, 1)},
        {"the same again", order(60, -1, -1, 1)},
        {"one write fewer", order(60, 10, -1, 1)},
        {"the same again", order(60, -1, -1, 1)},
        {"one write more", order(60, -1, 20, 1)},
        {"another order", order(60, -1, -1, 7)},
        {"that order again", order(60, -1, -1, 7)},
        {"the first order", order(60, -1, -1, 1)},
        {"more writes than places", order(60, -1, -1, 1)},
    };
    CCommandIndex index;
    CCommandWritePlaces places;
    int tick = 0;
    uint32_t inserts = 0;
    for (const auto& t : ticks)
    {
        places.restart(inserts);
        if (++tick == 4)
        {
            // An insert at the front moves every entry one place on.
            keys.insert(keys.begin(), 27000);
            index.tableChanged();
            ++inserts;
        }
        const int count = static_cast<int>(keys.size());
        std::vector<int32_t> ids = t.ids;
        if (std::string(t.what) == "more writes than places")
            for (int r = 0; r < 20; ++r)
                ids.insert(ids.end(), t.ids.begin(), t.ids.end());
        for (int32_t id : ids)
        {
            const auto at = std::lower_bound(keys.begin(), keys.end(), id);
            const int expected = at != keys.end() && *at == id ? static_cast<int>(at - keys.begin()) : -1;
            ASSERT_EQ(places.find(id, keys.data(), count, index), expected) << t.what << " " << id;
        }
    }
}

// The tick after an insert moved the entries records the writes' order
// afresh, whatever its count of misses: from the tick after it, every
// write of the same order is answered where it was, with no look-up.
TEST(CommandIndexTest, WritePlacesRecordTheirOrderAgainAfterAnInsert)
{
    const struct
    {
        const char* what;
        int32_t inserted; // the new key, placed by its order
    } cases[] = {
        {"an insert at the front", 27000},
        {"an insert among the last writes", 28257},
        {"an insert at the back", 29000},
    };
    for (const auto& c : cases)
    {
        std::vector<int32_t> keys;
        for (int i = 0; i < 60; ++i)
            keys.push_back(28000 + 5 * i);
        // A few writes a tick, of the table's later half (a front insert
        // moves them all, a back one none).
        std::vector<int32_t> ids;
        for (int i = 30; i < 60; i += 3)
            ids.push_back(28000 + 5 * i);
        CCommandIndex index;
        CCommandWritePlaces places;
        uint32_t inserts = 0;
        const auto writeTick = [&](bool eachWhereItWas) {
            places.restart(inserts);
            const int count = static_cast<int>(keys.size());
            for (const int32_t id : ids)
            {
                const int expected = static_cast<int>(std::lower_bound(keys.begin(), keys.end(), id) - keys.begin());
                if (eachWhereItWas)
                    ASSERT_EQ(places.findWhereItWas(id, keys.data(), count), expected) << c.what << " " << id;
                else if (places.findWhereItWas(id, keys.data(), count) < 0)
                    ASSERT_EQ(places.find(id, keys.data(), count, index), expected) << c.what << " " << id;
            }
        };
        writeTick(false);
        writeTick(true);
        keys.insert(std::lower_bound(keys.begin(), keys.end(), c.inserted), c.inserted);
        index.tableChanged();
        ++inserts;
        writeTick(false);
        writeTick(true);
        writeTick(true);
    }
}
