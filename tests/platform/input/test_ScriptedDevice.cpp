// The scripted device: its script's lines and the faults that refuse a
// script with its file and line; the replay into the buffer that first has
// one of its controls, step by step of that buffer alone, through the
// interface's events; and the setting that opens it with the devices.
#include "tests/support/ScratchFolder.h"

#include "tests/support/PrintCapture.h"
#include "platform/input/ControlIds.h"
#include "platform/input/Input.h"
#include "platform/settings/CommonSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace inputinterface;

namespace
{
// Gives a button's state as one byte, for comparison with the codes in the replay test. The name
// must already be registered in the buffer as a button, because the item is used without a null
// check.
uint8_t stateOf(const InputBuffer& buffer, const char* name)
{
    return static_cast<uint8_t>(asButton(buffer.getItem(name))->getValue());
}
} // namespace

TEST(ScriptedDevice, aScriptReadsTicksControlsByNameOrNumberAndValues)
{
    input::CScriptedDevice device;
    std::string error;
    ASSERT_TRUE(device.parse("# the tank drives off\n"
                             "0 331 1\r\n"
                             "\n"
                             "  0\tVC_TURN   -0.5\n"
                             "40 334 press\n"
                             "40 Landing_Lights +.25\n"
                             "90 VC_BRAKE release\n",
                             "drive.txt", error))
        << error;
    const std::vector<input::CScriptedDevice::SEvent>& events = device.getEvents();
    ASSERT_EQ(events.size(), 5u);
    // A control given by number is kept by its name: 331 becomes VC_GAS and 334 becomes VC_BRAKE.
    // The word press reads as 1 and release as 0.
    const struct
    {
        int32_t tick;
        const char* control;
        float value;
        int32_t line;
    } expected[] = {{0, "VC_GAS", 1.0f, 2},   {0, "VC_TURN", -0.5f, 4},         {40, "VC_BRAKE", 1.0f, 5},
                    {40, "Landing_Lights", 0.25f, 6}, {90, "VC_BRAKE", 0.0f, 7}};
    for (size_t i = 0; i < events.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].tick, expected[i].tick);
        EXPECT_EQ(events[i].control, expected[i].control);
        EXPECT_FLOAT_EQ(events[i].value, expected[i].value);
        EXPECT_EQ(events[i].line, expected[i].line);
    }
    EXPECT_EQ(device.getLastTick(), 90);
    EXPECT_EQ(std::string(getControlName(331)), "VC_GAS") << "the number is the numbered control's";
}

TEST(ScriptedDevice, aLineThatDoesNotReadRefusesTheWholeScriptNamingItsFileAndLine)
{
    // The two longest ticks do not fit in 32 bits, yet the message shows all their digits and
    // calls them beyond the limit. 1e400 is too large for a double, while 2000000 is an ordinary
    // finite number and is still refused, so values have a bound of their own. In the script with
    // ticks 5 and 4 the first line is good, and its event must be dropped too.
    const std::pair<const char*, const char*> cases[] = {
        {"0 VC_GAS\n", "s.txt:1: a line is \"<tick> <control> <value>\", not 2 fields"},
        {"0 VC_GAS 1 2\n", "s.txt:1: a line is \"<tick> <control> <value>\", not 4 fields"},
        {"# fine\n-1 VC_GAS 1\n", "s.txt:2: the tick \"-1\" is not a whole number of steps"},
        {"1.5 VC_GAS 1\n", "s.txt:1: the tick \"1.5\" is not a whole number of steps"},
        {"99999999999 VC_GAS 1\n", "s.txt:1: the tick 99999999999 is beyond 4320000"},
        {"9999999999 VC_GAS 1\n", "s.txt:1: the tick 9999999999 is beyond 4320000"},
        {"5 VC_GAS 1\n4 VC_GAS 0\n", "s.txt:2: the tick 4 is before the tick 5 of the line before"},
        {"0 999 1\n", "s.txt:1: no control has the number 999"},
        {"0 123456789 1\n", "s.txt:1: no control has the number 123456789"},
        {"0 VC;GAS 1\n", "s.txt:1: \"VC;GAS\" is not a control's name or number"},
        {"0 VC_GAS fast\n", "s.txt:1: the value \"fast\" is not a number, \"press\" or \"release\""},
        {"0 VC_GAS 1e400\n", "s.txt:1: the value \"1e400\" is not a number, \"press\" or \"release\""},
        {"0 VC_GAS 1.2.3\n", "s.txt:1: the value \"1.2.3\" is not a number, \"press\" or \"release\""},
        {"0 VC_GAS 2000000\n", "s.txt:1: the value \"2000000\" is not a number, \"press\" or \"release\""},
        {"0 VC_GAS -\n", "s.txt:1: the value \"-\" is not a number, \"press\" or \"release\""},
    };
    for (const auto& [text, expected] : cases)
    {
        SCOPED_TRACE(text);
        input::CScriptedDevice device;
        std::string error;
        EXPECT_FALSE(device.parse(text, "s.txt", error));
        EXPECT_EQ(error, expected);
        EXPECT_TRUE(device.getEvents().empty()) << "nothing of a refused script is kept";
    }
    // Too many events, and a file that is not there.
    std::string many;
    for (size_t i = 0; i <= input::CScriptedDevice::MAX_EVENTS; ++i)
        many += "1 VC_GAS 1\n";
    input::CScriptedDevice device;
    std::string error;
    EXPECT_FALSE(device.parse(many, "s.txt", error));
    EXPECT_EQ(error, "s.txt:4097: more than 4096 events");
    // With no file there is no line to name, so the message holds the path alone.
    EXPECT_FALSE(device.load("no/such/script.txt", error));
    EXPECT_EQ(error, "no/such/script.txt cannot be read");
}

