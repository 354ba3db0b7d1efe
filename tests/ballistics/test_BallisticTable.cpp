#include "ballistics/BallisticTable.h"
#include "ballistics/FiringTableBuilder.h"

#include "platform/common/CfgReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace SimulationSystem;

namespace
{
// Three rows at 1°, 2° and 3°: heights k × row metres (row 1..3), times
// k × 0.1 s, over 10 samples of 100 m; the third row has 4 samples only.
CBallisticTable makeTable()
{
    CBallisticTable table;
    table.setHeader(500, 100, 3);
    for (int row = 0; row < 3; ++row)
    {
        table.setRow(row, static_cast<float>(row + 1), row == 2 ? 4 : 10);
        for (int k = 0; k < 10; ++k)
            table.setSample(row, k, static_cast<float>(k * (row + 1)), 0.1f * k * (row + 1));
    }
    return table;
}
} // namespace

TEST(BallisticTable, ALookupInterpolatesBetweenSamplesAndBetweenRows)
{
    const CBallisticTable table = makeTable();
    ASSERT_EQ(table.bytes().size(), 145452u);
    float elevation = 0, time = 0;
    // 2.5 steps: between samples 2 and 3 with weights 0.5 each; rows 0 and 1
    // give 2.5 m and 5 m, so 3.75 m lies halfway between them.
    ASSERT_TRUE(table.lookup(250, 3.75f, elevation, time));
    EXPECT_FLOAT_EQ(elevation, 1.5f);
    EXPECT_FLOAT_EQ(time, 0.5f * 0.25f + 0.5f * 0.5f);
    // The flattest pair that brackets the height answers.
    ASSERT_TRUE(table.lookup(250, 2.5f, elevation, time));
    EXPECT_FLOAT_EQ(elevation, 1.0f);
}

TEST(BallisticTable, TargetsOutsideTheTableHaveNoSolution)
{
    const CBallisticTable table = makeTable();
    float elevation = -1, time = -1;
    struct SCase
    {
        const char* what;
        float distance;
        float height;
    };
    const SCase cases[] = {
        {"above the height limit", 250, 501},
        {"above every row", 250, 9},
        {"below every row", 250, -1},
        {"beyond the valid samples", 950, 10},
        {"beyond the last sample", 100 * 201, 1},
        {"negative distance", -50, 0},
        {"not a number", std::nanf(""), 0},
    };
    for (const SCase& c : cases)
        EXPECT_FALSE(table.lookup(c.distance, c.height, elevation, time)) << c.what;
    EXPECT_EQ(elevation, -1.0f);
    // Beyond row 2's four samples only rows 0 and 1 pair: 6.5 m and 13 m.
    EXPECT_TRUE(table.lookup(650, 10, elevation, time));
    EXPECT_FLOAT_EQ(elevation, 1.0f + 3.5f / 6.5f);
    EXPECT_FALSE(table.lookup(650, 15, elevation, time)) << "row 2 would bracket it";
}

TEST(BallisticTable, TwoRowsAtOneHeightGiveTheLowerRowsAnswer)
{
    CBallisticTable table;
    table.setHeader(100, 50, 2);
    for (int row = 0; row < 2; ++row)
    {
        table.setRow(row, 5.0f + row, 3);
        for (int k = 0; k < 3; ++k)
            table.setSample(row, k, 4.0f, 1.0f + row);
    }
    float elevation = 0, time = 0;
    ASSERT_TRUE(table.lookup(60, 4.0f, elevation, time));
    EXPECT_FLOAT_EQ(elevation, 5.0f);
    EXPECT_FLOAT_EQ(time, 1.0f);
}

