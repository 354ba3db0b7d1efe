#pragma once
// The priorities of a gunner's commands, shared by every turret gunner:
// 0 low, 1 medium, 2 high; anything else counts as low.
#include <cstdint>

namespace AI
{
constexpr int32_t kPriorityLow = 0;
constexpr int32_t kPriorityMed = 1;
constexpr int32_t kPriorityHigh = 2;
} // namespace AI
