#pragma once
// Which targets a tank's main gun prefers: tanks and device-driven
// vehicles first, then vehicles that carry a gun turret, then other
// vehicles and ships; aircraft only when nothing else is scored, and
// balloons and everything else never.
#include <cstdint>

namespace AI
{
// By game-object type; armed: one of the object's attached children is a
// vehicle turret.
float platformTargetPriority(int32_t typeCode, bool armed);

// The recognition and bracketing apply to these (ground and naval
// vehicles); the answer of the object type table.
bool isRecognisedVehicleType(int32_t typeCode);
} // namespace AI
