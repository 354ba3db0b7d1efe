/*
 * Turns the class names of mission files into object types and the types into objects, and holds
 * the longer method bodies of the object classes. A name is looked up in kClasses to get its
 * ObjectType, and createObject then searches kMakers for that type. A type without a maker gets a
 * general class, chosen by the block and bridge test, isPlacedType or isLogicType. A new class
 * therefore needs a row in kClasses, and also one in kMakers unless a general class is enough for
 * it. Both tables are constant, so lookups need no lock.
 */
#include "platform/mission/MissionObject.h"

#include "platform/mission/MissionLogic.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

namespace MissionManagerSpace
{
namespace
{
// One row ties a name to its type. Both lookups scan the rows in order and return the first match,
// so names and types should each appear once.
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
    {"Train", OT_TRAIN},
    {"Ship", OT_SHIP},
    {"Aerostat", OT_AEROSTAT},
    {"MCU_TR_ComplexTrigger", OT_MCU_TR_COMPLEXTRIGGER},
    {"MCU_CheckZone", OT_MCU_CHECKZONE},
    {"MCU_Proximity", OT_MCU_PROXIMITY},
    {"MCU_Counter", OT_MCU_COUNTER},
    {"MCU_Waypoint", OT_MCU_WAYPOINT},
    {"MCU_CameraPoint", OT_MCU_CAMERAPOINT},
    {"MCU_DateTime", OT_MCU_DATETIME},
    {"MCU_TR_Media", OT_MCU_TR_MEDIA},
    {"MCU_TR_AI_Poi", OT_MCU_TR_AI_POI},
    {"MCU_TR_AnimationOperator", OT_MCU_TR_ANIMATIONOPERATOR},
    {"MCU_TR_NextMission", OT_MCU_TR_NEXTMISSION},
    {"MCU_H_PresetDescription", OT_MCU_H_PRESETDESCRIPTION},
    {"MCU_ModifierAddVal", OT_MCU_MODIFIER_ADDVAL},
    {"MCU_CMD_Effect", OT_MCU_CMD_EFFECT},
    {"MCU_CMD_Behaviour", OT_MCU_CMD_BEHAVIOUR},
    {"MCU_CMD_PlayAnimation", OT_MCU_CMD_PLAYANIMATION},
    {"MCU_CMD_AttackArea", OT_MCU_CMD_ATTACKAREA},
    {"MCU_CMD_Attack", OT_MCU_CMD_ATTACK},
    {"MCU_CMD_Flare", OT_MCU_CMD_FLARE},
    {"MCU_CMD_Cover", OT_MCU_CMD_COVER},
    {"MCU_CMD_Damage", OT_MCU_CMD_DAMAGE},
    {"MCU_CMD_Formation", OT_MCU_CMD_FORMATION},
    {"MCU_CMD_ForceComplete", OT_MCU_CMD_FORCECOMPLETE},
    {"MCU_CMD_PlaySound", OT_MCU_CMD_PLAYSOUND},
    {"MCU_CMD_TakeOff", OT_MCU_CMD_TAKEOFF},
    {"MCU_CMD_Land", OT_MCU_CMD_LAND},
};

// Gives every class a creating function of the same signature, so that its address fits in an
// SMaker row. T needs a default constructor, which also sets the object's type.
template <class T>
std::unique_ptr<MissionObject> make()
{
    return std::make_unique<T>();
}

struct SMaker
{
    ObjectType type;
    std::unique_ptr<MissionObject> (*make)();
};
// The classes whose objects are of a class of their own.
constexpr SMaker kMakers[] = {
    {OT_GROUP, make<MGroup>},
    {OT_GROUND, make<MGround>},
    {OT_AIRFIELD, make<MAirfield>},
    {OT_VEHICLE, make<MVehicle>},
    {OT_PLANE, make<MPlane>},
    {OT_TRAIN, make<MTrain>},
    {OT_SHIP, make<MShip>},
    {OT_AEROSTAT, make<MAerostat>},
    {OT_FLAG, make<MFlag>},
    {OT_MCU_TR_ENTITY, make<MCU_TR_Entity>},
    {OT_MCU_TR_INFLUENCEAREA, make<MCU_TR_InfluenceArea>},
    {OT_MCU_TIMER, make<MCU_Timer>},
    {OT_MCU_COMMAND, make<MCU_Command>},
    {OT_MCU_TR_SUBTITLE, make<MCU_TR_Subtitle>},
    {OT_MCU_ICON, make<MCU_Icon>},
    {OT_MCU_TR_CAMERAOPERATOR, make<MCU_TR_CameraOperator>},
    {OT_MCU_TR_MISSIONOBJECTIVE, make<MCU_TR_MissionObjective>},
    {OT_MCU_TR_MISSIONEND, make<MCU_TR_MissionEnd>},
    {OT_MCU_SPAWNER, make<MCU_Spawner>},
    {OT_MCU_TR_COMPLEXTRIGGER, make<MCU_TR_ComplexTrigger>},
    {OT_MCU_CHECKZONE, make<MCU_CheckZone>},
    {OT_MCU_PROXIMITY, make<MCU_Proximity>},
    {OT_MCU_COUNTER, make<MCU_Counter>},
    {OT_MCU_WAYPOINT, make<MCU_Waypoint>},
    {OT_MCU_CAMERAPOINT, make<MCU_CameraPoint>},
    {OT_MCU_DATETIME, make<MCU_DateTime>},
    {OT_MCU_TR_MEDIA, make<MCU_TR_Media>},
    {OT_MCU_TR_AI_POI, make<MCU_TR_AI_Poi>},
    {OT_MCU_TR_ANIMATIONOPERATOR, make<MCU_TR_AnimationOperator>},
    {OT_MCU_TR_NEXTMISSION, make<MCU_TR_NextMission>},
    {OT_MCU_H_PRESETDESCRIPTION, make<MCU_H_PresetDescription>},
    {OT_MCU_MODIFIER_ADDVAL, make<MCUModifierAddValObject>},
    {OT_MCU_CMD_EFFECT, make<MCU_CMD_Effect>},
    {OT_MCU_CMD_BEHAVIOUR, make<MCU_CMD_Behaviour>},
    {OT_MCU_CMD_PLAYANIMATION, make<MCU_CMD_PlayAnimation>},
    {OT_MCU_CMD_ATTACKAREA, make<MCU_CMD_AttackArea>},
    {OT_MCU_CMD_ATTACK, make<MCU_CMD_Attack>},
    {OT_MCU_CMD_FLARE, make<MCU_CMD_Flare>},
    {OT_MCU_CMD_COVER, make<MCU_CMD_Cover>},
    {OT_MCU_CMD_DAMAGE, make<MCU_CMD_Damage>},
    {OT_MCU_CMD_FORMATION, make<MCU_CMD_Formation>},
    {OT_MCU_CMD_FORCECOMPLETE, make<MCU_CMD_ForceComplete>},
    {OT_MCU_CMD_PLAYSOUND, make<MCU_CMD_PlaySound>},
    {OT_MCU_CMD_TAKEOFF, make<MCU_CMD_TakeOff>},
    {OT_MCU_CMD_LAND, make<MCU_CMD_Land>},
};
} // namespace

