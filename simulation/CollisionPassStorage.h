#pragma once
// What the collision passes keep from step to step, so that a tick reuses
// the storage of the one before: the cell pass's link pairs, visited cells,
// grid upkeep, roots' cells, cells to visit and the shares of their pairs;
// the explosion pass's candidates; the bullet pass's handlers with the
// number of their first bullet, its class mask, the viewer's cell and the
// bodies as its first part reads them; the projectile pass's kept hits.
#include "simulation/CollisionPassRecords.h"

#include "objects/QuickVector.h"

#include <cstdint>
#include <map>
#include <vector>

namespace SimulationSystem
{
class CBatchBallistics;
class CLink;
class CPhysicsBody;

struct SCollisionStorage
{
    std::map<uint64_t, CQuickVector<CLink*, 4>> linkPairs; // by pair key
    std::vector<int32_t> visitedCells;
    std::vector<uint8_t> gridMoves;  // the grid's upkeep, by registration index
    std::vector<int32_t> rootCells;  // by root, its first cell (the lowest int: none)
    std::vector<int32_t> cellOrder;  // the cells to visit, in order
    std::vector<const SPassShare*> cellShares; // the shares of their pairs
    CQuickVector<CPhysicsBody*> explosionCandidates;
    std::vector<CBatchBallistics*> bulletHandlers;
    std::vector<int32_t> bulletStarts;
    SKeptBatchHandlers keptHandlers;
    uint32_t bulletMask = 0xFFFFFFFFu;
    int32_t bulletViewerCell = -1;
    std::vector<SBulletTarget> bulletTargets; // by GID
    // The projectile pass: the kept hit of each body, per projectile.
    std::vector<SProjectileHit> projectileHits;
    TSegmentHits projectileSegmentHits;
};
} // namespace SimulationSystem