TEST(BallisticTable, AMissingFileOrAnEmptyTableAnswersNothing)
{
    CBallisticTable table = makeTable();
    EXPECT_FALSE(table.load(GAME_TEST_FILE("/tables/missing.tbl")));
    float elevation = 0, time = 0;
    EXPECT_FALSE(table.lookup(250, 3, elevation, time)) << "zeroed";
    EXPECT_EQ(table.getStep(), 0);
    // A step so long that the distance passes the integers is still looked up.
    CBallisticTable wide = makeTable();
    wide.setHeader(500, 2000000000, 3);
    EXPECT_FALSE(wide.lookup(2.35e9f, 1e9f, elevation, time));
    // A negative step or row count in a file reads as an empty table.
    CBallisticTable bad = makeTable();
    bad.setHeader(500, -100, 3);
    EXPECT_FALSE(bad.lookup(250, 3, elevation, time));
    // A short file fills what it has and leaves the rest zero.
    const CBallisticTable good = makeTable();
    CBallisticTable cut;
    cut.loadFromBytes(good.bytes().data(), 12 + 1616);
    EXPECT_EQ(cut.getRowCount(), 3);
    EXPECT_EQ(cut.getValidSamples(1), 0);
    EXPECT_FALSE(cut.lookup(250, 3.75f, elevation, time));
}

TEST(BallisticTable, TheShippedTableAnswersForTheShippedRound)
{
    CBallisticTable table;
    ASSERT_TRUE(table.load(GAME_TEST_FILE("/../../../data/LuaScripts/WorldObjects/Bullets/FiringTables/b_7_92.tbl")));
    ASSERT_GT(table.getStep(), 0);
    float elevation = 0, time = 0;
    // Level fire at 500 m: a small positive elevation and a little more
    // than the distance over the muzzle speed.
    ASSERT_TRUE(table.lookup(500, 0, elevation, time));
    EXPECT_GT(elevation, 0.0f);
    EXPECT_LT(elevation, 1.0f);
    EXPECT_GT(time, 500.0f / 860.0f);
    EXPECT_LT(time, 1.5f);
    // Rows rise: a higher target needs more elevation.
    float higher = 0;
    ASSERT_TRUE(table.lookup(500, 50, higher, time));
    EXPECT_GT(higher, elevation);
}

TEST(BallisticTable, TheShippedTableIsTheShippedRoundsOwnFlight)
{
    const std::string bullets = GAME_TEST_FILE("/../../../data/LuaScripts/WorldObjects/Bullets");
    CBallisticTable shipped;
    ASSERT_TRUE(shipped.load((bullets + "/FiringTables/b_7_92.tbl").c_str()));
    CFGREADER round((bullets + "/b_7_92.txt").c_str(), true, true);
    SFiringTableLayout layout;
    layout.m_fMuzzleSpeed = 860;
    CBallisticTable built;
    ASSERT_TRUE(buildFiringTable(&round, layout, built));
    ASSERT_EQ(shipped.getRowCount(), built.getRowCount());
    EXPECT_EQ(shipped.getStep(), 20);
    EXPECT_EQ(shipped.getHeightLimit(), 3000);
    for (int row = 0; row < built.getRowCount(); ++row)
    {
        EXPECT_FLOAT_EQ(shipped.getElevation(row), built.getElevation(row));
        ASSERT_EQ(shipped.getValidSamples(row), built.getValidSamples(row)) << row;
        for (int k = 0; k < built.getValidSamples(row); ++k)
        {
            EXPECT_NEAR(shipped.getHeight(row, k), built.getHeight(row, k), 1e-3f) << row << " " << k;
            EXPECT_NEAR(shipped.getTime(row, k), built.getTime(row, k), 1e-5f) << row << " " << k;
        }
    }
}

TEST(BallisticTable, TheBuilderRefusesADescriptionWithoutATable)
{
    CBallisticTable table;
    SFiringTableLayout layout;
    layout.m_iStep = 0;
    EXPECT_FALSE(buildFiringTable(nullptr, layout, table));
    layout = SFiringTableLayout{};
    layout.m_fMuzzleSpeed = 0;
    EXPECT_FALSE(buildFiringTable(nullptr, layout, table));
    EXPECT_EQ(table.getStep(), 0);
    // The default round at 800 m/s: level rows fall, rows rise with elevation.
    ASSERT_TRUE(buildFiringTable(nullptr, SFiringTableLayout{}, table));
    EXPECT_LT(table.getHeight(5, 100), 0.0f) << "0°: the round drops";
    EXPECT_GT(table.getHeight(6, 100), table.getHeight(5, 100));
    EXPECT_NEAR(table.getTime(5, 1), 20.0f / 800.0f, 1e-3f);
}
