#pragma once
// The numbered controls of an aircraft that its controls step reads (the
// player's input controller registers them under these numbers, an AI
// controller supplies them under the same), and the reading conventions
// every control step shares: toggles replayed press by press, edges, and
// momentary switch pairs.
#include "platform/input/ControlValue.h"

#include <cstdint>

namespace SimulationSystem
{
namespace PlaneControl
{
constexpr int32_t kAutoLevelFlight = 0;
constexpr int32_t kAutoLevelFlightLeft = 1;
constexpr int32_t kAutoLevelFlightRight = 2;
constexpr int32_t kYaw = 3;   // "RPC_YAW"
constexpr int32_t kPitch = 4; // "RPC_PITCH"
constexpr int32_t kRoll = 5;  // "RPC_ROLL"
constexpr int32_t kYawReset = 6;
constexpr int32_t kYawTrim = 7; // "RPC_YAW_TRIM", then pitch 8 and roll 9
constexpr int32_t kPitchTrim = 8;
constexpr int32_t kRollTrim = 9;
constexpr int32_t kYawTrimLeft = 10;
constexpr int32_t kYawTrimRight = 11;
constexpr int32_t kPitchTrimUp = 12;
constexpr int32_t kPitchTrimDown = 13;
constexpr int32_t kRollTrimLeft = 14;
constexpr int32_t kRollTrimRight = 15;
constexpr int32_t kTrimsReset = 16;
constexpr int32_t kStabilizer = 17; // "RPC_ADJUSTABLE_STABILIZER"
constexpr int32_t kStabilizerUp = 18;
constexpr int32_t kStabilizerDown = 19;
constexpr int32_t kDiveSystem = 20;
constexpr int32_t kAirBrakes = 21;
constexpr int32_t kFlapsUp = 22;
constexpr int32_t kFlapsDown = 23;
constexpr int32_t kGear = 24;
constexpr int32_t kGearUp = 25;
constexpr int32_t kGearDown = 26;
constexpr int32_t kTailWheelLock = 27;
constexpr int32_t kWheelBrakes = 28; // "RPC_WHEEL_BRAKES", then left 29, right 30, central 31
constexpr int32_t kWheelBrakesLeft = 29;
constexpr int32_t kWheelBrakesRight = 30;
constexpr int32_t kWheelBrakesCentral = 31;
constexpr int32_t kParkingBrakes = 32;
// Engine controls: each all-engines control n is followed by engine 1..4's at n + 1 .. n + 4.
constexpr int32_t kAutoRpmLimiter = 33;
constexpr int32_t kAutoAltitudinalCorrection = 34;
constexpr int32_t kAutoRadiators = 35;
constexpr int32_t kSelectAllEngines = 36; // then "Select_Engine_1".. at 37..40
constexpr int32_t kAllEnginesSwitch = 41;
constexpr int32_t kAllEnginesIgnition = 46;
constexpr int32_t kEngineBlipSwitch = 51;
constexpr int32_t kAllThrottles = 52; // "RPC_ALL_ENGINES_THROTTLES", engines 1..4 at 53..56
constexpr int32_t kEngineThrottle1 = 53;
constexpr int32_t kAllMixtures = 62;
constexpr int32_t kAllEnginesBoost = 67;
constexpr int32_t kAllEnginesSuperchargers = 72;
constexpr int32_t kAllTurbosuperchargers = 77;
constexpr int32_t kEngineInterconnectTurbo = 82;
constexpr int32_t kEngineInterconnectProp = 83;
constexpr int32_t kAllPropsPitch = 84; // "RPC_ALL_ENGINES_PROPS_PITCH", engines at 85..88
constexpr int32_t kAllPropsPitchControlMode = 89;
constexpr int32_t kAllPropsPitchIncrease = 94;
constexpr int32_t kAllPropsPitchDecrease = 99;
constexpr int32_t kAllPropsFeathering = 104;
constexpr int32_t kAllOilRadiatorsControlMode = 124;
constexpr int32_t kAllOilRadiatorsOpen = 129;
constexpr int32_t kAllOilRadiatorsClose = 134;
constexpr int32_t kAllWaterRadiatorsControlMode = 144;
constexpr int32_t kAllWaterRadiatorsOpen = 149;
constexpr int32_t kAllWaterRadiatorsClose = 154;
constexpr int32_t kCanopyOpenClose = 159;
constexpr int32_t kCanopyRemove = 160;
constexpr int32_t kAltimeterReference = 163;
constexpr int32_t kContactAltitudeIncrease = 164;
constexpr int32_t kContactAltitudeDecrease = 165;
constexpr int32_t kCockpitLights = 166;
constexpr int32_t kLandingLights = 167;
constexpr int32_t kNavigationLights = 168;
constexpr int32_t kFormationLights = 169;
constexpr int32_t kRadioChannel = 170;
constexpr int32_t kRadioVolumeIncrease = 171;
constexpr int32_t kRadioVolumeDecrease = 172;
constexpr int32_t kSelectFuelSelector = 173;
constexpr int32_t kTurnFuelSelector = 174;
constexpr int32_t kSelectFuelPump = 175;
constexpr int32_t kSwitchFuelPump = 176;
constexpr int32_t kFuelDumping = 177;
constexpr int32_t kJettisonFuelTank = 178;
constexpr int32_t kSwitchFuelIndicator = 179;
constexpr int32_t kAttackSiren = 190;
constexpr int32_t kToggleRefuel = 246;
constexpr int32_t kToggleRearm = 247;
constexpr int32_t kTestReservedAction = 249; // "TEST_COMMAND_ReservedAction"
constexpr int32_t kTestAssRecord = 255;      // "TEST_COMMAND_ASS_Record"
constexpr int32_t kEject = 285; // "BC_EJECT"
} // namespace PlaneControl

// Codes of a momentary switch pair: nothing, neutral, the first control's
// direction, the second's.
constexpr int32_t kSwitchNone = 0;
constexpr int32_t kSwitchNeutral = 1;
constexpr int32_t kSwitchFirst = 2;
constexpr int32_t kSwitchSecond = 3;

// A button newly down, newly up (bit 7 against bit 6 of its state).
inline bool isNewlyPressed(uint8_t state)
{
    using namespace inputinterface;
    return ((state & BUTTON_DOWN) != 0) != ((state & BUTTON_WAS_DOWN) != 0) && (state & BUTTON_DOWN) != 0;
}

inline bool isNewlyReleased(uint8_t state)
{
    using namespace inputinterface;
    return ((state & BUTTON_DOWN) != 0) != ((state & BUTTON_WAS_DOWN) != 0) && (state & BUTTON_DOWN) == 0;
}

// The code of a pair from the two controls' states.
int32_t threePositionSwitchCode(uint8_t first, uint8_t second);

// Replays a button state: every press since the previous step runs press
// once and every release runs release, alternating from the level the
// button had at the previous step.
template <class Press, class Release>
void replayButton(uint8_t state, Press press, Release release)
{
    using namespace inputinterface;
    bool wasDown = (state & BUTTON_WAS_DOWN) != 0;
    int32_t presses = (state & BUTTON_PRESSES) >> BUTTON_PRESSES_SHIFT;
    int32_t releases = state & BUTTON_RELEASES;
    while (presses > 0 || releases > 0)
    {
        // A count that does not alternate (a state byte that lost an
        // event) only moves the level: every counted event still acts once.
        if (wasDown)
        {
            if (releases > 0)
            {
                --releases;
                release();
            }
            wasDown = false;
        }
        else
        {
            if (presses > 0)
            {
                --presses;
                press();
            }
            wasDown = true;
        }
    }
}

template <class Press>
void replayToggle(uint8_t state, Press press)
{
    replayButton(state, press, [] {});
}
} // namespace SimulationSystem
