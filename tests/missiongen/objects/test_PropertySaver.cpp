/*
 * Sends single text properties to saveProperty and reads them back through the getters of the
 * mission classes. A table names, for each property, a class that takes it and one that does not;
 * one test runs it with fresh objects for both, while a collector hooked into the debugger output
 * shows whether the saver complained. The other tests cover what a row cannot show: nodes whose
 * properties build list entries, filter bits, angles and unusual values. For the list entries the
 * order of calls matters, because a property completes the entry opened last.
 */
#include "missiongen/objects/PropertySaver.h"

#include "platform/mission/MissionLogic.h"
#include "platform/mission/MissionObject.h"
#include "platform/win/DebugOutput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace MissionManagerSpace;
using MissionGeneratorSpace::saveProperty;

namespace
{
// Collects what the saver sends to the debugger output.
class DebugLines
{
public:
    // Registers this object's address with the hook, so the collector must stay where it is until
    // the destructor unregisters it. Since the destructor resets the hook to null, two collectors
    // must not overlap: the end of one would silence the other.
    DebugLines() { win::setDebugOutputHook(&DebugLines::hook, this); }
    ~DebugLines() { win::setDebugOutputHook(nullptr, nullptr); }
    // Grows with each call of the hook and is not cleared in between, which is why the tests
    // create a new collector for each case.
    std::string text;

private:
    // Has to be static to fit a plain function pointer; the user argument carries the object back
    // in.
    static void hook(const char* text, void* user) { static_cast<DebugLines*>(user)->text += text; }
};

// Gives each class a factory of the same signature, so that make<T> can be stored as a plain
// pointer in a row. T needs a default constructor.
template <class T>
std::unique_ptr<MissionObject> make()
{
    return std::make_unique<T>();
}

// A block: a damageable static of its own class number.
struct MBlock : MDamageableStatic
{
    // Fixes the type number so that make<MBlock> can build the object without arguments; the base
    // class wants the number passed in.
    MBlock() : MDamageableStatic(OT_BLOCK) {}
};

using Maker = std::unique_ptr<MissionObject> (*)();

// One row of the saver's table: the property on a class its row lists
// (the value must arrive) and on one it does not (nothing happens).
struct Row
{
    // The three texts are raw pointers and are not copied. String literals suit them, whereas a
    // temporary std::string would be gone before the row is used.
    const char* name;
    const char* value;
    // Name of the tree node the property is said to come from. It matters for nodes such as Plane,
    // where the same property name goes to a list entry instead of the object.
    const char* node;
    // A factory rather than an object, because the test needs a new, unchanged instance whenever
    // it runs a row.
    Maker listed;
    // Should be false for a new object, otherwise the row proves nothing. That is why flags that
    // start out set are tested with "0" and a negated getter, as for Closer or Enabled.
    std::function<bool(MissionObject&)> arrived;
    // Makes an object whose class is not meant to take the property. The check on it covers the
    // members kept in Common and the debugger output.
    Maker unlisted;
};

// Lets a row state its check against the concrete class T, while Row stores one signature for all
// classes. The default node name "Node" is none of the list nodes, so the property is handled as
// one of the object itself.
template <class T>
Row row(const char* name, const char* value, std::function<bool(T&)> arrived, Maker unlisted,
        const char* node = "Node")
{
    // The cast is to a reference, so an object of the wrong class throws std::bad_cast instead of
    // passing unnoticed. It cannot happen here because the same T feeds both make<T> and the cast.
    return {name, value, node, make<T>, [arrived](MissionObject& o) { return arrived(dynamic_cast<T&>(o)); },
            unlisted};
}

// An airfield with one plane entry, for the rows that reach it; the same
// rows change nothing on an airfield without entries.
std::unique_ptr<MissionObject> airfieldWithEntry()
{
    // The entry has to exist beforehand: apart from SetIndex, properties of a Plane node go to the
    // last entry and do not create one.
    auto airfield = std::make_unique<MAirfield>();
    airfield->getPlanes().push_back(PlaneDesc());
    return airfield;
}

// Row for a member of a plane entry. Both sides are airfields, and what separates them is whether
// the list holds an entry, not the class.
Row entryRow(const char* name, const char* value, std::function<bool(const PlaneDesc&)> arrived)
{
    // back() is valid since airfieldWithEntry has put one entry in, and it is also the entry the
    // saver writes to. The plain make<MAirfield> starts with an empty list.
    return {name, value, "Plane", airfieldWithEntry,
            [arrived](MissionObject& o) { return arrived(dynamic_cast<MAirfield&>(o).getPlanes().back()); },
            make<MAirfield>};
}

// The check expression refers to the object by the name x, which the macro introduces. A comma
// inside braces would split the macro's arguments, so an expression with a list such as {1, 2}
// needs parentheses around it; {2} does without.
#define ROW(T, name, value, expr, unlisted) row<T>(name, value, [](T & x) { return expr; }, make<unlisted>)

// A name can appear in several rows because its meaning depends on the class. Time, for example,
// sets getTime() to 1.5 on MCU_Timer, getRouteTime() to 600 on MPlane, and an hour, minute and
// second on MCU_DateTime. A new property or a further class for an old one gets its own row here,
// with a value that differs from the class's default.
std::vector<Row> rows()
{
    // Some values show how numbers are narrowed: BColor 258 in a subtitle arrives as 2, Random 300
    // and a plane's Callsign 300 as 44, the remainders by 256, and FontSize 65537 as 1, the
    // remainder by 65536. Flags also accept numbers other than 1, such as AIRTBDecision 7, and
    // LockView 5 becomes damage level 1. Quotes depend on the property: Desc and Model lose them,
    // while AnimationName, NextMissionName and Skin keep them.
    return {
        ROW(MCU_CMD_Effect, "ActionType", "3", x.getActionType() == 3, MCU_Timer),
        ROW(MAerostat, "AILevel", "4", x.getAILevel() == 4, MCU_Timer),
        ROW(MCU_CMD_Behaviour, "AILevel", "3", x.getAILevel() == 3, MCU_Timer),
        ROW(MPlane, "AILevel", "1", x.getAILevel() == 1, MCU_Timer),
        ROW(MVehicle, "AILevel", "3", x.getAILevel() == 3, MCU_Timer),
        entryRow("AILevel", "4", [](const PlaneDesc& e) { return e.AILevel == 4; }),
        ROW(MPlane, "AiRTBDecision", "1", x.getAiRTBDecision(), MVehicle),
        ROW(MPlane, "AIRTBDecision", "7", x.getAiRTBDecision(), MVehicle),
        entryRow("AIRTBDecision", "1", [](const PlaneDesc& e) { return e.AIRTBDecision == 1; }),
        entryRow("Altitude", "1500.5", [](const PlaneDesc& e) { return e.Altitude == 1500.5; }),
        ROW(MCU_CMD_PlayAnimation, "AnimationName", "\"wave\"", x.getAnimationName() == "\"wave\"", MCU_Timer),
        ROW(MCU_Waypoint, "Area", "250.5", x.getArea() == 250.5, MCU_CheckZone),
        ROW(MCU_CMD_AttackArea, "AttackAir", "1", x.getAttackAir(), MCU_CMD_Attack),
        ROW(MCU_TR_AI_Poi, "AttackAir", "1", x.getAttackAir(), MCU_CMD_Attack),
        ROW(MCU_CMD_AttackArea, "AttackArea", "777", x.getArea() == 777, MCU_Waypoint),
        ROW(MCU_CMD_AttackArea, "AttackGround", "1", x.getAttackGround(), MCU_CMD_Attack),
        ROW(MCU_TR_AI_Poi, "AttackGround", "1", x.getAttackGround(), MCU_CMD_Attack),
        ROW(MCU_CMD_Attack, "AttackGroup", "1", x.getAttackGroup(), MCU_CMD_AttackArea),
        ROW(MCU_CMD_AttackArea, "AttackGTargets", "1", x.getAttackGroundTargets(), MCU_CMD_Attack),
        ROW(MCU_TR_AI_Poi, "AttackGTargets", "1", x.getAttackGroundTargets(), MCU_CMD_Attack),
        ROW(MCU_TR_AI_Poi, "AttractPlanes", "1", x.getAttractPlanes(), MCU_CMD_Attack),
        ROW(MCU_TR_AI_Poi, "AttractVehicles", "1", x.getAttractVehicles(), MCU_CMD_Attack),
        ROW(MCU_TR_Media, "BColor", "7", x.getB() == 7, MCU_Timer),
        ROW(MCU_Icon, "BColor", "8", x.getB() == 8, MCU_Timer),
        ROW(MCU_TR_Subtitle, "BColor", "258", x.getSubtitleInfo().b == 2, MCU_Timer),
        ROW(MFlag, "BlockThreshold", "0.25", x.getBlockThreshold() == 0.25f, MCU_Timer),
        ROW(MCU_TR_CameraOperator, "CameraType", "2", x.getCameratype() == 2, MCU_CameraPoint),
        ROW(MCU_TR_ComplexTrigger, "CheckVehicles", "1", x.getCheckVehicles(), MCU_CheckZone),
        ROW(MCU_TR_ComplexTrigger, "CheckPlanes", "1", x.getCheckPlanes(), MCU_CheckZone),
        ROW(MCU_CheckZone, "Closer", "0", !x.getCloser(), MCU_TR_ComplexTrigger),
        ROW(MCU_Proximity, "Closer", "0", !x.getCloser(), MCU_TR_ComplexTrigger),
        ROW(MCU_TR_Subtitle, "Coalition", "2", x.getCoalitions().getCoalitions() == std::vector<int32_t>{2}, MCU_Timer),
        ROW(MCU_Icon, "Coalition", "1", x.getCoalitions().getCoalitions() == std::vector<int32_t>{1}, MCU_Timer),
        ROW(MCU_TR_CameraOperator, "Coalition", "1", x.getCoalitions().getCoalitions().size() == 1, MCU_Timer),
        ROW(MCU_TR_MissionObjective, "Coalition", "2", x.getCoalition() == 2, MCU_Timer),
        ROW(MCU_Icon, "Coalitions", "[1,2]", x.getCoalitions().getCoalitions() == (std::vector<int32_t>{1, 2}),
            MCU_CheckZone),
        ROW(MCU_TR_Subtitle, "Coalitions", "[2]", x.getCoalitions().getCoalitions() == std::vector<int32_t>{2},
            MCU_CheckZone),
        ROW(MCU_TR_CameraOperator, "Coalitions", "[0,1]", x.getCoalitions().getCoalitions().size() == 2,
            MCU_CheckZone),
        ROW(MCU_CMD_Flare, "Color", "2", x.getColor() == 2, MCU_Timer),
        ROW(MCU_TR_Media, "Config", "\"m.txt\"", x.getConfig() == "\"m.txt\"", MCU_Timer),
        ROW(MCU_DateTime, "Config", "c", x.getConfig() == "c", MCU_Timer),
        ROW(MCU_TR_AnimationOperator, "ConfigIsFile", "1", x.getConfigIsFile(), MCU_Timer),
        ROW(MPlane, "CoopStart", "1", x.getCoopStart(), MVehicle),
        ROW(MCU_Counter, "Counter", "5", x.getCounter() == 5, MCU_Timer),
        ROW(MFlag, "CountPlanes", "0", !x.getCountPlanes(), MCU_Timer),
        ROW(MPlane, "Country", "201", x.getCountry() == 201, MCU_Timer),
        ROW(MVehicle, "Country", "101", x.getCountry() == 101, MCU_Timer),
        ROW(MAerostat, "Country", "101", x.getCountry() == 101, MCU_Timer),
        ROW(MBlock, "Country", "101", x.getCountry() == 101, MCU_Timer),
        ROW(MCU_CMD_Behaviour, "Country", "101", x.getCountry() == 101, MCU_Timer),
        ROW(MCU_TR_InfluenceArea, "Country", "101", x.getCountry() == 101, MCU_Timer),
        ROW(MCU_TR_AI_Poi, "Country", "101", x.getCountry() == 101, MCU_Timer),
        ROW(MFlag, "Country", "101", x.getCountry() == 101, MCU_Timer),
        ROW(MCU_TR_ComplexTrigger, "Country", "101", x.getCountries() == std::vector<int32_t>{101}, MCU_Timer),
        ROW(MFlag, "CountVehicles", "0", !x.getCountVehicles(), MCU_Timer),
        ROW(MCU_CMD_Cover, "CoverGroup", "1", x.getCoverGroup(), MCU_CMD_Attack),
        ROW(MCU_CheckZone, "Cylinder", "1", x.getCylinder(), MCU_Proximity),
        ROW(MCU_TR_ComplexTrigger, "Cylinder", "1", x.getCylinder(), MCU_Proximity),
        ROW(MCU_CMD_Damage, "Damage", "3", x.getDamageLevel() == 3, MCU_Timer),
        ROW(MAerostat, "DamageReport", "25", x.getDamageReport() == 25, MCU_Timer),
        ROW(MBlock, "DamageReport", "25", x.getDamageReport() == 25, MCU_Timer),
        ROW(MGround, "DamageReport", "25", x.getDamageReport() == 25, MCU_Timer),
        ROW(MPlane, "DamageReport", "25", x.getDamageReport() == 25, MCU_Timer),
        ROW(MVehicle, "DamageReport", "25", x.getDamageReport() == 25, MCU_Timer),
        ROW(MCU_TR_ComplexTrigger, "DamageReport", "25", x.getDamageReport() == 25, MCU_Timer),
        ROW(MPlane, "DamageThreshold", "0", !x.getDamageThreshold(), MCU_Timer),
        ROW(MCU_TR_ComplexTrigger, "DamageThreshold", "0", !x.getDamageThreshold(), MCU_Timer),
        ROW(MCU_DateTime, "Date", "1.6.1916", x.getDate().year == 1916 && x.getDate().month == 6 && x.getDate().day == 1,
            MCU_Timer),
        ROW(MCU_DateTime, "DateTimeType", "2", x.getDateTimeType() == 2, MCU_Timer),
        ROW(MAerostat, "DeleteAfterDeath", "1", x.getDeleteAfterDeath(), MCU_Timer),
        ROW(MBlock, "DeleteAfterDeath", "1", x.getDeleteAfterDeath(), MCU_Timer),
        ROW(MPlane, "DeleteAfterDeath", "1", x.getDeleteAfterDeath(), MCU_Timer),
        ROW(MVehicle, "DeleteAfterDeath", "1", x.getDeleteAfterDeath(), MCU_Timer),
        ROW(MVehicle, "Desc", "\"a \"big\" one\"", x.getDesc() == "a big one", MCU_Timer),
        ROW(MCU_Proximity, "Distance", "300", x.getDistance() == 300, MCU_CheckZone),
        ROW(MCU_Counter, "Dropcount", "1", x.getDropcount(), MCU_Timer),
        ROW(MBlock, "Durability", "800.5", x.getAverageDurability() == 800.5f, MVehicle),
        ROW(MCU_TR_Subtitle, "Duration", "2.5", x.getSubtitleInfo().duration == 2.5f, MCU_Timer),
        ROW(MCU_Timer, "Enabled", "0", !x.getEnabled(), MVehicle),
        ROW(MAerostat, "Engageable", "0", !x.getEngageable(), MCU_Timer),
        ROW(MCU_CMD_Behaviour, "Engageable", "0", !x.getEngageable(), MCU_Timer),
        ROW(MPlane, "Engageable", "0", !x.getEngageable(), MCU_Timer),
        ROW(MVehicle, "Engageable", "0", !x.getEngageable(), MCU_Timer),
        entryRow("Engageable", "0", [](const PlaneDesc& e) { return e.Engageable == 0; }),
        ROW(MCU_TR_Media, "ExpandTime", "1.5", x.getExpandTime() == 1.5f, MCU_Timer),
        ROW(MCU_TR_Media, "FadeTime", "1.5", x.getFadeTime() == 1.5f, MCU_Timer),
        ROW(MCU_CMD_Behaviour, "Filter", "12", x.getFilter() == 12, MCU_Timer),
        ROW(MCU_TR_CameraOperator, "FirstId", "12", x.getFirstid() == 12, MCU_Timer),
        ROW(MCU_CMD_Behaviour, "FloatParam", "0.5", x.getFloatParam() == 0.5f, MCU_Timer),
        ROW(MCU_TR_Subtitle, "FontSize", "65537", x.getSubtitleInfo().fontSize == 1, MCU_Timer),
        ROW(MCU_CMD_Formation, "FormationDensity", "2", x.getFormationDensity() == 2, MCU_Timer),
        ROW(MCU_CMD_Formation, "FormationType", "3", x.getFormationType() == 3, MCU_Timer),
        ROW(MCU_CameraPoint, "FOV", "60", x.getFOV() == 60, MCU_Waypoint),
        ROW(MCU_TR_CameraOperator, "FOV", "60", x.getFov() == 60, MCU_Waypoint),
        entryRow("Fuel", "0.5", [](const PlaneDesc& e) { return e.Fuel == 0.5f; }),
        ROW(MPlane, "Fuel", "0.5", x.getFuel() == 0.5, MVehicle),
        ROW(MAerostat, "Fuel", "0.5", x.getFuel() == 0.5f, MVehicle),
        ROW(MCU_TR_Media, "GColor", "9", x.getG() == 9, MCU_Timer),
        ROW(MCU_Icon, "GColor", "9", x.getG() == 9, MCU_Timer),
        ROW(MCU_TR_Subtitle, "GColor", "9", x.getSubtitleInfo().g == 9, MCU_Timer),
        ROW(MCU_TR_Subtitle, "HAlign", "2", x.getSubtitleInfo().hAlign == 2, MCU_Icon),
        ROW(MCU_Icon, "IconId", "903", x.getIconId() == 903, MCU_Timer),
        ROW(MCU_TR_MissionObjective, "IconType", "4", x.getIconType() == 4, MCU_Icon),
        ROW(MCU_Icon, "LCDesc", "5", x.getLCDescId() == 5, MCU_Timer),
        ROW(MCU_TR_MissionObjective, "LCDesc", "5", x.getLCDescId() == 5, MCU_Timer),
        ROW(MCU_Icon, "LCName", "6", x.getLCNameId() == 6, MCU_Timer),
        ROW(MCU_TR_MissionObjective, "LCName", "6", x.getLCNameId() == 6, MCU_Timer),
        ROW(MCU_TR_Subtitle, "LCText", "7", x.getSubtitleInfo().textId == 7, MCU_Timer),
        ROW(MCU_H_PresetDescription, "LCText", "7", x.getLCTextId() == 7, MCU_Timer),
        ROW(MCU_Icon, "LineType", "2", x.getLineType() == 2, MCU_Timer),
        ROW(MAerostat, "LimitAmmo", "0", !x.getLimitAmmo(), MCU_Timer),
        ROW(MCU_CMD_Behaviour, "LimitAmmo", "0", !x.getLimitAmmo(), MCU_Timer),
        ROW(MPlane, "LimitAmmo", "0", !x.getLimitAmmo(), MCU_Timer),
        entryRow("LimitAmmo", "0", [](const PlaneDesc& e) { return e.LimitAmmo == 0; }),
        ROW(MVehicle, "LinkTrId", "44", x.getLinkTrId() == 44, MCU_Timer),
        ROW(MCU_CMD_Damage, "LockView", "5", x.getDamageLevel() == 1, MCU_Timer),
        ROW(MAirfield, "MaintenanceRadius", "900", x.getMaintenanceRadius() == 900, MPlane),
        ROW(MVehicle, "MaintenanceRadius", "900", x.getMaintenanceRadius() == 900, MPlane),
        ROW(MCU_TR_Media, "MediaType", "1", x.getMediaType() == 1, MCU_Timer),
        ROW(MCU_TR_Entity, "MisObjID", "12", x.getMisObjID() == 12, MCU_Timer),
        ROW(MVehicle, "Model", "\"graphics/a.mgm\"", x.getModelFilename() == "graphics/a.mgm", MCU_Timer),
        entryRow("Model", "\"m\"", [](const PlaneDesc& e) { return e.Model == "m"; }),
        entryRow("Name", "\"Red 1\"", [](const PlaneDesc& e) { return e.Name == "Red 1"; }),
        entryRow("Script", "\"s.txt\"", [](const PlaneDesc& e) { return e.Script == "s.txt"; }),
        ROW(MCU_TR_NextMission, "NextMissionName", "\"next\"", x.getNextMissionName() == "\"next\"", MCU_Timer),
        entryRow("Number", "6", [](const PlaneDesc& e) { return e.Number == 6; }),
        ROW(MPlane, "NumberInFormation", "2", x.getNumberInFormation() == 2, MCU_Timer),
        ROW(MVehicle, "NumberInFormation", "2", x.getNumberInFormation() == 2, MCU_Timer),
        ROW(MCU_Timer, "Objects", "[5,7]", x.getObjectCount() == 2 && x.getObjectByIndex(1) == 7, MVehicle),
        ROW(MCU_TR_ComplexTrigger, "ObjectScript", "o.txt", x.getObjectScripts().size() == 1, MCU_Timer),
        ROW(MCU_TR_ComplexTrigger, "ObjectName", "n", x.getObjectNames().size() == 1, MCU_Timer),
        ROW(MCU_TR_Media, "Opacity", "50", x.getOpacity() == 50, MCU_Timer),
        ROW(MPlane, "PayloadId", "3", x.getPayloadId() == 3, MCU_Timer),
        ROW(MAerostat, "PayloadId", "3", x.getPayloadId() == 3, MCU_Timer),
        ROW(MVehicle, "PayloadId", "3", x.getPayloadId() == 3, MCU_Timer),
        entryRow("PayloadId", "3", [](const PlaneDesc& e) { return e.PayloadId == 3; }),
        ROW(MCU_CheckZone, "PlaneCoalitions", "[1,2]", x.getPlaneCoalitions().getCoalitions().size() == 2, MCU_Icon),
        ROW(MCU_Proximity, "PlaneCoalitions", "[1]", x.getPlaneCoalitions().getCoalitions().size() == 1, MCU_Icon),
        ROW(MCU_H_PresetDescription, "PresetType", "2", x.getPresetType() == 2, MCU_Timer),
        ROW(MCU_CMD_Attack, "Priority", "2", x.getPriority() == 2, MCU_Timer),
        ROW(MCU_CMD_AttackArea, "Priority", "2", x.getPriority() == 2, MCU_Timer),
        ROW(MCU_CMD_ForceComplete, "Priority", "2", x.getPriority() == 2, MCU_Timer),
        ROW(MCU_CMD_Cover, "Priority", "2", x.getPriority() == 2, MCU_Timer),
        ROW(MCU_TR_AI_Poi, "Priority", "2", x.getPriority() == 2, MCU_Timer),
        ROW(MCU_Waypoint, "Priority", "2", x.getPriority() == 2, MCU_Timer),
        ROW(MAerostat, "Radius", "3000", x.getObservationRadius() == 3000, MCU_Timer),
        ROW(MFlag, "Radius", "3000", x.getRadius() == 3000, MCU_Timer),
        ROW(MCU_TR_AI_Poi, "Radius", "3000", x.getRadius() == 3000, MCU_Timer),
        ROW(MCU_TR_ComplexTrigger, "Radius", "3000", x.getRadius() == 3000, MCU_Timer),
        ROW(MCU_Timer, "Random", "300", x.getRandom() == 44, MCU_Counter),
        ROW(MCU_TR_Media, "RColor", "1", x.getR() == 1, MCU_Timer),
        ROW(MCU_Icon, "RColor", "1", x.getR() == 1, MCU_Timer),
        ROW(MCU_TR_Subtitle, "RColor", "1", x.getSubtitleInfo().r == 1, MCU_Timer),
        ROW(MAirfield, "RearmFriendlies", "1", x.getRearmFriendlies(), MPlane),
        ROW(MVehicle, "RearmFriendlies", "1", x.getRearmFriendlies(), MPlane),
        ROW(MAirfield, "RearmTime", "9", x.getRearmTime() == 9, MPlane),
        ROW(MAirfield, "RefuelFriendlies", "1", x.getRefuelFriendlies(), MPlane),
        ROW(MVehicle, "RefuelTime", "9", x.getRefuelTime() == 9, MPlane),
        entryRow("Renewable", "1", [](const PlaneDesc& e) { return e.Renewable == 1; }),
        entryRow("RenewTime", "60", [](const PlaneDesc& e) { return e.RenewTime == 60; }),
        ROW(MAirfield, "RepairFriendlies", "1", x.getRepairFriendlies(), MPlane),
        ROW(MVehicle, "RehealFriendlies", "1", x.getRehealFriendlies(), MPlane),
        ROW(MAirfield, "RepairTime", "9", x.getRepairTime() == 9, MPlane),
        ROW(MVehicle, "RehealTime", "9", x.getRehealTime() == 9, MPlane),
        ROW(MAirfield, "ReturnPlanes", "1", x.getReturnPlanes(), MVehicle),
        entryRow("RouteTime", "600", [](const PlaneDesc& e) { return e.RouteTime == 600; }),
        ROW(MCU_TR_CameraOperator, "SecondId", "13", x.getSecondid() == 13, MCU_Timer),
        entryRow("Skin", "\"w\"", [](const PlaneDesc& e) { return e.Skin == "\"w\""; }),
        ROW(MVehicle, "Skin", "\"w\"", x.getSkin() == "\"w\"", MCU_Timer),
        ROW(MCU_TR_AnimationOperator, "SoundConfig", "s", x.getSoundConfig() == "s", MCU_Timer),
        ROW(MCU_CMD_PlaySound, "SoundName", "s", x.getSoundName() == "s", MCU_Timer),
        ROW(MCU_Spawner, "SpawnAtMe", "1", x.getSpawnAtMe(), MCU_Timer),
        ROW(MCU_TR_CameraOperator, "Speed", "5", x.getSpeed() == 5, MCU_Timer),
        ROW(MCU_TR_AnimationOperator, "Speed", "5", x.getSpeed() == 5, MCU_Timer),
        ROW(MCU_Waypoint, "Speed", "5", x.getSpeed() == 5, MCU_Timer),
        ROW(MCU_CameraPoint, "Speed", "5", x.getSpeed() == 5, MCU_Timer),
        ROW(MFlag, "SpeedFactor", "2", x.getSpeedFactor() == 2, MCU_Timer),
        ROW(MFlag, "StartHeight", "0.5", x.getStartHeight() == 0.5f, MCU_Timer),
        ROW(MAerostat, "StartInAir", "2", x.getStartInAir(), MCU_Timer),
        ROW(MPlane, "StartInAir", "257", x.getStartInAir() == 1, MVehicle),
        entryRow("StartInAir", "1", [](const PlaneDesc& e) { return e.StartInAir == 1; }),
        ROW(MCU_TR_MissionEnd, "Succeeded", "0", !x.getSucceeded(), MCU_Timer),
        ROW(MCU_TR_MissionObjective, "Success", "0", !x.getSuccess(), MCU_Timer),
        ROW(MCU_Timer, "Targets", "[5,7,9]", x.getTargetCount() == 3, MVehicle),
        ROW(MCU_TR_MissionObjective, "TaskType", "3", x.getTaskType() == 3, MCU_Timer),
        ROW(MCU_Timer, "Time", "1.5", x.getTime() == 1.5, MCU_Counter),
        ROW(MPlane, "Time", "600", x.getRouteTime() == 600, MVehicle),
        ROW(MCU_CMD_AttackArea, "Time", "60", x.getTime() == 60, MCU_Counter),
        ROW(MCU_DateTime, "Time", "12:30:00",
            x.getTime().hour == 12 && x.getTime().minute == 30 && x.getTime().second == 0, MCU_Counter),
        ROW(MCU_TR_Media, "TotalTime", "3", x.getTotalTime() == 3, MCU_Timer),
        ROW(MFlag, "Type", "2", x.getFlagType() == 2, MCU_Timer),
        ROW(MCU_TR_AI_Poi, "Type", "2", x.getPOIType() == 2, MCU_Timer),
        ROW(MCU_CMD_Damage, "Type", "2", x.getDamageType(), MCU_Timer),
        ROW(MCU_TR_Subtitle, "VAlign", "1", x.getSubtitleInfo().vAlign == 1, MCU_Icon),
        ROW(MCU_CheckZone, "VehicleCoalitions", "[1,2]", x.getVehicleCoalitions().getCoalitions().size() == 2,
            MCU_Icon),
        ROW(MCU_Proximity, "VehicleCoalitions", "[1]", x.getVehicleCoalitions().getCoalitions().size() == 1, MCU_Icon),
        ROW(MCU_CMD_PlaySound, "Volume", "0.5", x.getVolume() == 0.5f, MCU_Timer),
        entryRow("Vulnerable", "0", [](const PlaneDesc& e) { return e.Vulnerable == 0; }),
        ROW(MAerostat, "Vulnerable", "0", !x.getVulnerable(), MCU_Timer),
        ROW(MCU_CMD_Behaviour, "Vulnerable", "0", !x.getVulnerable(), MCU_Timer),
        ROW(MPlane, "Vulnerable", "0", !x.getVulnerable(), MCU_Timer),
        ROW(MVehicle, "Vulnerable", "0", !x.getVulnerable(), MCU_Timer),
        ROW(MCU_CheckZone, "Zone", "400", x.getZone() == 400, MCU_Proximity),
        ROW(MAirfield, "Hydrodrome", "1", x.getHydrodrome(), MVehicle),
        ROW(MPlane, "Callsign", "300", x.getCallSign() == 44, MCU_Timer),
        ROW(MAirfield, "Callsign", "3", x.getCallSign() == 3, MCU_Timer),
        ROW(MVehicle, "Callnum", "2", x.getCallNum() == 2, MCU_Timer),
        ROW(MVehicle, "Spotter", "4", x.getSpotter() == 4, MPlane),
        ROW(MVehicle, "BeaconChannel", "5", x.getBeaconChannel() == 5, MPlane),
        ROW(MPlane, "WMMask", "5", x.getWMMask() == 5, MCU_Timer),
        ROW(MVehicle, "WMMask", "5", x.getWMMask() == 5, MCU_Timer),
        ROW(MCU_TR_ComplexTrigger, "EventsFilter", "1023", x.getEventsFilter() == 1023, MCU_Timer),
        ROW(MCU_TR_ComplexTrigger, "EventsFilterTookOff", "1", x.getEventsFilter() == 0x200, MCU_Timer),
        ROW(MCU_CMD_TakeOff, "NoTaxiTakeoff", "1", x.getNoTaxiTakeoff() == 1, MCU_Timer),
        ROW(MCU_CMD_ForceComplete, "EmergencyOrdnanceDrop", "1", x.getEmergencyOrdnanceDrop(), MCU_Timer),
        ROW(MCUModifierAddValObject, "ParamIndex", "3", x.getParamIndex() == 3, MCU_Timer),
        ROW(MCUModifierAddValObject, "Data0", "7", x.getData()[0] == 7.0f, MCU_Timer),
        ROW(MPlane, "TCode", "\"12\"", x.getTCode() == "\"12\"", MCU_Timer),
        ROW(MShip, "TCode", "12", x.getTCode() == "12", MCU_Timer),
        ROW(MVehicle, "TCodeColor", "red", x.getTCodeColor() == "red", MCU_Timer),
    };
}

// What any object keeps that a dropped property must leave alone.
struct Common
{
    // Copies, not references: the object is modified after the snapshot is taken, and a reference
    // would follow the change.
    int32_t id;
    std::string name, script;
    double position[3], orientation[3];

