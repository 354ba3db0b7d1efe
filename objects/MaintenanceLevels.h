#pragma once
// The maintenance word: eight 4-bit service levels, level k in bits
// 4k .. 4k + 3 (0 repair source, 1 healing, 2 re-arm, 3 refuel, 4 repair as
// the suppliers fill them). A code c > 0 stands for the rate 10^((c - 1) / 7),
// from 1 (code 1) to 100 (code 15); code 0 for a service not offered.
#include <cstdint>

namespace SimulationSystem
{
// The rate of 4-bit field n of the word; 0 for code 0 and for n outside 0..7.
float decodeLogNibble(uint32_t word, int32_t n);
// Each of the eight levels the larger of a's and b's.
uint32_t maxMaintenanceLevels(uint32_t a, uint32_t b);
} // namespace SimulationSystem
