#pragma once
// The one place where a property of a generator node becomes a call on a
// mission object: by the property's name it picks the setter of the first
// class in its list that the object is (class tests honour inheritance),
// converts the value text (C atoi/atof, quotes kept or stripped as the
// property wants) and calls it. The node's name matters too: the
// properties of a "Boundary", "Carriages", "Damaged" or "Point" node are
// entries of a list of the object, and in a "Plane", "OnEvent" or
// "OnReport" node some properties complete the last plane entry, event or
// report, so callers hand a node's properties over in their stored order.
#include <string>

namespace MissionManagerSpace
{
class MissionObject;
}

namespace MissionGeneratorSpace
{
// Applies one property to the object (never null). An unknown name, or a
// list node's name used as a property, sends one line to the debugger
// output; a property the object's class does not take is dropped.
void saveProperty(MissionManagerSpace::MissionObject* target, const std::string& name, const std::string& value,
                  const std::string& node);
} // namespace MissionGeneratorSpace
