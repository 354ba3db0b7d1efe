#pragma once
// The machine's own conversion of a real to 32 bits, which the scripts and
// the generator's expressions keep (unlike limitedInt, it does not saturate):
// truncated toward zero, and -2147483648 for NaN and values outside the int
// range.
#include <cstdint>
#include <limits>

namespace core
{
constexpr int32_t truncateToInt32(double value)
{
    if (!(value > -2147483649.0 && value < 2147483648.0))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}
} // namespace core
