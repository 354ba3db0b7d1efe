/*
 * Sizes the grid in a first pass over the item source and lists the items in a second, then files
 * and removes single ids through an SGridEntry the caller keeps. The entry remembers the cell an
 * id went to, and removeEntry goes by that cell, not by the body's present position. A moved body
 * must therefore be removed with its old entry before it is inserted again, as insertAt overwrites
 * the entry.
 */
#include "simulation/GridDB.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
void CGridDB::close()
{
    CSpaceCellsDB::close();
    // createGrid without a low corner starts its minimum from the origin as it stands, so the old
    // one must not linger; with zero cells along x and z, getCellIndex answers -1 for every point.
    m_dOriginX = kNoOrigin;
    m_dOriginZ = kNoOrigin;
    m_iCellsX = 0;
    m_iCellsZ = 0;
}

const int32_t* CGridDB::getItem(int32_t cell, int32_t index)
{
    if (cell < 0)
        return index >= 0 && index < m_Outside.size() ? &m_Outside[index] : nullptr;
    return CSpaceCellsDB::getItem(cell, index);
}

int16_t CGridDB::getItemCount(int32_t cell)
{
    // The count is capped to fit 16 bits: 40000 outside ids are reported as 32767, though getItem
    // still reaches the rest by index.
    if (cell < 0)
        return static_cast<int16_t>(std::min(m_Outside.size(), 32767));
    return CSpaceCellsDB::getItemCount(cell);
}

bool CGridDB::createGrid(double cellSize, int32_t itemCapacity, const float* lowCorner, const float* highCorner)
{
    if (!(cellSize > 0))
        return false;
    m_dCellSize = cellSize;
    if (lowCorner)
    {
        m_dOriginX = lowCorner[0];
        m_dOriginZ = lowCorner[1];
    }
    double highX = highCorner ? highCorner[0] : -m_dOriginX;
    double highZ = highCorner ? highCorner[1] : -m_dOriginZ;

    int64_t items = 0;
    beginEnumeration();
    double x = 0;
    double z = 0;
    while (getNextItem(x, z))
    {
        const double r = getItemRadius();
        m_dOriginX = std::min(m_dOriginX, x - r);
        m_dOriginZ = std::min(m_dOriginZ, z - r);
        highX = std::max(highX, x + r);
        highZ = std::max(highZ, z + r);
        ++items;
        if (!moveNext())
            break;
    }
    const int64_t provide = std::max<int64_t>(items, itemCapacity);
    if (provide <= 0 && (!lowCorner || !highCorner))
        return false;

    // One cell of margin goes below the low corner. With corners 500 and 600000 and cells of 500
    // the origin becomes 0 and each axis gets 600000 / 500 + 1 = 1201 cells, so a point at 600000
    // falls in the last one, 1200.
    m_dOriginX -= cellSize;
    m_dOriginZ -= cellSize;
    const double alongZ = (highZ - m_dOriginZ) / cellSize + 1;
    const double alongX = (highX - m_dOriginX) / cellSize + 1;
    // Written as a negated test so that NaN fails too; the bound on the product keeps the 32-bit
    // multiplication below from overflowing.
    if (!(alongX >= 1 && alongZ >= 1 && alongX * alongZ < 2147483647.0))
        return false;
    m_iCellsZ = static_cast<int32_t>(alongZ);
    m_iCellsX = static_cast<int32_t>(alongX);
    if (!create(m_iCellsX * m_iCellsZ, static_cast<int32_t>(std::min<int64_t>(provide, INT32_MAX / 8))))
    {
        m_iCellsX = m_iCellsZ = 0;
        return false;
    }

    if (items > 0)
    {
        beginEnumeration();
        while (const int32_t* item = getNextItem(x, z))
        {
            const double r = getItemRadius();
            // An item with a radius is listed in every cell its square touches: with origin 0 and
            // cells of 500, x = 950 and r = 100 span 850 to 1050, hence cells 1 and 2. Parts
            // beyond the grid are cut off and do not go to m_Outside.
            if (r > 0)
            {
                int32_t x0, z0, x1, z1;
                getCellCoordinates(x - r, z - r, x0, z0);
                getCellCoordinates(x + r, z + r, x1, z1);
                for (int32_t ix = std::max(x0, 0); ix <= std::min(x1, m_iCellsX - 1); ++ix)
                    for (int32_t iz = std::max(z0, 0); iz <= std::min(z1, m_iCellsZ - 1); ++iz)
                        addItem(getCellIndex(ix, iz), item);
            }
            else if (const int32_t cell = getCellIndexAt(x, z); cell >= 0)
            {
                addItem(cell, item);
            }
            if (!moveNext())
                break;
        }
    }
    return true;
}

void CGridDB::insertEntry(CPhysicsBody* body, SGridEntry& entry)
{
    const double* position = body->getPosition();
    insertAt(body->getGID(), position[0], position[2], entry);
}

void CGridDB::insertAt(int32_t id, double x, double z, SGridEntry& entry)
{
    int32_t ix, iz;
    getCellCoordinates(x, z, ix, iz);
    entry.count = 1;
    entry.cells[0] = getCellIndex(ix, iz);
    // The bounds are set for a point outside the grid as well. Adding 1 as a double avoids integer
    // overflow at the largest coordinate.
    entry.bounds[0] = static_cast<float>(double(ix) * m_dCellSize + m_dOriginX);
    entry.bounds[1] = static_cast<float>(double(iz) * m_dCellSize + m_dOriginZ);
    entry.bounds[2] = static_cast<float>((double(ix) + 1) * m_dCellSize + m_dOriginX);
    entry.bounds[3] = static_cast<float>((double(iz) + 1) * m_dCellSize + m_dOriginZ);
    bool outside = false;
    for (int i = 0; i < entry.count; ++i)
    {
        if (entry.cells[i] >= 0)
            addItem(entry.cells[i], &id);
        else if (!outside)
        {
            m_Outside.pushBack(id);
            outside = true;
        }
    }
}

void CGridDB::removeEntry(int32_t objectId, SGridEntry& entry)
{
    // Mirrors insertAt, which puts an id in the outside list once however many negative cells the
    // entry has, so one erase is enough.
    bool outside = false;
    for (int i = 0; i < entry.count && i < 4; ++i)
    {
        const int32_t cell = entry.cells[i];
        if (cell >= 0)
        {
            for (int32_t k = getItemCount(cell) - 1; k >= 0; --k)
            {
                const int32_t* item = getItem(cell, k);
                if (!item)
                    break;
                if (*item == objectId)
                {
                    removeItem(cell, k);
                    break;
                }
            }
        }
        else if (!outside)
        {
            outside = true;
            for (int k = 0; k < m_Outside.size(); ++k)
                if (m_Outside[k] == objectId)
                {
                    m_Outside.erase(k);
                    break;
                }
        }
    }
    // Marks the entry as not filed, so a second removal does nothing.
    entry.count = 0;
}
} // namespace SimulationSystem
