/*
 * Walks a PropertyNode tree depth first and turns it into mission objects, the parent's type
 * deciding how each node is treated. Under an OT_GROUP parent, createMissionObjects makes an
 * object, adds it to the group and then applies the node's properties; under another parent it
 * applies them to that parent, so nested sub-blocks all write to one object. Airfields leave this
 * recursion: fillAirfield reads their entries directly, through planeEntry for the plane sets.
 */
#include "missiongen/objects/MissionObjects.h"

#include "missiongen/base/TextNumbers.h"
#include "missiongen/objects/PropertySaver.h"
#include "platform/mission/Mission.h"
#include "platform/mission/MissionObject.h"

#include <string>

namespace MissionGeneratorSpace
{
using namespace MissionManagerSpace;

namespace
{
int32_t intOf(const PropertyNode& node, const char* key) { return node.getInt(key); }
// True for exactly 1: a value of 2 gives false here, while the property saver takes any nonzero
// integer as true.
bool flagOf(const PropertyNode& node, const char* key) { return node.getInt(key) == 1; }

// One entry of an airfield's plane sets from a "Plane" or "Vehicle" node;
// the kind's own keys only for that kind.
PlaneDesc planeEntry(const PropertyNode& node, ObjectType type)
{
    PlaneDesc entry(type);
    entry.SetIndex = intOf(node, "SetIndex");
    entry.Number = intOf(node, "Number");
    entry.AILevel = intOf(node, "AILevel");
    entry.Engageable = flagOf(node, "Engageable");
    entry.Vulnerable = flagOf(node, "Vulnerable");
    entry.LimitAmmo = flagOf(node, "LimitAmmo");
    entry.Renewable = flagOf(node, "Renewable");
    entry.PayloadId = intOf(node, "PayloadId");
    entry.WMMask = intOf(node, "WMMask");
    entry.Fuel = static_cast<float>(node.getDouble("Fuel"));
    entry.RenewTime = intOf(node, "RenewTime");
    entry.Callnum = static_cast<uint8_t>(intOf(node, "Callnum"));
    entry.Spotter = intOf(node, "Spotter");
    entry.Model = node.getString("Model");
    entry.Script = node.getString("Script");
    entry.Name = node.getString("Name");
    entry.Skin = node.getString("Skin");
    entry.AvMods = node.getString("AvMods");
    entry.AvSkins = node.getString("AvSkins");
    entry.AvPayloads = node.getString("AvPayloads");
    if (type == OT_PLANE)
    {
        entry.StartInAir = intOf(node, "StartInAir");
        entry.AIRTBDecision = flagOf(node, "AIRTBDecision");
        entry.RouteTime = intOf(node, "RouteTime");
        entry.Altitude = node.getDouble("Altitude");
        entry.Callsign = static_cast<uint8_t>(intOf(node, "Callsign"));
    }
    else
        entry.BeaconChannel = intOf(node, "BeaconChannel");
    return entry;
}
} // namespace

bool applyProperties(const PropertyNode& node, MissionObject* object)
{
    if (!object)
        return false;
    for (const Property& property : node.properties())
        if (!property.extended)
            saveProperty(object, property.name, property.value, node.name());
    return true;
}

void fillAirfield(MAirfield* airfield, const PropertyNode& node)
{
    // createMissionObjects hands over the bare result of its dynamic_cast, so a null can arrive
    // here.
    if (!airfield)
        return;
    if (const PropertyNode* planes = node.findChild("Planes"))
        for (const auto& child : planes->children())
        {
            if (child->removed())
                continue;
            if (child->name() == "Vehicle")
                airfield->getPlanes().push_back(planeEntry(*child, OT_VEHICLE));
            else if (child->name() == "Plane")
                airfield->getPlanes().push_back(planeEntry(*child, OT_PLANE));
        }
    if (const PropertyNode* chart = node.findChild("Chart"))
        for (const auto& child : chart->children())
            if (!child->removed() && child->name() == "Point")
                airfield->getVPP().push_back(
                    {child->getDouble("X"), child->getDouble("Y"), child->getDouble("Z"), intOf(*child, "Type")});
}

bool createMissionObjects(PropertyNode& node, MissionManager* manager, MissionObject* parent)
{
    if (!manager || !parent || parent->getType() == OT_INVALID)
        return false;
    MissionObject* created = nullptr;
    if (parent->getType() == OT_GROUP)
    {
        auto* group = dynamic_cast<MGroup*>(parent);
        if (!group)
            return false;
        const ObjectType type = MissionStuff::getObjectTypeByName(node.name());
        created = manager->createObject(type);
        // A node name that yields no object is no failure: its properties are skipped and its
        // children are tried as members of the same group, because created stays null.
        if (created)
        {
            if (!manager->addObject(created, group, true) || !applyProperties(node, created))
                return false;
            // The return keeps an airfield's children out of the recursion below. There the
            // "Plane" and "Point" nodes would reach the property saver with the airfield as
            // target, and their "SetIndex" and "Type" properties would append the same entries a
            // second time.
            if (type == OT_AIRFIELD)
            {
                fillAirfield(dynamic_cast<MAirfield*>(created), node);
                return true;
            }
        }
    }
    else if (!applyProperties(node, parent))
        return false;
    // A new object becomes the parent of its children. If it is itself a group they become
    // objects, otherwise they are sub-blocks written into it.
    for (const auto& child : node.children())
        if (!child->removed() && !createMissionObjects(*child, manager, created ? created : parent))
            return false;
    return true;
}
} // namespace MissionGeneratorSpace
