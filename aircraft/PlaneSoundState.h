#pragma once
// The aircraft's sound state: what the sound collection reads each tick
// from the physics aeroplane and what the effect steps leave, kept until
// the sound publication turns it into the body's sound variables.
// Trigger bytes are raised by a producer and cleared by the publisher once
// it has written the variable; a trigger still pending is not raised again.
#include "aircraft/PlaneTypeData.h"

#include <array>
#include <cstdint>

namespace SimulationSystem
{
constexpr int32_t kSoundCockpitDevices = 11;
constexpr int32_t kSoundInstrumentFlags = 12;
constexpr int32_t kSoundReleaseTypes = 5;
constexpr int32_t kSoundGuns = 12;
constexpr int32_t kSoundShotTypes = 6;
constexpr int32_t kSoundGunIndices = 10;
constexpr int32_t kSoundLandingGearValues = 4;
constexpr int32_t kSoundTrackedEngineControls = 9;
// The ids of the sound variables the aircraft publishes lie within these
// (the radio volume, the first, to the wheels' rolling value, the last).
constexpr int32_t kSoundVariableFirst = 5004;
constexpr int32_t kSoundVariableLast = 5371;

// The cockpit devices in the order of their triggers.
enum ESoundCockpitDevice : int32_t
{
    SOUND_DEVICE_TOGGLE_SWITCH = 0,
    SOUND_DEVICE_ROTARY_SWITCH = 1,
    SOUND_DEVICE_PUSH_BUTTON = 2,
    SOUND_DEVICE_RELEASE_BUTTON = 3,
    SOUND_DEVICE_SWITCH_GROUP_1 = 4,
    SOUND_DEVICE_SWITCH_GROUP_2 = 5,
    SOUND_DEVICE_SWITCH_GROUP_3 = 6,
    SOUND_DEVICE_FUEL_VALVE_1 = 7,
    SOUND_DEVICE_FUEL_VALVE_2 = 8,
    SOUND_DEVICE_AIR_VALVE_1 = 9,
    SOUND_DEVICE_AIR_VALVE_2 = 10,
};

// The engine controls whose movement makes a cockpit sound, in the order
// of their tracked positions.
enum ESoundEngineControl : int32_t
{
    SOUND_CONTROL_THROTTLE = 0,
    SOUND_CONTROL_ALTITUDE_THROTTLE = 1,
    SOUND_CONTROL_BOOST = 2,
    SOUND_CONTROL_MIXTURE = 3,
    SOUND_CONTROL_INNER_COWL = 4,
    SOUND_CONTROL_OUTER_COWL = 5,
    SOUND_CONTROL_RADIATOR = 6,
    SOUND_CONTROL_OIL_SHUTTER = 7,
    SOUND_CONTROL_PROP_PITCH = 8,
};

// A toggled trigger: the event byte, and the bit that flips each time the
// event is published.
struct SSoundToggledTrigger
{
    uint8_t event = 0;
    uint8_t toggle = 0;
};

// One engine. The cylinder suction and exhaust pulses are the engine
// rotation clock's two pulse streams (EngineRotation.h), not kept here.
struct SPlaneEngineSound
{
    uint8_t state = 0; // 0 stopped
    double startVolume = 0;
    double engineVolume = 0;
    double rpm = 0;
    double load = 0;
    double manifoldPressure = 0; // Pa
    int32_t ignitionMode = 0;    // aircraft type 69 only
    double damageVolume = 0;
    double detonationVolume = 0;
    double fireLevel = 0;      // left by the engine effects
    double turboRPM = 0;       // left by the engine animation
    double propellerRPM = 0;   // left by the engine animation
    double propellerPitch = 0; // the pitch control's pitch value
    double starterVolume = 0;
    double starterStartVolume = 0;
    double starterRPM = 0;
    double stallPeriod = 0; // s, turbojet; 0 while it does not stall
    SSoundToggledTrigger stall;
    SSoundToggledTrigger clutch;
    // Tracked control positions; -1 until first read.
    std::array<double, kSoundTrackedEngineControls> controls;

