#pragma once
// What the cockpit message reporter and the flight tips remember between
// their passes: the pacing of the passes, one memory per message id for
// the change and switch reports (an id already carries its engine), the
// one-shot latches, the engine selection, the start-up tips shown, and the
// flight tips' flags and timers. The messages themselves carry no text: an
// id, a value and an optional parameter that the interface words.
#include <array>
#include <cstdint>

namespace SimulationSystem
{
// Message ids: technical messages up to kLastTechMessage, flight tips
// after it up to kLastFlightTip.
constexpr int32_t kLastTechMessage = 577;
constexpr int32_t kLastFlightTip = 664;
constexpr int32_t kTechMessageIds = kLastFlightTip + 1;
// At most this many passes a second of wall-clock time.
constexpr double kTechChatPeriod = 0.125;
// The start-up tips of one engine are numbered 0..kStartUpTips-1.
constexpr int32_t kStartUpTips = 80;
constexpr int32_t kTechChatEngines = 4;

// The id of start-up tip t (0..79) of engine e (0..3); -1 for another tip.
int32_t startUpTipId(int32_t tip, int32_t engine);
// The start-up tip of an aircraft type at a start animation step, with the
// two progress readings of the cockpit (0..1); -1 when the type or step
// has none.
int32_t findStartUpTip(int32_t type, int32_t step, double progressA, double progressB);

// The message of a bomb selector position on a type: 1 with its id and
// value; 0 for a position that posts nothing; -1 for a position outside
// the type's row or a type without one.
int32_t findBombSelectorMessage(int32_t type, int32_t position, int32_t& id, float& value);
// The rocket selector's value (id 503) of a position: 1 with the value; 0
// for a type without rocket selector; -1 for a position outside its row.
int32_t findRocketSelectorValue(int32_t type, int32_t position, float& value);

// The gunsight's readings of a type and weapon mode from the cockpit's
// knobs: message id, memory slot (0 distance, 1 base, 2 mode, 3 angle),
// value (posted truncated) and parameter; their number.
struct SGunsightReading
{
    int32_t id;
    int32_t slot;
    double value;
    int32_t param;
};
constexpr int32_t kMaxGunsightReadings = 8;
int32_t gunsightReadings(int32_t type, uint32_t weaponMode, double distance, double base, double angle, int32_t mode,
                         SGunsightReading out[kMaxGunsightReadings]);
// What the messages last posted of a gunsight memory slot.
struct SPlaneGunsightMemory
{
    double value = 0;
    bool known = false;
};

struct SPlaneTechChat
{
    // Wall-clock seconds of the last pass (the creation first) and the
    // simulation time summed since.
    SPlaneTechChat();
    double lastPass = 0;
    double accumulated = 0;
    // Change reports: -1 until the first sample, which is silent.
    std::array<int32_t, kTechMessageIds> values;
    // Switch reports and one-shot latches.
    std::array<uint8_t, kTechMessageIds> switches{};
    std::array<uint8_t, kTechMessageIds> latches{};
    // The engine selection: 1 all, 0 none, -1 single; and engines 1..4.
    int32_t selection = -1;
    std::array<int32_t, kTechChatEngines> engineSelection{-1, -1, -1, -1};
    // All engines' start command failure.
    int32_t allStartFailed = -1;
    // The start-up tips shown: -1 never, 1 shown, 0 withdrawn.
    std::array<std::array<int8_t, kStartUpTips>, kTechChatEngines> startTips;
    // The gear's motion as last posted (-1 none).
    double gear = -1;
    // Bomb and rocket selector positions (-1 not yet sampled).
    int32_t bombSelector = -1;
    int32_t rocketSelector = -1;
    // The engines' mixture class (-1 not yet sampled), their overheat
    // latches (damage time factors 1 and 2) and the air brakes' motion as
    // last posted (-1 none).
    std::array<int32_t, kTechChatEngines> mixtureClass{-1, -1, -1, -1};
    std::array<std::array<uint8_t, 2>, kTechChatEngines> overheat{};
    double airBrakes = -1;
    // Maintenance: each service's normalised state (refuel, rearm,
    // repair), the repair selection last reported, the cargo state.
    std::array<int32_t, 3> maintenance{};
    int32_t repairSelection = 0;
    int32_t cargoState = 0;
    // Guns: overheat timers and the overheat, empty and damage states
    // last posted; the classic fuel tanks' leaks posted.
    std::array<double, 12> gunTimers{};
    std::array<uint8_t, 12> gunHot{};
    std::array<uint8_t, 12> gunEmpty{};
    std::array<uint8_t, 12> gunDamaged{};
    std::array<uint8_t, 5> tankLeaks{};
};

// --- the engine, systems and maintenance messages ---
// Which engine and radiator reports a type gets.
enum ETechCapability : uint32_t
{
    TECH_PITCH_POSITION = 0x1, // with the automatic pitch
    TECH_BLADE_ANGLE = 0x2,    // with the automatic pitch
    TECH_PITCH_FLAG = 0x4,
    TECH_MIXTURE = 0x8,        // with automation switch 5
    TECH_RADIATORS = 0x10,     // radiator automation
    TECH_SUPERCHARGER_401 = 0x20,
    TECH_SUPERCHARGER_405 = 0x40,
    TECH_TURBO = 0x80,
    TECH_INLET_COWL = 0x100,
    TECH_OUTLET_COWL = 0x200,
    TECH_OIL_RADIATOR = 0x400,
    TECH_WATER_RADIATOR = 0x800,
    TECH_UNIT_STATE = 0x1000,
    TECH_IGNITION_SWITCHES = 0x2000,
    TECH_IGNITION_MODE = 0x4000,
    TECH_UNIT_SETTING = 0x8000,
    TECH_INTERLOCKS = 0x10000,
    TECH_ALTITUDE_THROTTLE = 0x20000,
};
// The reports of a type with its weapon mode and whether the aeroplane has
// weapon mode 8 installed; false for a type outside the table.
bool findTechCapabilities(int32_t type, uint32_t weaponMode, bool weaponMode8, uint32_t& caps);
// The mixture class (395+e) of a type at a truncated mixture percent; -1
// for a type that posts the percent (391+e).
int32_t mixtureClass(int32_t type, int32_t percent);

// One message: id and value.
struct STechPost
{
    int32_t id;
    float value;
};
// The id base of an overheat that ends (damage time factor 1 or 2) on a
// type; -1 for none.
int32_t overheatEndBase(int32_t type, int32_t factor);
// What a change of engine e's critical mode posts on a type: their number.
int32_t criticalModePosts(int32_t type, int32_t mode, int32_t engine, STechPost out[2]);

// The flaps notch (476 or 477 by the type) within 0.02 of a position; -1
// for none or a type without notch reports.
int32_t flapsNotch(int32_t type, double position, int32_t& id);
// The formation light message ids of a type by light 0..3 (0: none); the
// number of lights.
int32_t formationLightIds(int32_t type, int32_t ids[4]);

// A maintenance state (0..4) normalised against its memory: 1 nothing to
// do, 2 waiting, 3 running, 4 stopped while running, 5 done; 0 for a state
// out of range.
int32_t normalisedMaintenanceState(int32_t state, int32_t memory);
// The value of id 525 for a cargo state: -1 nothing to post, -2 a state
// out of range.
int32_t cargoUnloadingValue(int32_t state, double elapsed, double duration);

struct SPlaneFlightTips
{
    // Tip flags by id; the once-only fire flag is 255 until the first fire tip.
    std::array<uint8_t, kTechMessageIds> flags{};
    uint8_t fireOnce = 255;
    double takeOffTimer = 0;
    double spinTimer = 0;
    double diveTimer = 0;
    bool landingApproach = false;
    bool highSpin = false;
    // The cruise: its timer, the flag it sets after 30 s and the repeat
    // timer of the engine-mode tip while it lasts.
    double cruiseTimer = 0;
    double cruiseRepeatTimer = 0;
    bool cruise = false;
    // The engine tips: one-shot and re-armable tips by id (1 shown), the
    // exhaust temperature latch of each engine, the mixture tips' timers
    // with the id each was posted under, and the injector's shared timer.
    std::array<uint8_t, kTechMessageIds> shown{};
    std::array<uint8_t, kTechChatEngines> exhaustHot{};
    std::array<double, kTechChatEngines> mixtureTimers{};
    std::array<int32_t, kTechChatEngines> mixtureTipIds{};
    double injectorTimer = 0;
    // A damaged tank of the pipeline fuel system, marked by the reporter's
    // fuel-leak message and taken by the tank-leak tip.
    bool pipelineTankDamaged = false;
};

// The tip group: types whose climb, approach and descent tips have ids of
// their own.
bool isFlightTipGroup(int32_t type);
// Types whose fire, mixture and injector tips the flight tips give.
bool hasFireTip(int32_t type);
bool hasMixtureTip(int32_t type);
bool hasInjectorTip(int32_t type);
// The mixture tip of engine e (0..3): 622 for the running engine of a
// one-engine aircraft, 623+e for a running engine of several, 627+e for an
// engine that does not run.
int32_t mixtureTipId(int32_t engines, int32_t engine, bool running);
} // namespace SimulationSystem
