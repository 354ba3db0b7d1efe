// What every wheel answers the platform.
#include "drivetrain/PhysWheel.h"

#include "drivetrain/PhysPlatform.h"

#include "collision/bodies/DamageGroups.h"

#include <algorithm>

namespace SimulationSystem
{
void CPhysWheel::setControl(int32_t index, float value)
{
    if (index != 0 && index != 1)
        return;
    const SDamageGroup* group = getDamageGroup();
    m_ControlInputs[index] = group && !(group->getLife() > 0.0f) ? 0.0f : value;
}

float CPhysWheel::getDustValue() const
{
    if (!m_bInContact || !getPlatform() || !getPlatform()->isOnGround())
        return 0.5f;
    return (std::clamp(m_fSmoothedSpin * 0.039788734f, -1.0f, 1.0f) + 1.0f) * 0.5f;
}
} // namespace SimulationSystem
