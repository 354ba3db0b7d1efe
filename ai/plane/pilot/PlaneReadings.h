#pragma once
// What the AI reads off an aircraft, read the same way by every maneuver,
// attack and monitor.
#include "aircraft/Plane.h"

#include "objects/Damage.h"

namespace AI
{
// The aircraft's structural health, as its damage model keeps it.
inline float healthOf(const SimulationSystem::CPlane& plane)
{
    return static_cast<const SimulationSystem::CDamage&>(plane).getHealth();
}

// One world coordinate of the aircraft (0 x, 1 y up, 2 z), in single precision.
inline float positionOf(const SimulationSystem::CPlane& plane, int axis)
{
    return static_cast<float>(plane.getPosition()[axis]);
}
} // namespace AI
