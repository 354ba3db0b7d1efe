/*
 * Reads and merges words of eight independent 4-bit fields, so no field can carry into its
 * neighbour.
 */
#include "objects/MaintenanceLevels.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
float decodeLogNibble(uint32_t word, int32_t n)
{
    if (n < 0 || n > 7)
        return 0;
    const uint32_t code = (word >> (4 * n)) & 0xF;
    // Code 8, for example, gives 10^(7/7) = 10.
    return code == 0 ? 0.0f : std::pow(10.0f, (static_cast<float>(code) - 1) / 7);
}

uint32_t maxMaintenanceLevels(uint32_t a, uint32_t b)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 4)
        out |= std::max((a >> shift) & 0xF, (b >> shift) & 0xF) << shift;
    return out;
}
} // namespace SimulationSystem
