// The bullet pass of the collision step: every live batched bullet is
// tested against the bodies of the 3 × 3 cells around it and the static
// arrays along its path of this step. Its hits are walked nearest first:
// the bullet may glance off the first surface; otherwise each surface it
// enters or leaves costs energy by the bullet's power over the path between
// hits and by the armour of the part (a forest answers its own), until the
// energy runs out (the bullet stops at that hit) or the hits end (it flies
// on slower). The hits on bodies with a damage component go to their owners.
#include "simulation/SimulationThread.h"

#include "ballistics/BatchBallistics.h"
#include "ballistics/BatchFactory.h"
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
constexpr int32_t kBulletHitCapacity = 192;
// Search-class bit of the bodies a program that draws nothing leaves out.
constexpr uint32_t kUndrawnClass = 2;
// A part met against its normal is kept in the ring with this bit.
constexpr uint16_t kRingAgainstNormal = 0x8000;
// A bullet passing the viewer's cell faster than this (m/s, squared) whizzes.
constexpr float kWhizSpeedSquared = 22500.0f;
} // namespace

bool CSimulationThread::isBulletIdle(const SBatchBullet& bullet)
{
    return (bullet.m_Header.m_uFlags & BATCH_NETWORK_COPY) || (bullet.m_uBulletFlags & BULLET_STOPPED) ||
           bullet.m_fInjectionLeft <= 0 || bullet.m_fMass <= 0;
}

void CSimulationThread::bulletPathEnd(const SBatchBullet& bullet, const CPhysicsBody& body, double to[3])
{
    const float* v = bullet.m_Velocity;
    const float* own = body.getVelocity();
    const float rel[3] = {v[0] - own[0], v[1] - own[1], v[2] - own[2]};
    const double step = bullet.m_fStepLength;
    const double* from = bullet.m_Header.m_Position;
    for (int i = 0; i < 3; ++i)
        to[i] = from[i] + rel[i] * step;
}

void CSimulationThread::collectBulletHits(const SBatchBullet& bullet, CPhysicsBody* body, TSegmentHits& hits)
{
    const float* v = bullet.m_Velocity;
    if (v[0] == 0 && v[1] == 0 && v[2] == 0)
        return;
    // The path of this step relative to the body.
    double to[3];
    bulletPathEnd(bullet, *body, to);
    const int32_t before = hits.size();
    intersectBodyWithSegment(bullet.m_Header.m_Position, to, body, hits);
    for (int32_t i = before; i < hits.size(); ++i)
        std::copy(v, v + 3, hits[i].hit.m_OwnVelocity); // the impact of the hit
}

SBatchBullet* CSimulationThread::passBullet(int32_t number, CBatchBallistics*& handler) const
{
    const auto after = std::upper_bound(m_Collision.bulletStarts.begin(), m_Collision.bulletStarts.end(), number);
    const size_t k = static_cast<size_t>(after - m_Collision.bulletStarts.begin()) - 1;
    handler = m_Collision.bulletHandlers[k];
    return reinterpret_cast<SBatchBullet*>(handler->getItemAddress(number - m_Collision.bulletStarts[k], CBatchHandler::kLiveBuffer));
}

void CSimulationThread::gatherBulletTargets()
{
    // What the bullet's own test asks of each body of the grid it may
    // hit, once for every bullet of the pass, by GID.
    m_Collision.bulletTargets.clear();
    for (CPhysicsBody* body : m_vBodies)
    {
        SBulletTarget target{};
        target.gid = body->getGID();
        target.eligible = (body->getSearchClass() & m_Collision.bulletMask) && body->isEnabled() && body->isPositionValid() &&
                          body->getCollisionImage();
        if (target.eligible)
        {
            const float* v = body->getVelocity();
            std::copy(v, v + 3, target.velocity);
            const TVec3d centre = body->getBoundsCenterWorld(true);
            std::copy(centre.begin(), centre.end(), target.centre);
            target.radius = body->getRadius(true);
        }
        m_Collision.bulletTargets.push_back(target);
    }
    std::sort(m_Collision.bulletTargets.begin(), m_Collision.bulletTargets.end(),
              [](const SBulletTarget& a, const SBulletTarget& b) { return a.gid < b.gid; });
}

