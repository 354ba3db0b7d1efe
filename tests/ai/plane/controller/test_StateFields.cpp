/*
 * Checks that a single field list can serve both saving and restoring. A template pairs the fields
 * of an owner with those of a record, and the visitor passed in decides which way the values go.
 * The tests run it over an integer, a two-dimensional array and a byte, then look at the copied
 * bits and at the side that must stay unchanged.
 */
#include "ai/plane/controller/StateFields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
struct SRecord
{
    int32_t count = 0;
    float grid[2][3] = {};
    uint8_t flag = 0;
};

struct SOwner
{
    int32_t count = 7;
    float grid[2][3] = {{1, 2, 3}, {4, 5, 6}};
    uint8_t flag = 1;
};

template <class Owner, class Record, class Visit> void fields(Owner& owner, Record& record, Visit visit)
{
    visit(owner.count, record.count);
    visit(owner.grid, record.grid);
    visit(owner.flag, record.flag);
}

// A copy keeps each value's bits, a NaN's payload and a negative zero too.
bool sameBits(float a, float b)
{
    // Comparing with == would fail on a NaN, which never equals itself, and would miss a lost
    // sign, since -0.0 equals 0.0.
    return std::memcmp(&a, &b, sizeof a) == 0;
}
} // namespace

TEST(StateFields, SaveThenRestoreCarriesEveryFieldBothWays)
{
    SOwner owner;
    owner.grid[1][2] = -0.0f;
    owner.grid[0][1] = std::nanf("5");
    SRecord record;
    fields(owner, record, AI::SSaveState{});
    EXPECT_EQ(record.count, 7);
    EXPECT_EQ(record.flag, 1);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_TRUE(sameBits(record.grid[i][j], owner.grid[i][j])) << i << "," << j;

    SOwner restored;
    // Cleared first, because the defaults 7 and 1 equal the saved values and would hide a restore
    // that does nothing.
    restored.count = 0;
    restored.flag = 0;
    std::memset(restored.grid, 0, sizeof restored.grid);
    fields(restored, record, AI::SRestoreState{});
    EXPECT_EQ(restored.count, 7);
    EXPECT_EQ(restored.flag, 1);
    EXPECT_EQ(std::memcmp(restored.grid, owner.grid, sizeof owner.grid), 0);
}

TEST(StateFields, SavingLeavesTheOwnerAndRestoringTheRecordAlone)
{
    const SOwner owner;
    SRecord record;
    fields(owner, record, AI::SSaveState{});
    // Differs from the target's default of 7, so the 3 can only come from the record.
    record.count = 3;
    SOwner target;
    const SRecord& saved = record;
    fields(target, saved, AI::SRestoreState{});
    EXPECT_EQ(target.count, 3);
    EXPECT_EQ(owner.count, 7);
    EXPECT_EQ(saved.count, 3);
}
