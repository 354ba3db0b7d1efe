#pragma once
// The numbers a turret shares with its network copies, its sound set and
// its carrier: body commands, sound commands and turret types.
#include "objects/SoundLevels.h"

#include <cstdint>

namespace SimulationSystem
{
// Body commands.
constexpr int32_t CMD_TURRET_GUN_STATE = 0;        // current gun place, bit 8: a cannon reloading
constexpr int32_t CMD_TURRET_MOVE_STATE = 1;       // hand bits, traverse main, traverse, elevation bytes
constexpr int32_t CMD_TURRET_GUN_HEALTH = 2;       // one byte per place
constexpr int32_t CMD_TURRET_SET_COUNTS = 3;       // ammunition sets per place
constexpr int32_t CMD_TURRET_SET_INDICES = 4;      // current set per place
constexpr int32_t CMD_TURRET_ROUNDS_FIRST = 5;     // 5 + 4 place + set / 2: rounds of two sets
constexpr int32_t CMD_TURRET_SHELLS_FIRST = 21;    // 21 + 2 place + set / 4: shell types of four sets
constexpr int32_t CMD_TURRET_GUN_FIRE = 600;       // + gun index: the gun's fire command
constexpr uint16_t kGunFireCommandFlags = 0x102;
constexpr int32_t CMD_TURRET_MIRROR = 2000;        // the parent's value, mirrored
constexpr int32_t CMD_TURRET_FLARE_EVENT = 20006;  // one more per flare launched
constexpr int32_t CMD_PARENT_AMMO_SET = 20007;     // of the parent: the set to re-arm with
constexpr int32_t CMD_TURRET_POSITION = 20008;     // the current crew position
constexpr int32_t CMD_TURRET_PENDING = 20010;      // float of the pending crew position
constexpr int32_t CMD_TURRET_PARENT_STATE = 20012; // the parent's value, mirrored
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

// The gun's one-shot sounds by its sound number 1..8 (0: none): unloading,
// loading ammunition, main cocking and snapping.
constexpr int32_t gunUnloadSound(int32_t s)
{
    return s >= 1 && s <= 8 ? 170 + s : 0;
}
constexpr int32_t gunLoadSound(int32_t s)
{
    return s >= 1 && s <= 8 ? 178 + s : 0;
}
constexpr int32_t gunCockSound(int32_t s)
{
    return s >= 1 && s <= 8 ? 186 + s : 0;
}
constexpr int32_t gunSnapSound(int32_t s)
{
    return s >= 1 && s <= 8 ? 202 + s : 0;
}
// The gun's sound parameter by its sound number 0..8 (0: none).
constexpr int32_t gunSoundParameter(int32_t s)
{
    return s >= 0 && s <= 8 ? 237 + 3 * s : 0;
}
// The turret body's own sounds.
constexpr int32_t SOUND_TURRET_SPEED = 148;
constexpr int32_t SOUND_TURRET_MOVING = 149;
constexpr int32_t SOUND_SEAT_UP_FIRST = 151;   // + crew position, 0..7
constexpr int32_t SOUND_SEAT_DOWN_FIRST = 159; // + crew position, 0..7
constexpr int32_t kSeatSoundPositions = 8;
constexpr int32_t SOUND_STEP_FIRST = 331;      // 331 and 332
// Sound command values: off and on (objects/SoundLevels.h), the companion's on.
constexpr float kSoundCompanionOn = 0.8f;
// The message that destroys a turret.
constexpr uint32_t OBJ_MSG_DESTROY_TURRET = 5001;

// The gun's two looping sounds by its sound number (0: none).
constexpr int32_t gunFireLoopSound(int32_t s)
{
    return s >= 1 && s <= 9 ? 209 + 2 * s : 0;
}
constexpr int32_t gunSecondLoopSound(int32_t s)
{
    return s >= 0 && s <= 8 ? 235 + 3 * s : 0;
}

// Bits of a canopy's lock sound mask.
constexpr int32_t CANOPY_LOCK_LEAVE_CLOSED = 1;
constexpr int32_t CANOPY_LOCK_REACH_OPEN = 2;
constexpr int32_t CANOPY_LOCK_LEAVE_OPEN = 4;
constexpr int32_t CANOPY_LOCK_REACH_CLOSED = 8;

// Turret types whose crew announces a reload on the radio.
constexpr uint8_t TURRET_TYPE_RADIO_RELOAD_FIRST = 12;
constexpr uint8_t TURRET_TYPE_RADIO_RELOAD_LAST = 13;
constexpr const char* kRadioReloadText = "radmn_reload";

// Gun fire command bands: idle up to 0.1, firing 0.3 to 0.4, one round per
// change above 0.5.
constexpr float kFireBandIdleTop = 0.1f;
constexpr float kFireBandFiring = 0.3f;
constexpr float kFireBandSingle = 0.5f;
// A damage group hit within this many ticks counts as hit now.
constexpr int32_t kRecentHitTicks = 10;

// Messages to the game thread.
constexpr int32_t OUT_MSG_TURRET_AIM = 7;         // aim point and direct aim point, turret frame
constexpr int32_t OUT_MSG_CREW_INTERFACE = 60;    // one STurretCrewInterface record
constexpr int32_t GUI_MSG_GUN_NEEDS_RELOAD = 2;
constexpr int32_t GUI_MSG_GUN_SET_EMPTY = 3;
constexpr int32_t GUI_MSG_GUN_DESTROYED = 4;

// Radio phrases of the crew.
constexpr const char* kRadioEmptyText = "radmn_empty";
constexpr const char* kRadioOperatorWoundedText = "radmn_wounded";
constexpr const char* kGunnerWoundedText = "gun_wounded";
constexpr const char* kLoaderWoundedText = "load_wounded";
constexpr const char* kGunDamagedText = "gun_damgun";
constexpr uint64_t RADIO_SAID_WOUNDS = 2;
constexpr uint64_t RADIO_SAID_GUN_DAMAGE = 4;

// Limits of the configuration.
constexpr int kMaxSights = 8;
constexpr int kMaxFlarePath = 80;
constexpr int kMaxTargetingScript = 2048;
// The line of fire is tested at most once in this many ticks.
constexpr int32_t kLineOfFireInterval = 10;
} // namespace SimulationSystem
