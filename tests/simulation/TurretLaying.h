#pragma once
// A gunner's laying of a vehicle turret: the direction to a point in its
// carrier's frame, and the yaw command that turns the turret onto it.
#include "vehicles/turrets/VehicleTurret.h"

#include <cmath>

// The world direction d in the frame of the turret's carrier.
inline void inCarrierFrame(const SimulationSystem::CVehicleTurret& turret, const double d[3], double local[3])
{
    const double* c = turret.getParent()->getWorldTransform();
    for (int k = 0; k < 3; ++k)
        local[k] = d[0] * c[k * 4] + d[1] * c[k * 4 + 1] + d[2] * c[k * 4 + 2];
}

// The yaw command (a fraction of the half range) for a direction in the
// carrier's frame.
inline float yawCommandToward(const SimulationSystem::CVehicleTurret& turret, const double local[3])
{
    return static_cast<float>(std::atan2(-local[2], local[0]) / turret.getYawMax());
}