bool CSimulationThread::nearBulletTarget(const SBatchBullet& bullet)
{
    const float* v = bullet.m_Velocity;
    const double* at = bullet.m_Header.m_Position;
    const double step = bullet.m_fStepLength;
    int32_t ix, iz;
    m_Grid.getCellCoordinates(at[0], at[2], ix, iz);
    const auto lock = lockGridForReading();
    int32_t cells[9];
    const int32_t around = cellsAround(ix, iz, cells);
    for (int32_t c = 0; c < around; ++c)
    {
        const int32_t* items = nullptr;
        const int32_t count = m_Grid.peekCell(cells[c], items);
        for (int32_t k = 0; k < count; ++k)
        {
            const int32_t gid = items[k];
            if (gid == bullet.m_iShooterId || gid == -1)
                continue;
            const auto found = std::lower_bound(m_Collision.bulletTargets.begin(), m_Collision.bulletTargets.end(), gid,
                                                [](const SBulletTarget& t, int32_t g) { return t.gid < g; });
            if (found == m_Collision.bulletTargets.end() || found->gid != gid)
            {
                // Not a body of the list: the full test decides.
                if (findBody(gid))
                    return true;
                continue;
            }
            if (!found->eligible)
                continue;
            // The path relative to the body, and the first test of the
            // body's segment test: the capsule around its bounds.
            const float rel[3] = {v[0] - found->velocity[0], v[1] - found->velocity[1], v[2] - found->velocity[2]};
            const double to[3] = {at[0] + rel[0] * step, at[1] + rel[1] * step, at[2] + rel[2] * step};
            if (isPointInCapsule(at, to, found->centre, found->radius))
                return true;
        }
    }
    return false;
}

void CSimulationThread::siftBullets(SPassShare& share)
{
    for (int32_t n = share.first; n < share.end; ++n)
    {
        CBatchBallistics* handler = nullptr;
        const SBatchBullet* bullet = passBullet(n, handler);
        if (!bullet || isBulletIdle(*bullet))
            continue;
        // Carried by a body, it moves with it first.
        bool near = bullet->m_iAttachedId != -1;
        const float* v = bullet->m_Velocity;
        const float speed2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
        const double* at = bullet->m_Header.m_Position;
        // One that whizzes past the viewer.
        near = near || (m_pMission && speed2 > kWhizSpeedSquared && m_Grid.getCellIndexAt(at[0], at[2]) == m_Collision.bulletViewerCell);
        // Without a path it hits nothing.
        near = near || ((v[0] != 0 || v[1] != 0 || v[2] != 0) && nearBulletTarget(*bullet));
        if (near)
            share.near.push_back(n);
    }
}

