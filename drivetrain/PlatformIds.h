#pragma once
// The numbers of the physical platform: the body commands it writes, its
// life states, its sound variables and sound events.
#include <array>
#include <cstdint>

namespace SimulationSystem
{
// Body commands.
constexpr int32_t CMD_LIFE_STATE = 0;      // EPlatformLifeState
constexpr int32_t CMD_WHEEL_SPINS = 1;     // byte i: wheel i's smoothed spin x 0.005 + 0.5 (0..1), wheels 0..3
constexpr int32_t CMD_FUEL_LEVEL = 2;      // fuel fraction x 255 of the first engine with its systems
constexpr int32_t CMD_ENGINE_STATE = 3;    // ENGINE_STATE_* bits; the other bits are kept
constexpr int32_t CMD_CHILDREN_FLAG = 2000; // bytes 0 and 1: the damage part's children flag
constexpr int32_t CMD_PLATFORM_STATE = 20011;

// Bits of CMD_ENGINE_STATE.
constexpr uint32_t ENGINE_STATE_WORKING = 0x2;
constexpr uint32_t ENGINE_STATE_LOW_OIL = 0x4; // oil at a tenth of the tank or less

// Bits of CMD_PLATFORM_STATE. Bits 1 to 3 belong to the vehicle classes.
constexpr uint32_t PLATFORM_ENGINE_RUNNING = 0x1;
constexpr uint32_t PLATFORM_WIRING_INTACT = 0x2;
constexpr uint32_t PLATFORM_OUT_OF_ACTION = 0x8;
constexpr uint32_t PLATFORM_GUN_GAS = 0x10;

enum EPlatformLifeState : int32_t
{
    PLATFORM_ALIVE = 1,
    PLATFORM_DISABLED = 2, // set by the vehicle classes
    PLATFORM_DESTROYED = 3,
};

// The "Body" group below this life destroys the platform.
constexpr float kBodyDeathLife = 0.01f;
// A position set before the first tick lands the platform this far above the ground.
constexpr float kSpawnHeight = 1.25f;
// Air resistance: this x R^2 x |v|^2 (R the collision image's bounding radius).
constexpr float kAirResistance = 1.5456637f;
constexpr int32_t kMaxSoundEngines = 3; // engines with sound variables

// Sound variables (body commands 5001 and up) the platform writes.
constexpr int32_t SND_ENGINE_WORKING_A = 5034; // + engine 0..2: 0.8 working, else 0.5
constexpr int32_t SND_ENGINE_WORKING_B = 5040;
constexpr int32_t SND_ENGINE_RPM = 5046;       // + engine: revolutions per minute
constexpr int32_t SND_ENGINE_LOAD = 5049;      // + engine: square root of the load
constexpr int32_t SND_ENGINE_DAMAGE = 5071;    // + engine: 1 - its damage group's life
constexpr int32_t SND_ENGINE_HEALTH_LOSS = 5074; // 1 - the engine health
constexpr int32_t SND_GEAR_CHANGE_DAMAGE = 5335; // 5074's value, on every gear change
constexpr int32_t SND_SPEED_KMH = 5374;        // the fastest wheel, km/h
constexpr int32_t SND_LEVEL_A = 5373;          // both 0.8 from the start
constexpr int32_t SND_LEVEL_B = 5372;

// Sound events: a one-shot sound variable set to 0.76..0.86, at most once in 51 ticks.
enum EPlatformSoundEvent : int32_t
{
    SOUND_EVENT_BODY_CONTACT = 0,
    SOUND_EVENT_GROUND_CONTACT = 1,
    SOUND_EVENT_GEAR_CHANGE = 2,
    SOUND_EVENT_ENGINE_START_A = 3,
    SOUND_EVENT_ENGINE_START_B = 4,
    SOUND_EVENT_ENGINE_STOP_A = 5,
    SOUND_EVENT_ENGINE_STOP_B = 6,
    SOUND_EVENT_BRAKES = 7,
    SOUND_EVENT_HIT = 8,
    SOUND_EVENT_SPARE = 9,
    SOUND_EVENT_HATCH_OPENING = 10,
    SOUND_EVENT_HATCH_CLOSING = 11,
    SOUND_EVENT_WINDOW_OPENING = 12,
    SOUND_EVENT_WINDOW_CLOSING = 13,
    SOUND_EVENT_SWITCH = 14,
};
constexpr int32_t kSoundEventTicks = 16; // one tick record per event index
inline constexpr std::array<int32_t, 15> kSoundEventVariables = {5231, 5232, 5334, 5022, 5028, 5356, 5357, 5319,
                                                                 5233, 5234, 5323, 5325, 5329, 5330, 5285};
constexpr int32_t kSoundEventGate = 50; // ticks after a trigger in which the event is silent
constexpr float kSoundEventLevel = 0.76f;
constexpr float kSoundEventSpread = 3.051851e-6f; // x rand(): 0.76..0.86
// A hit whose momentum exceeds this sounds.
constexpr float kLoudHitMomentum = 200.0f;
constexpr int32_t kDustInterval = 50; // ticks between ground-contact dust clouds
} // namespace SimulationSystem
