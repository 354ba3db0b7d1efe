/*
 * Moves values between the 16-byte state record and an item's own storage, where a button uses the
 * state byte and an axis the double, and feeds raw values to the response curve.
 */
#include "platform/input/ControlValue.h"

#include "platform/input/ResponseCurve.h"

namespace inputinterface
{
// Only items with a curve come here; the rest read their raw value inline.
template <>
double ControlValue<char>::curvedValue() const
{
    return getCurve()->evaluate(raw());
}

template <>
double ControlValue<double>::curvedValue() const
{
    return getCurve()->evaluate(raw());
}

template <>
bool ControlValue<char>::set(const SControlState& state)
{
    // A record that carries an axis value alone clears the button, since its state byte is zero.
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
} // namespace inputinterface
