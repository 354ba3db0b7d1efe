#pragma once
// The state of a rigid body that moves under its own simple dynamics, its
// one-tick integration and the rotation conversions it shares with its
// owners. Row-vector convention: a body-frame vector v is v x orientation
// in the world. Spin is in radians per second, world frame; torques are
// accumulated as force x (point - position), and rotationStep turns by the
// spin with that sign.
#include "collision/Types.h"

namespace Collision
{
struct SRigidState
{
    SRigidState();

    Vec3f centreOfMass;       // body frame
    Mat3f bodyInverseInertia; // body frame, about the centre of mass
    Mat3f inertia;            // body frame, about the centre of mass
    float mass = 50000.0f;    // kg
    Mat3f worldInverseInertia;
    Mat3f orientation;
    Vec3d position; // world position of the centre of mass
    Vec3f velocity; // m/s
    Vec3f spin;     // rad/s, world frame
    Vec3f force;    // N, accumulated over the tick
    Vec3f torque;   // accumulated over the tick
    float dt = 0.0f; // the last step's time step
};

// Limits of the integration: spinLimit (rad/s, 0 none) caps the spin;
// stabSpin (rad/s, 0 off) stops a spin that flips around a small value
// and damps a fast one.
struct SIntegrationLimits
{
    float spinLimit = 0.0f;
    float stabSpin = 0.0f;
};

// One semi-implicit Euler tick: velocity and position, spin, rotation,
// stabilisation and damping, then force and torque cleared and the world
// inverse inertia rebuilt.
void integrate(SRigidState& state, float dt, const SIntegrationLimits& limits);

// The rotation of one tick by spin (axis spin / |spin|, angle |spin| dt).
Mat3f rotationStep(const Vec3f& spin, float dt);

// transpose(orientation) x bodyInverseInertia x orientation.
Mat3f worldInverseInertia(const Mat3f& orientation, const Mat3f& bodyInverseInertia);

// v x m (row vector times matrix).
Vec3f rowTimes(const Vec3f& v, const Mat3f& m);

// 1/m + (u x r) . I^-1 . (u x r): how easily the body gives way along the
// unit direction u at the lever r from its centre of mass.
float inverseEffectiveMass(float mass, const Mat3f& worldInverseInertia, const Vec3f& u, const Vec3f& lever);

// The inverse of a 3 x 3 matrix; the identity when it is singular.
Mat3f inverse3(const Mat3f& m);

// Quaternion (x, y, z, w) of a rotation matrix by the standard method: the
// trace branch when the trace is not negative, else the largest diagonal
// element leads (ties to the lower index).
Vec4f quaternionFromMatrix(const Mat3f& m);
// The rotation matrix of a quaternion; with normaliseRows each row is
// scaled to unit length (for quaternions read back from short integers).
Mat3f matrixFromQuaternion(const Vec4f& q, bool normaliseRows);
// The rotation about the vertical axis by heading a: rows (cos a, 0, sin a),
// (0, 1, 0), (-sin a, 0, cos a).
Mat3f headingMatrix(float heading);
} // namespace Collision
