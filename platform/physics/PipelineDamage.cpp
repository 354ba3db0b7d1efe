// The pipeline fuel system's answers to the aircraft's damage code: the
// tanks' burst and a fire in the cockpit's item.
#include "platform/physics/PipelineSystem.h"

#include "platform/physics/PipelineDescriptions.h"

namespace Kestrin
{
int32_t CPipelineSystem::explodeTanks(int32_t reason)
{
    (void)reason;
    if (m_bTanksExploded)
        return 5;
    m_bTanksExploded = true;
    for (auto& [number, element] : m_Elements)
        if (element.m_iKind == PIPELINE_TANK)
            element.m_dFire = 1;
    return 0;
}

bool CPipelineSystem::isFireInCockpit() const
{
    for (const auto& [number, element] : m_Elements)
        if (element.m_iKind == PIPELINE_TANK && element.m_Connection.m_iItem == 0 && element.m_dFire > 0)
            return true;
    return false;
}
} // namespace Kestrin
