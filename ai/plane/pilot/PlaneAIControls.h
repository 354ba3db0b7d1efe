#pragma once
// The AI pilot's own control values: the entries of its control table
// through which the aircraft reads its stick, pedals, throttle, brakes and
// buttons as it would read a player's. Every control number the AI drives
// has a value object of its own (an axis or a button, named after the
// control); the idle controls share one button that is never written.
// Every write of the buttons passes through setButton, which keeps a bit a
// number for the buttons held down or pressed: the test whether the AI acts
// on some buttons reads those few words instead of each button's value.
#include "platform/input/ControlValue.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace AI
{
// The control numbers the AI writes.
namespace AIControl
{
constexpr int32_t kYaw = 3;    // "RPC_YAW"
constexpr int32_t kPitch = 4;  // "RPC_PITCH"
constexpr int32_t kRoll = 5;   // "RPC_ROLL"
constexpr int32_t kTrimsReset = 16;
constexpr int32_t kWheelBrakes = 28; // then the left 29 and the right 30
constexpr int32_t kWheelBrakesLeft = 29;
constexpr int32_t kWheelBrakesRight = 30;
constexpr int32_t kAllEnginesSwitch = 41; // then "Engine_1_Switch" .. "Engine_4_Switch" at 42 .. 45
constexpr int32_t kEngineSwitch1 = 42;
constexpr int32_t kEngines = 4;
constexpr int32_t kThrottle = 52; // "RPC_ALL_ENGINES_THROTTLES"
constexpr int32_t kBoost = 67;    // "All_Engines_Boost"
constexpr int32_t kGuns = 12;
constexpr int32_t kGunSafetyLock1 = 192; // "Gun_1_SafetyLock" .. "Gun_12_SafetyLock"
constexpr int32_t kGunFire1 = 208;       // "Gun_1_Fire" .. "Gun_12_Fire"
constexpr int32_t kGunReload1 = 221;     // "Gun_1_reLoad" .. "Gun_12_reLoad"
constexpr int32_t kBombDoors = 233;      // "BombDoors_Toggle"
constexpr int32_t kBombSafety = 236;     // "BombSafety_Toggle" (never written)
constexpr int32_t kThrowBombsMode = 237;
constexpr int32_t kThrowBombs = 239;
constexpr int32_t kRocketsMode = 241;
constexpr int32_t kRockets = 242;
constexpr int32_t kEject = 285; // "BC_EJECT"
} // namespace AIControl

// Button values the AI writes: the state byte of a player's button (bit 7
// down now, bit 6 down before, bits 3-5 presses, bits 0-2 releases).
namespace AIButton
{
constexpr char kIdle = 0;
constexpr char kPressed = static_cast<char>(136);  // pressed in this step
constexpr char kHeld = static_cast<char>(192);     // held down
constexpr char kReleased = static_cast<char>(65);  // released in this step
constexpr char kClick = static_cast<char>(73);     // pressed and released in one step (the engine switches)
constexpr char kShutDown = static_cast<char>(127); // every press and release at once (the wreck's engines off)
} // namespace AIButton

class CPlaneAIControls
{
public:
    CPlaneAIControls();

    // The number's own value; null for a number the AI does not drive.
    inputinterface::AxisValue* axis(int32_t control) const;
    // Read only: a button is written through setButton alone.
    const inputinterface::ButtonValue* button(int32_t control) const;
    // The value object the control table holds for the number: the own one,
    // the shared idle button, or null.
    inputinterface::IControlValue* item(int32_t control) const;
    // Puts every value into the table (sized by the caller).
    void bind(std::vector<inputinterface::IControlValue*>& table) const;

    void setAxis(int32_t control, double value) const;
    // Writes the number's own button and moves its held bit.
    void setButton(int32_t control, char value) const;

    // One bit a number (bit n % 64 of word n / 64), set while the number's
    // own button is down or pressed since the last step; the idle button is
    // never written, so its numbers' bits stay clear.
    static constexpr size_t kHeldWords = AIControl::kEject / 64 + 1;
    const std::array<uint64_t, kHeldWords>& heldButtons() const { return m_HeldButtons; }

    // The numbers the AI drives, in ascending order, and those it keeps idle.
    static const std::vector<int32_t>& drivenControls();
    static const std::vector<int32_t>& idleControls();

private:
    // The values of the driven numbers, in their order, and the idle button.
    std::vector<std::unique_ptr<inputinterface::IControlValue>> m_Values;
    std::unique_ptr<inputinterface::ButtonValue> m_pIdle;
    // The same values by control number, for the writes of every step.
    std::vector<inputinterface::AxisValue*> m_AxisAt;
    std::vector<inputinterface::ButtonValue*> m_ButtonAt;
    // Written with the values (which the controls own through pointers, so
    // a const controls object writes them as well).
    mutable std::array<uint64_t, kHeldWords> m_HeldButtons{};
};
} // namespace AI
