#include "platform/input/ControlValue.h"
#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

using namespace inputinterface;

namespace
{
// A control value of some other class, as a device or a test may make: of
// the button kind, yet neither of the two value classes.
class CForeignControl : public IControlValue
{
public:
    explicit CForeignControl(int32_t kind) : IControlValue(kind, "foreign", nullptr) {}
    bool set(const SControlState&) override { return true; }
    SControlState get() const override { return {}; }
    bool isActive() const override { return false; }
};

enum EAnswer
{
    NEITHER,
    BUTTON,
    AXIS,
};

void expectAnswer(IControlValue* item, EAnswer answer, const std::string& what)
{
    ButtonValue* button = asButton(item);
    AxisValue* axis = asAxis(item);
    EXPECT_EQ(button, answer == BUTTON ? static_cast<ButtonValue*>(item) : nullptr) << what;
    EXPECT_EQ(axis, answer == AXIS ? static_cast<AxisValue*>(item) : nullptr) << what;
    if (button)
        EXPECT_EQ(dynamic_cast<ButtonValue*>(item), button) << what;
    if (axis)
        EXPECT_EQ(dynamic_cast<AxisValue*>(item), axis) << what;
}
} // namespace

// Through the base only a class's own copy may assign: an assignment of an
// axis to a button through the base would mix the two.
static_assert(!std::is_copy_assignable_v<IControlValue>);
static_assert(std::is_copy_assignable_v<ButtonValue> && std::is_copy_constructible_v<AxisValue>);

TEST(ControlValue, asButtonAndAsAxisAnswerByTheValueClassWhateverTheKind)
{
    const int32_t kinds[] = {CONTROL_STICK_AXIS, CONTROL_BUTTON, CONTROL_CAMERA_AXIS, CONTROL_AXIS,
                             CONTROL_LEVER_AXIS, 9};
    for (int32_t kind : kinds)
    {
        const std::string what = "kind " + std::to_string(kind);
        ButtonValue button(kind, "B", nullptr);
        AxisValue axis(kind, "A", nullptr);
        CForeignControl foreign(kind);
        expectAnswer(&button, BUTTON, "button of " + what);
        expectAnswer(&axis, AXIS, "axis of " + what);
        expectAnswer(&foreign, NEITHER, "other class of " + what);

        // A copy is of its original's class, and so is an item assigned
        // from another of its class.
        ButtonValue buttonCopy(button);
        AxisValue axisCopy(axis);
        expectAnswer(&buttonCopy, BUTTON, "copied button of " + what);
        expectAnswer(&axisCopy, AXIS, "copied axis of " + what);
        ButtonValue assigned(CONTROL_BUTTON, "C", nullptr);
        assigned = button;
        expectAnswer(&assigned, BUTTON, "assigned button of " + what);
    }
    expectAnswer(nullptr, NEITHER, "null");
}

TEST(ControlValue, registeredControlsOfEveryKindAnswerAsTheirValueClass)
{
    struct SCase
    {
        int32_t kind;
        EAnswer answer;
    } cases[] = {{CONTROL_STICK_AXIS, AXIS}, {CONTROL_BUTTON, BUTTON},     {CONTROL_CAMERA_AXIS, AXIS},
                 {CONTROL_AXIS, AXIS},       {CONTROL_LEVER_AXIS, AXIS}, {2, AXIS}};
    InputBuffer buffer;
    for (const SCase& c : cases)
    {
        const std::string name = "K" + std::to_string(c.kind);
        IControlValue* item = buffer.regControl(c.kind, name);
        ASSERT_NE(item, nullptr) << c.kind;
        expectAnswer(item, c.answer, name);
        // The value set through the one read back through the other path.
        SControlState state;
        state.value = 0.5;
        state.state = 0x88;
        ASSERT_TRUE(item->set(state));
        if (c.answer == BUTTON)
            EXPECT_EQ(static_cast<uint8_t>(asButton(item)->getValue()), 0x88) << name;
        else
            EXPECT_EQ(asAxis(item)->getValue(), 0.5) << name;
    }
}

TEST(ControlValue, withoutACurveTheCurvedValueIsTheRawNumber)
{
    // A button's state byte reads as 0..255, never as a negative char.
    ButtonValue button(CONTROL_BUTTON, "B", nullptr);
    AxisValue axis(CONTROL_STICK_AXIS, "A", nullptr);
    const struct
    {
        uint8_t state;
        double axis;
    } cases[] = {{0x00, 0.0}, {0x08, -0.25}, {0x80, 1.0}, {0xFF, -1.0}};
    for (const auto& c : cases)
    {
        button.setValue(static_cast<char>(c.state));
        axis.setValue(c.axis);
        EXPECT_EQ(button.getCurvedValue(), static_cast<double>(c.state)) << int(c.state);
        EXPECT_EQ(axis.getCurvedValue(), c.axis) << c.axis;
    }
}