    // Takes any mission object, since these members are readable through the base class. This lets
    // one comparison serve the unlisted classes of all rows.
    explicit Common(const MissionObject& o) : id(o.getId()), name(o.getName()), script(o.getScript())
    {
        // The getters return a pointer to the first of three doubles, so exactly three are copied.
        std::copy(o.getPosition(), o.getPosition() + 3, position);
        std::copy(o.getOrientation(), o.getOrientation() + 3, orientation);
    }
    // Compares doubles exactly. That is right here because an untouched member gives back the same
    // bits, so no rounding has to be allowed for.
    bool operator==(const Common& other) const
    {
        return id == other.id && name == other.name && script == other.script &&
               std::equal(position, position + 3, other.position) &&
               std::equal(orientation, orientation + 3, other.orientation);
    }
};
} // namespace

TEST(PropertySaver, EveryRowReachesItsClassAndNoOther)
{
    // The vector returned by rows() lives until the loop ends, so the reference r stays valid
    // throughout.
    for (const Row& r : rows())
    {
        // Puts name, value and type into a failure message, as the name alone would not identify a
        // row: AILevel has six. The type comes from an extra object made just for this text.
        SCOPED_TRACE(std::string(r.name) + " = " + r.value + " on type " +
                     std::to_string(r.listed()->getType()));
        // Created before both saves, so one check at the end covers the listed and the unlisted
        // object.
        DebugLines debug;
        std::unique_ptr<MissionObject> listed = r.listed();
        saveProperty(listed.get(), r.name, r.value, r.node);
        EXPECT_TRUE(r.arrived(*listed));
        std::unique_ptr<MissionObject> other = r.unlisted();
        // Must be taken before the save; afterwards there would be nothing left to compare with.
        const Common before(*other);
        saveProperty(other.get(), r.name, r.value, r.node);
        // Matters most for names that exist on the object too. The entry row for Name sends "Red
        // 1" in a Plane node to an airfield without entries, and the airfield's own name must stay
        // as it was.
        EXPECT_TRUE(Common(*other) == before);
        // A known property on a class that does not take it is dropped silently. The debugger line
        // is kept for names the saver does not know at all, as the next test shows.
        EXPECT_EQ(debug.text, "");
    }
}

