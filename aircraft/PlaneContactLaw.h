#pragma once
// The penalty law of an airframe item's contact with another body, and the
// static-friction anchor that holds a slow contact in place.
#include <array>

namespace Collision
{
class CConvexInstance;
}

namespace SimulationSystem
{
// The static-friction anchor of an airframe item: where a slow contact
// first held it on another body's convex (none when free).
struct SPlaneContactAnchor
{
    const Collision::CConvexInstance* convex = nullptr;
    double itemPoint[3] = {0, 0, 0};       // item axes
    double itemPointWorld[3] = {0, 0, 0};
    double otherPoint[3] = {0, 0, 0};      // the other body's axes
    double otherPointWorld[3] = {0, 0, 0};
    double difference[3] = {0, 0, 0};      // on the other body less on the item (world)
    double distance = 0;
};

// One contact's penalty law: the normal points from this body into the
// other, the velocity is this body's less the other's at the point, the
// arms reach from each centre of mass to the point (world axes); an
// inverse mass of 0 leaves a body out of the sum (a static body).
struct SPlaneContactInput
{
    std::array<double, 3> normal{};
    double depth = 0;
    std::array<double, 3> velocity{};
    double surface = 0.1; // the other body's first contact value
    double damping = 40;  // damping constant over the contact's inverse effective mass
    std::array<double, 3> ownArm{}, otherArm{};
    std::array<double, 9> ownInverseInertia{}, otherInverseInertia{};
    double ownInverseMass = 0, otherInverseMass = 0;
    std::array<double, 3> ownSpin{}, otherSpin{};
};
struct SPlaneContactForce
{
    std::array<double, 3> force{};
    std::array<double, 3> moment{};
    double normalForce = 0;
    double springRate = 0;
    double slowShare = 0; // min(speed, 1)
};
SPlaneContactForce calcPlaneContactForce(const SPlaneContactInput& in);
} // namespace SimulationSystem