void CSimulationThread::collideBullets(float dt)
{
    (void)dt;
    if (!m_pBatches)
        return;
    m_Collision.bulletMask = (m_bDedicated || m_bHeadless) ? ~kUndrawnClass : 0xFFFFFFFFu;
    m_Collision.bulletHandlers.clear();
    m_Collision.bulletStarts.clear();
    int32_t total = 0;
    for (CBatchBallistics* handler : keptBatchHandlers().bullets)
    {
        m_Collision.bulletHandlers.push_back(handler);
        m_Collision.bulletStarts.push_back(total);
        total += handler->getItemCount();
    }
    m_Shares.items.clear();
    // No bullet, none fired in the pass: nothing to test, and the hits'
    // list below (zeroed as it is made) is not made.
    if (total == 0)
        return;
    // The bodies stand still and the grid stays as it is for the whole
    // pass, so with workers which bullets come near a body (or whiz past
    // the viewer) is found for all at once on them; those bullets' own
    // tests and their hits follow in order here. The others meet only the
    // static arrays, if any. Without workers every bullet is tested in
    // full.
    const int32_t viewerCell = m_Grid.getCellIndexAt(m_ViewState.position[0], m_ViewState.position[2]);
    const bool sift = m_PassPool.getWorkerCount() > 1;
    if (sift)
    {
        m_Collision.bulletViewerCell = viewerCell;
        gatherBulletTargets();
        runPassShares(total, &CSimulationThread::siftBullets);
    }
    const bool arrays = std::any_of(m_vStaticArrays.begin(), m_vStaticArrays.end(),
                                    [this](CPhysicsBody* array) { return (array->getSearchClass() & m_Collision.bulletMask) != 0; });
    // The near bullets of the shares, in order.
    size_t shareIndex = 0;
    size_t nearIndex = 0;
    auto nextNear = [&]() {
        for (; shareIndex < m_Shares.items.size(); ++shareIndex, nearIndex = 0)
            if (nearIndex < m_Shares.items[shareIndex]->near.size())
                return m_Shares.items[shareIndex]->near[nearIndex];
        return INT32_MAX;
    };
    auto takeNear = [&]() { ++nearIndex; };
    TSegmentHits hits;
    int32_t candidatesCell = INT32_MIN;
    bool filled = false;
    auto collideAt = [&](CBatchBallistics& handler, int32_t i, bool near) {
        auto* bullet = reinterpret_cast<SBatchBullet*>(handler.getItemAddress(i, CBatchHandler::kLiveBuffer));
        if (bullet && !isBulletIdle(*bullet))
            collideBullet(handler, *bullet, near, viewerCell, hits, candidatesCell, filled);
    };
    for (size_t k = 0; k < m_Collision.bulletHandlers.size(); ++k)
    {
        CBatchBallistics& handler = *m_Collision.bulletHandlers[k];
        const int32_t start = m_Collision.bulletStarts[k];
        const int32_t sifted = sift ? (k + 1 < m_Collision.bulletStarts.size() ? m_Collision.bulletStarts[k + 1] : total) - start : 0;
        if (arrays)
            for (int32_t i = 0; i < sifted; ++i)
            {
                const bool near = nextNear() == start + i;
                if (near)
                    takeNear();
                collideAt(handler, i, near);
            }
        else
            // A bullet neither near a body nor whizzing past meets nothing.
            for (int32_t n = nextNear(); n < start + sifted; takeNear(), n = nextNear())
                collideAt(handler, n - start, true);
        // Unsifted, and fired during the pass: each tested in full.
        for (int32_t i = sifted; i < handler.getItemCount(); ++i)
            collideAt(handler, i, true);
    }
}

void CSimulationThread::collideBullet(CBatchBallistics& handler, SBatchBullet& bullet, bool near, int32_t viewerCell,
                                      TSegmentHits& hits, int32_t& candidatesCell, bool& filled)
{
    if (bullet.m_iAttachedId != -1)
        handler.applyAttachment(&bullet); // carried along by the body it sticks in
    hits.clear();
    const double* at = bullet.m_Header.m_Position;
    const int32_t cell = m_Grid.getCellIndexAt(at[0], at[2]);
    if (near)
    {
        if (!filled || cell != candidatesCell)
        {
            int32_t ix, iz;
            m_Grid.getCellCoordinates(at[0], at[2], ix, iz);
            collectObjectsAroundCell(ix, iz, m_Collision.explosionCandidates, 0xFFFFFFFFu);
            candidatesCell = cell;
            filled = true;
        }
        for (CPhysicsBody* body : m_Collision.explosionCandidates)
            if (body->getGID() != bullet.m_iShooterId && (body->getSearchClass() & m_Collision.bulletMask) && body->isEnabled() &&
                body->isPositionValid())
                collectBulletHits(bullet, body, hits);
    }
    for (CPhysicsBody* array : m_vStaticArrays)
        if (array->getSearchClass() & m_Collision.bulletMask)
            collectBulletHits(bullet, array, hits);
    const float* v = bullet.m_Velocity;
    if (cell == viewerCell && m_pMission && v[0] * v[0] + v[1] * v[1] + v[2] * v[2] > kWhizSpeedSquared)
    {
        const float path[3] = {v[0] * bullet.m_fStepLength, v[1] * bullet.m_fStepLength, v[2] * bullet.m_fStepLength};
        m_pMission->spawnBulletWhiz(m_ViewState.position, bullet, path);
    }
    resolveBulletHits(handler, bullet, hits);
}

