// What the platform asks of the combustion engines.
#include "drivetrain/EngineCommon.h"

#include "collision/bodies/DamageGroups.h"

namespace SimulationSystem
{
CEngineCommon::CEngineCommon(CPhysPlatform* platform) : CPhysEngine(platform)
{
    m_fBrakes = 0.0f;
    m_fClutch = 1.0f;
    m_bStarted = false;
    m_bHasClutch = true;
}

void CEngineCommonSystems::setFuelFraction(float x)
{
    const float fraction = x >= 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f;
    m_fFuel = fraction * m_fFuelCapacity;
}

SDamageGroup* CEngineCommonSystems::getSystemGroup(int32_t index) const
{
    return index >= 0 && index < kSystemGroups ? m_SystemGroups[index] : nullptr;
}

float CEngineCommonSystems::getSystemGroupLife(int32_t index) const
{
    const SDamageGroup* group = getSystemGroup(index);
    return group ? group->getLife() : 1.0f;
}
} // namespace SimulationSystem
