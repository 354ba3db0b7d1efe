#include "aircraft/ButtonStates.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>

using namespace inputinterface;
using namespace SimulationSystem;

namespace
{
// An item of neither value class that keeps a state record of its own.
class CRecordControl : public IControlValue
{
public:
    explicit CRecordControl(uint8_t state) : IControlValue(CONTROL_BUTTON, "record", nullptr) { m_State.state = state; }
    bool set(const SControlState& state) override
    {
        m_State = state;
        return true;
    }
    SControlState get() const override { return m_State; }
    bool isActive() const override { return m_State.state != 0; }

private:
    SControlState m_State;
};

// A body that answers its controls from a map (null for any other id).
struct SControlsBody
{
    std::map<int32_t, IControlValue*> items;
    IControlValue* getControlValue(int32_t control)
    {
        auto it = items.find(control);
        return it == items.end() ? nullptr : it->second;
    }
};
} // namespace

// Every byte of a button comes back whole (the top bit, held down, too), an
// axis and a missing item give 0, and an item of another class answers
// through its record: the typed read must agree with the record each time.
TEST(ButtonStates, TheStateOfAnItemIsItsButtonByteWhateverItsClass)
{
    const uint8_t bytes[] = {0x00, 0x01, 0x07, 0x08, 0x38, 0x40, 0x7F, 0x80, 0xC8, 0xFF};
    for (uint8_t byte : bytes)
    {
        ButtonValue button(CONTROL_BUTTON, "fire", nullptr);
        button.setValue(static_cast<char>(byte));
        EXPECT_EQ(buttonStateOf(&button), byte) << int(byte);
        EXPECT_EQ(buttonStateOf(&button), button.get().state) << int(byte);

        CRecordControl record(byte);
        EXPECT_EQ(buttonStateOf(&record), byte) << int(byte);
    }

    AxisValue axis(CONTROL_STICK_AXIS, "pitch", nullptr);
    axis.setValue(-0.75);
    EXPECT_EQ(buttonStateOf(&axis), 0);
    EXPECT_EQ(buttonStateOf(nullptr), 0);
}

TEST(ButtonStates, ABodysControlGivesItsItemsStateAndNoneForAControlItLacks)
{
    ButtonValue trigger(CONTROL_BUTTON, "trigger", nullptr);
    trigger.setValue(static_cast<char>(BUTTON_DOWN | (2 << BUTTON_PRESSES_SHIFT)));
    AxisValue throttle(CONTROL_LEVER_AXIS, "throttle", nullptr);
    throttle.setValue(1.0);
    SControlsBody body;
    body.items = {{10, &trigger}, {11, &throttle}};

    const uint8_t state = controlButtonState(body, 10);
    EXPECT_EQ(state, BUTTON_DOWN | (2 << BUTTON_PRESSES_SHIFT));
    EXPECT_EQ(buttonPressCount(state), 2);
    EXPECT_TRUE(buttonPressed(state));
    EXPECT_EQ(controlButtonState(body, 11), 0);
    EXPECT_EQ(controlButtonState(body, 12), 0);
}