    SPlaneEngineSound() { controls.fill(-1); }
};

// One gun record. Every tick reads the two flags of all twelve, the rest
// of a gun that fires: the flags lead and the record packs into 24 bytes,
// so that the twelve take four and a half lines, not six.
struct SPlaneGunSound
{
    uint8_t firing = 0;      // set while the gun fires
    SSoundToggledTrigger singleShot;
    int32_t soundIndex = 0;  // 1..10
    int32_t shotType = 0;    // 0..5
    double rateOfFire = 0;   // rounds a minute
};
static_assert(sizeof(SPlaneGunSound) == 24, "a gun's sound record packs into 24 bytes");

struct SPlaneSoundState
{
    // Airframe and flight model.
    double breakUpValue = 0;
    double breakUpPeriod = 0.2; // s
    double breakUpTimer = 0.2;  // s: the first tick reads at once
    double angleOfAttack = 0;
    double stall = 0;
    double gLoad = 0;
    double airflowSpeed = 0; // m/s, smoothed

    // Control surfaces.
    double flapsUpVolume = 0;
    double flapsDownVolume = 0;
    double airBrakesExtensionVolume = 0;
    double airBrakesVolume = 0;

    // Landing gear.
    std::array<double, kSoundLandingGearValues> landingGear{};
    uint8_t gearUpLock = 0;
    uint8_t gearDownLock = 0;
    double gearAirNoise = 0;  // 0..1, landing gear and bomb bay
    double wheelRollSpeed = 0; // m/s
    double landingGearControl = -1; // tracked position

    // Canopy.
    uint8_t canopyMoving = 0;
    double canopyMovingVolume = 0;
    uint8_t canopyOpened = 0;
    uint8_t canopyClosed = 0;
    uint8_t canopyDoorOpened = 0;
    uint8_t canopyDoorClosed = 0;

    // Bomb bay and stores; release sound types 1..5 at 0..4.
    uint8_t bombDoorsClosing = 0;
    uint8_t bombDoorsOpening = 0;
    uint8_t bombDoorsClosed = 0;
    uint8_t bombDoorsOpened = 0;
    std::array<SSoundToggledTrigger, kSoundReleaseTypes> storeRelease{};

    // Cockpit.
    uint8_t leverMovement = 0;
    uint8_t trimmer = 0;
    uint8_t wheelMovement = 0;
    std::array<uint8_t, kSoundCockpitDevices> cockpitDevices{};
    std::array<uint8_t, kSoundInstrumentFlags> instruments{};
    uint8_t radioAmbient = 0;
    double radioReceiverVolume = 0;
    uint8_t gyro = 0;
    double gyroRPM = 0;
    uint8_t gearWarningBuzzer = 0;
    double controlsMovementHold = 0; // s
    double controlsMovementLevel = 0;

    // The guns.
    std::array<SPlaneGunSound, kSoundGuns> guns{};
    // The rate bands (0..5) of the external fire sounds by shot sound type
    // and of the internal ones by gun sound index (1..10 at 0..9).
    std::array<uint32_t, kSoundShotTypes> shotTypeBands{};
    std::array<uint32_t, kSoundGunIndices> gunIndexBands{};

    // Engines (at most three are published): a tick reads those the
    // aircraft has, and the walk ahead asks no more of them.
    std::array<SPlaneEngineSound, kMaxPlaneEngines> engines{};

    // Done flags of the gear doors (10 gears x 5 doors) and bulge parts
    // that have broken off; never cleared. Read on a break only: last,
    // after the engines the walk ahead stops at.
    std::array<uint8_t, 50> gearDoorDone{};
    std::array<uint8_t, 10> bulgeDone{};
};
} // namespace SimulationSystem
