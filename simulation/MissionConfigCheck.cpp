/*
 * Walks the mission's objects under the manager's lock, asks the configuration pool for each
 * distinct script and returns the first error text found.
 */
#include "simulation/MissionConfigCheck.h"

#include "platform/common/CfgPool.h"
#include "platform/mission/Mission.h"
#include "platform/mission/MissionObject.h"
#include "platform/physics/AeroplaneType.h"

#include <set>

namespace SimulationSystem
{
std::string findMissionConfigFault(MissionManagerSpace::MissionManager& manager)
{
    std::set<std::string> checked;
    bool aircraft = false;
    std::string fault;
    // The loop has no early return, so the unlock below is always reached; a fault ends it through
    // the loop condition.
    manager.lockObjects();
    for (int32_t i = 0; i < manager.getObjectCount() && fault.empty(); ++i)
    {
        const MissionManagerSpace::MissionObject* object = manager.getObjectByIndex(i);
        if (!object || !MissionManagerSpace::MissionStuff::isPlacedType(object->getType()))
            continue;
        // Noted before the path tests, so a plane without a script still triggers the aircraft
        // type check.
        aircraft = aircraft || object->getType() == MissionManagerSpace::OT_PLANE;
        const std::string& path = object->getScript();
        // Paths with the same pool key are checked once.
        if (path.empty() || !checked.insert(CCFGPool::key(path.c_str())).second)
            continue;
        const SSmartPtr<CFGREADER> config = CCFGPool::inst().getConfig(path.c_str());
        if (config && config->HasError())
            fault = config->GetError();
    }
    manager.unlockObjects();
    if (fault.empty() && aircraft)
    {
        const Kestrin::CAeroplaneTypes& types = Kestrin::CAeroplaneTypes::loaded();
        if (types.getTypesTotal() == 0)
            fault = types.getLoadError().empty() ? std::string("no aircraft types") : types.getLoadError();
    }
    return fault;
}
} // namespace SimulationSystem
