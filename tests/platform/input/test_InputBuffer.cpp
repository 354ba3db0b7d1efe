/*
 * Checks the input buffer, its button and axis values, response curves and the telemetry device.
 * Controls are registered by name, and values reach them either fed directly by name or as events
 * sent to the device interface, which the buffer takes in at its next update. A button packs a
 * step into one byte: bits 0 to 2 tell of releases, bits 3 to 5 of presses, bit 6 that it was down
 * before and bit 7 that it is down now. Curves sit between the raw value and the curved one that
 * is read.
 */
#include "platform/input/Input.h"
#include "platform/input/Telemetry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace inputinterface;

namespace
{
// The folder comes from a macro that the build has to define.
const std::string kData = GAME_TEST_DATA;
const std::string kSteep = kData + "/STEEP.cfg";
} // namespace

TEST(InputBuffer, regControlMakesAButtonOrAnAxisByKind)
{
    struct SCase
    {
        int32_t kind;
        bool button;
    } cases[] = {{CONTROL_STICK_AXIS, false}, {CONTROL_BUTTON, true}, {CONTROL_CAMERA_AXIS, false},
                 {CONTROL_AXIS, false},       {CONTROL_LEVER_AXIS, false}};
    InputBuffer buffer;
    for (const SCase& c : cases)
    {
        const std::string name = "C" + std::to_string(c.kind);
        IControlValue* item = buffer.regControl(c.kind, name);
        ASSERT_NE(item, nullptr) << c.kind;
        EXPECT_EQ(item->getKind(), c.kind);
        EXPECT_EQ(item->getName(), name);
        EXPECT_EQ(asButton(item) != nullptr, c.button) << c.kind;
        EXPECT_EQ(asAxis(item) != nullptr, !c.button) << c.kind;
        EXPECT_EQ(buffer.getItem(name), item);
        // The buffer keeps a record beside the value object, and both must tell the same kind.
        EXPECT_EQ(buffer.getControl(name)->kind, c.kind);
    }
    EXPECT_EQ(buffer.regControl(CONTROL_BUTTON, ""), nullptr);
    EXPECT_EQ(buffer.getItem("none"), nullptr);
}

TEST(InputBuffer, ownersOfOneNameShareItsValueUntilTheLastLetsGo)
{
    InputBuffer buffer;
    IControlValue* first = buffer.regControl(CONTROL_STICK_AXIS, "BC_HEAD_YAW");
    IControlValue* second = buffer.regControl(CONTROL_CAMERA_AXIS, "BC_HEAD_YAW");
    // The two kinds differ, but both are axes, so the second registration gets the first one's
    // object.
    EXPECT_EQ(first, second);
    // A button is no axis: the name is refused and keeps its registrations.
    EXPECT_EQ(buffer.regControl(CONTROL_BUTTON, "BC_HEAD_YAW"), nullptr);
    // Two registrations of a name still make one entry in the order.
    EXPECT_EQ(buffer.getOrder().size(), 1u);

    EXPECT_TRUE(buffer.unRegControl("BC_HEAD_YAW"));
    EXPECT_EQ(buffer.getItem("BC_HEAD_YAW"), first); // one owner still holds it
    // Two registrations were accepted, so the second release removes the name. Had the refused
    // button counted as an owner, the name would still be there.
    EXPECT_TRUE(buffer.unRegControl("BC_HEAD_YAW"));
    EXPECT_FALSE(buffer.isRegistered("BC_HEAD_YAW"));
    EXPECT_TRUE(buffer.getOrder().empty());
    EXPECT_FALSE(buffer.unRegControl("BC_HEAD_YAW"));

    // The start-up form refuses a second registration outright.
    EXPECT_TRUE(buffer.registerControl("Map", CONTROL_BUTTON));
    // Unlike regControl, this form does not add an owner, so the single unregisterControl below is
    // enough to remove the name.
    EXPECT_FALSE(buffer.registerControl("Map", CONTROL_BUTTON));
    EXPECT_NE(buffer.getItem("Map"), nullptr);
    EXPECT_TRUE(buffer.unregisterControl("Map"));
}

