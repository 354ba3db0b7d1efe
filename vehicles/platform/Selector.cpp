/*
 * Casts the ray in two stages that may spread over several updates: castRay asks the terrain for
 * its line of sight until an answer comes, then finishRay searches the bodies and keeps the nearer
 * hit. m_iChanges ties the input to that cycle: 0 means no new input, and 2 closes both setters,
 * so the ray stays the same while an answer is pending. lockTarget ends the casting, and from then
 * on update moves the hit point with a live target through followTarget.
 */
#include "vehicles/platform/Selector.h"

#include "world/StaticBody.h"
#include "world/TerrainArray.h"

#include "objects/Damage.h"
#include "objects/GridSearch.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/math/Transform.h"
#include "platform/mission/Mission.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
constexpr double kMoveThreshold = 0.5;
constexpr float kTurnThreshold = 0.0001f;

// A body without a damage part has no health to lose and counts as alive here; lockTarget passes
// over such bodies instead.
bool isDead(const CPhysicsBody* body) { return getDamagePart(body) && CDamage::getBodyHealth(body) <= 0.0f; }
} // namespace

CSelector::CSelector(int32_t gid, uint32_t configHash, ISimulationHost* owner)
    : CPhysicsBody(gid, configHash, owner, GOT_SELECTOR)
{
}

bool CSelector::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    const bool ok = CPhysicsBody::init(reader, attributes);
    if (reader)
    {
        const float length = reader->GetVarFloat("RayLength", 2000.0f);
        // The self-comparison fails only for NaN, which std::clamp would let through; such a
        // length falls back to 2000. A length of 10 becomes 50.
        m_fRayLength = length == length ? std::clamp(length, 50.0f, 3000.0f) : 2000.0f;
        m_fNearestRange = reader->GetVarFloat("NearestRange", 25.0f);
    }
    return ok;
}

void CSelector::setPosition(const double position[3])
{
    // The distance is taken from the last accepted origin, so slow drift adds up: with steps of
    // 0.2 m the third, at 0.6 m, is accepted. An earlier change closes this setter, so the origin
    // has to be set before the direction for both to count in one cast.
    if (!position || m_iChanges != 0 || Math::distance3(position, m_Origin) <= kMoveThreshold)
        return;
    std::copy(position, position + 3, m_Origin);
    m_iChanges = 1;
}

void CSelector::setDirection(const float direction[3])
{
    if (!direction || m_iChanges > 1)
        return;
    const float d[3] = {direction[0] - m_Direction[0], direction[1] - m_Direction[1], direction[2] - m_Direction[2]};
    if (std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) <= kTurnThreshold)
        return;
    std::copy(direction, direction + 3, m_Direction);
    ++m_iChanges;
}

void CSelector::update(float dt)
{
    CPhysicsBody::update(dt);
    if (!m_bLocked)
        castRay();
    else if (m_iHitKind == HIT_OBJECT)
        followTarget();
}

void CSelector::followTarget()
{
    ISimulationHost* host = getOwner();
    auto* target = host ? dynamic_cast<CPhysicsBody*>(host->getObjectByGID(m_iTargetId)) : nullptr;
    if (!target || dynamic_cast<CStaticBody*>(target))
    {
        // The target is gone or is a static body. The lock remains, so later updates neither cast
        // nor follow and the hit point stays where it last was.
        m_iTargetId = -1;
        m_iHitKind = HIT_NOTHING;
        return;
    }
    const TVec3d centre = target->getBoundsCenterWorld(false);
    std::copy(centre.begin(), centre.end(), m_HitPoint);
}

void CSelector::rayPoint(float length, double out[3]) const
{
    for (int i = 0; i < 3; ++i)
        out[i] = m_Origin[i] + static_cast<double>(m_Direction[i]) * length;
}

void CSelector::castRay()
{
    ISimulationHost* host = getOwner();
    auto* commander = host ? dynamic_cast<CPhysicsBody*>(host->getObjectByGID(getOwnerId())) : nullptr;
    if (!commander || commander->getType() != GOT_BOT)
    {
        markForRemoval(true);
        return;
    }
    // Taken once, as soon as the radius is not 0, so that finishRay starts its body search outside
    // the commander's own vehicle.
    if (m_fStartOffset == 0.0f)
        if (CPhysicsBody* vehicle = commander->getRootBody())
            m_fStartOffset = vehicle->getRadius(false);

    double end[3];
    rayPoint(m_fRayLength, end);
    double terrainHit[3] = {end[0], end[1], end[2]};
    if (!m_bQueryPending)
    {
        // An unmoved ray is recast only on ticks divisible by 4: tick 6 returns here, tick 8 asks.
        // A pending query skips this test and is polled on each update.
        if (m_iChanges == 0 && getBodyTicks() % kIdleQueryTicks != 0)
            return;
        m_bQueryPending = 1;
        m_iChanges = 2;
    }
    const int32_t sight = querySight(m_Origin, end, terrainHit);
    if (sight < 0)
        return;
    finishRay(sight, terrainHit);
}

