/*
 * Chooses a configuration by the mission object's class code, and later recognises the finished
 * game object by its C++ type to hand it the mission id. The two functions share no table, so a
 * further kind needs a branch in both.
 */
#include "world/MissionLogicObjects.h"

#include "world/AIPoi.h"
#include "world/ComplexTrigger.h"

#include "platform/mission/MissionObject.h"

namespace SimulationSystem
{
const char* logicWorldObjectConfig(int32_t missionObjectType)
{
    switch (missionObjectType)
    {
    case MissionManagerSpace::OT_MCU_TR_COMPLEXTRIGGER:
        return COMPLEX_TRIGGER_CONFIG;
    case MissionManagerSpace::OT_MCU_TR_AI_POI:
        return AI_POI_CONFIG;
    default:
        return nullptr;
    }
}

bool bindLogicWorldObject(CGameObject* object, const MissionManagerSpace::MissionObject& missionObject)
{
    if (auto* trigger = dynamic_cast<CComplexTrigger*>(object))
    {
        trigger->bindMissionObject(missionObject.getId());
        return true;
    }
    if (auto* poi = dynamic_cast<CAIPoi*>(object))
    {
        poi->bindMissionObject(missionObject.getId());
        return true;
    }
    // A null object ends here too, as both casts yield null.
    return false;
}
} // namespace SimulationSystem
