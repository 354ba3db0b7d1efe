// The bullet pass of the collision step: every live batched bullet is
// tested against the bodies of the 3 × 3 cells around it and the static
// arrays along its path of this step; the nearest surface it meets either
// turns it aside (a ricochet) or stops it, and the hits on bodies with a
// damage component go to their owners.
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

SHitRecord hitRecordOf(const SContactPoint& hit)
{
    SHitRecord record;
    if (hit.m_pHitPart && hit.m_pHitBody)
    {
        record.m_Part.m_pName = hit.m_pHitPart->getConvex() ? hit.m_pHitPart->getConvex()->getName().c_str() : "";
        record.m_Part.m_iIndex = CSimulationThread::hitPartIndex(hit.m_pHitBody, hit.m_pHitPart);
    }
    std::copy(hit.m_Point, hit.m_Point + 3, record.m_Position);
    std::copy(hit.m_Normal, hit.m_Normal + 3, record.m_Normal);
    return record;
}
} // namespace

void CSimulationThread::collectBulletHits(const SBatchBullet& bullet, CPhysicsBody* body, TSegmentHits& hits)
{
    const float* v = bullet.m_Velocity;
    if (v[0] == 0 && v[1] == 0 && v[2] == 0)
        return;
    // The path of this step relative to the body.
    const float* own = body->getVelocity();
    const float rel[3] = {v[0] - own[0], v[1] - own[1], v[2] - own[2]};
    const double step = bullet.m_fStepLength;
    const double* from = bullet.m_Header.m_Position;
    const double to[3] = {from[0] + rel[0] * step, from[1] + rel[1] * step, from[2] + rel[2] * step};
    const int32_t before = hits.size();
    intersectBodyWithSegment(from, to, body, hits);
    for (int32_t i = before; i < hits.size(); ++i)
        std::copy(v, v + 3, hits[i].hit.m_OwnVelocity); // the impact of the hit
}

void CSimulationThread::collideBullets(float dt)
{
    (void)dt;
    auto* factory = dynamic_cast<CBatchFactory*>(m_pBatchFactory);
    if (!factory)
        return;
    const uint32_t mask = (m_bDedicated || m_bHeadless) ? ~kUndrawnClass : 0xFFFFFFFFu;
    TSegmentHits hits;
    const int32_t viewerCell = m_Grid.getCellIndexAt(m_ViewState.position[0], m_ViewState.position[2]);
    int32_t candidatesCell = INT32_MIN;
    bool filled = false;
    for (const CBatchFactory::SHandlerEntry& entry : factory->getHandlerTable())
    {
        auto* handler = dynamic_cast<CBatchBallistics*>(entry.m_pHandler);
        if (!handler || handler->getTypeCode() != GOT_AMMO)
            continue;
        for (int32_t i = 0; i < handler->getItemCount(); ++i)
        {
            auto* bullet = reinterpret_cast<SBatchBullet*>(handler->getItemAddress(i, CBatchHandler::kLiveBuffer));
            if (!bullet || (bullet->m_Header.m_uFlags & BATCH_NETWORK_COPY) || (bullet->m_uBulletFlags & BULLET_STOPPED) ||
                bullet->m_fInjectionLeft <= 0 || bullet->m_fMass <= 0)
                continue;
            if (bullet->m_iAttachedId != -1)
                handler->applyAttachment(bullet); // carried along by the body it sticks in
            hits.clear();
            const double* at = bullet->m_Header.m_Position;
            const int32_t cell = m_Grid.getCellIndexAt(at[0], at[2]);
            if (!filled || cell != candidatesCell)
            {
                int32_t ix, iz;
                m_Grid.getCellCoordinates(at[0], at[2], ix, iz);
                collectObjectsAroundCell(ix, iz, m_vExplosionCandidates, 0xFFFFFFFFu);
                candidatesCell = cell;
                filled = true;
            }
            for (CPhysicsBody* body : m_vExplosionCandidates)
                if (body->getGID() != bullet->m_iShooterId && (body->getSearchClass() & mask) && body->isEnabled() &&
                    body->isPositionValid())
                    collectBulletHits(*bullet, body, hits);
            for (CPhysicsBody* array : m_vStaticArrays)
                if (array->getSearchClass() & mask)
                    collectBulletHits(*bullet, array, hits);
            const float* v = bullet->m_Velocity;
            if (cell == viewerCell && m_pMission && v[0] * v[0] + v[1] * v[1] + v[2] * v[2] > kWhizSpeedSquared)
            {
                const float path[3] = {v[0] * bullet->m_fStepLength, v[1] * bullet->m_fStepLength,
                                       v[2] * bullet->m_fStepLength};
                m_pMission->spawnBulletWhiz(m_ViewState.position, *bullet, path);
            }
            resolveBulletHits(*handler, *bullet, hits);
        }
    }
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

    SContactPoint& nearest = hits[0].hit;
    SBulletHit surface;
    surface.m_pBody = nearest.m_pHitBody;
    surface.m_Hit = hitRecordOf(nearest);
    const bool ricochet = handler.getMaxRedirections() != 0 && bullet.m_iSurfacesInside == 0 &&
                          handler.ricochetTest(&bullet, surface, +1);
    bool stopped = false;
    if (ricochet)
    {
        float turned[3];
        CBatchBallistics::scatterDirection(nearest.m_Normal, d, turned);
        const float v[3] = {turned[0] * speed, turned[1] * speed, turned[2] * speed};
        stopped = handler.redirect(&bullet, v, nearest.m_Point, true);
        // The ring keeps the surface so that the next step does not meet it.
        if (!stopped && nearest.m_pHitBody && !nearest.m_pHitBody->isStatic() && nearest.m_pHitPart)
        {
            const float into = v[0] * nearest.m_Normal[0] + v[1] * nearest.m_Normal[1] + v[2] * nearest.m_Normal[2];
            const uint8_t slot = bullet.m_uRingSlot & 3;
            bullet.m_aiLastHitIds[slot] = nearest.m_pHitBody->getGID();
            bullet.m_auLastHitParts[slot] = static_cast<uint16_t>(
                static_cast<uint16_t>(CSimulationThread::hitPartIndex(nearest.m_pHitBody, nearest.m_pHitPart)) | (into < 0 ? kRingAgainstNormal : 0));
            bullet.m_uRingSlot = static_cast<uint8_t>((slot + 1) & 3);
        }
    }
    else
    {
        handler.stop(&bullet, nearest.m_Point, handler.getTimeToDestroy() > 0 ? handler.getTimeToDestroy() : 0.0f);
        stopped = true;
    }
    reportBulletHits(handler, bullet, &nearest, 1, ricochet, stopped);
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
            const SHitRecord record = hitRecordOf(hit);
            damage->spawnHitEffect(&record, damage->getMaterialType(&record.m_Part, hit.m_Point),
                                   handler.getConfigName().c_str(), bullet.m_Velocity, ricochet, copy, false);
            bullet.m_uHitEffectSpawned = 1;
        }
        if (bullet.m_iObjectsHit < 127)
            ++bullet.m_iObjectsHit;
    }
    if (!copy && !ricochet)
        transferBulletHits(handler.getConfigId(), static_cast<uint32_t>(bullet.m_iShooterId) >> 10, kept, keptCount,
                           bullet.m_iShooterId, firstHits);
}
} // namespace SimulationSystem
