// An aeroplane's draw arguments: 0 until set, any id (paged, beyond the
// pages, negative), and a revision that moves only when a value changes
// and is never shared by two aeroplanes.
#include "platform/physics/DrawArguments.h"

#include "tests/support/AskedStretches.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using Kestrin::CDrawArguments;

TEST(DrawArgumentsTest, ValuesOfEveryKindOfIdAreZeroUntilSetAndKeptOnceSet)
{
    CDrawArguments args;
    const int32_t ids[] = {0, 1, 127, 128, 22001, 65535, 65536, 100000, -1, std::numeric_limits<int32_t>::min()};
    for (int32_t id : ids)
        EXPECT_EQ(args.get(id), 0.0) << id;
    double value = 0.125;
    for (int32_t id : ids)
    {
        args.set(id, value);
        value += 0.25;
    }
    value = 0.125;
    for (int32_t id : ids)
    {
        EXPECT_EQ(args.get(id), value) << id;
        value += 0.25;
    }
    // Neighbours in the same page stay 0.
    EXPECT_EQ(args.get(2), 0.0);
    EXPECT_EQ(args.get(22002), 0.0);
    EXPECT_EQ(args.get(65537), 0.0);
}

TEST(DrawArgumentsTest, TheRevisionMovesOnAChangeOnlyAndIsTheAeroplanesOwn)
{
    CDrawArguments a;
    CDrawArguments b;
    EXPECT_NE(a.revision(), b.revision());
    const uint64_t start = a.revision();
    a.set(14100, 0.0); // the value it had: no change
    EXPECT_EQ(a.revision(), start);
    a.set(14100, 0.5);
    const uint64_t changed = a.revision();
    EXPECT_NE(changed, start);
    a.set(14100, 0.5);
    a.set(70000, 0.0);
    EXPECT_EQ(a.revision(), changed);
    a.set(70000, -0.0); // other bits: a change
    EXPECT_NE(a.revision(), changed);
    b.set(1, 1.0);
    EXPECT_NE(b.revision(), a.revision());
    const double nan = std::nan("");
    a.set(3, nan);
    const uint64_t afterNan = a.revision();
    a.set(3, nan); // the same bits
    EXPECT_EQ(a.revision(), afterNan);
    EXPECT_TRUE(std::isnan(a.get(3)));
}

// A reading of the arguments touches the page table's lines that point at
// pages and the rest past the table: the walk ahead asks for those alone,
// a line as soon as a page of its is made, and never one of pages unset.
TEST(DrawArgumentsTest, TheAsksCoverThePagePointersOfTheLinesWithAPageAndTheTail)
{
    CDrawArguments args;
    const auto listed = [&args]
    {
        std::vector<Kestrin::SAskedStretch> stretches;
        Kestrin::CLineAsks asks(Kestrin::CLineAsks::COUNT, &stretches);
        args.prefetchReadLines(asks);
        return stretches;
    };
    // The page table opens the object, a pointer a page.
    const auto pointer = [&args](int32_t id)
    {
        return reinterpret_cast<const char*>(&args) +
               static_cast<size_t>(id >> CDrawArguments::kPageBits) * sizeof(void*);
    };
    const char* last = reinterpret_cast<const char*>(&args + 1) - 1;
    const int32_t ids[] = {1, 14100, 22001, 65000};
    std::vector<Kestrin::SAskedStretch> asked = listed();
    EXPECT_EQ(asked.size(), 1u) << "the tail alone";
    EXPECT_TRUE(test_support::asksCover(asked, last, 1));
    for (int32_t id : ids)
        EXPECT_FALSE(test_support::asksCover(asked, pointer(id), sizeof(void*))) << id;
    for (size_t set = 0; set < std::size(ids); ++set)
    {
        args.set(ids[set], 0.5);
        args.set(ids[set] + 1, 0.25); // the same page
        asked = listed();
        EXPECT_EQ(asked.size(), set + 2);
        EXPECT_TRUE(test_support::asksCover(asked, last, 1));
        for (size_t i = 0; i < std::size(ids); ++i)
            EXPECT_EQ(test_support::asksCover(asked, pointer(ids[i]), sizeof(void*)), i <= set) << ids[i];
    }
    // Beyond the pages: the tail only, as before.
    args.set(100000, 1.0);
    EXPECT_EQ(listed().size(), std::size(ids) + 1);
}
