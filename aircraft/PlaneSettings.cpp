// The aircraft's settings that the mission and the player's craft selection
// give it at creation: payload variant, ammunition and fuel, weapon
// modifications, gunsight convergence, drawing arguments, turret
// configurations and the player's assists.
#include "aircraft/Plane.h"

#include "aircraft/PlaneMessages.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/DebugInfo.h"

#include <algorithm>

namespace SimulationSystem
{
namespace
{
// Body command that publishes the weapon-modification mask.
constexpr int32_t kWeaponModeCommand = 20013;
} // namespace

void CPlane::setWeaponMode(uint32_t mask)
{
    m_uWeaponMode = mask;
    setCommandValue(kWeaponModeCommand, mask, 2);
    if (m_pAeroplane)
        m_pAeroplane->setWeaponMode(mask);
}

float CPlane::getAnimationArg(int32_t argument, float fallback) const
{
    const auto found = m_ExteriorAnimation.extraArgs.find(argument);
    return found == m_ExteriorAnimation.extraArgs.end() ? fallback : found->second;
}

void CPlane::collectArgValues(TAnimationVals& list)
{
    // The body collects for an aircraft this peer simulates; without its
    // aeroplane an aircraft keeps the controlled body's values and its own.
    if (m_pAeroplane)
    {
        getAnimationState(list);
        return;
    }
    CControlled::collectArgValues(list);
    for (const auto& [argument, value] : m_ExteriorAnimation.extraArgs)
        addAnimationVal(list, argument, value, 0);
}

void CPlane::setTurretConfig(int32_t turretId, const std::string& config)
{
    if (!config.empty())
        m_TurretConfigs[turretId] = config;
}

void CPlane::setAutoMix(int32_t which, bool on)
{
    if (which >= 0 && which < 4)
        m_Assists.autoMix[which] = on;
}

void CPlane::setAutoRadiator(int32_t which, bool on)
{
    if (which >= 0 && which < 4)
        m_Assists.autoRadiator[which] = on;
}

void CPlane::setAutoThrottleLimit(int32_t which, bool on)
{
    if (which >= 0 && which < 2)
        m_Assists.autoThrottleLimit[which] = on;
}
} // namespace SimulationSystem