void CSimulationThread::resolveBulletHits(CBatchBallistics& handler, SBatchBullet& bullet, TSegmentHits& hits)
{
    if (hits.empty())
        return;
    std::stable_sort(hits.begin(), hits.end(),
                     [](const SSegmentHit& a, const SSegmentHit& b) { return a.distance < b.distance; });
    float d[3] = {bullet.m_Velocity[0], bullet.m_Velocity[1], bullet.m_Velocity[2]};
    const float speed = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (speed > 0)
        for (float& c : d)
            c /= speed;

    // A surface hit in one of the last steps is not hit again.
    for (int ring = 0; ring < 4; ++ring)
    {
        if (bullet.m_aiLastHitIds[ring] == -1)
            continue;
        for (int32_t i = 0; i < hits.size(); ++i)
        {
            const SContactPoint& hit = hits[i].hit;
            const float along = d[0] * hit.m_Normal[0] + d[1] * hit.m_Normal[1] + d[2] * hit.m_Normal[2];
            const int32_t part = CSimulationThread::hitPartIndex(hit.m_pHitBody, hit.m_pHitPart);
            const uint16_t id = static_cast<uint16_t>(static_cast<uint16_t>(part) | (along > 0 ? kRingAgainstNormal : 0));
            if (hit.m_pHitBody && hit.m_pHitBody->getGID() == bullet.m_aiLastHitIds[ring] &&
                id == bullet.m_auLastHitParts[ring])
            {
                hits.erase(i);
                break;
            }
        }
    }
    if (hits.empty())
        return;
    walkBulletHits(handler, bullet, hits, d, speed);
}

