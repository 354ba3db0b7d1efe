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

inline void followButton(bool& on, uint8_t state)
{
    if (buttonChanged(state))
        on = (state & inputinterface::BUTTON_DOWN) != 0;
}
} // namespace SimulationSystem
