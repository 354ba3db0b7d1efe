// Window mode switches, screenshots, the restart, the UI's input controls,
// the configuration preload and characters offered to the console first.
#include "tests/app/GameThreadTestSupport.h"

#include "platform/common/CfgPool.h"
#include "platform/console/Console.h"
#include "platform/win/DebugOutput.h"
#include "platform/win/MessageBox.h"
#include "platform/win/ProcessStart.h"
#include "platform/win/SystemTime.h"

#include "tests/support/Wait.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace gametest;

namespace
{
// Kept at file scope because the hook is a plain function without a context argument. SetUp
// empties it, so a test sees just its own boxes.
std::vector<std::string> g_boxes;
void recordBox(const char* text, const char* caption, uint32_t type)
{
    // One string per box, caption first, so a test can compare caption, text and type in a single
    // check, for example "Error|Out of memory for screenshot|" followed by the decimal value of
    // MB_ICONWARNING.
    g_boxes.push_back(std::string(caption) + "|" + text + "|" + std::to_string(type));
}

// Pieces are appended without a separator and compared whole, so one extra message makes the
// equality checks fail.
std::string g_debugOutput;
void recordDebugOutput(const char* text, void*)
{
    g_debugOutput += text;
}

// Adds to the game thread fixture a real window, a fixed screen size, recorders for message boxes
// and debug output, and a scratch folder one level deeper. TearDown undoes all of it even when an
// ASSERT ends a test early.
class WindowModeTest : public GameThreadTest
{
protected:
    void SetUp() override
    {
        GameThreadTest::SetUp();
        WNDCLASSA cls = {};
        cls.lpfnWndProc = &DefWindowProcA;
        cls.lpszClassName = "WindowModeTestWindow";
        ASSERT_TRUE(RegisterClassA(&cls));
        // Created with no size at the origin, so the width and height that the mode tests read
        // back must come from applyWindowMode.
        m_game.m_hWnd = CreateWindowExA(0, cls.lpszClassName, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                                        nullptr);
        // The centred position is worked out from this size: a 1024 x 768 window lands at (1920 -
        // 1024) / 2 = 448 and (1080 - 768) / 2 = 156.
        win::setScreenSize(1920, 1080);
        g_boxes.clear();
        // The hook found here is put back in TearDown, so a hook that was set before the test
        // survives it.
        m_previousBoxHook = win::setMessageBoxHook(&recordBox);
        g_debugOutput.clear();
        win::setDebugOutputHook(&recordDebugOutput, nullptr);
        // The data folder lies inside a folder of its own, so that
        // "..\Screenshots" lands in the scratch space too.
        fs::create_directories("data");
        fs::current_path("data");
    }
    void TearDown() override
    {
        // Steps back out of "data" before the base class tears down, so that it finds the working
        // folder its own SetUp left.
        fs::current_path("..");
        // Done after every test, though a single one sets a time: a failed ASSERT there would
        // otherwise leave the clock fixed for the tests that follow.
        win::setSystemTime(nullptr);
        win::setDebugOutputHook(nullptr, nullptr);
        win::setMessageBoxHook(m_previousBoxHook);
        // The window has to go first, since Windows refuses to unregister a class while a window
        // of it still exists.
        DestroyWindow(m_game.m_hWnd);
        UnregisterClassA("WindowModeTestWindow", nullptr);
        m_game.m_hWnd = nullptr;
        GameThreadTest::TearDown();
    }

    win::MessageBoxHook m_previousBoxHook = nullptr;
};
} // namespace

