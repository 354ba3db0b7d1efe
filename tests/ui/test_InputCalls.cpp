/*
 * Sends the game interface the input calls its movie would make and checks the answers, the saved
 * map files and the state shared with the game thread. A call goes through dispatch to the host,
 * which loads or saves files in the input folder and answers with "invoke" lines in a transcript.
 * Taking the transcript empties it, so each test reads or discards one answer before it checks the
 * next. Loading a map also matters for later calls: saving fills in the parts not sent from the
 * last loaded map, and monitoring uses its curves.
 */
#include "platform/input/Input.h"
#include "ui/GameInterface.h"

#include "UITestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace uitest;

namespace
{
// The game thread's side: its input map name and input buffer.
std::string g_gameMapName = "default.map";
// Points at the current fixture's buffer from SetUp to TearDown and is null otherwise.
inputinterface::InputBuffer* g_pBuffer = nullptr;
// The lambdas capture nothing, so what they return has to live in globals. The name is handed out
// by address, which lets the host change the game thread's current map.
const uiinput::SInputShellCalls s_shell = {
    [](CGameThread*) { return &g_gameMapName; },
    [](CGameThread*) { return g_pBuffer; },
};

// Builds a map with two actions and two curves. Tests compare saved files with a fresh copy, so a
// change here shifts what several of them expect.
input::SInputMap sampleMap()
{
    input::SInputMap map;
    map.actions = {{"fire", "joy_button1"}, {"pitch", "_mouse_y"}};
    map.ffEnabled = true;
    map.ffForce = 0.75f;
    map.ffShaking = 0.5f;
    map.mouseSensitivity = 1.25f;
    map.mouseAcceleration = 0.1f;
    map.mouseInvertYAxis = true;
    map.joyFilter = 0.3f;
    input::SInputCurve curve;
    curve.action = "pitch";
    uiinput::fillCurveData("", curve.data);
    // Commas are held as %2c, the form in which they are saved; the answer to the movie turns them
    // back.
    curve.points = "0%2c0;1%2c1";
    curve.dead = "0.1%2c0.2";
    curve.spline = 2;
    map.curves.push_back(curve);
    // The same curve object is pushed again after two edits, so "roll" differs from "pitch" in its
    // action and symmetry alone.
    curve.action = "roll";
    curve.symmetry = true;
    map.curves.push_back(curve);
    return map;
}

class InputCallsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The globals outlive a test, so whatever the previous one left in the map name is reset
        // here.
        g_gameMapName = "default.map";
        g_pBuffer = &m_buffer;
        m_buffer.init(nullptr, 0);
        input::g_pInputInterface = &m_interface;
        CGameInterface::setInputShellCalls(&s_shell);
        // The movie must name the batch object, since the monitored values are later written to
        // its arrays.
        writeMovie("swf/interface.gfx", "connector\nobject root.cppConnector.batch\n");
        ASSERT_TRUE(m_host.loadMovie(CGameInterface::MOVIE_PATH));
        // Saving does not create the folder: without it a save fails, which one test uses on
        // purpose.
        std::filesystem::create_directories("input");
    }
    void TearDown() override
    {
        // The movie is unloaded while the shell calls, the input interface and the buffer are
        // still in place. After that the globals are cleared, because they point into the fixture.
        m_host.unloadMovie();
        CGameInterface::setInputShellCalls(nullptr);
        input::g_pInputInterface = nullptr;
        g_pBuffer = nullptr;
    }

    std::vector<std::string> take() { return takeTranscript(); }
    // The record of the one "invoke <name> <text>" line taken.
    SUVarValues answer(const std::string& name)
    {
        const std::vector<std::string> lines = take();
        EXPECT_EQ(lines.size(), 1u);
        const std::string prefix = "invoke " + name + " ";
        if (lines.size() != 1 || lines[0].rfind(prefix, 0) != 0)
        {
            // Reports the failure without leaving the test, as a fatal check cannot be used in a
            // function that returns a value. The caller then goes on with an empty record.
            ADD_FAILURE() << (lines.empty() ? "nothing" : lines[0]);
            return SUVarValues();
        }
        return SUVarValues(lines[0].substr(prefix.size()));
    }
    // The text is url-encoded like the movie's own calls: "name=my%0D" arrives as the name "my"
    // with a carriage return.
    void call(const char* name, const std::string& text)
    {
        SUVarValues arguments(text);
        m_host.dispatch(name, arguments);
    }
    // Writes the file directly, so neither the host's last loaded map nor the current map name
    // changes.
    void saveMap(const std::string& name, const input::SInputMap& map)
    {
        ASSERT_TRUE(input::actionMapper.save(uiinput::mapPath(name), map));
    }

    CScratchDataFolder m_data;
    CSettingsStore m_settings;
    CTranscriptOn m_transcript;
    inputinterface::InputBuffer m_buffer;
    input::IInputInterface m_interface;
    // Declared last and so destroyed first, while the buffer and the input interface it works with
    // still exist.
    CGameInterface m_host{nullptr};
};
} // namespace

