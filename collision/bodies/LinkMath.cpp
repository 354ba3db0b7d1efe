/*
 * Turns one contact record of a linked body into the input of the general contact solver and
 * returns the solver's force or impulse as a plain array. linkContactTerms gathers normal, depth,
 * relative velocity and the summed inverse masses; the two short functions after it hand those
 * terms on unchanged. No state is kept between calls, so the record must be filled in before the
 * terms are built.
 */
#include "collision/bodies/LinkMath.h"

#include "collision/bodies/SolidProperty.h"

#include "collision/RigidBody.h"

#include "objects/PhysicsBody.h"

namespace SimulationSystem
{
namespace
{
using Collision::Vec3d;
using Collision::Vec3f;

TVec3f toArray(const Vec3f& v) { return {v[0], v[1], v[2]}; }

// How easily body gives way along u at point.
float inverseMassAt(CPhysicsBody* body, const Vec3f& u, const double point[3])
{
    // Zero means the body does not give way, so the sum in linkContactTerms then rests on the
    // other body alone.
    if (!body || body->isFixed())
        return 0.0f;
    const Vec3d centre = worldCentreOfMass(body);
    const Vec3f lever(static_cast<float>(point[0] - centre[0]), static_cast<float>(point[1] - centre[1]),
                      static_cast<float>(point[2] - centre[2]));
    if (const auto* solid = dynamic_cast<const CSolidProperty*>(body))
        return Collision::inverseEffectiveMass(solid->getState().mass, solid->getState().worldInverseInertia, u, lever);
    Collision::Mat3f inverse;
    const float* w = body->getWorldInverseInertia();
    // Nine floats row by row: entry 5 lands in row 1, column 2.
    for (int i = 0; i < 9; ++i)
        inverse.m[i / 3][i % 3] = w[i];
    return Collision::inverseEffectiveMass(body->getMass(), inverse, u, lever);
}
} // namespace

Vec3d worldCentreOfMass(const CPhysicsBody* body)
{
    if (const auto* solid = dynamic_cast<const CSolidProperty*>(body))
        return solid->getState().position;
    const double* m = body->getWorldTransform();
    const float* c = body->getCenterOfMass();
    Vec3d out;
    // Rows 0 to 2 of the matrix are the body's axes and m[12] to m[14] its position, so a local
    // centre (1, 0, 0) comes out as the position plus the first axis.
    for (int j = 0; j < 3; ++j)
        out[j] = c[0] * m[j] + c[1] * m[4 + j] + c[2] * m[8 + j] + m[12 + j];
    return out;
}

Collision::SContactTerms linkContactTerms(CPhysicsBody* body, const SContactPoint& c, const double* otherPoint,
                                          float gravityFactor, float maxDepth)
{
    Collision::SContactTerms t;
    t.normal = Vec3f(c.m_Normal[0], c.m_Normal[1], c.m_Normal[2]);
    t.depth = c.m_fDepth;
    t.fullWeight = false;
    t.dv = Vec3f(c.m_OtherVelocity[0] - c.m_OwnVelocity[0], c.m_OtherVelocity[1] - c.m_OwnVelocity[1],
                 c.m_OtherVelocity[2] - c.m_OwnVelocity[2]);
    // The smaller radius of the pair counts unless the other body is fixed: 2 against a movable
    // 0.5 gives 0.5. A missing body or a radius of zero or less also ends at 0.5.
    float r = body ? body->getRadius(false) : 0.5f;
    const CPhysicsBody* other = c.m_pHitBody;
    if (other && !other->isFixed() && r >= other->getRadius(false))
        r = other->getRadius(false);
    t.radius = r > 0.0f ? r : 0.5f;
    t.rebound = 0.0f;
    t.friction = 0.0f;
    // The attach points can lie a whole rope length apart, so each body needs the lever of its own
    // point.
    t.kn = inverseMassAt(body, t.normal, c.m_Point) + inverseMassAt(c.m_pHitBody, t.normal, otherPoint ? otherPoint : c.m_Point);
    t.kt = 0.0f;
    t.gravityFactor = gravityFactor;
    t.maxDepth = maxDepth;
    return t;
}

TVec3f linkPenaltyForce(const Collision::SContactTerms& terms) { return toArray(Collision::penaltyForce(terms, false)); }

TVec3f linkContactImpulse(const Collision::SContactTerms& terms)
{
    // Without rebound the impulse stops the approach (vn / Kn); a
    // separating end only gets the solid response's small damping pull.
    return toArray(Collision::contactImpulse(terms, false));
}
} // namespace SimulationSystem