TEST(PropertySaver, UnknownNamesAndListNodeNamesGiveOneDebuggerLine)
{
    // One timer serves all cases, since a property without a saver has nothing to change on it.
    MCU_Timer timer;
    struct Case
    {
        const char* name;
        const char* value;
        // Point and Damaged are names of list nodes, but here they stand in the place of the
        // property name, inside a different node. There they count as unknown, just like Foo.
        const char* node;
    } cases[] = {{"Foo", "1", "Bar"}, {"Point", "2", "Waypoint"}, {"Damaged", "", "Block"}};
    for (const Case& c : cases)
    {
        DebugLines debug;
        saveProperty(&timer, c.name, c.value, c.node);
        // The whole line is compared, including the order of the three parts and the newline.
        // Damaged has an empty value, so its line ends right after the equals sign and the blank.
        EXPECT_EQ(debug.text, std::string("error: no saver for property: FieldName = ") + c.name +
                                  ", SubPropertyName = " + c.node + ", FieldValue = " + c.value + "\n");
    }
}

TEST(PropertySaver, ListNodesTakeEveryPropertyAsAnEntry)
{
    MDamageableStatic block(OT_BLOCK);
    // In a Damaged node the property name is itself data: "3" is the index and 0.5 the level
    // stored for it.
    saveProperty(&block, "3", "0.5", "Damaged");
    EXPECT_FLOAT_EQ(block.getDamageLevel(3), 0.5f);

    MCU_TR_InfluenceArea area;
    // In a Boundary node the property name plays no part; the value alone makes the point. It
    // needs two numbers, so the second call with just "100" adds nothing and the size stays 1.
    saveProperty(&area, "Anything", "100.5,200", "Boundary");
    saveProperty(&area, "Anything", "100", "Boundary");
    ASSERT_EQ(area.getBoundary().size(), 1u);
    EXPECT_EQ(area.getBoundary()[0][0], 100.5);
    EXPECT_EQ(area.getBoundary()[0][1], 200);

    MTrain train;
    // The name is ignored here as well, and the value is stored with its quotes, unlike the names
    // and scripts of objects.
    saveProperty(&train, "Car", "\"c1.txt\"", "Carriages");
    EXPECT_EQ(train.getCarriages(), std::vector<std::string>{"\"c1.txt\""});

    MAirfield airfield;
    saveProperty(&airfield, "X", "5", "Point"); // no point yet: nothing
    // Type opens a new point, and the coordinates that follow go to the point opened last. A file
    // that put X before Type would lose the value or hand it to the previous point.
    saveProperty(&airfield, "Type", "2", "Point");
    saveProperty(&airfield, "X", "10", "Point");
    saveProperty(&airfield, "Z", "-20", "Point");
    // A name that is no part of a point is skipped and does not open another one, so the list
    // still has one point.
    saveProperty(&airfield, "Other", "1", "Point");
    ASSERT_EQ(airfield.getVPP().size(), 1u);
    EXPECT_EQ(airfield.getVPP()[0].type, 2);
    EXPECT_EQ(airfield.getVPP()[0].x, 10);
    // No Y was sent, so the coordinate keeps the 0 it got when the point was opened.
    EXPECT_EQ(airfield.getVPP()[0].y, 0);
    EXPECT_EQ(airfield.getVPP()[0].z, -20);
}

