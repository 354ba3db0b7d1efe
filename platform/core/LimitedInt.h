#pragma once
// A number from outside (a configuration value, a packet field, a file)
// becomes an integer here and nowhere else: outside bytes may carry any
// value, and converting one that the integer type cannot hold (infinite,
// not a number, too large) is undefined. limitedInt truncates towards zero
// as a cast does, limits the result to the type's range and gives ifNaN for
// a value that is not a number.
#include <concepts>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace core
{
template <std::integral Int>
    requires(!std::is_same_v<Int, bool>)
constexpr Int limitedInt(double value, Int ifNaN = 0)
{
    using Limits = std::numeric_limits<Int>;
    // Both bounds are powers of two or one less: as doubles they round to a
    // power of two at most, so a value below the upper one always fits.
    constexpr double kLow = static_cast<double>(Limits::min());
    constexpr double kHigh = static_cast<double>(Limits::max());
    if (value != value)
        return ifNaN;
    if (value >= kHigh)
        return Limits::max();
    if (value <= kLow)
        return Limits::min();
    return static_cast<Int>(value);
}

// The same within low..high (low <= high): a value at or below low gives
// low, at or above high gives high; ifNaN, for a value that is not a
// number, is returned as it is.
constexpr int32_t limitedInt(double value, int32_t low, int32_t high, int32_t ifNaN)
{
    if (value != value)
        return ifNaN;
    if (value <= static_cast<double>(low))
        return low;
    if (value >= static_cast<double>(high))
        return high;
    return static_cast<int32_t>(value);
}
} // namespace core
