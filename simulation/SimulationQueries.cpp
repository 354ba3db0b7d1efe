// The spatial grid's queries of the simulation thread: the objects around a
// point or a cell, and the body a segment hits first.
#include "simulation/SimulationThread.h"

#include "objects/BodyContact.h"
#include "objects/PhysicsBody.h"
#include "objects/TypeCodes.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

namespace SimulationSystem
{
namespace
{
// Hits one body's segment test may give.
constexpr int32_t kSegmentHitCapacity = 192;
// A segment is searched over at most this many cells of its span along each
// axis (plus one cell of margin on each side).
constexpr int32_t kSegmentSpanCells = 10;
// A hit must be strictly nearer than this to count in findObjectOnSegment; one at or beyond it
// leaves the search without a result.
constexpr float kNoHitDistance = 9999999.0f;
// Search-class bits of the filed bodies.
constexpr uint32_t kFiledClasses = 16 | 32;
} // namespace

// Only x and z choose the cell, so bodies at every height in the column are found. The list is
// replaced, not added to.
void CSimulationThread::queryGridCellAt(double x, double z, CQuickVector<CPhysicsBody*>& out, uint32_t mask)
{
    int32_t ix, iz;
    m_Grid.getCellCoordinates(x, z, ix, iz);
    collectObjectsAroundCell(ix, iz, out, mask);
}

void CSimulationThread::collectObjectsAroundCell(int32_t ix, int32_t iz, CQuickVector<CPhysicsBody*>& out,
                                                 uint32_t mask)
{
    // Cleared before the mask is looked at, so a caller that reuses its list gets an empty one for
    // mask 0, not the bodies of its last query.
    out.clear();
    if (mask == 0)
        return; // no class asked for
    bool outsideVisited = false;
    // Held until return: both the reading of the cells and the lookup of their bodies happen under
    // it.
    const auto lock = lockGridForReading();
    int32_t cells[9];
    const int32_t count = cellsAround(ix, iz, cells);
    for (int32_t k = 0; k < count; ++k)
        appendCellBodies(cells[k], outsideVisited, out, mask);
}

// Fills in the 3 × 3 block and returns how many entries it wrote. Cells off the grid share one
// list, so they give a single negative entry between them: around corner cell (0, 0) of a larger
// grid, five of the nine lie outside, and the result is 4 cells plus one entry, 5 in all.
int32_t CSimulationThread::cellsAround(int32_t ix, int32_t iz, int32_t cells[9]) const
{
    int32_t count = 0;
    bool outside = false;
    // Counted in 64 bits, since the neighbour of a cell at the limit of int32_t would overflow.
    for (int64_t z = int64_t(iz) - 1; z <= int64_t(iz) + 1; ++z)
        for (int64_t x = int64_t(ix) - 1; x <= int64_t(ix) + 1; ++x)
        {
            const int32_t cell = cellIndexAt(x, z);
            // The exchange runs for a negative index alone and returns the old value, so the first
            // outside cell is kept and later ones are skipped.
            if (cell < 0 && std::exchange(outside, true))
                continue;
            cells[count++] = cell;
        }
    return count;
}

int32_t CSimulationThread::cellIndexAt(int64_t x, int64_t z) const
{
    // A coordinate that int32_t can't hold counts as outside; a bare cast could wrap it onto a
    // real cell.
    const bool inRange = x >= INT32_MIN && x <= INT32_MAX && z >= INT32_MIN && z <= INT32_MAX;
    return inRange ? m_Grid.getCellIndex(static_cast<int32_t>(x), static_cast<int32_t>(z)) : -1;
}

// The caller holds the grid's read lock and passes the same outsideVisited, false at first, for
// every cell of one query. Without it, bodies in the outside list would be visited once per
// outside cell.
template <class Visit> void CSimulationThread::visitCellBodies(int32_t cell, bool& outsideVisited, Visit&& visit)
{
    if (cell < 0)
    {
        if (outsideVisited)
            return;
        outsideVisited = true;
    }
    const int32_t* items = nullptr;
    const int32_t count = m_Grid.peekCell(cell, items);
    // The grid files ids, not pointers; an id that no longer resolves to a body is passed over.
    for (int32_t k = 0; k < count; ++k)
        if (CPhysicsBody* body = findBody(items[k]))
            visit(body);
}

// Mask 0 takes every body here, which collectBodiesInArea relies on, while
// collectObjectsAroundCell returns early on 0 because there it means none.
void CSimulationThread::appendCellBodies(int32_t cell, bool& outsideVisited, CQuickVector<CPhysicsBody*>& out,
                                         uint32_t mask)
{
    visitCellBodies(cell, outsideVisited, [&](CPhysicsBody* body) {
        if (mask == 0 || (body->getSearchClass() & mask))
            out.pushBack(body);
    });
}

// The choice is by cell: bodies aren't tested against the rectangle, so some may lie outside it.
// False means the grid has no cell size, and the list is then left untouched; an empty area still
// returns true.
bool CSimulationThread::collectBodiesInArea(double minX, double minZ, double maxX, double maxZ,
                                            CQuickVector<CPhysicsBody*>& out)
{
    if (m_Grid.getCellSize() <= 0)
        return false;
    out.clear();
    int32_t x0, z0, x1, z1;
    m_Grid.getCellCoordinates(minX, minZ, x0, z0);
    m_Grid.getCellCoordinates(maxX, maxZ, x1, z1);
    // Columns and rows beyond the grid all read the outside list: one of
    // each side is enough.
    const auto clampX = [&](int32_t i) { return std::clamp(i, -1, m_Grid.getCellsX()); };
    const auto clampZ = [&](int32_t i) { return std::clamp(i, -1, m_Grid.getCellsZ()); };
    // With 8 columns, a span from -500 to 3 becomes -1 to 3, so 5 columns are walked, not 504.
    x0 = clampX(x0), x1 = clampX(x1), z0 = clampZ(z0), z1 = clampZ(z1);
    bool outsideVisited = false;
    const auto lock = lockGridForReading();
    for (int32_t z = z0; z <= z1; ++z)
        for (int32_t x = x0; x <= x1; ++x)
            appendCellBodies(m_Grid.getCellIndex(x, z), outsideVisited, out, 0);
    return true;
}

// Adds to the list without clearing it, so hits of several bodies can be gathered; a caller that
// wants one body's hits clears it first.
void CSimulationThread::intersectBodyWithSegment(const double from[3], const double to[3], CPhysicsBody* body,
                                                 TSegmentHits& hits)
{
    SContactPoint found[kSegmentHitCapacity];
    // The count is capped too, so the loop never reads past the array whatever the test returns.
    const int32_t count = std::min<int32_t>(body->intersectSegment(from, to, found, kSegmentHitCapacity, 0, 0),
                                            kSegmentHitCapacity);
    for (int32_t i = 0; i < count; ++i)
    {
        const double dx = found[i].m_Point[0] - from[0];
        const double dy = found[i].m_Point[1] - from[1];
        const double dz = found[i].m_Point[2] - from[2];
        SSegmentHit hit;
        hit.hit = found[i];
        // Callers use the hit body without knowing which one was tested, so an unnamed hit gets
        // the tested body. A body already named is kept.
        if (!hit.hit.m_pHitBody)
            hit.hit.m_pHitBody = body;
        hit.distance = static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
        hits.pushBack(hit);
    }
}

CPhysicsBody* CSimulationThread::findFirstObjectOfType(int32_t type)
{
    for (CPhysicsBody* body : getObjectList())
        if (body && body->getType() == type && !body->isMarkedForRemoval())
            return body;
    return nullptr;
}

CPhysicsBody* CSimulationThread::findPlayerPerson()
{
    return findCameraTarget(-1, GOT_BOT, -1, -1, false, nullptr);
}

CPhysicsBody* CSimulationThread::findBodyOnSegment(const double from[3], const double to[3], double* hitPoint,
                                                   uint32_t mask, int32_t excludedId)
{
    return findObjectOnSegment(from, to, hitPoint, nullptr, mask, excludedId);
}

// Returns the body of the nearest hit, or null with hitPoint and hitNormal unwritten. Either
// pointer may be null.
CPhysicsBody* CSimulationThread::findObjectOnSegment(const double from[3], const double to[3], double* hitPoint,
                                                     float* hitNormal, uint32_t mask, int32_t excludedId)
{
    TSegmentHits hits;
    // A mask with neither filed class skips the grid, and just the static arrays are tested.
    if (mask & kFiledClasses)
    {
        int32_t x0, z0, x1, z1;
        m_Grid.getCellCoordinates(from[0], from[2], x0, z0);
        m_Grid.getCellCoordinates(to[0], to[2], x1, z1);
        const int64_t xlo = std::min(x0, x1);
        const int64_t zlo = std::min(z0, z1);
        // From cell 5 to cell 40 the range is cut to 5 to 15, walked as 4 to 16 with the margin.
        // The 64-bit sums can't overflow near the int32_t limits.
        const int64_t xhi = std::min<int64_t>(std::max(x0, x1), xlo + kSegmentSpanCells);
        const int64_t zhi = std::min<int64_t>(std::max(z0, z1), zlo + kSegmentSpanCells);
        // The candidates first: the segment tests may refile nothing, but
        // the grid is read under its mutex only while it is listed.
        CQuickVector<CPhysicsBody*> candidates;
        {
            bool outsideVisited = false;
            const auto lock = lockGridForReading();
            for (int64_t z = zlo - 1; z <= zhi + 1; ++z)
                for (int64_t x = xlo - 1; x <= xhi + 1; ++x)
                    visitCellBodies(cellIndexAt(x, z), outsideVisited, [&](CPhysicsBody* body) {
                        if (body->getGID() != excludedId && body->isEnabled() && body->isPositionValid() &&
                            (body->getSearchClass() & mask))
                            candidates.pushBack(body);
                    });
        }
        for (CPhysicsBody* body : candidates)
            intersectBodyWithSegment(from, to, body, hits);
    }
    // The static arrays are never filed: each is tested whatever its id.
    for (CPhysicsBody* array : m_vStaticArrays)
        if (array->getSearchClass() & mask)
            intersectBodyWithSegment(from, to, array, hits);

    const SSegmentHit* best = nullptr;
    float nearest = kNoHitDistance;
    // The strict comparison keeps the earlier of two equal hits, so a filed body wins over a
    // static array. The pointer into the list stays valid because nothing is added after this.
    for (const SSegmentHit& hit : hits)
        if (hit.distance < nearest)
        {
            nearest = hit.distance;
            best = &hit;
        }
    if (!best)
        return nullptr;
    if (hitPoint)
        std::copy(best->hit.m_Point, best->hit.m_Point + 3, hitPoint);
    if (hitNormal)
        std::copy(best->hit.m_Normal, best->hit.m_Normal + 3, hitNormal);
    return best->hit.m_pHitBody;
}
} // namespace SimulationSystem