TEST(PropertySaver, PlaneNodesRedirectToTheLastPlaneEntry)
{
    MAirfield airfield;
    saveProperty(&airfield, "Fuel", "0.5", "Plane"); // no entry: nothing
    // Skin exists on the airfield too, but from a Plane node it is meant for an entry. With no
    // entry it is dropped and does not fall back to the airfield.
    saveProperty(&airfield, "Skin", "\"s\"", "Plane");
    EXPECT_EQ(airfield.getSkin(), "");
    // SetIndex appends an entry, whatever its number. The three calls with 1, 2 and 4 give entries
    // at positions 0, 1 and 2, so the number is stored and is not a position.
    saveProperty(&airfield, "SetIndex", "1", "Plane");
    saveProperty(&airfield, "SetIndex", "2", "Plane");
    // Sent between the second and the third SetIndex, so it belongs to the entry at position 1.
    // The entries around it keep their default of 1.0.
    saveProperty(&airfield, "Fuel", "0.5", "Plane");
    saveProperty(&airfield, "SetIndex", "4", "Plane");
    ASSERT_EQ(airfield.getPlanes().size(), 3u);
    EXPECT_EQ(airfield.getPlanes()[0].Fuel, 1.0f);
    EXPECT_EQ(airfield.getPlanes()[1].Fuel, 0.5f);
    EXPECT_EQ(airfield.getPlanes()[2].SetIndex, 4);
    // Another node name: neither a new entry nor a change of the last one.
    saveProperty(&airfield, "SetIndex", "9", "Planes");
    saveProperty(&airfield, "Fuel", "0.25", "Planes");
    saveProperty(&airfield, "Vulnerable", "0", "Planes");
    EXPECT_EQ(airfield.getPlanes().size(), 3u);
    EXPECT_EQ(airfield.getPlanes()[2].Fuel, 1.0f);
    EXPECT_EQ(airfield.getPlanes()[2].Vulnerable, 1);
    // Skin and Name are properties of the airfield itself when the node is not Plane, so here they
    // do change it. Fuel and Vulnerable from the same node found no place above.
    saveProperty(&airfield, "Skin", "\"own\"", "Planes");
    saveProperty(&airfield, "Name", "\"North\"", "Airfield");
    EXPECT_EQ(airfield.getSkin(), "\"own\"");
    EXPECT_EQ(airfield.getName(), "North");
    // The name went to the airfield alone; the last entry, which a Plane node would have filled,
    // is still unnamed.
    EXPECT_EQ(airfield.getPlanes()[2].Name, "");
}

