/*
 * Gives maneuvers access to the AI pilot behind their owner and lets them click engine switches
 * through the pilot's controls. The pilot is resolved once at construction, while aircraft and
 * profile are fetched anew on each call.
 */
#include "ai/plane/pilot/Maneuver.h"

#include "ai/plane/pilot/PlaneAI.h"

#include "aircraft/Plane.h"

#include <algorithm>

namespace AI
{
using namespace SimulationSystem;

namespace
{
// The member pointer picks which profile list is searched. The comparison is done in int, so a
// variant of -1 never matches a stored 255.
bool isListed(CPlaneAI* ai, std::vector<uint8_t> SPlaneAIProfile::*list)
{
    const CPlane* aircraft = ai ? ai->getAircraft() : nullptr;
    const SPlaneAIProfile* profile = aircraft ? ai->getProfile() : nullptr;
    if (!profile)
        return false;
    const std::vector<uint8_t>& sets = profile->*list;
    const int32_t variant = aircraft->getCurrentPayloadVariant();
    return std::any_of(sets.begin(), sets.end(), [variant](uint8_t set) { return set == variant; });
}
} // namespace

CPlaneManeuver::CPlaneManeuver(CController* owner, int32_t priority)
    : CManeuver(owner, priority), m_pAI(dynamic_cast<CPlaneAI*>(owner))
{
}

CPlane* CPlaneManeuver::getAircraft() const { return m_pAI ? m_pAI->getAircraft() : nullptr; }

CPlaneManeuver::SAIPilot CPlaneManeuver::getAIPilot() const
{
    return {m_pAI, m_pAI ? m_pAI->getAircraft() : nullptr, m_pAI ? m_pAI->getProfile() : nullptr};
}

bool CPlaneManeuver::isSalvoAllWeaponSet() const { return isListed(m_pAI, &SPlaneAIProfile::salvoAllWeaponSet); }
bool CPlaneManeuver::isSalvo2WeaponSet() const { return isListed(m_pAI, &SPlaneAIProfile::salvo2WeaponSet); }
bool CPlaneManeuver::isSalvo4WeaponSet() const { return isListed(m_pAI, &SPlaneAIProfile::salvo4WeaponSet); }

void CPlaneIgnitionController::pulseIgnition()
{
    CPlaneAI* ai = getAI();
    // The timer starts at 0 and must be below it, so the first pulse needs a prior update with a
    // positive dt.
    if (!(m_fIgnitionTimer < 0) || !ai)
        return;
    m_fIgnitionTimer = kIgnitionPeriod;
    ai->getControls().setButton(AIControl::kAllEnginesSwitch, AIButton::kClick);
}

// Does not use the ignition timer, so each call clicks.
void CPlaneIgnitionController::markEngineStart(int32_t engine)
{
    CPlaneAI* ai = getAI();
    if (!ai || engine < 1 || engine > AIControl::kEngines)
        return;
    ai->getControls().setButton(AIControl::kEngineSwitch1 + engine - 1, AIButton::kClick);
}
} // namespace AI
