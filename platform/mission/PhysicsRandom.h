#pragma once
// The mission's shared random generator, which every peer advances alike:
// its state becomes state × 1664525 + 1013904223 (mod 2^32) per draw, and a
// draw is the new state read as a signed integer. Each user says how it maps
// the draw to a value.
#include <cstdint>

namespace MissionManagerSpace
{
constexpr uint32_t kPhysicsRandomMultiplier = 1664525u;
constexpr uint32_t kPhysicsRandomIncrement = 1013904223u;

// The state after one draw.
constexpr uint32_t advancePhysicsRandom(uint32_t state)
{
    return state * kPhysicsRandomMultiplier + kPhysicsRandomIncrement;
}

// Advances the state once and gives the new state as a signed integer.
inline int32_t drawPhysicsRandom(uint32_t& state)
{
    state = advancePhysicsRandom(state);
    return static_cast<int32_t>(state);
}
} // namespace MissionManagerSpace
