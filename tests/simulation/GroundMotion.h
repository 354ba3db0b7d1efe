#pragma once
// What the mission tests of ground vehicles read off a vehicle: distances
// and the heading on the ground plane, the speed over the ground, and the
// AI driver of its crew.
#include "ai/ground/vehicle/VehicleAI.h"

#include "objects/Bot.h"
#include "objects/Controlled.h"

#include <cmath>

namespace ground_motion
{
// The distance of two points on the ground plane (x, z).
inline double horizontal(const double* a, const double* b) { return std::hypot(a[0] - b[0], a[2] - b[2]); }

inline double horizontalDistance(const double* a, double x, double z) { return std::hypot(a[0] - x, a[2] - z); }

// The heading of the body's forward axis, radians from +x toward +z.
inline double headingOf(const SimulationSystem::CPhysicsBody& body)
{
    return std::atan2(body.getWorldTransform()[2], body.getWorldTransform()[0]);
}

inline double speedOf(const SimulationSystem::CPhysicsBody& body)
{
    const float* v = body.getVelocity();
    return std::hypot(static_cast<double>(v[0]), static_cast<double>(v[2]));
}

// The vehicle AI that drives the vehicle, or null.
inline AI::CVehicleAI* driverOf(const SimulationSystem::CControlled& vehicle)
{
    const SimulationSystem::CBot* crew = vehicle.getCrewMember();
    return crew ? dynamic_cast<AI::CVehicleAI*>(crew->getActiveController()) : nullptr;
}
} // namespace ground_motion