TEST(InputMapHelpersTest, NamesCommasAndCurveFill)
{
    EXPECT_EQ(uiinput::trimName("my\r"), "my");
    // Exactly one carriage return is cut from the end; those inside or before it stay.
    EXPECT_EQ(uiinput::trimName("a\rb\r\r"), "a\rb\r");
    for (const char* name : {"my", "input", "default", "a.b"})
        EXPECT_TRUE(uiinput::isMapName(name)) << name;
    // A name becomes part of a path, so separators, a drive colon, the dot folders and control
    // characters are refused. A dot inside a name is fine.
    for (const char* name : {"", ".", "..", "../x", "a/b", "a\\b", "c:x", "a\nb"})
        EXPECT_FALSE(uiinput::isMapName(name)) << name;
    EXPECT_EQ(uiinput::mapPath("my"), ".\\input\\my.map");
    EXPECT_EQ(uiinput::storeCommas("0,1,,2"), "0%2c1%2c%2c2");
    EXPECT_EQ(uiinput::restoreCommas("0%2c1%2c%2c2"), "0,1,,2");

    std::array<float, input::SInputCurve::SAMPLES> data{};
    uiinput::fillCurveData("", data);
    // Without text, sample i is -1 + 0.02 * i, a straight line that passes through 0 at sample 50.
    EXPECT_FLOAT_EQ(data[0], -1.0f);
    EXPECT_FLOAT_EQ(data[50], 0.0f);
    EXPECT_FLOAT_EQ(data[100], 1.0f);
    uiinput::fillCurveData("0.5,-0.25", data);
    EXPECT_FLOAT_EQ(data[0], 0.5f);
    EXPECT_FLOAT_EQ(data[1], -0.25f);
    // Two values were given, so from the third sample on the straight line remains: -1 + 2 * 0.02
    // = -0.96.
    EXPECT_FLOAT_EQ(data[2], -0.96f);
    std::string many;
    // Gives 120 values, more than the curve holds. Sample 100 must still get the 101st value, and
    // the surplus must not be written past the end.
    for (int i = 0; i < 120; ++i)
        many += (i ? "," : "") + std::to_string(i);
    uiinput::fillCurveData(many, data);
    EXPECT_FLOAT_EQ(data[0], 0.0f);
    EXPECT_FLOAT_EQ(data[100], 100.0f);
}

TEST_F(InputCallsTest, ListSkipsDefaultAndFindsTheCurrentMap)
{
    for (const char* name : {"default", "input", "my"})
        saveMap(name, sampleMap());
    // File system order: compare as a set of names with the index of "my".
    auto check = [&](const char* answerName, const char* expectCurrent) {
        const SUVarValues reply = answer(answerName);
        const SUVarValuesTable list(reply.find("list")->getString());
        ASSERT_EQ(list.size(), 2);
        std::vector<std::string> names = {list.getRow(0)->find("name")->getString(), list.getRow(1)->find("name")->getString()};
        // The expected index depends on which row the file system listed first, so it is worked
        // out before the names are sorted.
        const int expected = names[0] == expectCurrent ? 0 : 1;
        EXPECT_EQ(reply.find("current")->getInt(), expected);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"input", "my"}));
    };

    m_host.m_input.currentMapFile = "my.map";
    call("onGetInputDevicesList", "");
    check("setInputDevicesList", "my");
    // The host had a current map of its own, so the game thread's name is neither used nor
    // changed.
    EXPECT_EQ(g_gameMapName, "default.map");

    // Empty: taken from the game thread; no file matches "none.map", so
    // "input" becomes current for both.
    m_host.m_input.currentMapFile.clear();
    g_gameMapName = "none.map";
    call("onGetInputActionsListsList", "");
    check("setInputActionsListsList", "input");
    EXPECT_EQ(g_gameMapName, "input.map");
    // The host keeps the name it took over from the game thread, although "input" is the entry
    // reported as current and written back there.
    EXPECT_EQ(m_host.m_input.currentMapFile, "none.map");

    // Even without a folder the movie gets an answer: an empty list with -1 as its current index.
    std::filesystem::remove_all("input");
    call("onGetInputDevicesList", "");
    const SUVarValues reply = answer("setInputDevicesList");
    EXPECT_EQ(reply.find("current")->getInt(), -1);
    EXPECT_EQ(SUVarValuesTable(reply.find("list")->getString()).size(), 0);
}