// The three cases run in order on one game, so each starts from the mode the last one left. The
// third shows that full screen returns to the origin after a centred window.
TEST_F(WindowModeTest, ModeSwitchesResizeRendererAndWindow)
{
    struct SCase
    {
        const char* what;
        int fullscreen;
        int expectedWidth, expectedHeight;
        int left, top;
    };
    setSetting("graphics\\full_width", 1920);
    setSetting("graphics\\full_height", 1080);
    setSetting("graphics\\win_width", 1024);
    setSetting("graphics\\win_height", 768);
    setSetting("graphics\\desktop_center", 1);
    const SCase cases[] = {
        {"full screen", 1, 1920, 1080, 0, 0},
        {"window, centred", 0, 1024, 768, 448, 156},
        {"full screen again", 1, 1920, 1080, 0, 0},
    };
    // Lets the renderer tell the game about a lost device, without which the m_bDeviceLost check
    // at the end of each case would prove little.
    m_render.setLostCallback(&m_game, 2);
    for (const SCase& c : cases)
    {
        setSetting("graphics\\fullscreen", c.fullscreen);
        m_game.m_bWindowModeChange = 1;
        // Read before each switch, so that the comparison with one more proves a single resize per
        // switch, not merely at least one.
        const uint32_t resizes = m_render.getResizeCount();
        m_game.applyWindowMode();
        EXPECT_EQ(m_render.getResizeCount(), resizes + 1) << c.what;
        EXPECT_EQ(m_render.getSettings().width, c.expectedWidth) << c.what;
        EXPECT_EQ(m_render.getSettings().height, c.expectedHeight) << c.what;
        EXPECT_EQ(m_render.getSettings().fullscreen, c.fullscreen != 0) << c.what;
        EXPECT_EQ(m_game.m_bWindowModeChange, 0) << c.what;
        RECT rect;
        ASSERT_TRUE(GetWindowRect(m_game.m_hWnd, &rect));
        EXPECT_EQ(rect.left, c.left) << c.what;
        EXPECT_EQ(rect.top, c.top) << c.what;
        // A RECT's right and bottom lie just outside the window, so the differences are the sizes
        // with no correction.
        EXPECT_EQ(rect.right - rect.left, c.expectedWidth) << c.what;
        EXPECT_EQ(rect.bottom - rect.top, c.expectedHeight) << c.what;
        EXPECT_FALSE(m_game.m_bDeviceLost) << c.what << ": the reset is over";
    }
}

TEST_F(WindowModeTest, PendingModeChangeIsAppliedByTheFrame)
{
    setSetting("graphics\\fullscreen", 0);
    setSetting("graphics\\win_width", 800);
    setSetting("graphics\\win_height", 600);
    m_game.m_iGameState = GTS_MAIN_MENU;
    m_game.m_bWindowModeChange = 1;
    // The raised flag is all the frame gets: update has to notice it, apply the mode and clear it.
    // A true result means that the game goes on.
    EXPECT_TRUE(m_game.update(false));
    EXPECT_EQ(m_game.m_bWindowModeChange, 0);
    EXPECT_EQ(m_game.m_iWidth, 800);
    EXPECT_EQ(m_game.m_iHeight, 600);
}

TEST_F(WindowModeTest, DefaultWindowSizes)
{
    // Nothing stored: the window mode's own defaults.
    setSetting("graphics\\fullscreen", 0);
    // Called directly and without raising m_bWindowModeChange here, because the flag matters to
    // the frame and not to the sizes chosen.
    m_game.applyWindowMode();
    EXPECT_EQ(m_game.m_iWidth, 640);
    EXPECT_EQ(m_game.m_iHeight, 480);
    setSetting("graphics\\fullscreen", 1);
    m_game.applyWindowMode();
    EXPECT_EQ(m_game.m_iWidth, 1280);
    EXPECT_EQ(m_game.m_iHeight, 768);
}

TEST_F(WindowModeTest, ScreenshotIsNamedAfterTheUtcTime)
{
    // The third field of SYSTEMTIME is the day of the week, so this is 5 March 2024, 07:08:09, a
    // Tuesday (2). The file name must skip that field, and its numbers carry no leading zeros.
    const SYSTEMTIME time{2024, 3, 2, 5, 7, 8, 9, 0};
    win::setSystemTime(&time);
    m_game.m_iGameState = GTS_MAIN_MENU;
    const uint32_t frames = m_render.getFrameCount();
    EXPECT_TRUE(m_game.takeScreenshot());
    const fs::path shot = fs::path("..") / "Screenshots" / "2024_3_5__7_8_9.bmp";
    ASSERT_TRUE(fs::exists(shot));
    // A BMP starts with 14 + 40 = 54 bytes of headers. A row takes 640 * 3 = 1920 bytes, already a
    // multiple of four and so without padding, which makes 921654 bytes in all.
    EXPECT_EQ(fs::file_size(shot), 54u + 640u * 3u * 480u) << "a 24-bit picture of the back buffer's size";
    EXPECT_EQ(m_render.getFrameCount(), frames + 1) << "one whole frame rendered into the target";
    EXPECT_FALSE(m_render.hasSurface("SS_Target")) << "the target is released";
    EXPECT_TRUE(g_boxes.empty());
}

