#pragma once
// The simulation thread's spatial grid: a uniform grid over the world's x and
// z coordinates in which every filed physics body is listed by its object id
// under the cell that holds its position. Bodies beyond the grid are listed
// in the outside list, which every negative cell index addresses.
#include "simulation/SpaceCells.h"

#include "objects/PhysicsBody.h"
#include "objects/QuickVector.h"

#include <cmath>
#include <cstdint>

namespace SimulationSystem
{
// The grid's record in every physics body (zero from the body's constructor).
// Insertion files a body in one cell, so only cells[0] is used; a negative
// cell is the outside list. bounds: min x, min z, max x, max z of the cell
// the body was last filed in.
struct SGridEntry
{
    int32_t cells[4];
    uint8_t count; // cells in use; 0: not filed
    uint8_t pad[3];
    float bounds[4];
};
static_assert(sizeof(SGridEntry) == CPhysicsBody::kGridEntrySize, "the grid entry fills the body's record");

class CGridDB : public CCells<int32_t, uint8_t>
{
public:
    // The thread's grid: cells of 500 m from (500, 500) to (600000, 600000)
    // with room for 8000 items to start with.
    static constexpr double kCellSize = 500.0;
    static constexpr int32_t kItemCapacity = 8000;
    static constexpr float kLowCorner[2] = {500.0f, 500.0f};
    static constexpr float kHighCorner[2] = {600000.0f, 600000.0f};

    CGridDB() = default;
    ~CGridDB() override = default;

    // Also resets the geometry; the outside list stays.
    void close() override;
    const int32_t* getItem(int32_t cell, int32_t index) override;
    int16_t getItemCount(int32_t cell) override;

    // The item source a grid may fill itself from at creation; this grid
    // has none.
    virtual void beginEnumeration() {}
    virtual const int32_t* getNextItem(double& x, double& z)
    {
        (void)x;
        (void)z;
        return nullptr;
    }
    virtual float getItemRadius() { return 0.0f; }
    virtual bool moveNext() { return false; }

    // Sizes the grid by the corners (each x, z; null: taken from the
    // items) and the items of the source; false with nothing to size it by.
    virtual bool createGrid(double cellSize, int32_t itemCapacity, const float* lowCorner, const float* highCorner);
    // ix × cells along z + iz, or -1 outside the grid. Defined here, as
    // every bullet of a step asks them of the thread's grid.
    virtual int32_t getCellIndex(int32_t ix, int32_t iz) const
    {
        if (ix < 0 || iz < 0 || ix >= m_iCellsX || iz >= m_iCellsZ)
            return -1;
        return ix * m_iCellsZ + iz;
    }
    virtual int32_t getCellIndexAt(double x, double z) const
    {
        int32_t ix, iz;
        getCellCoordinates(x, z, ix, iz);
        return getCellIndex(ix, iz);
    }
    // Cell coordinates of a world point (may lie outside the grid).
    void getCellCoordinates(double x, double z, int32_t& ix, int32_t& iz) const
    {
        const double inverse = 1.0 / m_dCellSize;
        ix = floorToInt((x - m_dOriginX) * inverse);
        iz = floorToInt((z - m_dOriginZ) * inverse);
    }
    // The cell coordinates of a cell index of the grid.
    void getCellOfIndex(int32_t cell, int32_t& ix, int32_t& iz) const
    {
        ix = cell / m_iCellsZ;
        iz = cell % m_iCellsZ;
    }

    // The items of a cell (of the outside list for a negative one) and
    // their number; the caller holds getMX() while it reads them and does
    // not change the grid meanwhile.
    int32_t peekCell(int32_t cell, const int32_t*& items)
    {
        if (cell < 0)
        {
            items = m_Outside.data();
            return m_Outside.size();
        }
        const int32_t count = cell < m_iCellCount ? m_pData[cell] : 0;
        items = count ? chunkItems(cell) : nullptr;
        return count;
    }

    // Files the body under the cell of its position (a full cell refuses
    // it silently: it is found again once it is filed anew).
    void insertEntry(CPhysicsBody* body, SGridEntry& entry);
    // The same for an object id at a world point.
    void insertAt(int32_t objectId, double x, double z, SGridEntry& entry);
    // Takes the id out of every cell the entry names.
    void removeEntry(int32_t objectId, SGridEntry& entry);

    static SGridEntry& entryOf(CPhysicsBody* body) { return *static_cast<SGridEntry*>(body->getGridEntry()); }
    const CQuickVector<int32_t>& getOutsideList() const { return m_Outside; }

private:
    // floor(v) as a 32-bit integer; values beyond the range (and NaN) give
    // the lowest, which lies outside every grid.
    static int32_t floorToInt(double v)
    {
        const double f = std::floor(v);
        if (!(f >= -2147483648.0 && f <= 2147483647.0))
            return INT32_MIN;
        return static_cast<int32_t>(f);
    }

    CQuickVector<int32_t> m_Outside;
};
} // namespace SimulationSystem
