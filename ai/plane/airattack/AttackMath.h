#pragma once
// The arithmetic the air attack's maneuvers share: the two-point ramps of
// the ground attack (AttackRamps.h), the soft error limit, and small vector
// helpers on float triples (world axes, y up).
#include "ai/plane/attack/AttackRamps.h"
#include "ai/plane/pilot/PilotMath.h"
#include "ai/regulator/Curves.h"

#include "platform/math/Transform.h"

#include <cmath>

namespace AI::attack
{
constexpr float kUp[3] = {0, 1, 0};

// e within +-min(|e| / 3, 5): small errors kept small.
inline float soft(float e)
{
    const float limit = ramp(std::fabs(e), 0, 0, 15, 5);
    return e < -limit ? -limit : (e > limit ? limit : e);
}
inline float clampf(float x, float lo, float hi) { return x < lo ? lo : (x > hi ? hi : x); }

using Math::dot;
using Math::length3;
// a normalised in place; a vector of no length stays as it is.
using Math::normalise3;
using Math::cross;
// (x, 0, z) of v, normalised; zero when it has no horizontal length. Its
// length is std::hypot's, which rounds apart from horizontal::unit's sqrt of
// squares: the air attack's paths are flown with this one.
inline void horizontalUnit(const float v[3], float out[3])
{
    const float l = std::hypot(v[0], v[2]);
    if (l > 0)
        out[0] = v[0] / l, out[1] = 0, out[2] = v[2] / l;
    else
        out[0] = out[1] = out[2] = 0;
}
inline void difference(const double a[3], const double b[3], float out[3])
{
    out[0] = static_cast<float>(a[0] - b[0]), out[1] = static_cast<float>(a[1] - b[1]),
    out[2] = static_cast<float>(a[2] - b[2]);
}
// The unsigned angle (degrees) between two unit vectors.
inline float angleBetween(const float a[3], const float b[3])
{
    return std::acos(clampf(dot(a, b), -1, 1)) * kRadToDeg;
}
// A row of a body's world transform (0 longitudinal, 1 up, 2 lateral), normalised.
inline void transformRow(const double* m, int row, float out[3])
{
    out[0] = static_cast<float>(m[4 * row]), out[1] = static_cast<float>(m[4 * row + 1]),
    out[2] = static_cast<float>(m[4 * row + 2]);
    normalise3(out);
}
} // namespace AI::attack
