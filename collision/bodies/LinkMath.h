#pragma once
// The contact terms of a link's record: the solid contact response without
// rebound and friction, for any pair of bodies (solid or not).
#include "collision/ContactResponse.h"

#include "objects/BodyContact.h"

namespace SimulationSystem
{
class CPhysicsBody;

// Terms of the record of body: the inverse effective masses of both bodies
// along the normal (body's own share left out when it is fixed; the other
// body's lever from otherPoint when given, else from the contact point), no
// rebound, no friction, the given gravity factor and spring depth.
Collision::SContactTerms linkContactTerms(CPhysicsBody* body, const SContactPoint& contact, const double* otherPoint,
                                          float gravityFactor, float maxDepth);
// The penalty spring of the terms; zero once the approach is too fast.
TVec3f linkPenaltyForce(const Collision::SContactTerms& terms);
// The impulse vn / Kn along the normal (the solid response without rebound).
TVec3f linkContactImpulse(const Collision::SContactTerms& terms);
// World centre of mass of a body (a solid body's own state when it has one).
Collision::Vec3d worldCentreOfMass(const CPhysicsBody* body);
} // namespace SimulationSystem