TEST(PropertySaver, EventsAndReportsAreCompletedInNodeOrder)
{
    MCU_TR_Entity entity;
    saveProperty(&entity, "TarId", "5", "OnEvent"); // no event yet: nothing
    // Type appends an event, and the next TarId fills in its target. Reading the node's properties
    // in their order is therefore what pairs kind 3 with target 7.
    saveProperty(&entity, "Type", "3", "OnEvent");
    saveProperty(&entity, "TarId", "7", "OnEvent");
    saveProperty(&entity, "Type", "4", "OnEvent");
    // From a node that is not OnEvent the target is dropped, so the second event keeps target 0
    // although it is the last one.
    saveProperty(&entity, "TarId", "8", "Other");
    const auto& events = entity.getOnEvents().getEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, 3);
    EXPECT_EQ(events[0].target, 7);
    EXPECT_EQ(events[1].kind, 4);
    EXPECT_EQ(events[1].target, 0);

    saveProperty(&entity, "TarId", "5", "OnReport"); // no report yet
    // Reports work like events but take two more values, CmdId and TarId, which both go to the
    // report opened last.
    saveProperty(&entity, "Type", "1", "OnReport");
    saveProperty(&entity, "CmdId", "20", "OnReport");
    saveProperty(&entity, "TarId", "21", "OnReport");
    saveProperty(&entity, "TarId", "22", "OnReport"); // before the next Type: the previous report
    saveProperty(&entity, "Type", "2", "OnReport");
    saveProperty(&entity, "CmdId", "30", "OnEvent"); // only in a report node
    const auto& reports = entity.getOnReports().getReports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].kind, 1);
    EXPECT_EQ(reports[0].command, 20);
    // The later 22 has replaced 21: until another Type arrives, a repeated property overwrites the
    // same report.
    EXPECT_EQ(reports[0].target, 22);
    EXPECT_EQ(reports[1].kind, 2);
    // Proves that CmdId 30 from the OnEvent node went nowhere; it would otherwise have reached
    // this report, the last one.
    EXPECT_EQ(reports[1].command, 0);
    EXPECT_EQ(reports[1].target, 0);
    // Asked for again after the reports were added: Type in an OnReport node must not append an
    // event.
    EXPECT_EQ(entity.getOnEvents().getEvents().size(), 2u);
}

