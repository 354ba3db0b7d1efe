// The projectile pass of the collision step: every free ballistic body of
// this peer is swept along its path since the last step against the bodies
// of the 3 × 3 cells around it and the static arrays. The nearest hit on a
// body with a damage component is sent to the body's owner; the projectile
// then glances off, or stops at the hit and, unless inert, explodes by the
// body's material there.
#include "simulation/SimulationThread.h"

#include "ballistics/Ballistics.h"
#include "ballistics/ProjectileParameters.h"
#include "collision/Convex.h"
#include "collision/ConvexInstance.h"
#include "objects/BodyContact.h"
#include "objects/Damage.h"
#include "objects/PhysicsBody.h"
#include "objects/TypeCodes.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
// A hit this far or farther from the path's start counts as none.
constexpr float kNoProjectileHit = 1e8f;
// An inert or failed projectile lies this long at its hit (s).
constexpr float kStoppedLife = 1.0f;
// After a glance the projectile starts this share of a step off the surface.
constexpr float kGlanceOffset = 0.2f;

bool isInstantPart(const SContactPoint& hit)
{
    const Collision::CConvex* convex = hit.m_pHitPart ? hit.m_pHitPart->getConvex() : nullptr;
    return convex && !convex->getName().empty() && convex->getName()[0] == '~';
}

// Bodies a projectile is not swept against: itself, the body it belongs to
// or was launched from, and the other stores of its owner.
bool isOwnSide(const CBallistics& projectile, const CPhysicsBody* body)
{
    const int32_t owner = projectile.getAttr().m_BelongsToID;
    if (body == &projectile || body->getGID() == owner || body->getGID() == projectile.getIgnoreCollisionId())
        return true;
    return owner != -1 && body->getAttr().m_BelongsToID == owner;
}
} // namespace

void CSimulationThread::collectProjectileHits(CBallistics& projectile, CPhysicsBody* body, TSegmentHits& hits,
                                              int32_t flag)
{
    (void)flag; // static arrays are swept like any body
    m_Collision.projectileSegmentHits.clear();
    intersectBodyWithSegment(projectile.getLastPosition(), projectile.getPosition(), body, m_Collision.projectileSegmentHits);
    const float* v = projectile.getVelocity();
    const SSegmentHit* nearest = nullptr;
    for (SSegmentHit& found : m_Collision.projectileSegmentHits)
    {
        std::copy(v, v + 3, found.hit.m_OwnVelocity);
        if (isInstantPart(found.hit))
        {
            // A part that takes every projectile passing it (a fuse wire, a
            // balloon's envelope): the hit goes to the owner now.
            if (!projectile.isInert())
                transferBulletHits(projectile.getHashCode(), static_cast<uint32_t>(projectile.getGID()) >> 10,
                                   &found.hit, 1, projectile.getAttr().m_BelongsToID, true);
            continue;
        }
        if (found.distance < kNoProjectileHit && (!nearest || found.distance < nearest->distance))
            nearest = &found;
    }
    if (nearest)
        hits.pushBack(*nearest);
}

void CSimulationThread::collideProjectiles(float dt)
{
    m_Collision.projectileHits.clear();
    // The hits' list is zeroed as it is made: made only for a projectile.
    if (m_vProjectiles.empty())
        return;
    TSegmentHits hits;
    for (CGameObject* object : m_vProjectiles)
    {
        auto* projectile = dynamic_cast<CBallistics*>(object);
        // A stopped projectile lies where it hit and is done with.
        if (!projectile || projectile->isNetReplica() || projectile->getParent() || !projectile->getFlightModel() ||
            projectile->isStopped())
            continue;
        hits.clear();
        const double* at = projectile->getPosition();
        queryGridCellAt(at[0], at[2], m_Collision.explosionCandidates, 0xFFFFFFFFu);
        for (CPhysicsBody* body : m_Collision.explosionCandidates)
            if (!isOwnSide(*projectile, body) && body->isEnabled() && body->isPositionValid())
                collectProjectileHits(*projectile, body, hits, 0);
        for (CPhysicsBody* array : m_vStaticArrays)
            collectProjectileHits(*projectile, array, hits, 1);
        for (const SSegmentHit& hit : hits)
            m_Collision.projectileHits.push_back({projectile, hit});
    }

    for (size_t first = 0; first < m_Collision.projectileHits.size();)
    {
        CBallistics* projectile = m_Collision.projectileHits[first].projectile;
        size_t end = first;
        const SSegmentHit* best = nullptr;
        for (; end < m_Collision.projectileHits.size() && m_Collision.projectileHits[end].projectile == projectile; ++end)
        {
            const SSegmentHit& candidate = m_Collision.projectileHits[end].hit;
            if (damageOf(candidate.hit.m_pHitBody) && (!best || candidate.distance < best->distance))
                best = &candidate;
        }
        first = end;
        if (!best)
            continue; // hits only on bodies without damage: nothing for this projectile
        const SContactPoint hit = best->hit;
        CPhysicsBody* body = hit.m_pHitBody;
        CDamage* damage = damageOf(body);
        const SHitRecord record = hitRecordOf(hit);
        const int32_t kind = damage->getMaterialType(&record.m_Part, hit.m_Point);
        if (projectile->isInert())
        {
            projectile->stop(hit.m_Point, kStoppedLife);
            continue;
        }
        transferBulletHits(projectile->getHashCode(), static_cast<uint32_t>(projectile->getGID()) >> 10, &hit, 1,
                           projectile->getAttr().m_BelongsToID, true);

        // The velocity after the impact, relative to the surface.
        const float* v = projectile->getVelocity();
        const TVec3f surface = body->getVelocityAt(hit.m_Point);
        const float relative[3] = {v[0] - surface[0], v[1] - surface[1], v[2] - surface[2]};
        float after[3] = {0, 0, 0};
        float direction[3] = {1, 0, 0};
        Kestrin::BulletParameters* params = projectile->getParameters();
        if (params)
            computeRicochet(*params, relative, hit.m_Normal, after, direction);
        double placed[3];
        for (int i = 0; i < 3; ++i)
            placed[i] = hit.m_Point[i] + after[i] * dt * kGlanceOffset;
        bool burst = false;
        if (after[0] != 0 || after[1] != 0 || after[2] != 0)
        {
            // It glances off and flies on with the surface's motion.
            const float world[3] = {after[0] + surface[0], after[1] + surface[1], after[2] + surface[2]};
            projectile->setMotion(placed, world, direction);
        }
        else
        {
            const float still[3] = {0, 0, 0};
            projectile->setMotion(placed, still, nullptr);
            if (params && params->m_iEngineTrigger != 0 && projectile->isFuseArmed())
                params->m_fHitDefaultDelay = params->m_fEngineTriggerCountdown;
            burst = projectile->explode(kind, hit);
            projectile->stop(hit.m_Point, burst ? 0.0f : kStoppedLife);
        }
        if (!burst)
            damage->spawnHitEffect(&record, kind, projectile->getConfigFileName(), relative, true, false,
                                   projectile->isInert());
    }
}
} // namespace SimulationSystem
