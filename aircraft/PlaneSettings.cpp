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
// Drawing argument that shows the payload variant (variant / 128).
constexpr int32_t kPayloadArgument = 2043;
// Body command that publishes the weapon-modification mask.
constexpr int32_t kWeaponModeCommand = 20013;

// Whether the configuration has the variant's "Ammunition" block: a read
// block carries its values, an unread one the defaults of none.
bool hasVariant(const SPlaneConfig& config, int32_t variant)
{
    if (variant < 0 || static_cast<size_t>(variant) >= config.payloadVariants.size())
        return false;
    const SPayloadVariant& entry = config.payloadVariants[static_cast<size_t>(variant)];
    return !entry.name.empty() || entry.deployAll != -1 || entry.primaryAimingGun != -1;
}
} // namespace

void CPlane::setPayloadVariant(int32_t variant)
{
    if (variant >= kPayloadVariants)
    {
        Kestrin::CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__,
                                          PlaneFunction::kSetPayloadVariant, PlaneText::kPayloadOutOfRange, variant,
                                          kPayloadVariants - 1);
        variant = 0;
    }
    if (!hasVariant(m_Config, variant))
        variant = 0;
    if (variant == m_iPayloadVariant)
        return;
    m_iPayloadVariant = variant;
    setAnimationArg(kPayloadArgument, std::min(1.0f, static_cast<float>(variant) / 128.0f));
    markChanged();
}

void CPlane::setWeaponMode(uint32_t mask)
{
    m_uWeaponMode = mask;
    setCommandValue(kWeaponModeCommand, mask, 2);
}

float CPlane::getAnimationArg(int32_t argument, float fallback) const
{
    const auto found = m_DrawingArgs.find(argument);
    return found == m_DrawingArgs.end() ? fallback : found->second;
}

void CPlane::collectArgValues(TAnimationVals& list)
{
    CControlled::collectArgValues(list);
    for (const auto& [argument, value] : m_DrawingArgs)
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