TEST(InputBuffer, fedValuesReachTheValueObjects)
{
    InputBuffer buffer;
    buffer.regControl(CONTROL_BUTTON, "Fire");
    buffer.regControl(CONTROL_STICK_AXIS, "Pitch");
    // One press and a release first (bit 6), held now.
    buffer.setControl("Fire", 1.0f, 0x40 | 0x08 | 0x01);
    buffer.setControl("Pitch", -0.25f, 0);
    const ButtonValue* fire = asButton(buffer.getItem("Fire"));
    // The events fed are 0x40 + 0x08 + 0x01 = 0x49, and the value 1.0 adds bit 7 for held: 0xC9.
    // The cast is needed because the value is a char, which may be negative.
    EXPECT_EQ(static_cast<uint8_t>(fire->getValue()), 0xC9);
    EXPECT_TRUE(isDown(fire));
    EXPECT_TRUE(isUp(fire));
    EXPECT_TRUE(isPressed(fire));
    EXPECT_DOUBLE_EQ(asAxis(buffer.getItem("Pitch"))->getValue(), -0.25);
    // The record the interface reads keeps what was fed.
    EXPECT_EQ(buffer.getControl("Fire")->events, 0x49);
    EXPECT_FLOAT_EQ(buffer.getControl("Pitch")->value, -0.25f);

    // With the value 0.0 bit 7 goes, and the byte is replaced, not added to: the press fed before
    // is gone as well.
    buffer.setControl("Fire", 0.0f, 0x01);
    EXPECT_FALSE(isDown(fire));
    EXPECT_TRUE(isUp(fire));
    EXPECT_FALSE(isPressed(fire));
    buffer.setControl("none", 1.0f, 0xFF); // unknown names change nothing
}

TEST(InputBuffer, eventsSentToTheInterfaceMoveTheControlsOfTheirNamesForOneStep)
{
    input::IInputInterface devices;
    devices.sendEvent({input::actionMapper.getEventId("Record"), 1, 1.0f}); // before the buffer: not its event
    InputBuffer buffer;
    buffer.init(&devices, 1);
    buffer.regControl(CONTROL_BUTTON, "Record");
    buffer.regControl(CONTROL_STICK_AXIS, "Pitch");
    const ButtonValue* record = asButton(buffer.getItem("Record"));
    buffer.update(1.0f);
    // The press sent before init must not show up in the first step.
    EXPECT_EQ(static_cast<uint8_t>(record->getValue()), 0);

    // A press and its release within one step: one of each, up again.
    devices.sendEvent({input::actionMapper.getEventId("Record"), 1, 1.0f});
    devices.sendEvent({input::actionMapper.getEventId("Record"), 1, 0.0f});
    devices.sendEvent({input::actionMapper.getEventId("Pitch"), 1, 0.5f});
    devices.sendEvent({input::actionMapper.getEventId("NotHere"), 1, 1.0f});
    buffer.update(1.0f);
    // One press is 0x08 and one release 0x01. The button ended up released, so bit 7 is clear.
    EXPECT_EQ(static_cast<uint8_t>(record->getValue()), 0x09);
    EXPECT_TRUE(isDown(record) && isUp(record) && !isPressed(record)) << "went down and up, not held";
    EXPECT_DOUBLE_EQ(asAxis(buffer.getItem("Pitch"))->getValue(), 0.5);
    // The next step has none of it; a held press stays down.
    devices.sendEvent({input::actionMapper.getEventId("Record"), 1, 1.0f});
    buffer.update(1.0f);
    // Held now, 0x80, with one press in this step, 0x08.
    EXPECT_EQ(static_cast<uint8_t>(record->getValue()), 0x88);
    buffer.update(1.0f);
    EXPECT_EQ(static_cast<uint8_t>(record->getValue()), 0xC0) << "down, and down at the step before";
    devices.sendEvent({input::actionMapper.getEventId("Record"), 1, 0.0f});
    buffer.update(1.0f);
    // Down at the step before, 0x40, and one release, 0x01. The step after that has nothing left
    // to tell and reads 0.
    EXPECT_EQ(static_cast<uint8_t>(record->getValue()), 0x41);
    buffer.update(1.0f);
    EXPECT_EQ(static_cast<uint8_t>(record->getValue()), 0);

    // A buffer that steps rarely gets the latest events the interface keeps.
    for (size_t i = 0; i < input::IInputInterface::ROUTED_EVENTS + 10; ++i)
        devices.sendEvent({input::actionMapper.getEventId("Pitch"), 1, static_cast<float>(i)});
    buffer.update(1.0f);
    // The loop counts from 0 and sends ten events more than are routed, so the last value is
    // ROUTED_EVENTS + 9. Losing the newest events instead of the oldest would show here.
    EXPECT_DOUBLE_EQ(asAxis(buffer.getItem("Pitch"))->getValue(), input::IInputInterface::ROUTED_EVENTS + 9);
    // Seven events were sent before the loop, one of them ahead of the buffer, and the loop adds
    // ROUTED_EVENTS + 10.
    EXPECT_EQ(devices.getEvents().size(), input::IInputInterface::ROUTED_EVENTS + 17) << "every event is kept in order";

    // A routed control taken away and registered again before the next
    // step comes back untouched by that step.
    devices.sendEvent({input::actionMapper.getEventId("Record"), 1, 1.0f});
    // This step leaves Record held, so the next one would normally carry the press on as 0xC0.
    buffer.update(1.0f);
    ASSERT_TRUE(buffer.unregisterControl("Record"));
    buffer.regControl(CONTROL_BUTTON, "Record");
    // Fetched again, since the earlier pointer belongs to the registration that was just removed.
    const ButtonValue* again = asButton(buffer.getItem("Record"));
    buffer.update(1.0f);
    EXPECT_EQ(static_cast<uint8_t>(again->getValue()), 0);
}