void CSelector::finishRay(int32_t sight, const double terrainHit[3])
{
    ISimulationHost* host = getOwner();
    double from[3], to[3];
    rayPoint(m_fStartOffset, from);
    rayPoint(m_fRayLength, to);
    double objectHit[3] = {to[0], to[1], to[2]};
    CPhysicsBody* found = host ? host->findObjectOnSegment(from, to, objectHit, nullptr, kObjectMask, -1) : nullptr;
    CPhysicsBody* object = found ? found->getRootBody() : nullptr;
    const bool destroyed = object && isDead(object);
    m_iHitKind = HIT_NOTHING;
    m_iTargetId = -1;

    // Terrain wins only when it is strictly nearer to the origin than the body: ground at 800 m
    // loses to a vehicle at 500 m.
    if (sight == LOS_BLOCKED &&
        (!object || Math::distance3(objectHit, m_Origin) > Math::distance3(terrainHit, m_Origin)))
    {
        std::copy(terrainHit, terrainHit + 3, m_HitPoint);
        m_iHitKind = isWaterAt(terrainHit[0], terrainHit[2]) ? HIT_WATER : HIT_GROUND;
        const CGameObject* terrain = host ? host->getTerrainArray() : nullptr;
        m_iTargetId = terrain && !destroyed ? terrain->getGID() : -1;
    }
    else if (object)
    {
        // A static body keeps its id although it shares this kind with destroyed ones, which
        // report -1.
        m_iHitKind = dynamic_cast<CStaticBody*>(object) || destroyed ? HIT_DEAD_OR_STATIC : HIT_OBJECT;
        std::copy(objectHit, objectHit + 3, m_HitPoint);
        m_iTargetId = destroyed ? -1 : object->getGID();
    }
    else
        std::copy(to, to + 3, m_HitPoint);
    m_bQueryPending = 0;
    m_iChanges = 0;
}

int32_t CSelector::querySight(const double from[3], const double to[3], double hit[3])
{
    ISimulationHost* host = getOwner();
    auto* terrain = host ? dynamic_cast<CTerrainArray*>(host->getTerrainArray()) : nullptr;
    if (!terrain)
        return LOS_CLEAR;
    const int32_t answer =
        terrain->queryLineOfSight(this, this, from, to, hit, LOS_TEST_TERRAIN);
    return answer == LOS_UNKNOWN || answer < 0 ? -1 : answer;
}

bool CSelector::isWaterAt(double x, double z)
{
    ISimulationHost* host = getOwner();
    MissionManagerSpace::MissionManager* manager = host ? host->getMissionManager() : nullptr;
    return manager && manager->getDBLandscape()->isWater(x, z);
}

bool CSelector::lockTarget()
{
    const bool wasLocked = m_bLocked != 0;
    if (!wasLocked && m_iHitKind != HIT_OBJECT)
    {
        m_iTargetId = -1;
        ISimulationHost* host = getOwner();
        auto* grid = dynamic_cast<IGridSearch*>(host);
        const auto* commander = host ? dynamic_cast<CPhysicsBody*>(host->getObjectByGID(getOwnerId())) : nullptr;
        const CPhysicsBody* vehicle = commander ? const_cast<CPhysicsBody*>(commander)->getRootBody() : nullptr;
        if (grid)
        {
            CQuickVector<CPhysicsBody*> bodies;
            grid->queryGridCellAt(m_HitPoint[0], m_HitPoint[2], bodies, ~0u);
            double nearest = m_fNearestRange;
            size_t seen = 0;
            for (CPhysicsBody* body : bodies)
            {
                // Bodies rejected below count towards the limit too, so at most the first 16 of
                // the cell are looked at.
                if (++seen > kMaxLockCandidates)
                    break;
                if (!body || body == vehicle || !getDamagePart(body) || CDamage::getBodyHealth(body) <= 0.0f)
                    continue;
                const double d = Math::distance3(body->getPosition(), m_HitPoint);
                // nearest starts at the range and the test is strict: of bodies at 20 m and 12 m
                // the second wins, and with the default range one at exactly 25 m is not taken.
                if (d < nearest)
                {
                    nearest = d;
                    m_iTargetId = body->getGID();
                }
            }
        }
    }
    m_bLocked = 1;
    return !wasLocked;
}

void CSelector::collectArgValues(TAnimationVals& list)
{
    CPhysicsBody::collectArgValues(list);
    addAnimationVal(list, 0, static_cast<float>(m_iHitKind) * 0.2f, 0);
}

void CSelector::fillRootRenderState(SBodyRenderRecord& record)
{
    std::copy(m_HitPoint, m_HitPoint + 3, record.m_State.m_Position);
    std::fill(record.m_State.m_Velocity, record.m_State.m_Velocity + 3, 0.0f);
    std::fill(record.m_State.m_AngularVelocity, record.m_State.m_AngularVelocity + 3, 0.0f);
    const float identity[4] = {0, 0, 0, 1};
    std::copy(identity, identity + 4, record.m_State.m_Orientation);
}
} // namespace SimulationSystem
