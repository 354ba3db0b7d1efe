#include "platform/input/ControlValue.h"

#include "platform/input/ResponseCurve.h"

namespace inputinterface
{
template <>
double ControlValue<char>::getCurvedValue() const
{
    // The state byte goes through the curve as a number 0..255.
    const double raw = static_cast<uint8_t>(stored());
    return hasCurve() ? getCurve()->evaluate(raw) : raw;
}

template <>
double ControlValue<double>::getCurvedValue() const
{
    return hasCurve() ? getCurve()->evaluate(stored()) : stored();
}

template <>
bool ControlValue<char>::set(const SControlState& state)
{
    stored() = static_cast<char>(state.state);
    return true;
}

template <>
bool ControlValue<double>::set(const SControlState& state)
{
    stored() = state.value;
    return true;
}

template <>
SControlState ControlValue<char>::get() const
{
    SControlState state;
    state.state = static_cast<uint8_t>(stored());
    return state;
}

template <>
SControlState ControlValue<double>::get() const
{
    SControlState state;
    state.value = stored();
    return state;
}

namespace
{
uint8_t stateOf(const ButtonValue* button) { return static_cast<uint8_t>(button->getValue()); }
} // namespace

bool isDown(const ButtonValue* button) { return button && (stateOf(button) & BUTTON_PRESSES) != 0; }

bool isUp(const ButtonValue* button) { return button && (stateOf(button) & BUTTON_RELEASES) != 0; }

bool isPressed(const ButtonValue* button) { return button && (stateOf(button) & BUTTON_DOWN) != 0; }
} // namespace inputinterface
