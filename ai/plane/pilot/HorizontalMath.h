#pragma once
// The horizontal vector arithmetic the maneuvers, attacks and figures share:
// y is up, a horizontal direction has y = 0, and a turn by an angle turns
// the way signedAngleDeg measures (a positive angle from a to b turns a
// onto b).
#include "ai/plane/pilot/PilotMath.h"

#include <cmath>

namespace AI::horizontal
{
constexpr float kUp[3] = {0, 1, 0};

// (x, 0, z) of v, normalised; false (out zero) when it has no horizontal length.
inline bool unit(const float v[3], float out[3])
{
    const float length = std::sqrt(v[0] * v[0] + v[2] * v[2]);
    if (!(length > 0))
    {
        out[0] = out[1] = out[2] = 0;
        return false;
    }
    out[0] = v[0] / length, out[1] = 0, out[2] = v[2] / length;
    return true;
}

// The horizontal distance of two points.
inline float distance(const float a[3], const float b[3])
{
    return std::hypot(a[0] - b[0], a[2] - b[2]);
}

// v turned about the vertical axis by degrees (in place).
inline void turn(float v[3], float degrees)
{
    const float s = std::sin(degrees * kDegToRad), c = std::cos(degrees * kDegToRad);
    const float x = v[0] * c - v[2] * s, z = v[0] * s + v[2] * c;
    v[0] = x, v[2] = z;
}
} // namespace AI::horizontal
