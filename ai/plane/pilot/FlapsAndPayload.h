#pragma once
// The decisions behind the AI pilot's flaps control and its payload drop
// before landing, apart from the aircraft they act on: what to command the
// flaps given their state and the airspeed, and which timed presses empty
// the racks.
#include <cstdint>
#include <vector>

namespace AI
{
struct SFlapsState
{
    float demand = 0;       // the pilot's flaps demand (0 none; a step number for stepped flaps)
    float cas = 0;          // km/h
    float position = 0;     // 0 up .. 1 down
    int8_t command = 0;     // the running command: -1 up, 0 none, 1 down
    int32_t selectedStep = 0; // 0-based, stepped flaps
    bool gearDown = false;  // the gear-down command
    bool blocked = false;   // flaps blocked, or an emergency maneuver runs
    bool decisionTick = false; // the aircraft's tick count is a multiple of 50
    int32_t positions = 0;  // 0 or less continuous, else the number of steps
    float maxFlapsCAS = 100, minFlapsCAS = 250;
};

enum class EFlapsAction
{
    KEEP, // leave the command as it runs
    UP,
    DOWN,
    STOP, // neither up nor down
};

struct SFlapsDecision
{
    EFlapsAction action = EFlapsAction::KEEP;
    // The position the control system is asked about (0..1).
    float wanted = 0;
};

SFlapsDecision decideFlaps(const SFlapsState& state);

// The flaps-blocked flag after the control system answered how much of the
// wanted position the flaps hold (asked on decision ticks, the flag set or
// not, so that it clears once the flaps follow again): blocked when the
// answer lies between 0.1 and 0.9 while the flaps are at rest; running
// flaps are on their way, not stuck.
bool flapsBlockedAfter(const SFlapsState& state, float answer);
// The position the control system is asked about: what the pilot wants of
// the flaps, also while they are blocked and running up.
float flapsQueryPosition(SFlapsState state);

struct SPayloadPress
{
    uint32_t kind; // EFireRequestKind
    float seconds;
};

// The presses that drop the payload: a launch per rocket (when asked), then,
// with bombs, the doors opened when closed, a pause, every bomb but the last
// 0.1 s apart, the last held 5 s, and the doors toggled again.
std::vector<SPayloadPress> payloadDropPresses(bool withRockets, int32_t rockets, int32_t bombs, bool hasDoors,
                                              bool doorsOpen);
} // namespace AI