void CSimulationThread::walkBulletHits(CBatchBallistics& handler, SBatchBullet& bullet, TSegmentHits& hits,
                                       const float* d, float speed)
{
    // Energy in J, power in J per metre of material.
    const float m = bullet.m_fMass;
    float D = 0.5f * m * speed * speed;
    float B = bullet.m_fMediumResistance;
    const float* v = bullet.m_Velocity;
    const float kNone = SBatchBullet::kNoInjection;
    float& left = bullet.m_fInjectionLeft;
    auto surfaceOf = [](const SContactPoint& hit) {
        SBulletHit surface;
        surface.m_pBody = hit.m_pHitBody;
        surface.m_Hit = CSimulationThread::hitRecordOf(hit);
        return surface;
    };
    auto farther = [&hits](int32_t i) { return i + 1 >= hits.size() || hits[i + 1].distance > hits[i].distance + 0.01f; };

    bool ricochet = false;
    if (bullet.m_iSurfacesInside == 0 && handler.getMaxRedirections() != 0 && farther(0))
        ricochet = handler.ricochetTest(&bullet, surfaceOf(hits[0].hit), +1);
    float turned[3] = {d[0], d[1], d[2]};
    if (ricochet)
        handler.scatterDirection(hits[0].hit.m_Normal, d, turned);
    bool exitRicochet = false;
    int32_t walked = 0;
    float previous = 0;
    const float penetrationPath = handler.getInjectionDepth(&bullet);
    while (walked < hits.size() && !(ricochet && walked > 0) && !exitRicochet && D > 0.002f && left > 0)
    {
        const int32_t i = walked++;
        SContactPoint& hit = hits[i].hit;
        const float g = hits[i].distance - previous;
        previous = hits[i].distance;
        const float e = d[0] * hit.m_Normal[0] + d[1] * hit.m_Normal[1] + d[2] * hit.m_Normal[2];
        const bool leaving = e >= 0;
        CDamage* damage = hit.m_pHitBody ? CSimulationThread::damageOf(hit.m_pHitBody) : nullptr;
        if (damage)
        {
            const SHitRecord record = CSimulationThread::hitRecordOf(hit);
            const SEnergyLoss* armour = damage->getHitEnergyLoss(&record);
            const float thickness = armour ? armour->m_fArmor : 0.0f;
            const float armourValue = armour ? armour->m_fSecond : 0.0f;
            const bool costsOnEntry = armour && armour->m_uFlag != 0;
            float c = B;
            if (!ricochet)
            {
                const int32_t material = damage->getMaterialType(&record.m_Part, hit.m_Point);
                const bool penetrable = material == 5 || material == 6 || material == 8 || material == 9;
                const char* name = record.m_Part.m_pName;
                if (!handler.hasInjection() || !penetrable || (name && name[0] == '#') || leaving || left < kNone)
                {
                    if (left != kNone)
                    {
                        left -= g;
                        bullet.m_uBulletFlags |= BULLET_DEPTH_COUNTED;
                    }
                }
                else
                    left = penetrationPath;
                if (leaving)
                {
                    --bullet.m_iSurfacesInside;
                    c = B - armourValue;
                    if (bullet.m_iSurfacesInside == 0 && left == kNone && farther(i))
                    {
                        exitRicochet = handler.ricochetTest(&bullet, surfaceOf(hit), -1);
                        if (exitRicochet)
                            handler.scatterDirection(hit.m_Normal, d, turned);
                    }
                }
                else
                {
                    ++bullet.m_iSurfacesInside;
                    c = B + armourValue;
                }
                if (bullet.m_iSurfacesInside == 0 && left < kNone && penetrationPath - left < handler.getMinInjectionDepth())
                    left = kNone;
            }
            D = std::max(D - g * B, 0.0f);
            B = std::max(c, 0.0f);
            impactAtEnergy(hit, v, D, m);
            if (D > 0.002f && left > 0)
            {
                if (ricochet && i == 0)
                {
                    float mirror[3];
                    const float n = handler.scatterDirection(hit.m_Normal, d, mirror);
                    const float across = hit.m_Normal[0] * v[0] + hit.m_Normal[1] * v[1] + hit.m_Normal[2] * v[2];
                    D = std::max((n + 1) * D * 0.5f - across * across * m * 0.35f, 0.0f);
                }
                else if (costsOnEntry || !leaving)
                    D = std::max(D - handler.getEnergyLoss(thickness / std::max(std::fabs(e), 0.01f),
                                                           std::sqrt(2 * D / m)),
                                 0.0f);
            }
        }
        if (m <= 0 || 2 * D / m < 1)
            D = 0; // below 1 m/s
    }

    if (walked == 0)
    {
        handler.stop(&bullet, hits[0].hit.m_Point, handler.getTimeToDestroy() > 0 ? handler.getTimeToDestroy() : 0.0f);
        reportBulletHits(handler, bullet, &hits[0].hit, 1, false, true);
        return;
    }
    const bool turnedAside = ricochet || exitRicochet;
    const float travel = speed * bullet.m_fStepLength - hits[walked - 1].distance;
    if (walked == hits.size() && !turnedAside && left > 0 && bullet.m_iSurfacesInside > 0)
        D = std::max(D - travel * B, 0.0f); // the tick ends inside material
    if (left != kNone)
    {
        left -= travel;
        bullet.m_uBulletFlags |= BULLET_DEPTH_COUNTED;
        if (left <= 0)
            bullet.m_fInjectionOvershoot = speed * bullet.m_fStepLength;
    }
    const bool stopped = D <= 0.002f;
    SContactPoint reported[kBulletHitCapacity];
    const int32_t count = std::min<int32_t>(walked - (!stopped && left <= 0 ? 1 : 0), kBulletHitCapacity);
    for (int32_t i = 0; i < count; ++i)
        reported[i] = hits[i].hit;
    const SContactPoint& last = hits[walked - 1].hit;
    if (stopped)
    {
        handler.stop(&bullet, last.m_Point, handler.getTimeToDestroy() > 0 ? handler.getTimeToDestroy() : 0.0f);
        left = kNone;
    }
    else
    {
        bullet.m_fMediumResistance = B;
        const float newSpeed = std::sqrt(2 * D / (m > 0 ? m : 1.0f));
        if (turnedAside)
            placeAfterRicochet(handler, bullet, last, turned, newSpeed);
        else
        {
            bullet.m_uBulletFlags |= BULLET_RELAUNCH;
            bullet.m_fRelaunchSpeed = newSpeed;
        }
    }
    reportBulletHits(handler, bullet, reported, count, turnedAside, stopped);
}