TEST_F(InputCallsTest, ActionsLoadSaveAndMakeTheMapCurrent)
{
    saveMap("my", sampleMap());
    // The carriage return is trimmed before the file is looked up, and the answer carries the
    // trimmed name. This load also supplies the parts of the map that the save below does not
    // send.
    call("onGetInputActionsList", "name=my%0D");
    SUVarValues reply = answer("setInputActionsList");
    EXPECT_EQ(reply.find("name")->getString(), "my");
    const SUVarValuesTable list(reply.find("list")->getString());
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.getRow(1)->find("action")->getString(), "pitch");
    EXPECT_EQ(list.getRow(1)->find("command")->getString(), "_mouse_y");

    SUVarValuesTable rows;
    // Index -1 appends a row and 0 then addresses that same row, so the table has one action with
    // its command.
    rows[-1]["action"] = "gear";
    rows[0]["command"] = "key_g";
    SUVarValues set;
    set["name"] = "mine";
    set["list"] = rows.getString();
    m_host.dispatch("onSetInputActionsList", set);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(m_interface.getStartupNotifications(), 1);
    EXPECT_EQ(g_gameMapName, "mine.map");
    EXPECT_EQ(m_host.m_input.currentMapFile, "mine.map");
    input::SInputMap saved;
    ASSERT_TRUE(input::actionMapper.load(".\\input\\mine.map", saved));
    input::SInputMap expected = sampleMap();
    expected.actions = {{"gear", "key_g"}};
    EXPECT_EQ(saved, expected) << "the parts not sent are saved as last loaded";

    // Nothing is saved under "default": no file appears and the notification count stays at 1.
    set["name"] = "default";
    m_host.dispatch("onSetInputActionsList", set);
    EXPECT_FALSE(std::filesystem::exists("input/default.map"));
    EXPECT_EQ(m_interface.getStartupNotifications(), 1);

    call("onGetInputActionsList", "name=missing");
    EXPECT_EQ(take(), std::vector<std::string>{"invoke showError value=10028"});
    // %2F decodes to a slash, so the name leads back to the existing my.map. It is refused for its
    // form, with the same error as a missing file.
    call("onGetInputActionsList", "name=..%2Finput%2Fmy");
    EXPECT_EQ(take(), std::vector<std::string>{"invoke showError value=10028"});

    // A name with a folder part is refused as a failed save, and is not made current.
    SUVarValues escape;
    escape["name"] = "../mine";
    escape["list"] = rows.getString();
    m_host.dispatch("onSetInputActionsList", escape);
    EXPECT_EQ(take(), std::vector<std::string>{"invoke showError value=10016"});
    EXPECT_FALSE(std::filesystem::exists("mine.map"));
    EXPECT_EQ(g_gameMapName, "mine.map");

    // A save that fails still notifies and makes the map current.
    std::filesystem::remove_all("input");
    set["name"] = "lost";
    m_host.dispatch("onSetInputActionsList", set);
    EXPECT_EQ(take(), std::vector<std::string>{"invoke showError value=10016"});
    // One notification came from saving "mine" and one from this save. The refused names "default"
    // and "../mine" added none.
    EXPECT_EQ(m_interface.getStartupNotifications(), 2);
    EXPECT_EQ(g_gameMapName, "lost.map");
}

