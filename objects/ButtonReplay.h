#pragma once
// A button's events of one tick in the order they happened: from the state
// the button had at the start of the tick, a release while it is down or a
// press while it is up, each taken from its count, until both counts are
// spent. A button pressed and released within a tick while it was up gives
// a press then a release; one that was down, released and pressed again
// gives a release then a press.
#include "platform/input/ControlValue.h"

#include <cstdint>

namespace SimulationSystem
{
// onEvent (true) for a press, (false) for a release; nothing for null.
template <class F>
void replayButton(const inputinterface::ButtonValue* button, F&& onEvent)
{
    if (!button)
        return;
    const auto state = static_cast<uint8_t>(button->getValue());
    int presses = (state & inputinterface::BUTTON_PRESSES) >> inputinterface::BUTTON_PRESSES_SHIFT;
    int releases = state & inputinterface::BUTTON_RELEASES;
    bool down = (state & inputinterface::BUTTON_WAS_DOWN) != 0;
    while (presses > 0 || releases > 0)
    {
        if (down ? releases > 0 : presses == 0)
        {
            --releases;
            down = false;
            onEvent(false);
        }
        else
        {
            --presses;
            down = true;
            onEvent(true);
        }
    }
}
} // namespace SimulationSystem
