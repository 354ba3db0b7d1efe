#pragma once
// The penalty law of an airframe item's contact with another body, and the
// static-friction anchor that holds a slow contact in place.
#include <array>

namespace Collision
{
class CConvexInstance;
}
namespace Kestrin
{
class CDynamicBody;
class CSimpleObject;
} // namespace Kestrin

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

// The law's parts that every body over a physics aeroplane shares (the
// aircraft and its broken-off fragments).
namespace SimulationSystem
{
class CPhysicsBody;
struct SContactPoint;

// The law's input for a contact of a body moving as own (spin: the body's
// angular velocity, world axes) with the record's other body, whose first
// contact value is surface.
SPlaneContactInput makePlaneContactInput(const Kestrin::CDynamicBody& own, const float ownSpin[3],
                                         const SContactPoint& contact, double surface, double damping);
// The first contact value of a body for one of its convexes (0.1 without
// a body).
double getPlaneContactValue(const CPhysicsBody* body, const Collision::CConvexInstance* part,
                            const SContactPoint& contact);
// The force and moment (world axes) a contact record already carries: true
// when either is given (the pair's other body computed them).
bool getGivenContactForce(const SContactPoint& contact, std::array<double, 3>& force, std::array<double, 3>& moment);
// The law's force and moment written into the record for the other body.
void setContactForce(SContactPoint& contact, const std::array<double, 3>& force, const std::array<double, 3>& moment);
// The name of a convex ("" without one).
const char* getPlaneContactConvexName(const Collision::CConvexInstance* part);
// The static-friction anchor of an item (present: it exists on the
// aeroplane) against the record's other convex: set by a slow contact,
// let go beyond 0.1 m, else its spring added to the force and moment
// (world axes).
void stepPlaneContactAnchor(SPlaneContactAnchor& anchor, const Kestrin::CSimpleObject* item, bool present,
                            const Kestrin::CDynamicBody& body, const SContactPoint& contact, double speed,
                            double normalForce, std::array<double, 3>& force, std::array<double, 3>& moment);
// The velocity of a spark a propeller turning at rotation throws at a
// world point moving with pointVelocity: along the propeller's turning
// about the body's longitudinal axis, with a random scatter.
void calcPropellerSparkVelocity(const Kestrin::CDynamicBody& body, const double point[3],
                                const float pointVelocity[3], double rotation, float out[3]);
// The inverse of the body's inertia tensor in world axes.
std::array<double, 9> calcWorldInverseInertia(const Kestrin::CDynamicBody& body);
} // namespace SimulationSystem