TEST(PropertySaver, EventFilterBitsChangeOnlyTheirOwnBit)
{
    // The names are matched as text, so their spelling here has to agree with the saver letter by
    // letter. The 21 bits run from 0x1 to 0x100000 without a gap or a repeat, and two swapped
    // entries would fail for both names.
    const std::pair<const char*, uint32_t> bits[] = {
        {"EventsFilterSpawned", 0x1},       {"EventsFilterEnteredSimple", 0x2},
        {"EventsFilterEnteredAlive", 0x4},  {"EventsFilterLeftSimple", 0x8},
        {"EventsFilterLeftAlive", 0x10},    {"EventsFilterFinishedSimple", 0x20},
        {"EventsFilterFinishedAlive", 0x40}, {"EventsFilterStationaryAndAlive", 0x80},
        {"EventsFilterFinishedStationaryAndAlive", 0x100}, {"EventsFilterTookOff", 0x200},
        {"EventsFilterDamaged", 0x400},     {"EventsFilterCriticallyDamaged", 0x800},
        {"EventsFilterRepaired", 0x1000},   {"EventsFilterKilled", 0x2000},
        {"EventsFilterDropedBombs", 0x4000}, {"EventsFilterFiredRockets", 0x8000},
        {"EventsFilterFiredFlare", 0x10000}, {"EventsFilterDroppedCargoContainers", 0x20000},
        {"EventsFilterDeliveredCargo", 0x40000}, {"EventsFilterParatrooperJumped", 0x80000},
        {"EventsFilterParatrooperLandedAlive", 0x100000},
    };
    for (const auto& [name, bit] : bits)
    {
        SCOPED_TRACE(name);
        // A new trigger for each bit keeps a failure from spreading into the checks of the bits
        // after it.
        MCU_TR_ComplexTrigger trigger;
        // Starting with all bits set shows that "0" clears a single one: for 0x4 the result must
        // be 0xFFFFFFFB. Starting from zero, a wrongly cleared neighbour could not be seen.
        trigger.setEventsFilter(0xFFFFFFFFu);
        saveProperty(&trigger, name, "0", "Node");
        EXPECT_EQ(trigger.getEventsFilter(), ~bit);
        // A negative number counts as set too. The filter returns to all ones, so the value acts
        // as a flag and its digits do not get into the mask.
        saveProperty(&trigger, name, "-3", "Node");
        EXPECT_EQ(trigger.getEventsFilter(), 0xFFFFFFFFu);
        // The opposite start: with no bit set, a wrongly set neighbour would show up, so the
        // result must be the bit alone.
        trigger.setEventsFilter(0);
        saveProperty(&trigger, name, "1", "Node");
        EXPECT_EQ(trigger.getEventsFilter(), bit);
    }
}

