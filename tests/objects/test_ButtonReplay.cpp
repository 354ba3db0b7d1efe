// A button's events of one tick, replayed in the order they happened.
#include "objects/ButtonReplay.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace SimulationSystem;

namespace
{
constexpr uint8_t press(int n) { return static_cast<uint8_t>(n << inputinterface::BUTTON_PRESSES_SHIFT); }
} // namespace

TEST(ButtonReplay, TheEventsOfATickComeInTheOrderTheyHappened)
{
    struct SCase
    {
        uint8_t state;
        std::vector<bool> events; // true: a press
    };
    const SCase cases[] = {
        {0, {}},
        {press(1), {true}},
        {inputinterface::BUTTON_WAS_DOWN | 1, {false}},
        {press(1) | 1, {true, false}},                                    // pressed and released while up
        {inputinterface::BUTTON_WAS_DOWN | press(1) | 1, {false, true}}, // released and pressed while down
        {press(2) | 2, {true, false, true, false}},
        {press(3) | 1, {true, false, true, true}}, // the counts need not match
    };
    for (const SCase& c : cases)
    {
        inputinterface::ButtonValue button(inputinterface::CONTROL_BUTTON, "b", nullptr);
        button.setValue(static_cast<char>(c.state));
        std::vector<bool> seen;
        replayButton(&button, [&](bool pressed) { seen.push_back(pressed); });
        EXPECT_EQ(seen, c.events) << "state " << int(c.state);
    }
    replayButton(nullptr, [](bool) { FAIL() << "no button, no events"; });
}

