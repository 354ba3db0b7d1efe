#pragma once
// Small vector helpers of the vehicle turret AI.
#include "platform/math/Transform.h"

#include <cmath>

namespace AI
{
using Math::distance3;
using Math::horizontalDistance;
inline bool normalise(double v[3])
{
    const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (!(n > 0))
        return false;
    v[0] /= n, v[1] /= n, v[2] /= n;
    return true;
}
// The angle from a to b, signed by the turn about axis (all unit vectors).
inline double signedAngle(const double a[3], const double b[3], const double axis[3])
{
    const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double sine = c[0] * axis[0] + c[1] * axis[1] + c[2] * axis[2];
    const double cosine = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    return std::atan2(sine, cosine);
}
} // namespace AI