TEST_F(InputCallsTest, DevicesAnswerRestoresCommasAndSetReplacesKnownCurves)
{
    saveMap("my", sampleMap());
    call("onGetInputDevices", "name=my");
    SUVarValues reply = answer("setInputDevices");
    EXPECT_EQ(reply.find("mouseSensitivity")->getFloat(), 1.25f);
    EXPECT_EQ(reply.find("mouseInvertYAxis")->getString(), "1");
    EXPECT_EQ(reply.find("ffForce")->getFloat(), 0.75f);
    EXPECT_EQ(reply.find("joyFilter")->getFloat(), 0.3f);
    const SUVarValuesTable curves(reply.find("responseList")->getString());
    ASSERT_EQ(curves.size(), 2);
    EXPECT_EQ(curves.getRow(0)->find("points")->getString(), "0,0;1,1");
    EXPECT_EQ(curves.getRow(0)->find("dead")->getString(), "0.1,0.2");
    EXPECT_EQ(curves.getRow(1)->find("symmetry")->getString(), "1");
    EXPECT_EQ(curves.getRow(0)->find("spline")->getInt(), 2);

    // Row 0 describes "roll". The second -1 appends another row, so "yaw" does not overwrite it.
    SUVarValuesTable rows;
    rows[-1]["action"] = "roll";
    rows[0]["data"] = "0.5,0.25";
    rows[0]["symmetry"] = 0;
    rows[0]["points"] = "1,2";
    rows[0]["dead"] = "";
    rows[0]["spline"] = 7;
    rows[-1]["action"] = "yaw"; // no curve of that action: dropped
    SUVarValues set;
    set["name"] = "my";
    set["mouseSensitivity"] = 2.0f;
    set["ffEnabled"] = 0;
    set["responseList"] = rows.getString();
    m_host.dispatch("onSetInputDevices", set);
    EXPECT_TRUE(take().empty());
    // Saving devices does not notify the input interface, unlike saving actions.
    EXPECT_EQ(m_interface.getStartupNotifications(), 0);

    input::SInputMap saved;
    ASSERT_TRUE(input::actionMapper.load(".\\input\\my.map", saved));
    EXPECT_EQ(saved.mouseSensitivity, 2.0f);
    EXPECT_FALSE(saved.ffEnabled);
    EXPECT_FALSE(saved.mouseInvertYAxis) << "an absent flag is false";
    EXPECT_EQ(saved.actions, sampleMap().actions);
    ASSERT_EQ(saved.curves.size(), 2u);
    // "pitch" was not in the sent list, so its curve stays exactly as loaded.
    EXPECT_EQ(saved.curves[0], sampleMap().curves[0]);
    EXPECT_EQ(saved.curves[1].points, "1%2c2");
    EXPECT_EQ(saved.curves[1].spline, 7);
    EXPECT_FALSE(saved.curves[1].symmetry);
    // The two sent values replace the first two samples, and the rest is refilled with the
    // straight line instead of keeping the old data.
    EXPECT_FLOAT_EQ(saved.curves[1].data[1], 0.25f);
    EXPECT_FLOAT_EQ(saved.curves[1].data[2], -0.96f);
}

TEST_F(InputCallsTest, DeleteRules)
{
    for (const char* name : {"input", "my"})
        saveMap(name, sampleMap());
    // Lies one level above the input folder, where "../secret" would reach it if the name were not
    // refused.
    uitest::writeText("secret.map", "keep");
    g_gameMapName = "my.map";
    m_host.m_input.currentMapFile = "my.map";

    struct
    {
        // Both delete calls are covered, with names encoded as they arrive from the movie. The
        // name "input" is valid but protected, since it is what the host falls back to after a
        // deletion.
        const char* call;
        const char* name;
    } refused[] = {{"onDeleteInputDevices", "input"}, {"onDeleteInputActionsList", "..%2Fsecret"},
                   {"onDeleteInputDevices", "%2Ftmp%2Fx"}, {"onDeleteInputActionsList", ""}};
    for (const auto& row : refused)
    {
        call(row.call, std::string("name=") + row.name);
        EXPECT_EQ(m_host.m_input.currentMapFile, "my.map") << row.name;
    }
    EXPECT_TRUE(std::filesystem::exists("input/input.map"));
    EXPECT_TRUE(std::filesystem::exists("secret.map"));

    call("onDeleteInputActionsList", "name=my%0D");
    EXPECT_FALSE(std::filesystem::exists("input/my.map"));
    EXPECT_EQ(m_host.m_input.currentMapFile, "input.map");
    EXPECT_EQ(g_gameMapName, "my.map") << "the game thread's name is left";
    EXPECT_TRUE(take().empty());
}

