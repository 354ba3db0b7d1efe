#pragma once
// The two-point ramps the ground and the air attacks shape their demands
// with: the regulator's blends with the ends given one by one.
#include "ai/regulator/Curves.h"

namespace AI::attack
{
// The two-point linear ramp: y0 at x <= x0, y1 at x >= x1, linear between
// (the ends swap for x0 > x1).
inline float ramp(float x, float x0, float y0, float x1, float y1)
{
    return blendLinear(SBlendRange{x0, y0, x1, y1}, x);
}
// The same with the blend factor raised to the exponent e.
inline float rampPow(float x, float x0, float y0, float x1, float y1, float e)
{
    return blendPower(SBlendRange{x0, y0, x1, y1}, x, e);
}
} // namespace AI::attack