TEST_F(WindowModeTest, ScreenshotRefusals)
{
    // During the splash screen: nothing, not even the folder.
    CIdleFlash splash;
    // The refusal hangs on the UI thread object being a splash movie, so the movie is loaded
    // before the object is handed to the game.
    splash.loadMovie("swf\\gamesplash.gfx");
    m_game.m_pUIThread = &splash;
    EXPECT_FALSE(m_game.takeScreenshot());
    EXPECT_FALSE(fs::exists(fs::path("..") / "Screenshots"));
    // The splash object is a local of this test, so the game must let go of it before the test
    // ends.
    m_game.m_pUIThread = nullptr;

    // A lost device: restored, nothing taken.
    m_render.setLostCallback(&m_game, 2);
    // The loss reaches the game through the callback registered just before, which is what raises
    // m_bDeviceLost.
    m_render.loseDevice();
    ASSERT_TRUE(m_game.m_bDeviceLost);
    // The call is used up by restoring the device: it returns false although the device works
    // afterwards, and a caller wanting a picture has to ask again.
    EXPECT_FALSE(m_game.takeScreenshot());
    EXPECT_FALSE(m_game.m_bDeviceLost);
    EXPECT_FALSE(fs::exists(fs::path("..") / "Screenshots"));

    // No render target to be had.
    RendAPI::IRenderApi bare; // never initialised: its back buffer has no size
    m_game.m_pRenderApi = &bare;
    EXPECT_FALSE(m_game.takeScreenshot());
    // The whole list is compared, so this also proves that the two refusals above showed no box.
    EXPECT_EQ(g_boxes, std::vector<std::string>{"Error|Out of memory for screenshot|" + std::to_string(MB_ICONWARNING)});
    EXPECT_FALSE(fs::exists(fs::path("..") / "Screenshots"));
    // Put back before the bare renderer goes out of scope, as the game would otherwise keep a
    // dangling pointer into teardown.
    m_game.m_pRenderApi = &m_render;
}

TEST_F(WindowModeTest, ScreenshotControlBeeps)
{
    m_game.m_iGameState = GTS_MAIN_MENU;
    m_buffer.registerControl("Screenshot", inputinterface::CONTROL_BUTTON);
    m_buffer.setControl("Screenshot", 1.0f, 0x08); // pressed once
    // The counter runs on across tests, so just the difference is checked.
    const uint32_t beeps = win::getMessageBeepCount();
    m_game.readInput();
    EXPECT_EQ(win::getMessageBeepCount(), beeps + 1);
    EXPECT_TRUE(fs::exists(fs::path("..") / "Screenshots"));
}

TEST_F(WindowModeTest, UnwritableScreenshotIsNoSuccess)
{
    // No folder can be made under a name that a file already holds, which makes the write fail
    // while the render target can still be created.
    m_game.m_iGameState = GTS_MAIN_MENU;
    // A file where the screenshot folder should be: the picture cannot be written.
    uitest::writeText("../Screenshots", "not a folder\n");
    m_buffer.registerControl("Screenshot", inputinterface::CONTROL_BUTTON);
    m_buffer.setControl("Screenshot", 1.0f, 0x08);
    const uint32_t beeps = win::getMessageBeepCount();
    // The direct call shows the return value; readInput then takes the same path from the pressed
    // control, where success would be heard as a beep.
    EXPECT_FALSE(m_game.takeScreenshot());
    m_game.readInput();
    EXPECT_EQ(win::getMessageBeepCount(), beeps) << "no success beep for a picture that was not saved";
    EXPECT_FALSE(m_render.hasSurface("SS_Target")) << "the target is released all the same";
    EXPECT_TRUE(fs::is_regular_file(fs::path("..") / "Screenshots"));
}

TEST_F(WindowModeTest, FailedRestartStillEndsTheGame)
{
    // The start folder is set to the data folder, which holds no restart program. Error 2 in the
    // expected text is ERROR_FILE_NOT_FOUND.
    std::strcpy(m_game.m_szFolder, fs::current_path().string().c_str());
    m_game.restartGame();
    EXPECT_EQ(g_debugOutput, "CreateProcess failed (2).\n") << "no restart program in the start folder";
    EXPECT_TRUE(m_print.contains("\"exit\"-not implemented yet!\n"));
    // The exit request is raised whether or not the new process started, and the next frame turns
    // it into a false result from update.
    EXPECT_EQ(m_game.m_bExitRequest, 1);
    m_game.m_iGameState = GTS_MAIN_MENU;
    EXPECT_FALSE(m_game.update(false)) << "the frame ends the game";
}

