#include "aircraft/BombDoor.h"

#include "platform/common/CfgReader.h"

#include <vector>

namespace SimulationSystem
{
void CBombDoor::init(const CFGREADER& config)
{
    *this = CBombDoor();
    std::vector<SBombDoorPeriod> stages;
    const int32_t longest = readBombDoorPeriods(config, stages);
    for (size_t i = 0; i < stages.size(); ++i)
        m_aStages[i] = stages[i];
    m_nStages = static_cast<int32_t>(stages.size());
    // The closing phase is shown on the stage that shows the opening.
    m_iOpeningStage = m_iClosingStage = longest;
}
} // namespace SimulationSystem
