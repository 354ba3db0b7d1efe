// The statics databases' cells.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/mission/DamageableStatic.h"
#include "platform/mission/StaticsCells.h"

using namespace MissionManagerSpace;

// Cells are numbered by flooring, not by truncation: -0.1 / 100 gives -1 and -100.1 / 100 gives
// -2, while 100 already belongs to cell 1. Values too large for int32 end at its limits, and NaN
// gives the lowest cell.
TEST(StaticsCells, PointsFallIntoTheirSquareCells)
{
    const CCells cells(100);
    struct Case
    {
        double x, z;
        int32_t cx, cz;
    };
    const Case cases[] = {
        {0, 0, 0, 0},          {99.9, 0, 0, 0},   {100, 0, 1, 0},
        {-0.1, -100, -1, -1},  {-100.1, 250, -2, 2},
        {1e300, -1e300, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()},
        {std::nan(""), 5, std::numeric_limits<int32_t>::min(), 0},
    };
    for (const Case& c : cases)
    {
        // No row expects 7, so an output that getCellXZ leaves unwritten fails the check.
        int32_t cx = 7, cz = 7;
        cells.getCellXZ(c.x, c.z, cx, cz);
        EXPECT_EQ(cx, c.cx) << c.x;
        EXPECT_EQ(cz, c.cz) << c.z;
    }
    EXPECT_EQ(CCells(0).getCellSize(), CCells::kDefaultCellSize);
}

TEST(StaticsCells, ObjectsKeepTheirOrderWithinACell)
{
    CDBStatics db(100);
    MDamageableStatic a(OT_BLOCK), b(OT_BLOCK), c(OT_BLOCK);
    const double pa[3] = {10, 0, 10}, pb[3] = {250, 5, 10}, pc[3] = {20, 0, 90};
    a.setPosition(pa);
    b.setPosition(pb);
    c.setPosition(pc);
    db.addObject(&a);
    db.addObject(&b);
    db.addObject(&c);
    // A null is ignored: the count stays at 3.
    db.addObject(nullptr);
    EXPECT_EQ(db.getObjectCount(), 3u);
    const std::vector<MissionObject*>* home = db.getCell(0, 0);
    ASSERT_NE(home, nullptr);
    // b was added between a and c but lies in cell 2 (250 / 100), so a and c remain in their
    // order.
    EXPECT_EQ(*home, std::vector<MissionObject*>({&a, &c}));
    ASSERT_NE(db.getCell(2, 0), nullptr);
    EXPECT_EQ(db.getCell(2, 0)->front(), &b);
    // A cell without objects is null, not an empty list, so callers must test the pointer.
    EXPECT_EQ(db.getCell(1, 0), nullptr);
    db.clear();
    EXPECT_EQ(db.getCell(0, 0), nullptr);
    EXPECT_EQ(db.getObjectCount(), 0u);
}
