#pragma once

#include <cstdint>

namespace SimulationSystem
{
class CCommandMonitor;

// The info flags a land object or a ship publishes about itself: alive, and
// its place in a group (leader, member). Bit 0x10 is kept as it stood.
namespace GroundInfoFlags
{
constexpr uint32_t kAlive = 8;
constexpr uint32_t kGroupLeader = 2;
constexpr uint32_t kInGroup = 4;
constexpr uint32_t kKept = 0x10;
constexpr float kAliveHealth = 1e-4f;

// The flags refreshed from the health and the command monitor (may be null).
uint32_t refreshed(uint32_t current, float health, const CCommandMonitor* monitor);
} // namespace GroundInfoFlags
} // namespace SimulationSystem
