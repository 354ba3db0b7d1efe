#pragma once
// The records of the simulation thread's collision passes: a hit of a
// segment test, a share of a pass run on the workers and the shares of the
// pass that runs, a body as the bullet pass reads it, the kept hit of a
// projectile, and the batch factory's handlers the bullet and explosion
// passes read.
#include "objects/BodyContact.h"
#include "objects/QuickVector.h"

#include <cstdint>
#include <vector>

namespace SimulationSystem
{
class CBallistics;
class CBatchBallistics;
class CBatchExplosionHandler;
class CBatchFactory;
class CSimulationThread;

// The batch factory's handlers of bullets and of explosions, in table
// order, as found when the factory's table last changed (its count of
// changes then): the two collision passes read them every tick.
struct SKeptBatchHandlers
{
    const CBatchFactory* factory = nullptr;
    uint32_t changes = 0;
    std::vector<CBatchBallistics*> bullets;
    std::vector<CBatchExplosionHandler*> explosions;
};

// A hit of a segment test and its distance from the segment's start.
struct SSegmentHit
{
    SContactPoint hit;
    float distance;
};
using TSegmentHits = CQuickVector<SSegmentHit>;

// A step of the cell pass as the workers find it: a body's turn begins
// (other null), a pair of it with another body, or its test against the
// static arrays and wires (body null, other the body).
struct SCellPair
{
    CPhysicsBody* body;
    CPhysicsBody* other;
};

// One share of a pass over many items that reach nothing but themselves:
// the items [first, end) and what the share keeps for the caller (the
// bullet pass: the bullets the second part tests against the bodies
// around them; the cell pass: the pairs of its cells).
struct SPassShare
{
    CSimulationThread* thread = nullptr;
    void (CSimulationThread::*run)(SPassShare& share) = nullptr;
    int32_t first = 0;
    int32_t end = 0;
    std::vector<int32_t> near;
    // The cell pass: the bodies met (null: not live) and the pairs found.
    std::vector<CPhysicsBody*> bodies;
    std::vector<SCellPair> pairs;
};

// The shares of the pass that runs, their storage kept from pass to pass:
// the shares in order, the workers' taker (one item for each worker), the
// counters by which the threads take and finish them, and the part a share
// of runItemShares is given.
struct SPassShares
{
    std::vector<std::unique_ptr<SPassShare>> shares;
    std::vector<SPassShare*> items;
    std::vector<SPassShare*> poolItems;
    SPassShare taker;
    std::atomic<int32_t> next{0};
    std::atomic<int32_t> done{0};
    std::atomic<int32_t> count{0};
    const std::function<void(int32_t, int32_t)>* itemPart = nullptr;
};

// A body a bullet may hit, as the bullet pass's first part reads it: its
// velocity and the capsule of its bounds, taken once for the pass.
struct SBulletTarget
{
    int32_t gid;
    bool eligible; // of the bullet's class mask, enabled, placed, with a collision image
    float velocity[3];
    double centre[3];
    double radius;
};

// The projectile pass: the kept hit of a body on a projectile's path.
struct SProjectileHit
{
    CBallistics* projectile;
    SSegmentHit hit;
};
} // namespace SimulationSystem