TEST_F(InputCallsTest, MonitorRegistersOnceAndPushesCurvedValues)
{
    saveMap("my", sampleMap());
    // The monitored controls come from the curves of the loaded map, so this has to precede the
    // state call. Its answer is discarded to leave the transcript empty.
    call("onGetInputDevices", "name=my");
    take();
    call("onGetInputActions", "state=1");
    ASSERT_EQ(m_host.m_input.monitored.size(), 2u);
    const inputinterface::InputBuffer::SControl* pitch = m_buffer.getControl("pitch");
    ASSERT_NE(pitch, nullptr);
    EXPECT_EQ(pitch->registrations, 1);
    EXPECT_EQ(pitch->curve, uiinput::MONITOR_CURVE);
    m_buffer.setControl("pitch", 0.5f, 0);
    m_buffer.setControl("roll", -0.25f, 0);

    m_host.pushInputActions();
    // The table is sent column by column: the metadata gives two rows and the four column names,
    // then each column is one array. Equal neighbours are folded, so "i:1*2" stands for the mode 1
    // in both rows. The invoke comes last, when all the arrays are filled.
    const std::vector<std::string> expected = {
        "array root.cppConnector.batch.setInputActions_metadata[0] = i:2 s:action s:mode s:value s:nValue",
        "array root.cppConnector.batch.setInputActions_action[0] = s:pitch s:roll",
        "array root.cppConnector.batch.setInputActions_mode[0] = i:1*2",
        "array root.cppConnector.batch.setInputActions_value[0] = n:0.5 n:-0.25",
        "array root.cppConnector.batch.setInputActions_nValue[0] = n:0.5 n:-0.25",
        "invoke setInputActions",
    };
    EXPECT_EQ(take(), expected) << "no curve file: value and nValue agree";

    // Switching the state off stops the pushes but leaves the controls registered, so switching it
    // on again must not register them twice.
    call("onGetInputActions", "state=0");
    m_host.pushInputActions();
    EXPECT_TRUE(take().empty());
    call("onGetInputActions", "state=1");
    EXPECT_EQ(m_buffer.getControl("pitch")->registrations, 1) << "registered once in the host's life";
    m_host.pushInputActions();
    EXPECT_EQ(take().size(), 6u);
}

TEST_F(InputCallsTest, MonitoredValueGoesThroughTheResponseCurve)
{
    // The curve halves its input, mapping -1 to 1 onto -0.5 to 0.5. The pitch of 0.5 is therefore
    // sent as value 0.25, while nValue keeps the raw 0.5. The roll is never set and stays 0 in
    // both.
    uitest::writeText("LuaScripts/PCCurves/DEFAULT_AXIS.cfg", "point = -1, -0.5\npoint = 1, 0.5\n");
    saveMap("my", sampleMap());
    call("onGetInputDevices", "name=my");
    call("onGetInputActions", "state=1");
    take();
    m_buffer.setControl("pitch", 0.5f, 0);
    m_host.pushInputActions();
    const std::vector<std::string> lines = take();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[3], "array root.cppConnector.batch.setInputActions_value[0] = n:0.25 n:0");
    EXPECT_EQ(lines[4], "array root.cppConnector.batch.setInputActions_nValue[0] = n:0.5 n:0");
}

TEST_F(InputCallsTest, GameEventsReachTheInputInterface)
{
    call("onSetGameEvent", "event=flaps&value=0.5");
    call("onSetGameEvent", "event=gear&value=1");
    call("onSetGameEvent", "event=flaps&value=0");
    const auto& events = m_interface.getEvents();
    ASSERT_EQ(events.size(), 3u);
    // The id follows the event's name, not the call: both "flaps" events share one and "gear" has
    // another. The zero value is delivered too and not dropped as empty.
    EXPECT_EQ(events[0].id, events[2].id);
    EXPECT_NE(events[0].id, events[1].id);
    EXPECT_EQ(events[0].mode, 1);
    EXPECT_FLOAT_EQ(events[0].value, 0.5f);
    EXPECT_FLOAT_EQ(events[2].value, 0.0f);
    EXPECT_TRUE(take().empty());
}