void CSimulationThread::impactAtEnergy(SContactPoint& hit, const float* velocity, float energy, float mass)
{
    // The hit strikes with the speed the round has left on reaching it, on
    // the course it flies.
    const float speed2 = velocity[0] * velocity[0] + velocity[1] * velocity[1] + velocity[2] * velocity[2];
    if (!(speed2 > 0) || !(mass > 0))
        return;
    const float share = std::sqrt(std::min(2 * energy / (mass * speed2), 1.0f));
    for (int i = 0; i < 3; ++i)
        hit.m_OwnVelocity[i] = velocity[i] * share;
}

void CSimulationThread::placeAfterRicochet(CBatchBallistics& handler, SBatchBullet& bullet, const SContactPoint& hit,
                                           const float* direction, float speed)
{
    const float v[3] = {direction[0] * speed, direction[1] * speed, direction[2] * speed};
    const float into = v[0] * hit.m_Normal[0] + v[1] * hit.m_Normal[1] + v[2] * hit.m_Normal[2];
    double at[3] = {hit.m_Point[0], hit.m_Point[1], hit.m_Point[2]};
    CPhysicsBody* body = hit.m_pHitBody;
    if (body && body->isStatic())
    {
        // Off a static surface, to the side the new direction points to.
        const double side = into < 0 ? -0.005 : 0.005;
        for (int i = 0; i < 3; ++i)
            at[i] += hit.m_Normal[i] * side;
    }
    if (handler.redirect(&bullet, v, at, true))
        return;
    // The ring keeps the surface so that the next step does not meet it.
    if (body && !body->isStatic() && hit.m_pHitPart)
    {
        const uint8_t slot = bullet.m_uRingSlot & 3;
        bullet.m_aiLastHitIds[slot] = body->getGID();
        bullet.m_auLastHitParts[slot] = static_cast<uint16_t>(
            static_cast<uint16_t>(CSimulationThread::hitPartIndex(body, hit.m_pHitPart)) | (into < 0 ? kRingAgainstNormal : 0));
        bullet.m_uRingSlot = static_cast<uint8_t>((slot + 1) & 3);
        handler.attachToHitPart(&bullet, body, CSimulationThread::hitPartIndex(body, hit.m_pHitPart));
    }
}

void CSimulationThread::reportBulletHits(CBatchBallistics& handler, SBatchBullet& bullet, SContactPoint* hits,
                                         int32_t count, bool ricochet, bool stopped)
{
    const bool copy = (bullet.m_Header.m_uFlags & BATCH_NETWORK_COPY) != 0;
    const bool firstHits = bullet.m_iObjectsHit == 0;
    SContactPoint kept[kBulletHitCapacity];
    int32_t keptCount = 0;
    for (int32_t i = 0; i < count && keptCount < kBulletHitCapacity; ++i)
    {
        SContactPoint& hit = hits[i];
        CDamage* damage = hit.m_pHitBody ? CSimulationThread::damageOf(hit.m_pHitBody) : nullptr;
        if (!damage)
            continue;
        const float* impact = hit.m_OwnVelocity;
        const bool last = i == count - 1;
        if (!copy && (impact[0] * impact[0] + impact[1] * impact[1] + impact[2] * impact[2] > 0.0001f || (stopped && last)))
        {
            kept[keptCount] = hit;
            if (stopped && last)
                kept[keptCount].m_uFlags |= HIT_FLAG_STOPPED;
            ++keptCount;
        }
        if (!bullet.m_uHitEffectSpawned)
        {
            const SHitRecord record = CSimulationThread::hitRecordOf(hit);
            damage->spawnHitEffect(&record, damage->getMaterialType(&record.m_Part, hit.m_Point),
                                   handler.getConfigName().c_str(), bullet.m_Velocity, ricochet, copy, false);
            bullet.m_uHitEffectSpawned = 1;
        }
        if (bullet.m_iObjectsHit < 127)
            ++bullet.m_iObjectsHit;
    }
    // The hits carry the round's own serial: a body tells one round's hits
    // from another's by it.
    if (!copy && !ricochet)
        transferBulletHits(handler.getConfigId(), bullet.m_uSerial, kept, keptCount, bullet.m_iShooterId, firstHits);
}
} // namespace SimulationSystem
