#pragma once
// Which moving cockpit controls of an aircraft type sound as a lever and
// which as a crank wheel, and which types hear the air noise of their gear
// and bomb bay and the supercharger's gear-speed switch. Types outside
// 1..100 are in no list: they track no control of the tables, and the
// lists of exceptions leave them their sounds.
#include <cstdint>

namespace SimulationSystem
{
enum ESoundMovement : uint8_t
{
    SOUND_MOVE_NONE = 0,
    SOUND_MOVE_LEVER = 1,
    SOUND_MOVE_WHEEL = 2,
};

// The engine controls of a type's cockpit that sound when moved, besides
// the throttle (which every type tracks as a lever).
struct SEngineControlSounds
{
    ESoundMovement radiator = SOUND_MOVE_NONE;
    ESoundMovement oilShutter = SOUND_MOVE_NONE;
    ESoundMovement boost = SOUND_MOVE_NONE;
    ESoundMovement innerCowl = SOUND_MOVE_NONE;
    ESoundMovement outerCowl = SOUND_MOVE_NONE;
};
const SEngineControlSounds& getEngineControlSounds(int32_t type);

// The landing gear lever.
bool isGearLeverSoundType(int32_t type);
// The adjustable stabilizer's control and the propeller pitch control.
ESoundMovement getStabilizerControlSound(int32_t type);
ESoundMovement getPropPitchControlSound(int32_t type);
// The mixture and altitude throttle levers.
bool isMixtureLeverSoundType(int32_t type);
bool isAltitudeThrottleLeverSoundType(int32_t type);
// The supercharger's gear-speed switch sounds (switch group 3).
bool hasSuperchargerSwitchSound(int32_t type);
// The extended gear's and the open bomb bay's air noise.
bool hasGearAirNoise(int32_t type);
bool hasBombBayAirNoise(int32_t type);

// All of the lists above for one type, resolved once for every type so
// that the tick reads one record instead of asking list after list.
struct SSoundTypeTraits
{
    SEngineControlSounds controls;
    ESoundMovement stabilizer = SOUND_MOVE_NONE;
    ESoundMovement propPitch = SOUND_MOVE_NONE;
    bool gearLever = false;
    bool mixtureLever = false;
    bool altitudeThrottleLever = false;
    bool superchargerSwitch = false;
    bool gearAirNoise = false;
    bool bombBayAirNoise = false;
};
const SSoundTypeTraits& getSoundTypeTraits(int32_t type);

// Type 69 keeps its first engine's ignition mode; type 11's pitch control
// is its direct control switch; type 32's crank wheel sounds at slow
// pitch moves too, of more than this many units a second.
constexpr int32_t kIgnitionModeType = 69;
constexpr int32_t kDirectPitchSwitchType = 11;
constexpr int32_t kSlowPitchWheelType = 32;
constexpr double kSlowPitchWheelRate = 0.02;
} // namespace SimulationSystem
