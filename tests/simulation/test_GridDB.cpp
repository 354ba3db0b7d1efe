// The spatial grid on its own: geometry, the cell store, filing by position
// and the outside list.
#include "simulation/GridDB.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace SimulationSystem;

namespace
{
// Checks the grid at three levels: the arithmetic from position to cell number, the ordered item
// list of each cell, and entries that remember where an id was filed. Every test starts from a
// fresh grid made in SetUp with the class's own constants. Cell numbers run along z first, and a
// negative number selects the outside list, so the same reading calls serve both. An entry filled
// by insertAt is what removeEntry later needs to find the id again.
class GridDBTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(grid.createGrid(CGridDB::kCellSize, CGridDB::kItemCapacity, CGridDB::kLowCorner, CGridDB::kHighCorner));
    }
    // Copies a cell's items in stored order so that whole lists can be compared. Cell -1 gives the
    // outside list; a cell past the store has a count of -1, so the loop does not run and the
    // result is empty.
    std::vector<int32_t> items(int32_t cell)
    {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < grid.getItemCount(cell); ++i)
            out.push_back(*grid.getItem(cell, i));
        return out;
    }
    CGridDB grid;
};

TEST_F(GridDBTest, TheThreadsGridStartsAtTheOriginWith1201CellsAlongEachAxis)
{
    EXPECT_EQ(grid.getOriginX(), 0.0);
    EXPECT_EQ(grid.getOriginZ(), 0.0);
    EXPECT_EQ(grid.getCellSize(), 500.0);
    EXPECT_EQ(grid.getCellsX(), 1201);
    EXPECT_EQ(grid.getCellsZ(), 1201);
    EXPECT_EQ(grid.getCellCount(), 1201 * 1201);
    // An empty store already uses one byte for each cell; items add to that figure.
    EXPECT_EQ(grid.getUsedBytes(), 1201 * 1201);
    // ix × cells along z + iz; anything beyond the edges is -1.
    struct SCase
    {
        int32_t ix, iz, cell;
    } cases[] = {{0, 0, 0}, {0, 1, 1}, {1, 0, 1201}, {1200, 1200, 1201 * 1201 - 1}, {-1, 0, -1}, {0, -1, -1}, {1201, 0, -1}, {0, 1201, -1}};
    for (const SCase& c : cases)
        EXPECT_EQ(grid.getCellIndex(c.ix, c.iz), c.cell) << c.ix << ", " << c.iz;
    // x 499.9 is still column 0 and z 500.0 is already row 1, so the cell is 0 × 1201 + 1 = 1.
    EXPECT_EQ(grid.getCellIndexAt(499.9, 500.0), 1);
    // A position just below the origin must round down to -1. Rounding toward zero would file it
    // in column 0.
    EXPECT_EQ(grid.getCellIndexAt(-0.001, 10), -1);
    EXPECT_EQ(grid.getCellIndexAt(1201 * 500.0, 10), -1);
    // The last centimetre before the far edge is still column 1200, giving cell 1200 × 1201 + 0.
    EXPECT_EQ(grid.getCellIndexAt(1201 * 500.0 - 0.01, 10), 1200 * 1201);
    // Reads outside the store: -1 count, no item; negative: the outside list.
    EXPECT_EQ(grid.getItemCount(grid.getCellCount()), -1);
    EXPECT_EQ(grid.getItem(grid.getCellCount(), 0), nullptr);
    EXPECT_EQ(grid.getItemCount(-5), 0);

    grid.close();
    EXPECT_EQ(grid.getOriginX(), CGridDB::kNoOrigin);
    EXPECT_EQ(grid.getCellsX(), 0);
    EXPECT_EQ(grid.getCellCount(), 0);
    EXPECT_EQ(grid.getItemCount(0), -1);
}

