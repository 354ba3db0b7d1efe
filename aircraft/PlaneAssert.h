#pragma once
// The aircraft's report of a broken internal rule ("ASSERTE!").
#include <cstdint>

namespace SimulationSystem
{
// Reports "ASSERTE!" (result kAssert) for function at line.
void reportPlaneAssert(const char* function, int32_t line);
} // namespace SimulationSystem
