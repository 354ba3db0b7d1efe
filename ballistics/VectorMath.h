#pragma once
// Small vector operations of the projectile code on plain float triples.
#include <cmath>

#include "platform/math/Transform.h"
#include "platform/win/Rand.h"

namespace SimulationSystem::BallisticsMath
{
// The math library's products over plain arrays (out may be a or b).
using Math::cross;
using Math::dot;

inline float length(const float a[3])
{
    return std::sqrt(dot(a, a));
}

// Scales to unit length; a zero vector stays as it is. Answers the length.
inline float normalise(float a[3])
{
    const float l = length(a);
    if (l > 0)
        for (int i = 0; i < 3; ++i)
            a[i] /= l;
    return l;
}

// Right-handed rotation of v about the unit axis by angle (Rodrigues).
inline void rotate(const float v[3], const float axis[3], float angle, float out[3])
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    float k[3];
    cross(axis, v, k);
    const float d = dot(axis, v) * (1.0f - c);
    for (int i = 0; i < 3; ++i)
        out[i] = v[i] * c + k[i] * s + axis[i] * d;
}

// The quaternion of a rotation (rows) whose trace is below 0 and whose
// largest diagonal element is axis i's: that component from the diagonal,
// the two other axes' from the symmetric sums, w from the difference.
inline void matrixToQuaternionAbout(const float m[3][3], int i, float q[4])
{
    const int j = (i + 1) % 3, k = (i + 2) % 3;
    const int first = j < k ? j : k, second = j < k ? k : j;
    const float s = std::sqrt(1.0f + m[i][i] - m[first][first] - m[second][second]) * 2.0f;
    q[3] = (m[j][k] - m[k][j]) / s;
    q[i] = 0.25f * s;
    q[j] = (m[j][i] + m[i][j]) / s;
    q[k] = (m[k][i] + m[i][k]) / s;
}

// Rotation matrix (rows) to quaternion x, y, z, w by the trace method.
inline void matrixToQuaternion(const float m[3][3], float q[4])
{
    const float trace = m[0][0] + m[1][1] + m[2][2];
    if (trace >= 0)
    {
        const float s = std::sqrt(1.0f + trace) * 2.0f;
        q[3] = 0.25f * s;
        q[0] = (m[1][2] - m[2][1]) / s;
        q[1] = (m[2][0] - m[0][2]) / s;
        q[2] = (m[0][1] - m[1][0]) / s;
    }
    else if (m[0][0] > m[1][1] && m[0][0] > m[2][2])
        matrixToQuaternionAbout(m, 0, q);
    else if (m[1][1] > m[2][2])
        matrixToQuaternionAbout(m, 1, q);
    else
        matrixToQuaternionAbout(m, 2, q);
}

// A turn of 0 .. 2 pi from the game's random sequence (one draw).
inline float randomTurn()
{
    return static_cast<float>(win::rand()) * 0.00019175345f;
}

// The 4 x 4 row transform of a turn by angle about the up axis, at the origin.
inline void upTurnFrame(float angle, float m[16])
{
    const float c = std::cos(angle), s = std::sin(angle);
    const float rows[16] = {c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
        m[i] = rows[i];
}

// A world point into the frame of a 4 × 4 row transform (rows: axes, then
// the origin), assuming orthonormal axes.
inline void worldToFrame(const double frame[16], const double point[3], float out[3])
{
    const double d[3] = {point[0] - frame[12], point[1] - frame[13], point[2] - frame[14]};
    for (int i = 0; i < 3; ++i)
        out[i] = static_cast<float>(d[0] * frame[4 * i] + d[1] * frame[4 * i + 1] + d[2] * frame[4 * i + 2]);
}

// A frame point into the world: the row vector times the transform.
inline void frameToWorld(const double frame[16], const float local[3], double out[3])
{
    for (int j = 0; j < 3; ++j)
        out[j] = local[0] * frame[j] + local[1] * frame[4 + j] + local[2] * frame[8 + j] + frame[12 + j];
}
} // namespace SimulationSystem::BallisticsMath