// The count is raised after the coordinates are written, so a reader that sees the new count and
// copies again gets the new position. It goes up even when the position is the same as before.
void MissionObject::setPosition(const double position[3])
{
    std::copy(position, position + 3, m_Position);
    placesChanged();
}

// Leaves the places count alone, since that covers positions and not angles. The angles are stored
// as given; validateAngleInRadiands is not applied here.
void MissionObject::setOrientation(const double angles[3])
{
    std::copy(angles, angles + 3, m_Orientation);
}

void validateAngleInRadiands(double& angle)
{
    // Infinity and NaN become 0, because std::remainder would return NaN for them and the bad
    // value would spread.
    if (!std::isfinite(angle))
    {
        angle = 0;
        return;
    }
    // Subtracts the nearest whole number of turns, which may leave a negative angle: 4.712 (270
    // degrees) is 0.75 of a turn, rounded to 1, and gives 4.712 - 6.283 = -1.571.
    angle = std::remainder(angle, 2 * std::numbers::pi);
}

// The ids come in the order of adding, with duplicates kept. Members added as objects are read
// through their pointers, so those objects must still exist when this is called.
std::vector<int32_t> MGroup::getMembers() const
{
    std::vector<int32_t> ids;
    ids.reserve(m_vMembers.size());
    for (const SMember& member : m_vMembers)
        ids.push_back(member.object ? member.object->getId() : member.id);
    return ids;
}

// An index out of range, negative ones included, gives -1 instead of an id. getTargetByIndex
// follows the same rule.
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