// The script follows the first buffer that has one of its controls: the
// events due reach it at its step, an axis taking its value, a button its
// press and release, while the steps of other buffers move nothing.
TEST(ScriptedDevice, theReplayFollowsTheStepsOfTheFirstBufferWithOneOfItsControls)
{
    // Capturing starts before the script is opened, so that the lines on its reading, start, steps
    // and end are all in the text searched at the end of the test.
    const CPrintCapture printed{false};
    input::IInputInterface devices;
    CScratchFolder folder(std::filesystem::path(::testing::TempDir()) / "scripted_device");
    // The unnamed stream is destroyed at the end of this statement, which closes the file before
    // openScript reads it.
    std::ofstream("drive.txt") << "0 331 1\n0 332 0.5\n2 VC_BRAKE press\n4 334 release\n";
    ASSERT_TRUE(devices.openScript("drive.txt"));
    const input::CScriptedDevice* script = devices.getScriptedDevice();
    ASSERT_NE(script, nullptr);

    // Both buffers hang on the same devices, but TimePause is not in the script, so updates of
    // menus must neither start nor advance it.
    InputBuffer menus, player;
    menus.init(&devices, 1);
    menus.regControl(CONTROL_BUTTON, "TimePause");
    player.init(&devices, 1);
    for (int i = 0; i < 3; ++i)
        menus.update(1.0f);
    player.update(0.02f);
    EXPECT_FALSE(script->isStarted()) << "neither buffer has the script's controls";

    // Registering the controls does not start the script by itself; it starts in the next update
    // of the buffer that holds them. That same update already applies the events of tick 0.
    player.regControl(CONTROL_STICK_AXIS, "VC_GAS");
    player.regControl(CONTROL_STICK_AXIS, "VC_TURN");
    player.regControl(CONTROL_BUTTON, "VC_BRAKE");
    menus.update(1.0f);
    EXPECT_FALSE(script->isStarted()) << "the other buffer's step starts nothing";
    player.update(0.02f);
    ASSERT_TRUE(script->isStarted());
    EXPECT_DOUBLE_EQ(asAxis(player.getItem("VC_GAS"))->getValue(), 1.0) << "step 0's events at once";
    EXPECT_DOUBLE_EQ(asAxis(player.getItem("VC_TURN"))->getValue(), 0.5);

    // Steps of the other buffer do not move the script on.
    for (int i = 0; i < 10; ++i)
        menus.update(1.0f);
    // The starting update used up tick 0, so the next tick is 1. Ten updates of menus with a far
    // longer time step change nothing: the script counts the player's updates, not seconds.
    EXPECT_EQ(script->getTick(), 1);
    // Each row is one more update of player, beginning at tick 1. The press of tick 2 gives 0x88
    // for that update alone and then 0xC0 while held; the release of tick 4 gives 0x41 once, and
    // then the button is back at 0.
    const struct
    {
        uint8_t brake;
        const char* what;
    } steps[] = {{0x00, "step 1: up"}, {0x88, "step 2: pressed"}, {0xC0, "step 3: held"}, {0x41, "step 4: released"},
                 {0x00, "step 5: up"}};
    for (const auto& step : steps)
    {
        player.update(0.02f);
        EXPECT_EQ(stateOf(player, "VC_BRAKE"), step.brake) << step.what;
    }
    EXPECT_TRUE(script->isDone());
    EXPECT_DOUBLE_EQ(asAxis(player.getItem("VC_GAS"))->getValue(), 1.0) << "an axis keeps its last value";
    EXPECT_EQ(devices.getEvents().size(), 4u) << "each event sent once, through the interface";

    // The number of steps printed is the last event's tick, here 4, not a count of updates. A
    // script whose only event is at tick 0 therefore runs "over 0 steps", as the setting test
    // expects.
    EXPECT_NE(printed.text().find("Input: script drive.txt read: 4 events over 4 steps\n"), std::string::npos)
        << printed.text();
    EXPECT_NE(printed.text().find("Input: script drive.txt starts: 4 events over 4 steps\n"), std::string::npos);
    // The place in the message is the event's line in the script, here its third, and the word
    // press is printed as the value 1.
    EXPECT_NE(printed.text().find("Input: script drive.txt:3: step 2, VC_BRAKE 1\n"), std::string::npos);
    EXPECT_NE(printed.text().find("Input: script drive.txt done at step 4\n"), std::string::npos);
}