TEST_F(WindowModeTest, RestartStartsTheRestartProgramInTheStartFolder)
{
    const fs::path start = fs::current_path() / "start";
    fs::create_directories(start);
    // A shell script plays the restart program. It writes its working folder and its arguments to
    // a .part file and then renames it, so whoever sees restarted.txt sees it complete.
    uitest::writeText(start / "Restarter.exe",
                      "#!/bin/sh\n{ pwd -P; echo \"$*\"; } > restarted.part && mv restarted.part restarted.txt\n");
    // Without the execute permission the script could not be started, and the test would take the
    // failure path instead.
    fs::permissions(start / "Restarter.exe", fs::perms::owner_all);
    std::strcpy(m_game.m_szFolder, start.string().c_str());
    m_game.restartGame();
    EXPECT_TRUE(g_debugOutput.empty()) << g_debugOutput;
    EXPECT_EQ(m_game.m_bExitRequest, 1);
    // The program runs on by itself: wait for what it writes (whole, renamed).
    const fs::path marker = start / "restarted.txt";
    ASSERT_TRUE(test_support::waitFor([&] { return fs::exists(marker); }));
    // Its arguments are the game's own, after the game's name.
    const std::string own = GetCommandLineA();
    // Everything after the first blank counts as arguments. With no blank the string is empty, and
    // the script's echo then writes just an empty line, which still matches.
    const std::string arguments = own.find(' ') == std::string::npos ? "" : own.substr(own.find(' ') + 1);
    EXPECT_EQ(uitest::readText(marker), start.string() + "\n" + arguments + "\n")
        << "started in the start folder with the game's own command line";
}

TEST_F(WindowModeTest, InterfaceEventsReplaceTheUIControls)
{
    m_game.setInterfaceEvents({"Map", "Chat"});
    // Repeating the same list must change nothing: neither a second entry nor another order.
    m_game.setInterfaceEvents({"Map", "Chat"});
    EXPECT_EQ(m_buffer.getOrder(), (std::vector<std::string>{"Map", "Chat"})) << "each control registered once";
    ASSERT_NE(m_buffer.getControl("Map"), nullptr);
    EXPECT_EQ(m_buffer.getControl("Map")->kind, inputinterface::CONTROL_BUTTON);
    // Chat is in both lists and has to survive the change, while Map goes and Score comes.
    m_game.setInterfaceEvents({"Chat", "Score"});
    EXPECT_FALSE(m_buffer.isRegistered("Map")) << "a control the UI no longer lists is dropped";
    EXPECT_TRUE(m_buffer.isRegistered("Chat"));
    EXPECT_TRUE(m_buffer.isRegistered("Score"));
    m_game.unregisterInterfaceEvents();
    EXPECT_TRUE(m_buffer.getOrder().empty());
    EXPECT_TRUE(m_game.m_interfaceEvents.empty());
}

TEST_F(WindowModeTest, InterfaceEventsLeaveTheGameControlsRegistered)
{
    ASSERT_TRUE(m_buffer.registerControl("Escape", inputinterface::CONTROL_BUTTON));
    ASSERT_TRUE(m_buffer.registerControl("GUI_mouse_x", inputinterface::CONTROL_AXIS));
    // Two of these names are already registered by the game, so the UI's request for them is
    // refused. Only Map becomes the UI's own, and only that one may be removed later; otherwise
    // the shorter list below would take Escape away from the game.
    m_game.setInterfaceEvents({"Escape", "GUI_mouse_x", "Map"});
    m_game.setInterfaceEvents({"Escape", "GUI_mouse_x", "Map"});
    m_game.setInterfaceEvents({"Map"});
    EXPECT_TRUE(m_buffer.isRegistered("Escape")) << "the UI's list does not own the game's own control";
    ASSERT_TRUE(m_buffer.isRegistered("GUI_mouse_x")) << "a refused name takes nothing off the axis";
    // The UI asks for buttons, so an axis here proves that the refused request did not replace the
    // game's registration.
    EXPECT_EQ(m_buffer.getControl("GUI_mouse_x")->kind, inputinterface::CONTROL_AXIS);
    m_game.unregisterInterfaceEvents();
    EXPECT_FALSE(m_buffer.isRegistered("Map"));
    EXPECT_TRUE(m_buffer.isRegistered("Escape"));
    EXPECT_TRUE(m_buffer.isRegistered("GUI_mouse_x"));
}

