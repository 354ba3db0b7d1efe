#pragma once
// The one way a number from outside (a configuration value, a packet field,
// a mission value) becomes an integer in the land and sea objects: truncated
// toward zero and limited to a range; not a number gives the fallback.
#include <cstdint>

namespace SimulationSystem
{
inline int32_t limitedInt(double value, int32_t low, int32_t high, int32_t notANumber)
{
    if (!(value == value))
        return notANumber;
    if (value <= static_cast<double>(low))
        return low;
    if (value >= static_cast<double>(high))
        return high;
    return static_cast<int32_t>(value);
}
} // namespace SimulationSystem
