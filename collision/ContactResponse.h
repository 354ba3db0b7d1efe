#pragma once
// The force of one contact of a rigid body for one tick: a penalty spring
// on the penetration depth and an impulse-based restitution and friction
// term, and the weighting that adds the contacts of a tick to the body.
// Notation of one contact: dv = other velocity - own velocity at the point;
// vn = -dv . normal, the approach speed (positive while the body moves into
// the obstacle); the sliding velocity dv + vn normal has length s and
// direction t. The normal points from the body into what it touches.
#include "collision/Types.h"

#include <cstdint>

namespace Collision
{
struct SContactSliding
{
    float vn = 0.0f; // approach speed
    Vec3f t;         // sliding direction (the raw vector when s is 0)
    float s = 0.0f;  // sliding speed
};
SContactSliding contactSliding(const Vec3f& normal, const Vec3f& dv);

// What one contact's force depends on, gathered by the body.
struct SContactTerms
{
    Vec3f normal;
    float depth = 0.0f;
    bool fullWeight = false; // full weight whatever the approach speed
    Vec3f dv;
    float radius = 1.0f;     // the smaller body's radius
    float rebound = 0.1f;
    float friction = 0.5f;
    float kn = 0.0f;         // inverse effective mass along the normal, both bodies
    float kt = 0.0f;         // the same along the sliding direction
    float gravityFactor = 1.0f;
    float maxDepth = 0.2f;   // the depth at which the spring carries eight weights
};

// The penalty spring (with the friction it carries when asked).
Vec3f penaltyForce(const SContactTerms& terms, bool withFriction);
// The impulse of the contact; times 50 it is the force of one tick.
Vec3f contactImpulse(const SContactTerms& terms, bool withFriction);

// force x |force| / sum: stronger contacts weigh more, and the weighted
// sum never exceeds the strongest; zero when sum is not positive.
Vec3f weightedForce(const Vec3f& force, float sum);
// torque scaled down to the length limit when it is longer (limit > 0).
Vec3f limitedTorque(const Vec3f& torque, float limit);
} // namespace Collision