TEST(PropertySaver, PositionsAndOrientationFactors)
{
    MVehicle vehicle;
    // Three different values, so that a write to the wrong axis cannot go unnoticed. They are set
    // directly and are not converted, which is why the untouched Y orientation reads 2 later.
    const double start[3] = {1, 2, 3};
    vehicle.setPosition(start);
    vehicle.setOrientation(start);
    saveProperty(&vehicle, "YPos", "50.5", "Vehicle");
    // Orientations arrive in degrees and are stored in radians, while positions are stored as
    // given.
    saveProperty(&vehicle, "XOri", "90", "Vehicle");
    saveProperty(&vehicle, "ZOri", "270", "Vehicle");
    EXPECT_EQ(vehicle.getPosition()[0], 1);
    EXPECT_EQ(vehicle.getPosition()[1], 50.5);
    EXPECT_EQ(vehicle.getPosition()[2], 3);
    // Repeats the saver's own factor digit by digit, because the results are compared exactly. It
    // differs slightly from pi / 180, which is about 0.01745329252, so a more precise constant
    // would make the checks fail.
    double x = 90 * 0.01745329238474369, z = 270 * 0.01745329238474369;
    validateAngleInRadiands(x);
    // 270 degrees are about 4.712 radians, which is above pi; less a full turn this gives about
    // -1.571. The 90 degrees of x, about 1.571, are already in range. The function changes its
    // argument in place.
    validateAngleInRadiands(z);
    EXPECT_EQ(vehicle.getOrientation()[0], x);
    EXPECT_EQ(vehicle.getOrientation()[1], 2);
    EXPECT_EQ(vehicle.getOrientation()[2], z);
    EXPECT_LT(z, 0); // brought into -pi..pi
}

