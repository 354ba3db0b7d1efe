/*
 * Files mission objects by the x and z of their position, elements 0 and 2; element 1 plays no
 * part. Adding and removing each compute the cell from the position at that moment, and the count
 * changes with the lists. The objects are only pointed to, so removing or clearing deletes none of
 * them.
 */
#include "platform/core/LimitedInt.h"
#include "platform/mission/StaticsCells.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/mission/MissionObject.h"

namespace MissionManagerSpace
{
namespace
{
// Rounding down rather than toward zero keeps the cells equally wide across the origin: with size
// 500, x = 499 gives cell 0 and x = -1 gives cell -1, where truncation would put both in cell 0.
int32_t cellOf(double v, double size)
{
    // Far-off or invalid positions land in the outermost cells rather than overflow.
    return core::limitedInt<int32_t>(std::floor(v / size), std::numeric_limits<int32_t>::min());
}
} // namespace

CCells::CCells(double cellSize) : m_fCellSize(cellSize > 0 ? cellSize : kDefaultCellSize) {}

void CCells::getCellXZ(double x, double z, int32_t& cellX, int32_t& cellZ) const
{
    cellX = cellOf(x, m_fCellSize);
    cellZ = cellOf(z, m_fCellSize);
}

void CDBStatics::addObject(MissionObject* object)
{
    if (!object)
        return;
    int32_t cx, cz;
    const double* p = object->getPosition();
    getCellXZ(p[0], p[2], cx, cz);
    m_Cells[{cx, cz}].push_back(object);
    ++m_uCount;
}

bool CDBStatics::removeObject(const MissionObject* object)
{
    if (!object)
        return false;
    int32_t cx, cz;
    const double* p = object->getPosition();
    getCellXZ(p[0], p[2], cx, cz);
    // Its own cell first; one moved since it was filed is looked for in all.
    auto take = [&](std::map<std::pair<int32_t, int32_t>, std::vector<MissionObject*>>::iterator cell) {
        std::vector<MissionObject*>& list = cell->second;
        const auto at = std::find(list.begin(), list.end(), object);
        if (at == list.end())
            return false;
        list.erase(at);
        // Dropping an emptied cell keeps getCell answering null for it. The iterator is invalid
        // afterwards, so the search below must return right after a hit.
        if (list.empty())
            m_Cells.erase(cell);
        --m_uCount;
        return true;
    };
    if (const auto cell = m_Cells.find({cx, cz}); cell != m_Cells.end() && take(cell))
        return true;
    for (auto cell = m_Cells.begin(); cell != m_Cells.end(); ++cell)
        if (take(cell))
            return true;
    return false;
}

const std::vector<MissionObject*>* CDBStatics::getCell(int32_t cellX, int32_t cellZ) const
{
    auto found = m_Cells.find({cellX, cellZ});
    return found == m_Cells.end() ? nullptr : &found->second;
}

void CDBStatics::clear()
{
    m_Cells.clear();
    m_uCount = 0;
}
} // namespace MissionManagerSpace
