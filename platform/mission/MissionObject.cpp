#include "platform/mission/MissionObject.h"

#include <algorithm>
#include <iterator>

namespace MissionManagerSpace
{
namespace
{
struct SClass
{
    const char* name;
    ObjectType type;
};
// Every class a mission file may name.
constexpr SClass kClasses[] = {
    {"Block", OT_BLOCK},
    {"Vehicle", OT_VEHICLE},
    {"Plane", OT_PLANE},
    {"Bridge", OT_BRIDGE},
    {"Group", OT_GROUP},
    {"Ground", OT_GROUND},
    {"Airfield", OT_AIRFIELD},
    {"MCU_TR_Entity", OT_MCU_TR_ENTITY},
    {"MCU_TR_CameraOperator", OT_MCU_TR_CAMERAOPERATOR},
    {"MCU_TR_Subtitle", OT_MCU_TR_SUBTITLE},
    {"MCU_Icon", OT_MCU_ICON},
    {"MCU_TR_InfluenceArea", OT_MCU_TR_INFLUENCEAREA},
    {"Flag", OT_FLAG},
    {"MCU_Spawner", OT_MCU_SPAWNER},
    {"MCU_TR_MissionObjective", OT_MCU_TR_MISSIONOBJECTIVE},
    {"MCU_Timer", OT_MCU_TIMER},
    {"MCU_Activate", OT_MCU_ACTIVATE},
    {"MCU_Deactivate", OT_MCU_DEACTIVATE},
    {"MCU_Command", OT_MCU_COMMAND},
    {"MCU_Delete", OT_MCU_DELETE},
    {"MCU_TR_MissionBegin", OT_MCU_TR_MISSIONBEGIN},
    {"MCU_TR_MissionEnd", OT_MCU_TR_MISSIONEND},
    {"MCU_TR_ServerInput", OT_MCU_TR_SERVERINPUT},
    {"MCU_TR_ComplexTrigger", OT_MCU_TR_COMPLEXTRIGGER},
    {"MCU_TR_AI_Poi", OT_MCU_TR_AI_POI},
};
} // namespace

void MissionObject::setPosition(const double position[3])
{
    std::copy(position, position + 3, m_Position);
}

void MissionObject::setOrientation(const double angles[3])
{
    std::copy(angles, angles + 3, m_Orientation);
}

int32_t MCUObject::getObjectByIndex(int32_t index) const
{
    return index >= 0 && index < getObjectCount() ? m_vObjects[index] : -1;
}

int32_t MCUObject::getTargetByIndex(int32_t index) const
{
    return index >= 0 && index < getTargetCount() ? m_vTargets[index] : -1;
}

ObjectType MissionStuff::getObjectTypeByName(const std::string& name)
{
    for (const SClass& entry : kClasses)
        if (name == entry.name)
            return entry.type;
    return OT_INVALID;
}

const char* MissionStuff::getObjectTypeName(ObjectType type)
{
    for (const SClass& entry : kClasses)
        if (entry.type == type)
            return entry.name;
    return "";
}

bool MissionStuff::isPlacedType(ObjectType type)
{
    return type == OT_BLOCK || type == OT_VEHICLE || type == OT_PLANE || type == OT_BRIDGE || type == OT_AIRFIELD ||
           type == OT_GROUND || type == OT_FLAG;
}

bool MissionStuff::isLogicType(ObjectType type)
{
    return type == OT_MCU_TR_ENTITY || type == OT_MCU_TR_CAMERAOPERATOR || type == OT_MCU_TR_SUBTITLE ||
           type == OT_MCU_ICON || type == OT_MCU_TR_INFLUENCEAREA || type == OT_MCU_SPAWNER ||
           type == OT_MCU_TR_MISSIONOBJECTIVE || (type >= OT_MCU_TIMER && type <= OT_MCU_TR_SERVERINPUT) ||
           type == OT_MCU_TR_COMPLEXTRIGGER || type == OT_MCU_TR_AI_POI;
}

std::unique_ptr<MissionObject> MissionStuff::createObject(ObjectType type)
{
    switch (type)
    {
    case OT_GROUP:
        return std::make_unique<MGroup>();
    case OT_BLOCK:
    case OT_BRIDGE:
    case OT_GROUND:
        return std::make_unique<MDamageableStatic>(type);
    case OT_AIRFIELD:
        return std::make_unique<MAirfield>();
    case OT_VEHICLE:
        return std::make_unique<MVehicle>();
    case OT_PLANE:
        return std::make_unique<MPlane>();
    case OT_MCU_TR_ENTITY:
        return std::make_unique<MCU_TR_Entity>();
    case OT_MCU_TR_INFLUENCEAREA:
        return std::make_unique<MCU_TR_InfluenceArea>();
    case OT_FLAG:
        return std::make_unique<MFlag>();
    case OT_MCU_TIMER:
        return std::make_unique<MCU_Timer>();
    case OT_MCU_COMMAND:
        return std::make_unique<MCU_Command>();
    case OT_MCU_TR_COMPLEXTRIGGER:
        return std::make_unique<MCU_TR_ComplexTrigger>();
    case OT_MCU_TR_AI_POI:
        return std::make_unique<MCU_TR_AI_Poi>();
    default:
        break;
    }
    if (isPlacedType(type))
        return std::make_unique<CommonMissionObject>(type);
    if (isLogicType(type))
        return std::make_unique<MCUObject>(type);
    return nullptr;
}
const char* const MCU_TR_ComplexTrigger::kEventsFilterNames[21] = {
    "EventsFilterSpawned",
    "EventsFilterEnteredSimple",
    "EventsFilterEnteredAlive",
    "EventsFilterLeftSimple",
    "EventsFilterLeftAlive",
    "EventsFilterFinishedSimple",
    "EventsFilterFinishedAlive",
    "EventsFilterStationaryAndAlive",
    "EventsFilterFinishedStationaryAndAlive",
    "EventsFilterTookOff",
    "EventsFilterDamaged",
    "EventsFilterCriticallyDamaged",
    "EventsFilterRepaired",
    "EventsFilterKilled",
    "EventsFilterDropedBombs",
    "EventsFilterFiredRockets",
    "EventsFilterFiredFlare",
    "EventsFilterDroppedCargoContainers",
    "EventsFilterDeliveredCargo",
    "EventsFilterParatrooperJumped",
    "EventsFilterParatrooperLandedAlive",
};

bool MCU_TR_InfluenceArea::isPointInsideBoundary(const double position[3]) const
{
    bool inside = false;
    const size_t n = m_vBoundary.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++)
    {
        const auto& a = m_vBoundary[i];
        const auto& b = m_vBoundary[j];
        if ((a[1] > position[2]) != (b[1] > position[2]) &&
            position[0] < (b[0] - a[0]) * (position[2] - a[1]) / (b[1] - a[1]) + a[0])
            inside = !inside;
    }
    return inside;
}
} // namespace MissionManagerSpace
