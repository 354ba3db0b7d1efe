/*
 * Looks up the first value of "height_map" and copies its text into the returned string while the
 * configuration is still held; each step that finds nothing yields an empty string.
 */
#include "simulation/HeightMapValue.h"

#include "platform/common/CfgPool.h"
#include "platform/core/Pather.h"
#include "platform/mission/Mission.h"

namespace SimulationSystem
{
std::string readHeightMapValue(const MissionManagerSpace::Mission* mission)
{
    if (!mission || mission->getHeightMapFile().empty() || !CPather::exists(mission->getHeightMapFile()))
        return std::string();
    SSmartPtr<CFGREADER> config = CCFGPool::inst().getConfig(mission->getHeightMapFile().c_str());
    const CFGVARIABLE* value = config ? config->GetVar("height_map") : nullptr;
    return value && value->AllVals > 0 ? std::string(value->apVal[0]->Text) : std::string();
}
} // namespace SimulationSystem
