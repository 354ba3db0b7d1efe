/*
 * Turns contacts into health loss and drives the smoke and fire of a vehicle that keeps its place.
 * onContact stores the force of an approaching contact in m_ContactImpulse and passes its length
 * to applyImpactDamage, which works with the thresholds init has read. The smoke argument is drawn
 * once in init and then used whenever the damage arguments are collected.
 */
#include "vehicles/AttachedVehicle.h"

#include "objects/BodyContact.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/core/TickRate.h"
#include "platform/win/Rand.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
// Image attribute bits every attached vehicle starts with.
constexpr uint16_t kImageAttributes = 16;
constexpr uint16_t kDamageArgFlags = 4;
} // namespace

CAttachedVehicle::CAttachedVehicle(int32_t gid, uint32_t configHash, ISimulationHost* owner)
    : CLandObject(gid, configHash, owner, GOT_VEHICLE)
{
    addImageAttributes(kImageAttributes);
}

bool CAttachedVehicle::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    if (!CLandObject::init(reader, attributes))
        return false;
    // Without a reader both thresholds keep their member defaults, which are the same numbers.
    if (reader)
    {
        m_fImpulseToDestroy = reader->GetVarFloat("ImpulseToDestroy", 25000.0f);
        m_fImpulseMinimumLevel = reader->GetVarFloat("ImpulseMinimumLevel", 15000.0f);
    }
    // One of the smoke arguments, at random.
    const float r = static_cast<float>(win::rand()) / 32767.0f;
    // The 0.1 keeps the highest draw inside the range: with 4 arguments and r = 1, 3.9 floors to
    // 3, the last one.
    m_iOwnSmokeArg = m_iSmokeArgBase + static_cast<int32_t>(std::floor(r * (static_cast<float>(m_iSmokeArgTotalNum) - 0.1f)));
    return true;
}

bool CAttachedVehicle::onContact(SContactPoint& contact)
{
    if (!contactForce(contact, m_ContactImpulse))
        return true; // separating: the last impulse stays
    const float* f = m_ContactImpulse;
    if (isVulnerable())
        applyImpactDamage(std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]), &contact);
    return true;
}

void CAttachedVehicle::applyImpactDamage(float force, const SContactPoint* contact)
{
    (void)contact;
    const float impulse = force * core::kTickSeconds;
    // The impulse has to exceed the minimum, and a destroy value of 0 or less turns the damage
    // off, which also keeps it from being a zero divisor.
    if (!isVulnerable() || !(m_fImpulseMinimumLevel < impulse) || !(m_fImpulseToDestroy > 0))
        return;
    // With the default thresholds a force of 1000000 gives an impulse of 20000, and health drops
    // by 20000 / 25000 = 0.8.
    setCachedHealth(std::max(getCachedHealth() - impulse / m_fImpulseToDestroy, 0.0f));
}

void CAttachedVehicle::collectDamageArgs(TAnimationVals& list)
{
    collectSmokeAndFire(list, m_iOwnSmokeArg, kDamageArgFlags);
}

void CAttachedVehicle::updateFireAndSmoke(float timeStep)
{
    if (m_bDead)
        fadeWreckFire(timeStep, false);
    else
        smokeByHealth(health());
}
} // namespace SimulationSystem
