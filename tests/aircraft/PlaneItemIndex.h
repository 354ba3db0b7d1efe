#pragma once
// A named part among the items of an aircraft's aeroplane, and its index.
#include "aircraft/Plane.h"

#include "platform/physics/Aeroplane.h"

#include <cstdint>

namespace aircraft_test
{
// The part of that name; null when the aeroplane has none.
inline Kestrin::CItem* item(SimulationSystem::CPlane& plane, const char* name)
{
    for (Kestrin::CSimpleObject* object : plane.getAeroplane()->getPointersToItems())
        if (auto* part = dynamic_cast<Kestrin::CItem*>(object); part && part->getName() == name)
            return part;
    return nullptr;
}

// -1 when the aeroplane has no part of that name.
inline int32_t itemIndex(SimulationSystem::CPlane& plane, const char* name)
{
    const auto& items = plane.getAeroplane()->getPointersToItems();
    for (size_t i = 0; i < items.size(); ++i)
        if (auto* part = dynamic_cast<Kestrin::CItem*>(items[i]); part && part->getName() == name)
            return static_cast<int32_t>(i);
    return -1;
}
} // namespace aircraft_test
