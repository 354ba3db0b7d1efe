#pragma once
// The numbers a ship shares with the command table, the sound scripts, the
// model and the landscape: command ids, sound variables and cues, animation
// arguments and the surface kinds of its height queries.
#include <cstdint>

namespace SimulationSystem
{
// Body commands of a ship.
constexpr int32_t CMD_SHIP_ENGINE_RUNNING = 100; // 1 above 5 % throttle
constexpr int32_t CMD_SHIP_THROTTLE = 101;       // smoothed throttle
constexpr int32_t CMD_SHIP_LIFE = 102;
constexpr int32_t CMD_SUBMARINE_DEPTH = 104;

// Sound variables (commands 5000 + n).
constexpr int32_t SHIP_SOUND_ENGINE = 5364;
constexpr int32_t SHIP_SOUND_ENGINE_LOAD = 5365;
constexpr int32_t SHIP_SOUND_WATER = 5373;
constexpr int32_t SHIP_SOUND_WATER_SPEED = 5374;
constexpr int32_t SHIP_SOUND_SPLASH = 5386;
constexpr int32_t SHIP_SOUND_RESERVED = 5387;
constexpr int32_t SHIP_SOUND_GUN = 5381;

// Sound cues: queued as command cue + 5000.
constexpr int32_t CUE_MOVE_LEFT = 358;
constexpr int32_t CUE_MOVE_RIGHT = 359;
constexpr int32_t CUE_MOVE_FROM_STOP = 360;
constexpr int32_t CUE_ORDER = 361;  // mission commands 14 and 15
constexpr int32_t CUE_ALARM = 362;  // enemy aircraft near, a section starts to smoke
constexpr int32_t CUE_DIVE = 363;
constexpr int32_t CUE_SPLASH = 386;
constexpr float kCueCooldown = 60.0f; // seconds of cues 361 and 362

// Animation arguments.
constexpr int32_t ARG_SHIP_RUDDER = 721;
constexpr int32_t ARG_SHIP_SEASON = 3;

// Mission command kinds the ship answers.
constexpr int32_t MISSION_CMD_MOVE = 11;
constexpr int32_t MISSION_CMD_ORDER_A = 14;
constexpr int32_t MISSION_CMD_ORDER_B = 15;

// Height queries: the water surface with waves, the calm water level, and
// the ground (under water its bed).
constexpr int32_t WATER_WAVES = 14;
constexpr int32_t WATER_LEVEL = 6;
constexpr int32_t GROUND_BED = 129;

// Control ids of the helm.
constexpr int32_t SHIP_CONTROL_THROTTLE = 331;
constexpr int32_t SHIP_CONTROL_RUDDER = 332;
constexpr int32_t SHIP_CONTROL_BRAKE = 334;

constexpr float kGravity = 9.8f;
constexpr float kWaterDensity = 998.2f;
} // namespace SimulationSystem
