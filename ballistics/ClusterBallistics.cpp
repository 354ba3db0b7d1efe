// Cluster munitions: the opening container, the target test and the scatter
// of the submunitions; the pusher on the pylon.
#include "ballistics/ClusterBallistics.h"

#include "ballistics/BatchBallistics.h"
#include "ballistics/BatchHost.h"
#include "ballistics/VectorMath.h"

#include "objects/Damage.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/core/TickRate.h"
#include "platform/math/Angles.h"
#include "platform/win/Rand.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace SimulationSystem
{
using namespace BallisticsMath;

namespace
{
// Rate handed to thrustAndFlame in each update, on the carrier and in free flight alike.
constexpr float kThrustFadeRate = 0.125f;
// An engine effect at or below this switches the engine off after release.
constexpr float kEngineEffectFloor = 0.01f;
constexpr float kTriggerLead = 0.1f; // s of flight added to the trigger distance
// Divides win::rand() into a fraction from 0 to 1; a draw of 32767 gives exactly 1, so both ends
// occur.
constexpr float kRandMax = 32767.0f;
constexpr uint16_t kSpreadFlags = 1;
constexpr float kOtherItemSpeed = 2000.0f; // m/s of a submunition that is no batched bullet
} // namespace

CClusterBallistics::CClusterBallistics(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : CBallistics(gid, networkType, owner, GOT_AMMO)
{
}

bool CClusterBallistics::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    if (!CBallistics::init(reader, attributes))
        return false;
    // Zero or a negative number turns the spread argument off: both collect methods then add
    // nothing.
    m_iSpreadArg = reader->GetVarInt("SpreadArg", 200);
    // Clamped so that getSpreadValue blends from this share up to 1 without leaving 0..1 once the
    // timer runs.
    m_fDetachSpread = std::clamp(reader->GetVarFloat("SpreadArgDetach", 0.1f), 0.0f, 1.0f);
    m_fSpreadTime = reader->GetVarFloat("SpreadTime", 5.0f);
    m_fSpreadRadius = reader->GetVarFloat("SpreadRadius", 5.0f);
    m_fDamageTriggerRadius = reader->GetVarFloat("DamageTriggerRadius", 10.0f);
    m_iItemQuantity = reader->GetVarInt("ClusterItemQuantity", 6);
    // Left empty, scatter returns before making any item, though explode still marks the bomb
    // exploded.
    m_sItemConfig = reader->GetVarString("ClusterItemConfig", "");
    m_sGroundEffect = reader->GetVarString("HitGroundClusterEffect", "");
    m_sWaterEffect = reader->GetVarString("HitWaterClusterEffect", "");
    return true;
}

float CClusterBallistics::getSpreadFraction() const
{
    if (getParent())
        return 0;
    // Also covers a spread time of 0 or less, so the division below only sees a positive time.
    if (m_fSpreadTimer >= m_fSpreadTime)
        return 1;
    // Opens fast, then slows: with a spread time of 5 s, 2.5 s after release gives rest 0.5 and a
    // fraction of 0.75.
    const float rest = 1.0f - m_fSpreadTimer / m_fSpreadTime;
    return 1.0f - rest * rest;
}

float CClusterBallistics::getSpreadValue() const
{
    // From the detach share up to 1: share 0.1 and fraction 0.75 give 0.1 + 0.9 × 0.75 = 0.775.
    if (m_fSpreadTimer > 0)
        return m_fDetachSpread + (1.0f - m_fDetachSpread) * getSpreadFraction();
    // Before the timer starts, the preset scales the detach share; a preset of 1 shows exactly the
    // value the opening starts from, so the argument does not jump at release.
    return m_fPresetSpread > 0 ? m_fPresetSpread * m_fDetachSpread : 0.0f;
}

void CClusterBallistics::update(float timeStep)
{
    setLastStep(timeStep);
    const Kestrin::CBullet* flight = getFlightModel();
    // Settled before thrustAndFlame, which takes the engine state as its argument. A released bomb
    // without a flight model counts as burnt out too.
    if (!getParent() && isEngineOn() && !(flight && flight->getEngineEffect() > kEngineEffectFloor))
        setEngineOn(false);
    thrustAndFlame(timeStep, kThrustFadeRate, isEngineOn());
    if (getParent())
        return;
    // Only time off the carrier counts; the pattern, the trigger distance and the drawn argument
    // all follow from this timer.
    m_fSpreadTimer += timeStep;
    if (flight)
        freeStep(timeStep);
}

void CClusterBallistics::networkUpdate(float timeStep, float delay)
{
    CBallistics::networkUpdate(timeStep, delay);
    if (!getParent())
        m_fSpreadTimer += timeStep;
}

void CClusterBallistics::collectArgValues(TAnimationVals& list)
{
    CBallistics::collectArgValues(list);
    if (m_iSpreadArg > 0)
        addAnimationVal(list, m_iSpreadArg, getSpreadValue(), kSpreadFlags);
}

void CClusterBallistics::collectAnimArgs(TArgTable& table)
{
    CBallistics::collectAnimArgs(table);
    // Written after the base has filled the table, so this value replaces one stored there under
    // the same argument number.
    if (m_iSpreadArg > 0)
        table.findOrInsert(m_iSpreadArg) = SAnimationVal{m_iSpreadArg, getSpreadValue(), 0.0f, kSpreadFlags, 0, 0};
}

void CClusterBallistics::fillRootRenderState(SBodyRenderRecord& record)
{
    fillFreeState(record, 0.0f);
}

float CClusterBallistics::getRadius(bool hitImage) const
{
    // Takes the full spread radius, not the part opened so far, so the result does not depend on
    // the timer.
    return CBallistics::getRadius(hitImage) + m_fSpreadRadius + m_fDamageTriggerRadius;
}

bool CClusterBallistics::isTargetNear(const double point[3]) const
{
    auto* host = dynamic_cast<IBatchHost*>(getOwner());
    if (!host)
        return false;
    // Grows as the container opens and with speed: fraction 0.75, radius 5 m and 200 m/s give 3.75
    // + 20 = 23.75 m.
    const float trigger = getSpreadFraction() * m_fSpreadRadius + length(getVelocity()) * kTriggerLead;
    std::vector<CPhysicsBody*> bodies;
    host->queryBodiesNear(point, bodies);
    for (CPhysicsBody* body : bodies)
    {
        // The query may return the bomb itself, which must not set off its own scatter.
        if (!body || body == this)
            continue;
        const double* at = body->getPosition();
        const double d = std::sqrt((at[0] - point[0]) * (at[0] - point[0]) + (at[1] - point[1]) * (at[1] - point[1]) +
                                   (at[2] - point[2]) * (at[2] - point[2]));
        if (d >= body->getRadius(false) + trigger)
            continue;
        // A body without a damage part, or with no health left, does not trigger; the search goes
        // on to the next one.
        const CDamage* damage = getDamagePart(body);
        if (damage && damage->getHealth() > 0)
            return true;
    }
    return false;
}

bool CClusterBallistics::explode(int32_t kind, const SContactPoint& hit)
{
    // The fuse is tested first, so an unarmed bomb skips the grid query and takes the ordinary
    // explosion.
    if (isFuseArmed() && isTargetNear(hit.m_Point))
    {
        // Must be read before markExploded below; a repeated contact then still answers true but
        // makes no second set of items.
        if (!hasExploded())
            scatter();
        markExploded();
        return true;
    }
    return explodeWith(kind, hit, kind == MT_WATER ? m_sWaterEffect.c_str() : m_sGroundEffect.c_str(), 0.0f);
}

void CClusterBallistics::scatter()
{
    auto* host = dynamic_cast<IBatchHost*>(getOwner());
    if (!host || m_sItemConfig.empty())
        return;
    const float* velocity = getVelocity();
    float d[3] = {velocity[0], velocity[1], velocity[2]};
    normalise(d);
    const float radius = m_fSpreadRadius;
    const float fraction = getSpreadFraction();
    const double* at = getPosition();
    double centre[3];
    // The pattern starts one tick back.
    for (int i = 0; i < 3; ++i)
        centre[i] = at[i] - velocity[i] * core::kTickSeconds - d[i] * radius;

    for (int k = 0; k < m_iItemQuantity; ++k)
    {
        // Three draws per item in a fixed order, taken before the record is requested; reordering
        // them changes the pattern a given random sequence produces.
        const float u = static_cast<float>(win::rand()) / kRandMax;
        const float a = static_cast<float>(win::rand()) / kRandMax;
        const float b = static_cast<float>(win::rand()) / kRandMax;
        // Squaring u crowds the items towards the rim: u = 0.5 still leaves 0.75 of the opened
        // radius, so half the draws land beyond that.
        const float r = radius * fraction * (1.0f - u * u);
        const float theta = Math::kPiF * b;
        const float phi = 2.0f * Math::kPiF * a;
        const float rho = r * std::fabs(std::sin(theta));
        // Size 0 accepts a handler of any class, so the record's layout is unknown until its
        // handler is checked below.
        auto* item = static_cast<uint8_t*>(host->createBatchItem(m_sItemConfig.c_str(), 0));
        // The items already made stay in flight; the rest of the quantity is given up.
        if (!item)
            break;
        const double position[3] = {centre[0] + rho * std::cos(phi), centre[1],
                                    centre[2] + r * std::cos(theta) + rho * std::sin(phi)};
        auto* header = reinterpret_cast<SBatchItemHeader*>(item);
        // Otherwise the base handler would send the item to the peers at its first update. A
        // network replica runs this scatter as well, with hit effects suppressed below.
        header->m_uFlags &= static_cast<uint8_t>(~BATCH_REPLICATE);
        // A batched bullet starts at its handler's speed, any other item at
        // kOtherItemSpeed, along the bomb's path.
        const auto* bullets = dynamic_cast<const CBatchBallistics*>(header->m_pHandler);
        const float speed = bullets ? bullets->getParameters().m_fDefaultStartSpeed : kOtherItemSpeed;
        const float v[3] = {d[0] * speed, d[1] * speed, d[2] * speed};
        // Only a handler of this class guarantees that the record is an SBatchBullet, so the cast
        // and the bullet fields stay inside this test.
        if (bullets)
        {
            auto* bullet = reinterpret_cast<SBatchBullet*>(item);
            bullet->m_iShooterId = getAttr().m_BelongsToID;
            bullet->m_iOwnerGroupId = getIgnoreCollisionId();
            if (isNetReplica())
                bullet->m_uBulletFlags |= BULLET_NO_HIT_EFFECTS;
            else
                bullet->m_uBulletFlags &= static_cast<uint8_t>(~BULLET_NO_HIT_EFFECTS);
            SBatchBullet::setNoTracer(bullet, true);
        }
        // All items get the same velocity, so their spacing comes from the start positions alone.
        // Without a handler only the position is stored.
        if (header->m_pHandler)
            header->m_pHandler->setItemMotion(item, position, v);
        else
            std::copy(position, position + 3, header->m_Position);
    }
}

CClusterBombPusher::CClusterBombPusher(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : CAttachedObject(gid, networkType, owner, GOT_TRASH)
{
}

void CClusterBombPusher::update(float timeStep)
{
    // Off the carrier the base step is skipped and the object only asks for its removal.
    if (getParent())
        CAttachedObject::update(timeStep);
    else
        markForRemoval(true);
}
} // namespace SimulationSystem
