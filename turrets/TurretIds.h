#pragma once
// The numbers a turret shares with its network copies, its sound set and
// its carrier: body commands, sound commands and turret types.
#include <cstdint>

namespace SimulationSystem
{
// Body commands.
constexpr int32_t CMD_TURRET_FLARE = 2060;          // counter x 10 + colour + 1 of the last launch
constexpr int32_t CMD_TURRET_SEATED = 20009;        // the seated progress
constexpr int32_t CMD_TURRET_POWER = 20011;         // of the parent: bit 0 power A, bit 1 power B
constexpr int32_t CMD_PARENT_CANOPY_FORCED = 25003; // of the parent: 0 lets the crew's state open the canopy

// Sound commands (sound n is body command 5000 + n).
constexpr int32_t CMD_CANOPY_MOVE_SOUND = 5323;  // 0.75 while the canopy moves, else 0.5
constexpr int32_t CMD_CANOPY_LOCK_SOUND = 5325;  // one-shot: the canopy leaves or reaches a locked end
constexpr int32_t CMD_CANOPY_OPEN_SOUND = 5326;  // one-shot: the canopy leaves the closed end
constexpr int32_t CMD_CANOPY_CLOSE_SOUND = 5327; // one-shot: the canopy leaves the open end
constexpr int32_t CMD_WINDOW_OPEN_SOUND = 5329;  // 0.75 while the window opens, else 0.5
constexpr int32_t CMD_WINDOW_CLOSE_SOUND = 5330; // 0.75 while the window closes, else 0.5

// Bits of a canopy's lock sound mask.
constexpr int32_t CANOPY_LOCK_LEAVE_CLOSED = 1;
constexpr int32_t CANOPY_LOCK_REACH_OPEN = 2;
constexpr int32_t CANOPY_LOCK_LEAVE_OPEN = 4;
constexpr int32_t CANOPY_LOCK_REACH_CLOSED = 8;

// Turret types whose crew announces a reload on the radio.
constexpr uint8_t TURRET_TYPE_RADIO_RELOAD_FIRST = 12;
constexpr uint8_t TURRET_TYPE_RADIO_RELOAD_LAST = 13;
constexpr const char* kRadioReloadText = "radmn_reload";

// Limits of the configuration.
constexpr int kMaxSights = 8;
constexpr int kMaxFlarePath = 80;
constexpr int kMaxTargetingScript = 2048;
// The line of fire is tested at most once in this many ticks.
constexpr int32_t kLineOfFireInterval = 10;
} // namespace SimulationSystem
