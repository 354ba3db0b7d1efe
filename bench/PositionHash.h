#pragma once
// The state hash the benchmarks print: the bytes of each body's position
// folded in turn (FNV-1a), so that a run that moved anything differently
// prints another number.
#include "tests/support/StateHash.h"

#include <cstddef>
#include <cstdint>

namespace bench
{
constexpr uint64_t kHashStart = 1469598103934665603ull;

inline void hashPosition(uint64_t& h, const double* position)
{
    test_support::hashBytes(h, position, 3 * sizeof(double));
}
} // namespace bench
