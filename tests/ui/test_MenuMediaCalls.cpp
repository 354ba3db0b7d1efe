/*
 * Makes the menu and media calls of the UI and checks where they lead. Commands to the game are
 * recorded as text by m_link, replies to the UI are collected by take(), and the two logs are
 * emptied separately. State the UI asks for, such as the camera, the pause or the video, is set in
 * m_link before the call. For media commands the payload bytes are also read back at fixed
 * offsets.
 */
#include "MainHostFixture.h"

#include "platform/input/Input.h"
#include "tests/support/Fields.h"

#include <cstring>

using namespace uitest;

namespace
{
using MenuCallsTest = MainHostTest;
using MediaCallsTest = MainHostTest;

// Copies the four bytes instead of casting the pointer, since the offset need not be aligned for
// an int and such a cast would break the aliasing rules. The bytes are taken in the machine's own
// order. Nothing checks the range: offset + 4 must lie within the vector.
int32_t int32At(const std::vector<uint8_t>& bytes, size_t offset)
{
    int32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof(value));
    return value;
}
// The same for a float, with the same condition on the offset.
float floatAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    float value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof(value));
    return value;
}
} // namespace

TEST_F(MenuCallsTest, PausesShareOneFlag)
{
    // Render pause and tick pause both arrive as setUiPause, so the later call wins. A value other
    // than 0 counts as on: -3 is passed on as 1.
    call("onSetGUIRenderPause", "pause=1");
    call("onSetGUITickPause", "pause=0");
    call("onSetGUITickPause", "pause=-3");
    call("onToggleGamePause");
    EXPECT_EQ(m_link.take(), (std::vector<std::string>{"setUiPause 1", "setUiPause 0", "setUiPause 1", "togglePause"}));
    EXPECT_EQ(reply("setToggleGamePause"), "STATUS=1");
}

TEST_F(MenuCallsTest, MenusSwitchTheInputContext)
{
    // A local object published through a global pointer, so the pointer must be reset before the
    // test ends. That happens below, where the null pointer also serves to check that onEscape
    // copes without an input system.
    input::IInputInterface devices;
    input::g_pInputInterface = &devices;
    // The rows run as one sequence, each starting from the context the row before it left. The
    // second row closes the commander menu while the escape menu's context is set and still gets
    // "all".
    const std::pair<const char*, const char*> steps[] = {
        {"onEscape", "inescapemenu"},     {"onCommanderMenuClose", "all"}, {"onCommanderMenu", "incommandmenu"},
        {"onEscapeClose", "all"},         {"onCommanderMenu", "incommandmenu"}, {"onCommanderMenuClose", "all"},
    };
    for (const auto& [name, context] : steps)
    {
        call(name);
        EXPECT_EQ(devices.getActionContext(1), context) << name;
    }
    // The menus work on owner 1. Owner 2 is set by hand to a menu context, which closing the
    // escape menu must leave alone.
    devices.setActionContext(2, "inescapemenu");
    call("onEscapeClose");
    EXPECT_EQ(devices.getActionContext(2), "inescapemenu") << "the chat window's owner is its own";
    input::g_pInputInterface = nullptr;
    call("onEscape");
    EXPECT_TRUE(take().empty());
}

TEST_F(MenuCallsTest, ProcessesRow)
{
    call("onGetProcesses");
    std::vector<std::string> lines = take();
    ASSERT_FALSE(lines.empty());
    // The arrays are sent first and the invoke comes last. The leading i:1 of the metadata is the
    // row count; the ingame messages below show i:2 and i:0 there.
    EXPECT_EQ(lines.back(), "invoke setProcesses");
    EXPECT_EQ(lines[0], "array root.cppConnector.batch.setProcesses_metadata[0] = i:1 s:pause s:timeScale "
                        "s:trackRecord s:cameraType s:cameraParam0 s:gId s:STATUS");

    // Gives the text after " = " in the first line of that column: "setProcesses_gId[0] = i:-1"
    // yields "i:-1". Searching with "[0] = " attached keeps a name from matching a longer one that
    // starts the same. A missing column gives "?", which fails the comparison and shows up in its
    // message.
    auto column = [&](const std::vector<std::string>& all, const std::string& name) {
        for (const std::string& line : all)
            if (line.find("setProcesses_" + name + "[0] = ") != std::string::npos)
                return line.substr(line.find(" = ") + 3);
        return std::string("?");
    };
    EXPECT_EQ(column(lines, "cameraType"), "i:0") << "no camera state";
    EXPECT_EQ(column(lines, "gId"), "i:-1");

    // With state behind the host the same row carries it, typed by prefix: i for whole numbers, n
    // for the float time scale, b for the recording flag.
    m_link.paused = true;
    m_link.timeScale = 2.0f;
    m_link.trackRecording = true;
    m_link.cameraType = 200;
    m_link.cameraParam = 7;
    m_link.cameraTarget = 4711;
    call("onGetProcesses");
    lines = take();
    test_support::expectFields([&](const char* name) { return column(lines, name); },
                               {{"pause", "i:1"},
                                {"timeScale", "n:2"},
                                {"trackRecord", "b:1"},
                                {"cameraType", "i:200"},
                                {"cameraParam0", "i:7"},
                                {"gId", "i:4711"},
                                {"STATUS", "i:1"}});
}

