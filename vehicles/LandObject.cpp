#include "vehicles/LandObject.h"

#include "objects/CommandMonitor.h"
#include "objects/MathHelpers.h"
#include "objects/PhysicsBody.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
// Info flags the land object keeps.
constexpr uint32_t kInfoAlive = 8;
constexpr uint32_t kInfoGroupLeader = 2;
constexpr uint32_t kInfoInGroup = 4;
constexpr uint32_t kInfoKept = 0x10;
constexpr float kAliveHealth = 0.0001f;
// The info flags are refreshed on every 58th tick.
constexpr int32_t kInfoFlagPeriod = 56;
constexpr float kInertiaFactor = 0.4f;
constexpr float kFrozenInertia = 1e15f;
} // namespace

CLandObject::CLandObject(int32_t gid, uint32_t networkType, ISimulationHost* owner, int32_t typeCode)
    : CControlled(gid, networkType, owner, typeCode)
{
    makeHeadingMatrix(m_Orientation, 0);
}

CLandObject::~CLandObject() = default;

bool CLandObject::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    if (!CControlled::init(reader, attributes))
        return false;
    CDamageVehicleObj::init(reader, this);
    CCommObjProperties::init(reader, this);
    CVehicleMaintenance::init(reader, this);
    if (!reader)
        return true;
    m_fMass = reader->GetVarFloat("Mass", 1e15f);
    m_fMinFiringHealth = reader->GetVarFloat("MinFiringHealth", 0.0f);
    m_fMinAttackHealth = 0;
    m_iDestructArg = reader->GetVarInt("DestructArg", 281);
    m_iSmokeArgBase = reader->GetVarInt("SmokeArgBase", 60000);
    m_iSmokeArgTotalNum = reader->GetVarInt("SmokeArgTotalNum", 1);
    m_fSmokeStartHealth = reader->GetVarFloat("SmokeStartHealth", 0.6f);
    m_bIsExplosive = reader->GetVarBoolean("IsExplosive", true) ? 1 : 0;
    m_bIsFiring = reader->GetVarBoolean("IsFiring", true) ? 1 : 0;
    m_bFreezeOnDestroy = reader->GetVarBoolean("FreezeOnDestroy", false) ? 1 : 0;
    m_fFireEffectTime = reader->GetVarFloat("FireEffectTime", 100.0f);
    m_fFireElapsed = m_fFireIntensity = m_fSmokeIntensity = m_fDestructArgValue = 0;
    return true;
}

bool CLandObject::uninit()
{
    CDamageVehicleObj::uninit();
    return CControlled::uninit();
}

void CLandObject::update(float timeStep)
{
    CDamageVehicleObj::simulate();
    updateDeathState();
    applyFireDamage(timeStep);
    updateFireAndSmoke(timeStep);
    CControlled::update(timeStep);
    updateRemovalTimer(timeStep);
    refreshInfoFlags();
}

void CLandObject::refreshInfoFlags()
{
    if (m_iInfoFlagTicks++ <= kInfoFlagPeriod)
        return;
    m_iInfoFlagTicks = 0;
    uint32_t flags = getInfoFlags() & kInfoKept;
    if (getHealth() > kAliveHealth)
        flags |= kInfoAlive;
    if (const CCommandMonitor* monitor = getCommandMonitor())
    {
        if (monitor->isGroupLeader())
            flags |= kInfoGroupLeader;
        if (monitor->getSharedGroup())
            flags |= kInfoInGroup;
    }
    setInfoFlags(flags);
}

void CLandObject::updateDeathState()
{
    if (!m_bDead && health() <= 0)
    {
        setCachedHealth(0);
        m_bDead = 1;
    }
    if (m_bDead)
    {
        // The destruction effect (the batch item of "ExplosionScript") is
        // not made yet; the explosion sound and the destruction argument are.
        if (!m_bDestroyedEffectsDone && !m_bSunk)
            m_bExplosionSoundPending = 1;
        m_bDestroyedEffectsDone = 1;
        if (!m_bSunk)
            m_fDestructArgValue = 1.0f;
    }
    if (m_bDead && health() > 0)
    {
        m_bDead = m_bDestroyedEffectsDone = 0;
        m_fFireElapsed = 0;
    }
}

void CLandObject::applyFireDamage(float timeStep)
{
    if (m_bDead || !(getFiring() > 0) || health() > m_fMinFiringHealth)
        return;
    setCachedHealth(std::max(0.0f, health() - getFiring() * timeStep));
}

float CLandObject::updateRemovalTimer(float timeStep)
{
    if (m_bDead && isDeleteAfterDeath())
    {
        if (m_fRemovalTimer >= kRemovalDelay)
            markForRemoval(true);
        m_fRemovalTimer += timeStep;
    }
    else
        m_fRemovalTimer = 0;
    return m_fRemovalTimer;
}

void CLandObject::setPosition(const double position[3])
{
    std::copy(position, position + 3, m_Position);
}

void CLandObject::setOrientation(const float angles[4])
{
    makeHeadingMatrix(m_Orientation, angles[1]);
    matrixToQuaternion(m_Orientation, m_OrientationQuaternion);
}

void CLandObject::fillRootRenderState(SBodyRenderRecord& record)
{
    SBodyState& s = record.m_State;
    const bool frozen = m_bDead && m_bFreezeOnDestroy && m_bDestroyedEffectsDone;
    // The orientation changes only through the ground alignment, which this
    // object does not run: it does not turn.
    const float r = getRadius(false);
    const float inertia = frozen ? kFrozenInertia : kInertiaFactor * m_fMass * r * r;
    for (int i = 0; i < 3; ++i)
    {
        s.m_Position[i] = m_Position[i];
        s.m_Velocity[i] = frozen ? 0.0f : static_cast<float>(m_Velocity[i]);
        s.m_AngularVelocity[i] = 0;
        s.m_Inertia[i] = inertia;
    }
    for (int i = 0; i < 4; ++i)
        s.m_Orientation[i] = static_cast<float>(m_OrientationQuaternion[i]);
    s.m_fMass = m_fMass;
}

float CLandObject::getLocalHealth()
{
    return isVulnerable() ? CDamageVehicleObj::getLocalHealth() : getCachedHealth();
}

void CLandObject::onHit(SHitResult* result, int32_t attackerId, const SShot* shot, const SHitRecord* hit,
                        const double* position, const float* normal, const float* velocity, int32_t hitId)
{
    if (isVulnerable())
        CDamageVehicleObj::onHit(result, attackerId, shot, hit, position, normal, velocity, hitId);
    else
        CDamage::onHit(result, attackerId, shot, hit, position, normal, velocity, hitId);
}

void CLandObject::onExplosion(const CBatchExplosion* explosion, const double* position, int32_t attackerId,
                              const SHitPart* shape, const double* target, const float* normal)
{
    if (isVulnerable())
        CDamageVehicleObj::onExplosion(explosion, position, attackerId, shape, target, normal);
    else
        CDamage::onExplosion(explosion, position, attackerId, shape, target, normal);
}

int32_t CLandObject::getMaterialType(const SHitPart* part, const double* position)
{
    (void)part;
    (void)position;
    return MT_ARMOR;
}
} // namespace SimulationSystem