TEST_F(GridDBTest, ACreationWithNothingToSizeItByFails)
{
    CGridDB empty;
    const float low[2] = {0, 0};
    // With an item capacity of 0 and a corner missing, there is no extent to size the grid by,
    // whether one corner is absent or both.
    EXPECT_FALSE(empty.createGrid(100, 0, low, nullptr));
    EXPECT_FALSE(empty.createGrid(100, 0, nullptr, nullptr));
    EXPECT_TRUE(empty.createGrid(100, 0, low, low)); // both corners: one cell of margin
    EXPECT_EQ(empty.getCellsX(), 2);
}

TEST_F(GridDBTest, ACellKeepsItsItemsInOrderThroughGrowthAndRemovalAsAListWould)
{
    // A model list per cell against the store, over random adds and removes
    // in a few neighbouring cells (so chunks move between sizes).
    std::mt19937 random(28);
    std::vector<int32_t> model[4];
    // Cells 5 and 6 are neighbours in the store, 1201 opens the next column, and the last is the
    // grid's final cell, where an offset error would run off the end.
    const int32_t cells[4] = {5, 6, 1201, 1201 * 1201 - 1};
    // Ids are never reused, so a swapped or misplaced item shows up in the comparison.
    int32_t next = 1;
    for (int step = 0; step < 6000; ++step)
    {
        const int which = static_cast<int>(random() % 4);
        std::vector<int32_t>& list = model[which];
        // About two draws in three add. A full list of 255 falls through to the removal branch, so
        // addItem is not asked here for more than a cell can hold.
        if (random() % 3 != 0 && list.size() < 255)
        {
            const int32_t id = next++;
            ASSERT_TRUE(grid.addItem(cells[which], &id));
            list.push_back(id);
        }
        else if (!list.empty())
        {
            const int32_t index = static_cast<int32_t>(random() % list.size());
            // Removal goes by index and must close the gap without reordering, as the vector's
            // erase does on the next line.
            ASSERT_TRUE(grid.removeItem(cells[which], index));
            list.erase(list.begin() + index);
        }
    }
    int32_t total = 0;
    for (int which = 0; which < 4; ++which)
    {
        EXPECT_EQ(items(cells[which]), model[which]);
        total += static_cast<int32_t>(model[which].size());
    }
    // One byte per cell and four per remaining item: the space of removed items is no longer
    // counted as used.
    EXPECT_EQ(grid.getUsedBytes(), grid.getCellCount() + 4 * total);
    EXPECT_EQ(grid.getItemCount(7), 0) << "a neighbour is untouched";
}

TEST_F(GridDBTest, ACellHoldsAtMost255ItemsAndABadRemovalChangesNothing)
{
    for (int32_t id = 0; id < 255; ++id)
        ASSERT_TRUE(grid.addItem(3, &id));
    const int32_t extra = 999;
    EXPECT_FALSE(grid.addItem(3, &extra));
    EXPECT_EQ(grid.getItemCount(3), 255);
    // With 255 items the valid indices are 0 to 254, so 255 is the first one past the end.
    EXPECT_FALSE(grid.removeItem(3, 255));
    EXPECT_FALSE(grid.removeItem(3, -1));
    EXPECT_FALSE(grid.removeItem(grid.getCellCount(), 0));
    EXPECT_EQ(grid.getItemCount(3), 255);
    EXPECT_EQ(*grid.getItem(3, 254), 254);
    EXPECT_EQ(grid.getItem(3, 255), nullptr);
}

TEST_F(GridDBTest, TheStoreGrowsBeyondItsCapacityAndKeepsEveryItem)
{
    // 40000 items in 400 cells: five times the capacity it started with.
    for (int32_t id = 0; id < 40000; ++id)
        ASSERT_TRUE(grid.addItem(id % 400 * 97, &id));
    for (int32_t cell = 0; cell < 400; ++cell)
    {
        ASSERT_EQ(grid.getItemCount(cell * 97), 100);
        // Ids reach a cell 400 apart. For cell 2 they are 2, 402, 802 and so on, and the hundredth
        // is 99 × 400 + 2 = 39602.
        EXPECT_EQ(*grid.getItem(cell * 97, 99), 99 * 400 + cell);
    }
}