// The setting "input\script" names the script that opens with the devices;
// a script that does not read is refused with its file and line on the
// trace, and the devices open without it.
TEST(ScriptedDevice, theSettingOpensTheScriptWithTheDevicesAndAFaultyOneIsRefused)
{
    CScratchFolder folder(std::filesystem::path(::testing::TempDir()) / "scripted_setting");
    // An output stream does not create folders, so this one must exist before the two scripts are
    // written.
    std::filesystem::create_directories("Input");
    std::ofstream("Input/good.txt") << "0 VC_GAS 1\n";
    // The first line is good and the second lacks its value, so this also shows that one bad line
    // keeps the whole script from opening.
    std::ofstream("Input/bad.txt") << "0 VC_GAS 1\n3 VC_GAS\n";
    const struct
    {
        const char* startup;
        bool opened;
        // Text that must appear in the trace; an empty string means that no script line may be
        // printed at all. An empty setting and a missing one both belong there: neither opens a
        // script, and neither counts as a fault.
        const char* line;
    } cases[] = {
        {"input {\n    script = \"Input/good.txt\"\n}\n", true, "Input: script Input/good.txt read: 1 events over 0 steps\n"},
        {"input {\n    script = Input/bad.txt\n}\n", false,
         "Input: script Input/bad.txt:2: a line is \"<tick> <control> <value>\", not 2 fields; it is not replayed\n"},
        {"input {\n    script = Input/none.txt\n}\n", false,
         "Input: script Input/none.txt cannot be read; it is not replayed\n"},
        {"input {\n    script = \"\"\n}\n", false, ""},
        {"input {\n    exclusive = 1\n}\n", false, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.startup);
        // Opening the file for writing empties it, so each case starts from its own settings only.
        std::ofstream("startup.cfg") << c.startup;
        CCommonSettings settings;
        ASSERT_TRUE(settings.Load("startup.cfg"));
        // The devices take their settings from this global, which points at a local object during
        // init. It is put back straight after, before settings goes out of scope. The check in
        // between is an EXPECT because a failing ASSERT would return and leave the pointer
        // dangling.
        CCommonSettings* const previous = g_pCommonSettings;
        g_pCommonSettings = &settings;
        const CPrintCapture printed{false};
        input::IInputInterface devices;
        EXPECT_TRUE(devices.init(0, ".\\input\\default.map")) << "the devices open either way";
        g_pCommonSettings = previous;
        EXPECT_EQ(devices.getScriptedDevice() != nullptr, c.opened);
        if (*c.line)
            EXPECT_NE(printed.text().find(c.line), std::string::npos) << printed.text();
        else
            EXPECT_EQ(printed.text().find("Input: script"), std::string::npos) << printed.text();
    }
}