TEST(PropertySaver, ValuesConvertAsTheCLibraryReadsThem)
{
    MCU_Timer timer;
    // Two ways to get an empty list: brackets with nothing between them, and numbers without
    // brackets, which are not read as a list at all. The table's "[5,7,9]" shows the accepted
    // form.
    saveProperty(&timer, "Objects", "[]", "Node");
    saveProperty(&timer, "Targets", "5,7,9", "Node");
    EXPECT_EQ(timer.getObjectCount(), 0);
    EXPECT_EQ(timer.getTargetCount(), 0);
    // An Index of 1 leaves the id at 0, while 2 is taken over. Test data that needs a particular
    // id should therefore use 2 or more.
    saveProperty(&timer, "Index", "1", "Node");
    EXPECT_EQ(timer.getId(), 0);
    saveProperty(&timer, "Index", "2", "Node");
    EXPECT_EQ(timer.getId(), 2);

    MCU_Icon icon;
    // The 4 is there to be replaced: on an icon, Coalitions clears the list before it adds 1 and
    // 2.
    icon.getCoalitions().addCoalition(4);
    saveProperty(&icon, "Coalitions", "[1,2]", "Node");
    EXPECT_EQ(icon.getCoalitions().getCoalitions(), (std::vector<int32_t>{1, 2}));
    MCU_CheckZone zone;
    // Here the same kind of list is extended instead: the 4 stays in front of 1 and 2. Sending the
    // property twice to a zone would thus add its numbers twice.
    zone.getPlaneCoalitions().addCoalition(4);
    saveProperty(&zone, "PlaneCoalitions", "[1,2]", "Node");
    EXPECT_EQ(zone.getPlaneCoalitions().getCoalitions(), (std::vector<int32_t>{4, 1, 2}));

    MVehicle vehicle;
    saveProperty(&vehicle, "Country", "101", "Node");
    // A negative country is ignored, so the 101 set before it stays.
    saveProperty(&vehicle, "Country", "-1", "Node");
    EXPECT_EQ(vehicle.getCountry(), 101);
    MCU_TR_ComplexTrigger trigger;
    // A trigger collects countries where a vehicle holds one, so the second call adds 201 instead
    // of replacing 101.
    saveProperty(&trigger, "Country", "101", "Node");
    saveProperty(&trigger, "Country", "201", "Node");
    EXPECT_EQ(trigger.getCountries(), (std::vector<int32_t>{101, 201}));

    MCU_DateTime date;
    // A year of three digits and a time without seconds do not match the expected forms, so year
    // and hour stay 0. The table has the complete forms, 1.6.1916 and 12:30:00.
    saveProperty(&date, "Date", "1.6.191", "Node");
    saveProperty(&date, "Time", "12:30", "Node");
    EXPECT_EQ(date.getDate().year, 0);
    EXPECT_EQ(date.getTime().hour, 0);

    MPlane plane;
    // Quotes are removed wherever they stand, not just at the ends: "Red "1"" becomes Red 1.
    saveProperty(&plane, "Name", "\"Red \"1\"\"", "Plane");
    saveProperty(&plane, "Script", "\"p.txt\"", "Plane");
    // Leading blanks are skipped and reading stops at the first character that cannot belong to
    // the number, which leaves -3. Text without a number in front, like the abc below, reads as 0
    // and is not reported as an error.
    saveProperty(&plane, "AILevel", "  -3xyz", "Plane");
    saveProperty(&plane, "Fuel", "abc", "Plane");
    EXPECT_EQ(plane.getName(), "Red 1");
    EXPECT_EQ(plane.getScript(), "p.txt");
    EXPECT_EQ(plane.getAILevel(), -3);
    EXPECT_EQ(plane.getFuel(), 0);
}