TEST_F(MenuCallsTest, DialogsPicturesPreloaderAndCommanderMenu)
{
    call("onFlashDialogAction", "actionNum=2&mcuId=77");
    call("onPictureFinished", "value=5");
    call("onFlashFinished", "value=6");
    call("onStopPreloadResources");
    call("onPreloaderReady");
    // The record is handed on undecoded. %26 has to stay as it is, because a decoded & would split
    // the text into two fields. Setting an action is sent as 0, removing one as 1.
    call("onSetCommanderMenuAction", "commanderGID=12&id=3&text=Attack%26run");
    call("onRemoveCommanderMenuAction", "commanderGID=12&id=3");
    EXPECT_EQ(m_link.take(), (std::vector<std::string>{"sendDialogAction 2 77", "pictureFinished 5", "flashFinished 6",
                                                       "stopPreloadResources",
                                                       "postSimulationText 0 commanderGID=12&id=3&text=Attack%26run",
                                                       "postSimulationText 1 commanderGID=12&id=3"}));
    EXPECT_TRUE(take().empty()) << "none of these answers";
}

TEST_F(MenuCallsTest, IngameMessagesAreHandedOverOnce)
{
    // Arguments are id, value and param. The messages are added as 3, 1 but come out sorted by id
    // as 1, 3, and the other two columns follow that order.
    m_host.addIngameMessage(3, 1, 4);
    m_host.addIngameMessage(1, 2, 5);
    call("onClearIngameMessages");
    std::vector<std::string> lines = take();
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "array root.cppConnector.batch.setIngameMessage_metadata[0] = i:2 s:id s:value s:param",
                         "array root.cppConnector.batch.setIngameMessage_id[0] = i:1 i:3",
                         "array root.cppConnector.batch.setIngameMessage_value[0] = n:2 n:1",
                         "array root.cppConnector.batch.setIngameMessage_param[0] = n:5 n:4",
                         "invoke setIngameMessage"}));
    // The first call emptied the table as it sent it.
    call("onClearIngameMessages");
    EXPECT_EQ(take(), (std::vector<std::string>{"array root.cppConnector.batch.setIngameMessage_metadata[0] = i:0",
                                                "invoke setIngameMessage"}))
        << "the second time the table is empty and sent all the same";
}

TEST_F(MediaCallsTest, ShowPayloadLayout)
{
    // The payload has a fixed head of 32 bytes, then the file name and a closing zero: 32 + 9 + 1
    // = 42 for "swf/a.png". In the head fadeIn, at offset 8, comes before fadeTime, at 12.
    call("onShowGUIMedia", "id=9&mediaType=0&fadeTime=1.5&fadeIn=0.25&opacity=80&r=255&g=128&b=1&file=swf/a.png");
    ASSERT_EQ(m_link.take(), std::vector<std::string>{"mediaCommand 1 id=9 kind=0 bytes=42"});
    // Refers into the link's list, so it is used only until the next media call, which may add to
    // that list.
    const SMediaCommand& shown = m_link.media.back();
    EXPECT_EQ(shown.reserved, 0);
    EXPECT_EQ(std::vector<uint8_t>(shown.payload.begin(), shown.payload.begin() + 8), std::vector<uint8_t>(8, 0));
    EXPECT_EQ(floatAt(shown.payload, 8), 0.25f);
    EXPECT_EQ(floatAt(shown.payload, 12), 1.5f);
    EXPECT_EQ(int32At(shown.payload, 16), 80);
    EXPECT_EQ(int32At(shown.payload, 20), 255);
    EXPECT_EQ(int32At(shown.payload, 24), 128);
    EXPECT_EQ(int32At(shown.payload, 28), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(shown.payload.data()) + 32), "swf/a.png");
    EXPECT_EQ(shown.payload.back(), 0);

    // 32 bytes of head, no characters and the closing zero make 33.
    call("onShowGUIMedia", "id=2&mediaType=3");
    EXPECT_EQ(m_link.take(), std::vector<std::string>{"mediaCommand 1 id=2 kind=3 bytes=33"}) << "an empty file name";
    // A stop command has no payload, even when the call names a file.
    call("onStopGUIMedia", "id=9&mediaType=2&file=x");
    EXPECT_EQ(m_link.take(), std::vector<std::string>{"mediaCommand 0 id=9 kind=2 bytes=0"});
    call("onStopAllMedia");
    call("onPlaySound", "id=14&arg=0.5");
    EXPECT_EQ(m_link.take(), (std::vector<std::string>{"stopAllMedia", "postSimulationPair 14 0.5"}));
}

TEST_F(MediaCallsTest, VideoStateAndCount)
{
    EXPECT_EQ(replyTo("onGetCurrentVideoInfo", "", "setCurrentVideoInfo"), "STATUS=1") << "no video player";
    m_link.hasVideo = true;
    // The fields are the length in seconds, the frame count, the current frame and the play state.
    // The duration is sent in milliseconds and cut, not rounded: 12.3456 s gives 12345.
    m_link.video = {12.3456f, 300, 0, 1};
    EXPECT_EQ(replyTo("onGetCurrentVideoInfo", "", "setCurrentVideoInfo"), "duration=12345&time=0&isPlaying=1&STATUS=1")
        << "not advanced yet";
    // The time is the frame's share of the length: 75 / 300 * 10000 = 2500. State 2 does not count
    // as playing.
    m_link.video = {10.0f, 300, 75, 2};
    EXPECT_EQ(replyTo("onGetCurrentVideoInfo", "", "setCurrentVideoInfo"),
              "duration=10000&time=2500&isPlaying=0&STATUS=1");
    // With a frame count of 0 the share cannot be formed, so the time is 0 although the current
    // frame is 75.
    m_link.video = {10.0f, 0, 75, 1};
    EXPECT_EQ(replyTo("onGetCurrentVideoInfo", "", "setCurrentVideoInfo"),
              "duration=10000&time=0&isPlaying=1&STATUS=1");

    EXPECT_EQ(replyTo("onGetGameMedia", "", "setGameMedia"), "gameMedia=0");
    m_link.mediaCount = 2;
    EXPECT_EQ(replyTo("onGetGameMedia", "", "setGameMedia"), "gameMedia=2");
}
