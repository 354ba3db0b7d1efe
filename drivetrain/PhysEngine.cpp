// The engine base's answers.
#include "drivetrain/PhysEngine.h"

#include "drivetrain/PhysHub.h"

#include "collision/bodies/DamageGroups.h"

namespace SimulationSystem
{
bool CPhysEngine::canRun() const
{
    if (m_iTiltSteps > m_iOperatingTiltSteps || m_bUnderWater)
        return false;
    const SDamageGroup* group = getDamageGroup();
    return !group || group->getStrength() > 0.0f;
}

void CPhysEngine::setFeedbackSpindleSpin(float spin)
{
    m_fFeedbackSpindleSpin = spin;
    m_fFeedbackSpin = spin * m_fGearRatio;
}

bool CPhysEngine::setStarted(bool on)
{
    if (on && !canStart())
        return false;
    m_bStarted = on;
    return true;
}

bool CPhysEngine::isWorking() const
{
    const SDamageGroup* group = getDamageGroup();
    return m_bStarted && (!group || group->getStrength() > 0.1f);
}

float CPhysEngine::getControlThrottle() const
{
    if (!isWorking())
        return 0.0f;
    if (const CPhysHub* hub = getControlHub())
        return hub->getControlValue(HUB_VALUE_THROTTLE, this);
    return m_afControlAxis[1];
}
} // namespace SimulationSystem