TEST_F(GridDBTest, AnEntryNamesTheCellOfItsPositionAndItsRectangle)
{
    struct SCase
    {
        double x, z;
        int32_t cell;
        // Order is low x, low z, high x, high z: x 750 and z 1250 lie in 500 to 1000 by 1000 to
        // 1500.
        float bounds[4];
    } cases[] = {
        {750, 1250, 1 * 1201 + 2, {500, 1000, 1000, 1500}},
        {500, 500, 1 * 1201 + 1, {500, 500, 1000, 1000}}, // on the low line: the upper cell
        {-10, 20, -1, {-500, 0, 0, 500}},                  // outside: the rectangle it would occupy
        {600500, 20, -1, {600500, 0, 601000, 500}},
    };
    int32_t id = 1;
    for (const SCase& c : cases)
    {
        SGridEntry entry{};
        grid.insertAt(id, c.x, c.z, entry);
        EXPECT_EQ(entry.count, 1);
        EXPECT_EQ(entry.cells[0], c.cell) << c.x << ", " << c.z;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(entry.bounds[i], c.bounds[i]) << c.x << ", " << c.z << " bound " << i;
        // For the outside cases c.cell is -1, so this reads the outside list by the same call.
        EXPECT_EQ(grid.getItemCount(c.cell) > 0, true);
        grid.removeEntry(id, entry);
        EXPECT_EQ(entry.count, 0);
        EXPECT_EQ(entry.bounds[0], c.bounds[0]) << "the bounds stay";
        EXPECT_EQ(grid.getItemCount(c.cell), 0);
        ++id;
    }
}

TEST_F(GridDBTest, RemovalTakesTheLastMatchOfACellAndTheFirstOfTheOutsideList)
{
    SGridEntry a{}, b{}, c{};
    grid.insertAt(7, 100, 100, a);
    grid.insertAt(8, 100, 100, b);
    grid.insertAt(7, 100, 100, c); // the same id twice in one cell
    EXPECT_EQ(items(0), (std::vector<int32_t>{7, 8, 7}));
    // Entry a came from the first insertion, yet the later 7 is the one that goes: an entry
    // records the cell, not the place within it.
    grid.removeEntry(7, a);
    EXPECT_EQ(items(0), (std::vector<int32_t>{7, 8}));

    SGridEntry d{}, e{}, f{};
    grid.insertAt(5, -1, -1, d);
    grid.insertAt(6, -1, -1, e);
    grid.insertAt(5, -1, -1, f);
    EXPECT_EQ(items(-1), (std::vector<int32_t>{5, 6, 5}));
    grid.removeEntry(5, d);
    EXPECT_EQ(items(-1), (std::vector<int32_t>{6, 5}));
    // An entry that names a cell without the id changes nothing.
    SGridEntry stale{};
    stale.count = 1;
    stale.cells[0] = 0;
    grid.removeEntry(99, stale);
    EXPECT_EQ(items(0), (std::vector<int32_t>{7, 8}));
    EXPECT_EQ(stale.count, 0);
}

TEST_F(GridDBTest, The256thEntryOfACellIsNotListedAndItsRemovalLeavesTheCell)
{
    std::vector<SGridEntry> entries(256);
    for (int32_t id = 0; id < 256; ++id)
        grid.insertAt(id, 10, 10, entries[static_cast<size_t>(id)]);
    EXPECT_EQ(grid.getItemCount(0), 255);
    EXPECT_EQ(entries[255].count, 1) << "the entry still names the cell";
    // Removal has to search for the id. Taking the cell's last item unseen would drop 254, which
    // was properly listed.
    grid.removeEntry(255, entries[255]);
    EXPECT_EQ(grid.getItemCount(0), 255);
    EXPECT_EQ(*grid.getItem(0, 254), 254);
}
} // namespace
