/*
 * Builds and combines quaternions and reads their axes out as matrix rows. Constructors work with
 * half angles, and turnAxes chains axisAngle, conjugate, multiply and normalized to turn an
 * existing orientation. Only normalized restores unit length, which rotationAxes and the use of
 * conjugate as an inverse rely on.
 */
#include "characters/BotRotation.h"

#include <cmath>

namespace SimulationSystem
{
SBotQuat multiply(const SBotQuat& a, const SBotQuat& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

SBotQuat conjugate(const SBotQuat& q)
{
    return {-q.x, -q.y, -q.z, q.w};
}

SBotQuat normalized(const SBotQuat& q)
{
    const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // The negated test also catches a NaN length, so both it and a zero length give the identity.
    if (!(n > 0.0f))
        return {};
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

SBotQuat axisAngle(const float axis[3], float angle)
{
    const float s = std::sin(angle * 0.5f);
    return {axis[0] * s, axis[1] * s, axis[2] * s, std::cos(angle * 0.5f)};
}

SBotQuat headingRotation(float heading)
{
    return {0.0f, std::sin(heading * 0.5f), 0.0f, std::cos(heading * 0.5f)};
}

// Needs a unit q: (0, 1, 0, 0) gives forward x = 1 - 2 = -1, but (0, 2, 0, 0) would give 1 - 8 =
// -7.
void rotationAxes(const SBotQuat& q, float forward[3], float up[3], float right[3])
{
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    forward[0] = 1 - 2 * (yy + zz), forward[1] = 2 * (xy - wz), forward[2] = 2 * (xz + wy);
    up[0] = 2 * (xy + wz), up[1] = 1 - 2 * (xx + zz), up[2] = 2 * (yz - wx);
    right[0] = 2 * (xz - wy), right[1] = 2 * (yz + wx), right[2] = 1 - 2 * (xx + yy);
}

SBotQuat turnAxes(const SBotQuat& q, const float axis[3], float angle)
{
    // The rows are the basis turned by the inverse rotation, so a world turn
    // w of the axes is q * conj(w).
    return normalized(multiply(q, conjugate(axisAngle(axis, angle))));
}
} // namespace SimulationSystem
