#pragma once
// Who points at an object: walks of a group tree (the node, then its
// children in order, depth first) that collect the nodes referring to an
// object index; and the choice of a briefing message for a change of a
// value (a rank or a weather kind going from an old to a new value).
#include "missiongen/base/PropertyNode.h"
#include "missiongen/base/WidePropertyNode.h"

#include <span>
#include <vector>

namespace MissionGeneratorSpace
{
using NodeList = std::vector<PropertyNode*>;

// Appends a node once per entry of its Objects list equal to the index;
// the walk goes on below matching nodes.
bool collectNodesWithObject(PropertyNode& node, int32_t index, NodeList& result);
// Appends a node once per entry of its Targets list equal to the index, and
// once more when its target id equals it.
bool collectNodesWithTarget(PropertyNode& node, int32_t index, NodeList& result);
// Appends the topmost nodes whose mission object id equals the index; the
// walk does not go below a match.
bool collectNodesByMisObjID(PropertyNode& node, int32_t index, NodeList& result);

// The first record of the table whose "Was" and "Now" (a decimal integer,
// "+" at the end meaning "or more") fit the change from oldValue to
// newValue in the same direction, and, when a property name is given,
// whose property of that name equals the text (a record without the
// property fits only when no text is given). Null when none fits.
const WidePropertyNode* findTransitionMessage(std::span<const WidePropertyNode* const> table, int32_t oldValue,
                                              int32_t newValue, const char16_t* property, const char16_t* text);
} // namespace MissionGeneratorSpace