TEST_F(WindowModeTest, ConfigurationPreloadFillsThePool)
{
    // Of the six files written, a.txt, b.txt, c.col and d.chr count as configurations; the .md and
    // .dds files must be passed over. The nested Planes folder shows that subfolders are searched.
    uitest::writeText("LuaScripts/WorldObjects/a.txt", "class_name CPlane\n");
    uitest::writeText("LuaScripts/WorldObjects/Planes/b.txt", "class_name CPlane\n");
    uitest::writeText("LuaScripts/WorldObjects/readme.md", "not a configuration\n");
    uitest::writeText("graphics/Planes/c.col", "shape 1\n");
    uitest::writeText("graphics/Characters/d.chr", "body 1\n");
    uitest::writeText("graphics/Characters/e.dds", "texture\n");
    // The pool is shared by the whole process, so entries left by earlier tests would spoil the
    // count.
    CCFGPool::inst().destroy();
    {
        // The smart pointer keeps this entry in use across the preload. The result of the next
        // call is dropped at once, so its entry is unused and must be gone afterwards: 4 + 1 = 5.
        SSmartPtr<CFGREADER> held = CCFGPool::inst().getConfig("LuaScripts/held.cfg");
        CCFGPool::inst().getConfig("LuaScripts/loose.cfg");
        m_game.preloadConfigurations();
        EXPECT_EQ(CCFGPool::inst().size(), 5u) << "four preloaded files and the one still held";
    }
    // Runs after the inner block has ended, so that no smart pointer still refers to an entry when
    // the pool is emptied.
    CCFGPool::inst().destroy();
}

TEST_F(WindowModeTest, ConsoleTakesCharactersFirst)
{
    CDirectConsole console;
    m_game.m_pConsole = &console;
    console.setOpen(true);
    m_game.onCharacter('x');
    EXPECT_EQ(m_game.m_uTypedCount, 0) << "the open console took it";
    console.setOpen(false);
    // With the console closed the character must land at index 0, which also shows that the
    // earlier one left no trace.
    m_game.onCharacter('y');
    EXPECT_EQ(m_game.m_uTypedCount, 1);
    EXPECT_EQ(m_game.m_auTypedCharacters[0], static_cast<uint32_t>('y'));
    m_game.m_pConsole = nullptr;
}

// The UI calls the root object answers itself reach it through the main host.
TEST_F(WindowModeTest, UICallsOfTheShell)
{
    CGameInterface* host = useMainUI();
    SUVarValuesTable events;
    // Index -1 appends a new row on each use, so these two lines make two rows rather than
    // overwriting one.
    events[-1]["name"] = "Map";
    events[-1]["name"] = "Chat";
    SUVarValues arguments;
    arguments["events"] = events.getString();
    host->dispatch("onSetInterfaceEvents", arguments);
    EXPECT_EQ(m_buffer.getOrder(), (std::vector<std::string>{"Map", "Chat"}));

    SUVarValues none;
    host->dispatch("onGetInputCommand", none);
    EXPECT_TRUE(input::actionMapper.isScanning());
    // The leading underscore marks an inverted axis: "_mouse_y" has to reach the UI as value
    // mouse_y with invert=1.
    EXPECT_TRUE(input::actionMapper.reportControl("_mouse_y"));
    m_game.m_iGameState = GTS_MAIN_MENU;
    // Empties the transcript, so that the search below sees only what stepState sends.
    takeTranscript();
    m_game.stepState();
    bool delivered = false;
    for (const std::string& line : takeTranscript())
        delivered = delivered || line == "invoke setInputCommand value=mouse_y&invert=1";
    EXPECT_TRUE(delivered) << "the scanned control came back to the UI";

    std::strcpy(m_game.m_szFolder, fs::current_path().string().c_str());
    host->dispatch("onRestartGame", none);
    EXPECT_EQ(m_game.m_bExitRequest, 1);
    EXPECT_EQ(g_debugOutput, "CreateProcess failed (2).\n");
}
