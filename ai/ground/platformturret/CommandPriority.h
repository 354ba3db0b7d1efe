#pragma once
// The priorities of a gunner's commands, shared by every turret gunner:
// 0 low, 1 medium, 2 high; anything else counts as low.
#include <cstdint>

namespace AI
{
constexpr int32_t kPriorityLow = 0;
constexpr int32_t kPriorityMed = 1;
constexpr int32_t kPriorityHigh = 2;

// The priority a command's field gives, read unsigned: values above high
// (negative ones too) count as low.
constexpr int32_t commandPriority(int32_t field)
{
    const auto value = static_cast<uint32_t>(field);
    return value > static_cast<uint32_t>(kPriorityHigh) ? kPriorityLow : static_cast<int32_t>(value);
}
} // namespace AI
