#pragma once
// Readings of a control's 8-bit button state within one control step: a
// change of level, a press (down now, up before or pressed again), the
// number of presses, a flag that follows the button.
#include "platform/input/ControlValue.h"

#include <cstdint>

namespace SimulationSystem
{
inline bool buttonChanged(uint8_t state)
{
    using namespace inputinterface;
    return (state & (BUTTON_PRESSES | BUTTON_RELEASES)) != 0 ||
           ((state & BUTTON_DOWN) != 0) != ((state & BUTTON_WAS_DOWN) != 0);
}

inline bool buttonPressed(uint8_t state)
{
    using namespace inputinterface;
    return (state & BUTTON_DOWN) && (!(state & BUTTON_WAS_DOWN) || (state & BUTTON_PRESSES));
}

// Up now after being down, or released within the step.
inline bool buttonReleased(uint8_t state)
{
    using namespace inputinterface;
    return (!(state & BUTTON_DOWN) && (state & BUTTON_WAS_DOWN)) || (state & BUTTON_RELEASES);
}

inline int32_t buttonPressCount(uint8_t state)
{
    using namespace inputinterface;
    const int32_t presses = (state & BUTTON_PRESSES) >> BUTTON_PRESSES_SHIFT;
    return presses > 0 ? presses : (buttonPressed(state) ? 1 : 0);
}

// A held command follows its button: on when pressed, off when released.
template <typename Set>
void holdWithButton(uint8_t state, Set set)
{
    if (buttonPressed(state))
        set(true);
    else if (buttonReleased(state))
        set(false);
}

// An item's button state: a button's byte read directly, 0 for an axis or
// no item; any other class of item answers through its state record.
inline uint8_t buttonStateOf(inputinterface::IControlValue* value)
{
    if (const inputinterface::ButtonValue* button = inputinterface::asButton(value))
        return static_cast<uint8_t>(button->getValue());
    if (!value || inputinterface::asAxis(value))
        return 0;
    return value->get().state;
}

// A body's button state of a control (0 for a control it does not have).
template <typename Body>
uint8_t controlButtonState(Body& body, int32_t control)
{
    return buttonStateOf(body.getControlValue(control));
}

inline void followButton(bool& on, uint8_t state)
{
    if (buttonChanged(state))
        on = (state & inputinterface::BUTTON_DOWN) != 0;
}
} // namespace SimulationSystem