TEST(ControlValue, buttonTestsReadTheirBitsAndNullIsNeverDown)
{
    struct SCase
    {
        // The byte of each case picks out groups of bits: 0x38 is all three press bits, 0x07 all
        // three release bits, and 0xBF everything but bit 6. Bit 6 alone, 0x40, answers none of
        // the three questions.
        uint8_t state;
        bool down, up, pressed;
    } cases[] = {{0x00, false, false, false}, {0x08, true, false, false}, {0x38, true, false, false},
                 {0x07, false, true, false},  {0x80, false, false, true}, {0x40, false, false, false},
                 {0xBF, true, true, true}};
    ButtonValue button(CONTROL_BUTTON, "B", nullptr);
    for (const SCase& c : cases)
    {
        button.setValue(static_cast<char>(c.state));
        EXPECT_EQ(isDown(&button), c.down) << int(c.state);
        EXPECT_EQ(isUp(&button), c.up) << int(c.state);
        EXPECT_EQ(isPressed(&button), c.pressed) << int(c.state);
    }
    // Null is a valid argument, so a caller may pass on the result of asButton without testing it.
    EXPECT_FALSE(isDown(nullptr));
    EXPECT_FALSE(isUp(nullptr));
    EXPECT_FALSE(isPressed(nullptr));
}

TEST(ControlValue, theSixteenByteStateSetsAndReadsTheFieldOfTheKind)
{
    ButtonValue button(CONTROL_BUTTON, "B", nullptr);
    AxisValue axis(CONTROL_STICK_AXIS, "A", nullptr);
    // Both fields are filled so that each control has to pick its own: the button takes state and
    // reports a value of 0, the axis takes value and reports a state of 0.
    SControlState in;
    in.value = 0.75;
    in.state = 0x88;
    EXPECT_TRUE(button.set(in));
    EXPECT_TRUE(axis.set(in));
    EXPECT_EQ(button.get().state, 0x88);
    EXPECT_EQ(button.get().value, 0.0);
    EXPECT_EQ(axis.get().value, 0.75);
    EXPECT_EQ(axis.get().state, 0);
    EXPECT_TRUE(button.isActive());
    EXPECT_TRUE(axis.isActive());
    // A default state is all zero, which makes either control inactive.
    EXPECT_TRUE(button.set(SControlState{}));
    EXPECT_TRUE(axis.set(SControlState{}));
    EXPECT_FALSE(button.isActive());
    EXPECT_FALSE(axis.isActive());
}

TEST(ResponseCurve, pointsAreSortedJoinedAndHeldFlatBeyondTheEnds)
{
    auto curve = CResponseCurve::load(kSteep);
    ASSERT_NE(curve, nullptr);
    // Of the two points at 0.5 the first in the file counts.
    ASSERT_EQ(curve->getPoints().size(), 4u);
    struct SCase
    {
        // Between two points the curve is a straight line: 0.75 lies halfway from (0.5, 0.25) to
        // (1, 1), which gives 0.25 + 0.5 * 0.75 = 0.625. Beyond the ends the end value holds, so 9
        // gives 1.
        double in, out;
    } cases[] = {{-5, -1}, {-1, -1}, {-0.5, -0.5}, {0, 0}, {0.25, 0.125}, {0.5, 0.25}, {0.75, 0.625}, {1, 1}, {9, 1}};
    for (const SCase& c : cases)
        EXPECT_DOUBLE_EQ(curve->evaluate(c.in), c.out) << c.in;
    // NaN is passed through instead of being held at an end of the curve.
    EXPECT_TRUE(std::isnan(curve->evaluate(std::numeric_limits<double>::quiet_NaN())));

    // Back slashes separate folders as well.
    std::string windowsPath = kSteep;
    // Only the last separator is replaced, so the path mixes both kinds.
    windowsPath.replace(windowsPath.rfind('/'), 1, "\\");
    EXPECT_NE(CResponseCurve::load(windowsPath), nullptr);
}

