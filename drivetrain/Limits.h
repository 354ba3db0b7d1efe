#pragma once
// The one way the drivetrain turns a number from outside (a configuration
// value, a computed fraction of such values) into an integer, and the one
// way it limits a fraction to 0..1.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace SimulationSystem
{
// x truncated toward zero and limited to lo..hi; NaN gives nanValue.
inline int32_t limitToInt(double x, int32_t lo, int32_t hi, int32_t nanValue)
{
    if (std::isnan(x))
        return nanValue;
    if (x <= lo)
        return lo;
    if (x >= hi)
        return hi;
    return static_cast<int32_t>(x);
}

// x limited to 0..1; NaN stays NaN.
inline float clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }
} // namespace SimulationSystem
