// The small questions other objects ask the aircraft about its state, and
// its answers to its damage component's kill.
#include "aircraft/Plane.h"

#include "aircraft/PlaneDamageMessages.h"
#include "aircraft/PlaneMessages.h"

#include "characters/BotCharacter.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/Guns.h"
#include "platform/physics/Pilot.h"

namespace SimulationSystem
{
using Kestrin::CDebugInfo;

namespace
{
constexpr double kTakeOffOilTemperature = 40; // °C
constexpr int32_t kStabilizerControl = 17;

// A null body, or one that is not a CBotCharacter, gives false because the cast then yields null,
// so a missing crew member needs no test by the caller.
bool hasArmour(const CPhysicsBody* body)
{
    const auto* character = dynamic_cast<const CBotCharacter*>(body);
    return character && character->hasArmor();
}
} // namespace

bool CPlane::isEngineOnFire(int32_t engine) const
{
    // Engines count from 1 here, and the range is tested first so that 0 or m_nEngines + 1 never
    // reaches getEngineFireIntensity.
    return engine >= 1 && engine <= m_nEngines && getEngineFireIntensity(engine) > 0;
}

uint8_t CPlane::isCrewArmored()
{
    // The first call stores its answer, and later calls return it while this flag stays set, so a
    // change of crew or children does not show until the flag is cleared.
    if (!m_bCrewArmoredKnown)
    {
        bool armoured = hasArmour(getCrewMember());
        // The crew of the bodies aboard (turrets and their gunners).
        for (const auto& [child, info] : getChildren())
        {
            if (!child || child->isNetReplica())
                continue;
            const auto* station = dynamic_cast<const CControlled*>(child);
            armoured = armoured || hasArmour(child) || (station && hasArmour(station->getCrewMember()));
        }
        m_uCrewArmored = armoured ? 1 : 0;
        m_bCrewArmoredKnown = true;
    }
    return m_uCrewArmored;
}

bool CPlane::isOutOfAction() const
{
    // The countdown rests at -1, so 0 already counts as started.
    return m_dRemovalCountdown >= 0 || m_bEngineFire || m_bTankFire;
}

bool CPlane::isOilTemperatureReadyForTakeOff() const
{
    bool any = false;
    for (int32_t e = 0; m_pAeroplane && e < m_nEngines; ++e)
    {
        Kestrin::CEngine* engine = m_pAeroplane->getPointerToEngine(e);
        if (!engine)
            continue;
        const Kestrin::COilSystem* oil = engine->getPointerToOilSystem();
        if (!oil)
        {
            CDebugInfo::errorMessage(PlaneResult::kAssert, true, true, __LINE__, DamageFunction::kIsOilTemperatureReady,
                                     "%s", DamageText::kAssert);
            return false;
        }
        // One engine at or below the limit decides for the whole aircraft; exactly 40 is still too
        // cold.
        if (oil->getOilTemperature() + Kestrin::g_AbsoluteNullTemperature <= kTakeOffOilTemperature)
            return false;
        any = true;
    }
    // Still false when there is no aeroplane or no engine object was found, so "nothing to check"
    // does not read as ready.
    return any;
}

bool CPlane::isGunSafetyLockMoving() const
{
    for (const SPlaneGun& gun : m_aGuns)
        if (gun.gun && gun.taken && gun.gun->getSafetyLockMoveCommand() > 0)
            return true;
    return false;
}

bool CPlane::kill()
{
    CDamage::kill();
    // The base kill runs before the transition test, and the mission hears of the loss only when
    // that test holds.
    if (isDeathTransition(0))
        reportDestroyedToMission();
    return true;
}

void CPlane::syncAdjustableStabilizer()
{
    if (!m_pAeroplane)
        return;
    Kestrin::CControlSystem* controls = m_pAeroplane->getPointerToControlSystem();
    if (!controls || !controls->isStabilizerAdjustable())
        return;
    const double position = controls->getAdjustableStabilizerControl();
    // The input control takes the opposite sign from the pilot's signal: a position of 0.3 sets
    // -0.3 here and sends 0.3 below.
    setInputControlValue(kStabilizerControl, -position);
    if (m_pPilot)
        m_pPilot->setAdjustableStabilizerSignal(position);
}
} // namespace SimulationSystem