TEST(ResponseCurve, unreadableFilesLeaveTheControlWithoutACurveAndAreReportedOnce)
{
    std::string error;
    EXPECT_EQ(CResponseCurve::load(kData + "/EMPTY.cfg", &error), nullptr);
    EXPECT_NE(error.find("has no point"), std::string::npos) << error;
    EXPECT_EQ(CResponseCurve::load(kData + "/MISSING.cfg", &error), nullptr);
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;

    InputBuffer buffer;
    // A missing curve file does not stop the registration: the control works without a curve, and
    // its record still names the file.
    IControlValue* a = buffer.regControl(CONTROL_STICK_AXIS, "A", kData + "/MISSING.cfg");
    IControlValue* b = buffer.regControl(CONTROL_STICK_AXIS, "B", kData + "/MISSING.cfg");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(a->hasCurve());
    EXPECT_EQ(buffer.getControl("A")->curve, kData + "/MISSING.cfg");
    // Two controls name the same missing file, yet it is reported once.
    EXPECT_EQ(buffer.getCurveErrors().size(), 1u);
}

TEST(ResponseCurve, controlsOfOneFileShareTheCurveAndReadThroughIt)
{
    InputBuffer buffer;
    auto* pitch = asAxis(buffer.regControl(CONTROL_STICK_AXIS, "Pitch", kSteep));
    auto* roll = asAxis(buffer.regControl(CONTROL_STICK_AXIS, "Roll", kSteep));
    auto* raw = asAxis(buffer.regControl(CONTROL_STICK_AXIS, "Raw"));
    ASSERT_TRUE(pitch && roll && raw);
    // The same object is expected, not merely equal points.
    EXPECT_EQ(pitch->getCurve(), roll->getCurve());
    pitch->setValue(0.75);
    raw->setValue(0.75);
    EXPECT_DOUBLE_EQ(pitch->getCurvedValue(), 0.625);
    EXPECT_DOUBLE_EQ(raw->getCurvedValue(), 0.75);

    // A button's byte goes through its curve as a number.
    auto* button = asButton(buffer.regControl(CONTROL_BUTTON, "Button", kSteep));
    // 0x80 has to be read as 128, which lies beyond the last point and gives 1.0. Taken as a
    // signed char it would be -128 and give -1.0.
    button->setValue(static_cast<char>(0x80));
    EXPECT_DOUBLE_EQ(button->getCurvedValue(), 1.0);
    EXPECT_TRUE(buffer.getCurveErrors().empty());
}

TEST(InputBuffer, snapSavesAndUninit)
{
    InputBuffer buffer;
    // The buffer can be initialised without a device interface; controls can still be registered.
    buffer.init(nullptr, 2);
    buffer.regControl(CONTROL_BUTTON, "A");
    buffer.saveLoadedSnaps();
    buffer.saveLoadedSnaps();
    EXPECT_EQ(buffer.getSnapSaveCount(), 2u);
    buffer.uninit();
    EXPECT_FALSE(buffer.isRegistered("A"));
    EXPECT_FALSE(buffer.isInitialised());
}

TEST(Telemetry, theDeviceRecordsEventsInOrderAndTheInterfaceOffersTheInstalledOne)
{
    // One instance serves the whole program, so a device installed here would be seen by later
    // tests too.
    InputInterface& face = InputInterface::Instance();
    EXPECT_EQ(&face, &InputInterface::Instance());
    EXPECT_EQ(face.getTelemetryDevice(), nullptr);
    CTelemetryDevice device;
    face.setTelemetryDevice(&device);
    EXPECT_EQ(face.getTelemetryDevice(), &device);

    const uint8_t name[] = {4, 'a', 'b', 'c', 0};
    face.getTelemetryDevice()->event(0, name, sizeof(name));
    face.getTelemetryDevice()->event(14, nullptr, 0);
    ASSERT_EQ(device.getEvents().size(), 2u);
    EXPECT_EQ(device.getEvents()[0].kind, 0);
    // The length decides how many bytes are kept, so the closing zero belongs to the data.
    EXPECT_EQ(device.getEvents()[0].data, std::vector<uint8_t>(name, name + sizeof(name)));
    EXPECT_EQ(device.getEvents()[1].kind, 14);
    // Null with a length of 0 is a valid event without data.
    EXPECT_TRUE(device.getEvents()[1].data.empty());
    device.clear();
    EXPECT_TRUE(device.getEvents().empty());
    // The device is a local object, so the interface must let go of it before the test returns.
    face.setTelemetryDevice(nullptr);
}
