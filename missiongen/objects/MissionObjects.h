#pragma once
// A block tree becomes objects of the mission: a node under a group is a
// new object of the class its name names (its properties go through the
// property saver), a node under any other object is a sub-block whose
// properties belong to that object. An airfield node takes its plane
// entries and its chart straight from its "Planes" and "Chart" children.
#include "missiongen/base/PropertyNode.h"

namespace MissionManagerSpace
{
class MAirfield;
class MissionManager;
class MissionObject;
} // namespace MissionManagerSpace

namespace MissionGeneratorSpace
{
// Creates the objects of the node's subtree under the parent (removed
// children and everything below them create nothing; the node's own mark
// is not looked at). False at the first failure: no manager or parent, a
// parent of no valid type or a group that is no MGroup, an addObject the
// mission refuses; what was created before stays in the mission.
bool createMissionObjects(PropertyNode& node, MissionManagerSpace::MissionManager* manager,
                          MissionManagerSpace::MissionObject* parent);
// Hands every property of the node without the extended mark, in order,
// to the saver with the node's name; false for a null object.
bool applyProperties(const PropertyNode& node, MissionManagerSpace::MissionObject* object);
// Appends the plane entries of the node's first "Planes" child and the
// chart points of its first "Chart" child to the airfield (none when null).
void fillAirfield(MissionManagerSpace::MAirfield* airfield, const PropertyNode& node);
} // namespace MissionGeneratorSpace
