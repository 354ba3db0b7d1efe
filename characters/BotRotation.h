#pragma once
// Unit quaternions (x, y, z, w) of a person's yaw and tilt. The axes of a
// rotation are the rows of its matrix: row 0 forward, row 1 up, row 2 right,
// so a heading a gives the forward axis (cos a, 0, sin a).
namespace SimulationSystem
{
struct SBotQuat
{
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
};

SBotQuat multiply(const SBotQuat& a, const SBotQuat& b);
SBotQuat conjugate(const SBotQuat& q);
SBotQuat normalized(const SBotQuat& q);
// Rotation by angle (rad) about a unit axis.
SBotQuat axisAngle(const float axis[3], float angle);
// The rotation about the up axis by a heading.
SBotQuat headingRotation(float heading);
// The rows of the rotation: forward, up, right.
void rotationAxes(const SBotQuat& q, float forward[3], float up[3], float right[3]);
// The axes of q turned by the world rotation (angle about a unit axis).
SBotQuat turnAxes(const SBotQuat& q, const float axis[3], float angle);
} // namespace SimulationSystem
