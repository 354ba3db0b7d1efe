#pragma once
// The aircraft's sound variables: body commands 5001..9999 whose value, a
// float, the body's sound step copies into local variable id - 5000 of its
// sound object. Every id the aircraft publishes is named here once, and the
// table of them (PlaneSoundVariables.cpp) gives each its kind, the value
// and command flags it is created with and whether the mute writes it.
//
// Kinds and their values:
// - switch: 0.75 on, 0.5 off (the gear air noise is 1.75 when on);
// - value: a float within its stated limit (0.999 for volumes);
// - random trigger: written only when its event occurs, with
//   0.75 + rand() x 3.0518509475997192e-06 (0.75..0.85, at most 0.999);
// - toggled trigger: written only when its event occurs; a bit of the
//   trigger flips, and the variable takes 0.9 when the bit was set before
//   the flip, 0.8 when it was clear.
// The mute writes 0.5 to every switch and trigger and 0 to every value.
#include "aircraft/Plane.h"
#include "aircraft/PlaneSoundState.h"
#include "aircraft/PlaneTypeData.h"
#include "objects/SoundLevels.h"

#include <cstdint>

namespace SimulationSystem
{
class CPhysicsBody;
class CPlane;

enum ESoundVariableKind : uint8_t
{
    SOUND_SWITCH = 0,
    SOUND_VALUE = 1,
    SOUND_RANDOM_TRIGGER = 2,
    SOUND_TOGGLED_TRIGGER = 3,
    SOUND_RESERVED = 4, // created, never published nor muted
};

constexpr float kSoundGearNoiseOn = 1.75f;
constexpr float kSoundToggledSet = 0.9f;
constexpr float kSoundToggledClear = 0.8f;
constexpr double kSoundVolumeLimit = 0.999;
// A level above this is heard.
constexpr double kSoundThreshold = 0.001;
// Engines 1..3 have sound variables.
constexpr int32_t kSoundEngines = 3;

// A per-engine variable: engine n's (1..3) id is first + step x (n - 1).
struct SEngineSoundId
{
    int32_t first;
    int32_t step;
    constexpr int32_t operator()(int32_t engine) const { return first + step * (engine - 1); }
};

// Engine variables (the ids of engine 1).
namespace EngineSound
{
constexpr SEngineSoundId kStartInternal{5022, 1};
constexpr SEngineSoundId kStartInternalVolume{5025, 1};
constexpr SEngineSoundId kStartExternal{5028, 1};
constexpr SEngineSoundId kStartExternalVolume{5031, 1};
constexpr SEngineSoundId kInternal{5034, 1};
constexpr SEngineSoundId kInternalVolume{5037, 1};
constexpr SEngineSoundId kExternal{5040, 1};
constexpr SEngineSoundId kExternalVolume{5043, 1};
constexpr SEngineSoundId kRPM{5046, 1};
constexpr SEngineSoundId kLoad{5049, 1};
constexpr SEngineSoundId kManifoldPressure{5052, 1};
constexpr int32_t kIgnition = 5055; // engine 1 of aircraft type 69 only
constexpr SEngineSoundId kSuction{5056, 2};
constexpr SEngineSoundId kExhaust{5057, 2};
constexpr SEngineSoundId kExhaustValue{5062, 2};
constexpr SEngineSoundId kSuctionValue{5063, 2};
constexpr SEngineSoundId kDamage{5068, 1};
constexpr SEngineSoundId kDamageVolume{5071, 1};
constexpr SEngineSoundId kDetonationVolume{5074, 1};
constexpr SEngineSoundId kStall{5077, 1};
constexpr SEngineSoundId kStallSecond{5080, 1};
constexpr SEngineSoundId kFire{5083, 1};
constexpr SEngineSoundId kFireLevel{5086, 1};
constexpr SEngineSoundId kFireSpeed{5089, 1};
constexpr SEngineSoundId kTurboInternal{5092, 1};
constexpr SEngineSoundId kTurboExternal{5095, 1};
constexpr SEngineSoundId kTurboRPM{5098, 1};
constexpr SEngineSoundId kStarterStartInternal{5101, 1};
constexpr SEngineSoundId kStarterStartInternalVolume{5104, 1};
constexpr SEngineSoundId kStarterStartExternal{5107, 1};
constexpr SEngineSoundId kStarterStartExternalVolume{5110, 1};
constexpr SEngineSoundId kStarterInternal{5113, 1};
constexpr SEngineSoundId kStarterInternalVolume{5116, 1};
constexpr SEngineSoundId kStarterExternal{5119, 1};
constexpr SEngineSoundId kStarterExternalVolume{5122, 1};
constexpr SEngineSoundId kStarterRPM{5125, 1};
constexpr SEngineSoundId kClutchInternal{5128, 1};
constexpr SEngineSoundId kClutchExternal{5131, 1};
constexpr SEngineSoundId kPropeller{5134, 1};
constexpr SEngineSoundId kPropellerRPM{5137, 1};
constexpr SEngineSoundId kPropellerPitch{5140, 1};
} // namespace EngineSound

// The aircraft's own variables.
enum EPlaneSoundVariable : int32_t
{
    SOUND_RADIO_VOLUME = 5004,
    // Airflow: at the wing tips (1, 2), the aircraft's, at the pilot's seat.
    SOUND_AIRFLOW_1 = 5143,
    SOUND_AIRFLOW_2 = 5144,
    SOUND_AIRFLOW_1_SPEED = 5145,
    SOUND_AIRFLOW_2_SPEED = 5146,
    SOUND_AIRFLOW = 5147,
    SOUND_AIRFLOW_SPEED = 5148,
    SOUND_AIRFLOW_SEAT = 5149,
    SOUND_AIRFLOW_SEAT_SPEED = 5150,
    SOUND_RESERVED_FIRST = 5151, // .. 5166
    SOUND_RESERVED_LAST = 5166,
    // Gun handling: carriage index 0 forward, back, index 1 forward, back;
    // then per handling sound eight ids by gun sound index 1..8.
    SOUND_CARRIAGE_FORWARD_0 = 5167,
    SOUND_CARRIAGE_BACK_0 = 5168,
    SOUND_CARRIAGE_FORWARD_1 = 5169,
    SOUND_CARRIAGE_BACK_1 = 5170,
    SOUND_GUN_UNLOADING = 5171,
    SOUND_GUN_LOADING = 5179,
    SOUND_GUN_MAIN_COCKING = 5187,
    SOUND_GUN_RESERVE_COCKING = 5195,
    SOUND_GUN_SNAPPING = 5203,
    // Internal fire of gun sound index n (1..10): switch 5211 + 2 (n - 1),
    // its rate band one above.
    SOUND_FIRE_INTERNAL = 5211,
    // External fire of shot sound type t (0..4): switch 5235 + 3 t, 1.0 and
    // the rate band above it; type 5 has a switch and 1.0 only.
    SOUND_FIRE_EXTERNAL = 5235,
    SOUND_SINGLE_SHOT = 5244,
    SOUND_SINGLE_SHOT_VALUE = 5245,
    SOUND_FIRE_EXTERNAL_TYPE_5 = 5250,
    SOUND_FIRE_EXTERNAL_TYPE_5_VALUE = 5251,
    // Control surfaces, landing gear, bomb bay and stores.
    SOUND_FLAPS_UP = 5266,
    SOUND_FLAPS_DOWN = 5267,
    SOUND_LANDING_GEAR_1 = 5268,
    SOUND_LANDING_GEAR_2 = 5269,
    SOUND_GEAR_UP_LOCK = 5270,
    SOUND_GEAR_DOWN_LOCK = 5271,
    SOUND_AIR_BRAKES_EXTENSION = 5272,
    SOUND_BOMB_DOORS_CLOSING = 5273,
    SOUND_BOMB_DOORS_OPENING = 5274,
    SOUND_BOMB_DOORS_CLOSED = 5275,
    SOUND_BOMB_DOORS_OPENED = 5276,
    SOUND_STORE_RELEASE = 5277, // .. 5281, release sound types 1..5
    // Cockpit.
    SOUND_LEVER_MOVEMENT = 5282,
    SOUND_WHEEL_MOVEMENT = 5283,
    SOUND_TRIMMER = 5284,
    SOUND_TOGGLE_SWITCH = 5285,
    SOUND_ROTARY_SWITCH = 5286,
    SOUND_PUSH_BUTTON = 5287,
    SOUND_RELEASE_BUTTON = 5288,
    SOUND_SWITCH_GROUP_1 = 5289,
    SOUND_SWITCH_GROUP_2 = 5290,
    SOUND_SWITCH_GROUP_3 = 5291,
    SOUND_FUEL_VALVE_1 = 5292,
    SOUND_FUEL_VALVE_2 = 5293,
    SOUND_AIR_VALVE_1 = 5294,
    SOUND_AIR_VALVE_2 = 5296,
    SOUND_INSTRUMENT_1 = 5298, // .. 5309
    SOUND_RADIO_AMBIENT = 5310,
    SOUND_GYRO = 5317,
    SOUND_GYRO_RPM = 5318,
    SOUND_LANDING_GEAR_3 = 5319,
    SOUND_LANDING_GEAR_3_VALUE = 5320,
    SOUND_LANDING_GEAR_4 = 5321,
    SOUND_LANDING_GEAR_4_VALUE = 5322,
    SOUND_CANOPY_MOVING = 5323,
    SOUND_CANOPY_MOVING_VOLUME = 5324,
    SOUND_CANOPY = 5325,       // with the opened or the closed id
    SOUND_CANOPY_OPENED = 5326,
    SOUND_CANOPY_CLOSED = 5327,
    SOUND_CANOPY_DOOR = 5328,  // with the opened or the closed id
    SOUND_CANOPY_DOOR_OPENED = 5329,
    SOUND_CANOPY_DOOR_CLOSED = 5330,
    SOUND_GEAR_BUZZER = 5333,  // 1.0 on, 0.0 off
    SOUND_CONTROLS_MOVEMENT = 5334,
    SOUND_CONTROLS_MOVEMENT_LEVEL = 5335,
    // Flight model.
    SOUND_STALL_G_LOAD = 5336,
    SOUND_G_LOAD_VALUE = 5337,
    SOUND_STALL_VALUE = 5338,
    SOUND_ANGLE_OF_ATTACK = 5339,
    SOUND_ANGLE_OF_ATTACK_VALUE = 5340,
    SOUND_AIR_BRAKES = 5341,
    SOUND_AIR_BRAKES_VOLUME = 5342,
    SOUND_GEAR_AIR_NOISE = 5343,
    SOUND_GEAR_AIR_NOISE_LEVEL = 5344,
    SOUND_SIREN_1 = 5345,
    SOUND_SIREN_1_SPEED = 5346,
    SOUND_SIREN_2 = 5347,
    SOUND_SIREN_2_SPEED = 5348,
    // Damage.
    SOUND_BREAK_UP = 5349,
    SOUND_BREAK_UP_VALUE = 5350,
    SOUND_FUEL_FIRE = 5351,
    SOUND_FUEL_FIRE_LEVEL = 5352,
    SOUND_FUEL_FIRE_SPEED = 5353,
    // Ground.
    SOUND_GROUND_ROLL = 5366,
    SOUND_GROUND_ROLL_SPEED = 5367,
    SOUND_GROUND_KIND = 5368,
    SOUND_WHEEL_ROLLING = 5369,
    SOUND_WHEEL_ROLLING_SPEED = 5370,
    SOUND_WHEEL_ROLLING_VALUE = 5371,
};
static_assert(kSoundVariableFirst == SOUND_RADIO_VOLUME && kSoundVariableLast == SOUND_WHEEL_ROLLING_VALUE,
              "the sound variables' slots cover every id the aircraft publishes");

// One variable of the table: for an engine variable (engines 1 or 3 of
// them) the id is engine 1's and engine n's follows by step.
struct SSoundVariableRow
{
    int32_t id;
    int32_t step;    // 0: the aircraft's own
    int32_t engines; // engine variables: how many engines have it
    ESoundVariableKind kind;
    float start;     // the value it is created with
    uint16_t flags;  // the command flags it is created with
    bool muted;      // the mute writes it
};
// The table, by id of engine 1 or the aircraft.
const SSoundVariableRow* getSoundVariableRows(int32_t& count);

// The writers of the kinds, with flag 0.
namespace SoundWrite
{
// Some hundred writes an aircraft a tick, from as many places: one copy
// of the write serves them all, so that the tick's code stays small.
void toSwitch(CPlane& plane, int32_t id, bool on);
void toValue(CPlane& plane, int32_t id, double value);
// The random trigger's value written to one id, or to two.
float toRandomTrigger(CPlane& plane, int32_t id, int32_t second = 0);
// The trigger's bit flips; its value written to one id, or to two.
float toToggledTrigger(CPlane& plane, uint8_t& toggle, int32_t id, int32_t second = 0);
// The mute value of a kind.
float muteValue(ESoundVariableKind kind);
// The speed (m/s) of the body's centre, which several sounds follow.
double centreSpeed(const CPhysicsBody& body);
} // namespace SoundWrite
} // namespace SimulationSystem
