/*
 * Applies a mission command to the balloon that owns the monitor, after the base monitor's own
 * handling, and ends there when the owner is no balloon.
 */
#include "world/AerostatMonitor.h"

#include "world/Aerostat.h"
#include "world/GroundHeight.h"

#include "objects/SimulationHost.h"

#include "platform/mission/Mission.h"

namespace SimulationSystem
{
CAerostatMonitor::~CAerostatMonitor() = default;

// Both tables are indexed by level, so the range check must come first. Level 1 gives 0.19 with
// damage set and -0.5 without it, and the caller hands the negative amount to the same
// decreaseLife.
float CAerostatMonitor::setDamageAmount(int32_t level, bool damage)
{
    static constexpr float kDamage[3] = {0.01f, 0.19f, 0.5f};
    static constexpr float kRepair[3] = {-0.1f, -0.5f, -1.0f};
    if (level < 0 || level > 2)
        return 0.0f;
    return damage ? kDamage[level] : kRepair[level];
}

void CAerostatMonitor::onMissionCommand(int32_t sourceKey, const SScenarioMessage* message)
{
    CCommandMonitor::onMissionCommand(sourceKey, message);
    auto* balloon = dynamic_cast<CAerostat*>(getOwnerBody());
    if (!balloon || !message)
        return;
    const auto& command = *static_cast<const SMissionCommand*>(message);
    const bool flag = command.m_uFlag != 0;
    switch (command.m_iMspmKind)
    {
    case MSPM_CMD_WAYTO:
    {
        const double* at = balloon->getPosition();
        // The cord length is the waypoint's height above the ground under the balloon's present
        // position, not under the waypoint: height 900 over ground at 150 gives 750.
        const double target = command.m_Point[1] - groundHeightOf(getOwner(), at[0], at[2]);
        balloon->setCordTargetLength(static_cast<float>(target));
        break;
    }
    case MSPM_CMD_BEHAVIOUR_VULNERABLE:
        balloon->setVulnerable(flag);
        break;
    case MSPM_CMD_BEHAVIOUR_ENGAGEABLE:
        balloon->setEngageable(flag);
        break;
    case MSPM_CMD_BEHAVIOUR_LIMITAMMO:
        balloon->setLimitAmmo(flag);
        break;
    case MSPM_CMD_SETDAMAGE:
        // Zero marks an unknown level, so life stays untouched.
        if (const float amount = setDamageAmount(command.m_iArgument, flag); amount != 0.0f)
            balloon->decreaseLife(amount);
        break;
    case MSPM_CMD_BEHAVIOUR_COUNTRY:
        balloon->getAttr().m_CountryID = static_cast<int16_t>(command.m_iArgument);
        break;
    default:
        break;
    }
}
} // namespace SimulationSystem