// The result points to a string literal in the table, so it stays valid for the whole run and must
// not be freed.
const char* MissionStuff::getObjectTypeName(ObjectType type)
{
    for (const SClass& entry : kClasses)
        if (entry.type == type)
            return entry.name;
    return "";
}

// The placed types have scattered numbers, so they are listed one by one and a new placed class
// must be added here by hand.
bool MissionStuff::isPlacedType(ObjectType type)
{
    return type == OT_BLOCK || type == OT_VEHICLE || type == OT_PLANE || type == OT_BRIDGE || type == OT_AIRFIELD ||
           type == OT_GROUND || type == OT_FLAG || type == OT_TRAIN || type == OT_SHIP || type == OT_AEROSTAT;
}

// The ranges rely on the enum's numbers: 50 to 57, 61 to 67, 69 to 72 and 80 to 92. A new type
// numbered inside one of them counts as logic without a change here, while 60, 68 and 73 to 79 do
// not. OT_GROUP is neither placed nor logic.
bool MissionStuff::isLogicType(ObjectType type)
{
    return type == OT_MCU_TR_ENTITY || type == OT_MCU_TR_CAMERAOPERATOR || type == OT_MCU_TR_SUBTITLE ||
           type == OT_MCU_ICON || type == OT_MCU_TR_INFLUENCEAREA || type == OT_MCU_SPAWNER ||
           type == OT_MCU_TR_MISSIONOBJECTIVE || (type >= OT_MCU_TIMER && type <= OT_MCU_TR_SERVERINPUT) ||
           type == OT_MCU_TR_COMPLEXTRIGGER || type == OT_MCU_TR_AI_POI ||
           (type >= OT_MCU_CHECKZONE && type <= OT_MCU_TR_MEDIA) ||
           (type >= OT_MCU_TR_ANIMATIONOPERATOR && type <= OT_MCU_MODIFIER_ADDVAL) ||
           (type >= OT_MCU_CMD_EFFECT && type <= OT_MCU_CMD_LAND);
}

std::unique_ptr<MissionObject> MissionStuff::createObject(ObjectType type)
{
    // The makers go first because many of their types also pass the tests below. OT_MCU_TIMER, for
    // example, would otherwise become a plain MCUObject without its time.
    for (const SMaker& maker : kMakers)
        if (maker.type == type)
            return maker.make();
    // Blocks and bridges share one class and differ only in the type passed. The test stands
    // before isPlacedType, which is true for them too and would make an object without damage
    // levels. MissionManager::registerPlacedObject files only damageable statics.
    if (type == OT_BLOCK || type == OT_BRIDGE)
        return std::make_unique<MDamageableStatic>(type);
    if (isPlacedType(type))
        return std::make_unique<CommonMissionObject>(type);
    // Serves logic types that need no more than the enabled flag and the links, such as
    // OT_MCU_ACTIVATE.
    if (isLogicType(type))
        return std::make_unique<MCUObject>(type);
    return nullptr;
}

// A name's place in the array is its bit number, so the order must match eventCodeOfBit: entry 16,
// EventsFilterFiredFlare, reports code 73, and entry 17, EventsFilterDroppedCargoContainers,
// reports 75.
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

// Counts the edges crossed by a ray from the point towards larger x; an odd count means inside.
// The height, position[1], plays no part. In a square from (0, 0) to (10, 10), the point x 5, z 5
// crosses only the edge at x 10 and is inside, while x 12 crosses none.
bool MCU_TR_InfluenceArea::isPointInsideBoundary(const double position[3]) const
{
    bool inside = false;
    const size_t n = m_vBoundary.size();
    // j trails i by one corner and starts at the last, so the closing edge is tested without
    // repeating the first corner. With no corners n - 1 wraps around, but the loop does not run
    // and the result is false.
    for (size_t i = 0, j = n - 1; i < n; j = i++)
    {
        const auto& a = m_vBoundary[i];
        const auto& b = m_vBoundary[j];
        // An edge counts only if its ends lie on different sides of the point's z. This skips
        // edges of constant z, which would divide by zero below, and counts a corner shared by two
        // rising edges once.
        if ((a[1] > position[2]) != (b[1] > position[2]) &&
            position[0] < (b[0] - a[0]) * (position[2] - a[1]) / (b[1] - a[1]) + a[0])
            inside = !inside;
    }
    return inside;
}
} // namespace MissionManagerSpace
