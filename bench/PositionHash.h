#pragma once
// The state hash the benchmarks print: the bytes of each body's position
// folded in turn (FNV-1a), so that a run that moved anything differently
// prints another number.
#include <cstddef>
#include <cstdint>

namespace bench
{
constexpr uint64_t kHashStart = 1469598103934665603ull;

inline void hashPosition(uint64_t& h, const double* position)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(position);
    for (size_t i = 0; i < 3 * sizeof(double); ++i)
        h = (h ^ bytes[i]) * 1099511628211ull;
}
} // namespace bench
