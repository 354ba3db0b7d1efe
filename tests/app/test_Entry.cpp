/*
 * Runs the program's WinMain inside the test process and checks exit status, folders, locking,
 * printed text and window behaviour from outside. SetUp swaps in a manual clock, temporary
 * folders, capture hooks and a factory for a fake root object; runEntry then calls WinMain, which
 * creates the fake root, drives its frames and destroys it before returning. The fake root, the
 * scripted second window and the hooks record what happened in globals, because the objects
 * themselves are gone by the time the assertions run. Timed actions have to be queued before
 * runEntry, since that call blocks until the run has ended.
 */
#include "app/Entry.h"
#include "app/GameThread.h"

#include "platform/common/CfgReader.h"
#include "platform/core/Print.h"
#include "platform/settings/CommonSettings.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Module.h"
#include "platform/win/Mutex.h"
#include "platform/win/Time.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// What the stand-in root object is told to do, and what it saw.
struct SFakeRoot
{
    // The first four members are instructions to the fake and the rest are records. A test sets
    // the instructions after SetUp, which assigns a fresh SFakeRoot, and before runEntry.
    bool initResult = true;
    bool networkGame = false;
    int quitAtFrame = -1; // frame() returns false on this frame; -1 never
    int exitStatus = 0;

    int created = 0;
    uint64_t createdAt = 0;
    // Starts at 99 so that the zeros expected from the program can be told apart from a factory
    // call that never came.
    uint64_t first = 99, second = 99;
    bool graphicsLibrary = false;
    std::string startDirectory;
    int inits = 0;
    HWND initWindow = nullptr;
    fs::path initDirectory;
    std::string commandName;
    // The value -1 is also the default handed to GetVarInt in init, so it stands both for a key
    // that was absent and for an init that never ran.
    int commandExclusive = -1;
    int commandOrEnable = -1;
    int commandQuitAfter = -1;
    std::vector<std::string> commandSkipped;
    int frames = 0;
    int shutdowns = 0;
    int destroyed = 0;
    bool shutdownBeforeDestroy = false;
    std::vector<bool> active;
    std::vector<uint32_t> characters;
    std::vector<std::array<float, 3>> mouse;
    std::vector<std::string> clipboard;
};
SFakeRoot g_root;

class CFakeRoot : public IGameRoot
{
public:
    ~CFakeRoot() override
    {
        ++g_root.destroyed;
        // True only if shutdown ran exactly once before the destructor; a missing or a repeated
        // shutdown gives false.
        g_root.shutdownBeforeDestroy = g_root.shutdowns == 1;
    }
    void setStartDirectory(const char* path) override { g_root.startDirectory = path; }
    bool init(HWND window, HINSTANCE, CFGREADER* commandLine) override
    {
        ++g_root.inits;
        g_root.initWindow = window;
        // Captured during the call because WinMain puts the start folder back before it returns,
        // so the test could not see the data folder afterwards.
        g_root.initDirectory = fs::current_path();
        g_root.commandName = commandLine->GetVarString("name", "");
        g_root.commandExclusive = commandLine->GetVarInt("exclusive", -1);
        g_root.commandOrEnable = commandLine->GetVarInt("or_enable", -1);
        g_root.commandQuitAfter = commandLine->GetVarInt("quit_after", -1);
        g_root.commandSkipped = commandLine->GetSkipped();
        return g_root.initResult;
    }
    bool frame() override
    {
        ++g_root.frames;
        Sleep(1); // the real frame step sleeps at least 1 ms, which moves the test clock
        // The counter is raised before the comparison, so frames count from 1: quitAtFrame = 1
        // ends the run on the first frame, and -1 never matches, which leaves the end to another
        // cause such as quit_after.
        return g_root.frames != g_root.quitAtFrame;
    }
    void shutdown() override { ++g_root.shutdowns; }
    int exitStatus() const override { return g_root.exitStatus; }
    void setActive(bool active) override { g_root.active.push_back(active); }
    void onCharacter(uint32_t character) override { g_root.characters.push_back(character); }
    void setUiMousePosition(float x, float y, float wheel) override { g_root.mouse.push_back({x, y, wheel}); }
    void onClipboardText(const char* text) override { g_root.clipboard.push_back(text); }
    bool isNetworkGame() const override { return g_root.networkGame; }
};

std::unique_ptr<IGameRoot> makeFakeRoot(uint64_t first, uint64_t second, bool graphicsLibrary)
{
    ++g_root.created;
    // Read from the replaced clock, so a test can subtract g_desktop.start and get the exact tick
    // on which the root was made.
    g_root.createdAt = win::clock().milliseconds();
    g_root.first = first;
    g_root.second = second;
    g_root.graphicsLibrary = graphicsLibrary;
    return std::make_unique<CFakeRoot>();
}

// The rest of the desktop: a hidden window of "another program" that acts at
// given times on the test clock and records the WM_COMMANDs it receives.
struct SDesktop
{
    HWND window = nullptr;
    HWND game = nullptr; // the game's window, found once it is active
    uint64_t start = 0;
    // Pairs of a time in milliseconds after start and the action due then, kept in the order in
    // which at() was called.
    std::vector<std::pair<uint64_t, std::function<void()>>> actions;
    std::vector<std::pair<WPARAM, LPARAM>> commands;
};
SDesktop g_desktop;

// Works as the script runner: the game's own message loop dispatches this window's timer, so the
// actions run in the middle of WinMain on the same thread. WM_COMMAND is recorded and still passed
// on to the default handling.
LRESULT desktopProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER)
    {
        // Remembers the first active window that is not the desktop's own. It stays null and is
        // tried again on the next timer message while no window is active, and it is looked up
        // before the actions so that they can use it.
        if (!g_desktop.game && GetActiveWindow() != g_desktop.window)
            g_desktop.game = GetActiveWindow();
        uint64_t now = win::clock().milliseconds() - g_desktop.start;
        // Only the front entry is tested, so at() must be called in ascending time order: an entry
        // for 50 queued behind one for 330 would wait until 330. The loop runs all entries that
        // have come due if the clock moved past several of them.
        while (!g_desktop.actions.empty() && g_desktop.actions.front().first <= now)
        {
            // The action is taken out of the queue before it runs, since it may destroy or
            // activate windows and so send messages; a nested pass through this procedure then can
            // not find the same entry again.
            auto action = std::move(g_desktop.actions.front().second);
            g_desktop.actions.erase(g_desktop.actions.begin());
            action();
        }
        return 0;
    }
    if (message == WM_COMMAND)
        g_desktop.commands.push_back({wParam, lParam});
    return DefWindowProcA(window, message, wParam, lParam);
}

// Filled by the capture-free lambdas that SetUp installs as print sink and message box hook. They
// gather over all runs within one test unless the test clears them itself.
std::vector<std::string> g_printed;
std::vector<std::pair<std::string, std::string>> g_boxes;

class EntryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_root = SFakeRoot{};
        g_desktop = SDesktop{};
        g_printed.clear();
        g_boxes.clear();
        // The earlier clock is kept because m_clock is a member of the fixture and dies with it;
        // TearDown must put the old one back before that.
        m_previousClock = win::setClock(&m_clock);
        // The process id and the test name keep test processes that run side by side out of each
        // other's folders.
        m_folder = fs::temp_directory_path() /
                   ("entry_" + std::to_string(getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "inst" / "bin" / "game");
        fs::create_directories(m_folder / "inst" / "data");
        fs::create_directories(m_folder / "start");
        // Resolves symbolic links in the temporary path. The current directory is reported in
        // resolved form, so comparisons with m_folder / "start" could fail without this step. The
        // folder has to exist first.
        m_folder = fs::canonical(m_folder);
        m_previousDirectory = fs::current_path();
        fs::current_path(m_folder / "start");
        // The folder "run" is deliberately not created here: several tests take its absence after
        // a run as proof that no lock was taken.
        win::setRuntimeFolder((m_folder / "run").string());
        // Only the path matters, as no such file is made. The data folder is looked for two levels
        // above the executable's folder: inst/bin/game/game leads to inst/data.
        win::setModuleFileName((m_folder / "inst" / "bin" / "game" / "game").string());
        win::setMessageBoxHook([](const char* text, const char* caption, uint32_t) { g_boxes.push_back({text, caption}); });
        core::setPrintQuiet(true);
        core::setPrintSink([](const char* text, void*) { g_printed.push_back(text); }, nullptr);
        setGameRootFactory(&makeFakeRoot);
    }
    void TearDown() override
    {
        if (g_desktop.window && IsWindow(g_desktop.window))
            DestroyWindow(g_desktop.window);
        MSG msg;
        // Throws away what is still queued, without dispatching it, so that a leftover message
        // such as WM_QUIT does not reach the loop of the next test. The window is destroyed first
        // so that its own last messages are drained too.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
        }
        // Has to follow the destruction of the window, because a class with a live window can not
        // be unregistered, and the next addDesktop asserts that its registration succeeds.
        UnregisterClassA("TestDesktop", nullptr);
        setGameRootFactory(nullptr);
        core::setPrintSink(nullptr, nullptr);
        core::setPrintQuiet(false);
        win::setMessageBoxHook(nullptr);
        win::setModuleFileName("");
        win::setRuntimeFolder("");
        win::setClock(m_previousClock);
        // Leaves the temporary tree before it is deleted, so the process does not stay in a folder
        // that no longer exists.
        fs::current_path(m_previousDirectory);
        fs::remove_all(m_folder);
    }

    // Call it before runEntry. The manual clock stands still between the two calls, so the times
    // given to at() also count from the start of the run.
    void addDesktop()
    {
        WNDCLASSA cls = {};
        cls.lpfnWndProc = desktopProc;
        cls.lpszClassName = "TestDesktop";
        ASSERT_NE(RegisterClassA(&cls), 0);
        g_desktop.window =
            CreateWindowExA(0, "TestDesktop", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
        g_desktop.start = m_clock.milliseconds();
        // The timer period of 10 ms is the grain of the script, which is why the tests use
        // multiples of 10 as action times.
        SetTimer(g_desktop.window, 1, 10, nullptr);
    }
    void at(uint64_t ms, std::function<void()> action) { g_desktop.actions.push_back({ms, std::move(action)}); }

    // Takes the string by value because WinMain wants a writable, null-terminated buffer; the copy
    // lives until WinMain has returned.
    int runEntry(std::string commandLine)
    {
        return WinMain(nullptr, nullptr, commandLine.data(), SW_SHOWDEFAULT);
    }
    // Counts lines, not occurrences: a line that holds the text twice adds 1.
    size_t printedContaining(const std::string& text) const
    {
        size_t n = 0;
        for (const std::string& line : g_printed)
            n += line.find(text) != std::string::npos;
        return n;
    }

    win::CManualClock m_clock{10000};
    win::IClock* m_previousClock = nullptr;
    fs::path m_folder;
    fs::path m_previousDirectory;
};
} // namespace

TEST_F(EntryTest, SecondInstanceIsRefusedWithTheExactTextsAndTouchesNothing)
{
    // Plays the first instance by holding the named mutex in this same process. ERROR_SUCCESS
    // confirms that the mutex was newly made and not left by an earlier test.
    HANDLE first = CreateMutexA(nullptr, TRUE, "OSTREL_mutex");
    ASSERT_EQ(GetLastError(), ERROR_SUCCESS);

    EXPECT_EQ(runEntry("quit_after=1000"), EXIT_ALREADY_RUNNING) << "a run that did not start is no success";
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].first, "Another instance of \"Pellion-Drovane Qen Editor\" or \"Pellion-Drovane Qen Game\" "
                                "application is already running");
    EXPECT_EQ(g_boxes[0].second, "Error starting \"Pellion-Drovane Qen\"");
    EXPECT_EQ(g_root.created, 0);
    EXPECT_EQ(fs::current_path(), m_folder / "start");
    EXPECT_EQ(m_clock.milliseconds(), 10000u) << "no loop ran";

    // The first instance still holds the lock; once it lets go a new run starts.
    HANDLE probe = CreateMutexA(nullptr, TRUE, "OSTREL_mutex");
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // Both handles must be closed, since a named mutex exists until its last handle is gone; with
    // the probe left open the next run would be refused as well.
    CloseHandle(probe);
    CloseHandle(first);
    g_root.quitAtFrame = 1;
    EXPECT_EQ(runEntry(""), 0);
    EXPECT_EQ(g_root.created, 1);
    EXPECT_EQ(g_boxes.size(), 1u);
}

TEST_F(EntryTest, UnusableLockFolderEndsTheRunWithATrace)
{
    // The temporary stream is closed at the end of the statement, leaving a regular file at the
    // path where a folder is needed.
    std::ofstream(m_folder / "run") << "a file where the lock folder should be";
    EXPECT_EQ(runEntry("quit_after=1000"), EXIT_STARTUP_FAILED) << "the game did not start";
    EXPECT_TRUE(g_boxes.empty()) << "no proof of another instance";
    EXPECT_EQ(printedContaining("can not open the single-instance lock"), 1u);
    EXPECT_EQ(g_root.created, 0);
    EXPECT_EQ(fs::current_path(), m_folder / "start");
}

TEST_F(EntryTest, RunsInTheDataFolderWithTheCommandLineAndRestoresTheStartFolder)
{
    struct SCase
    {
        const char* library; // placed in the start folder; null for none
        bool flag;
    };
    for (SCase c : {SCase{nullptr, false}, SCase{"d3d11.dll", true}, SCase{"dxgi.dll", true}})
    {
        SCOPED_TRACE(c.library ? c.library : "no library");
        // All three cases share one SetUp, so the record and the library files of the previous
        // case are cleared by hand; otherwise created would read 2 in the second case.
        g_root = SFakeRoot{};
        g_root.quitAtFrame = 1;
        for (const char* name : {"d3d11.dll", "dxgi.dll"})
            fs::remove(m_folder / "start" / name);
        if (c.library)
            std::ofstream(m_folder / "start" / c.library) << "x";

        EXPECT_EQ(runEntry("exclusive=0 or_enable name=\"two words\" quit_after=5000"), 0);
        EXPECT_EQ(g_root.created, 1);
        EXPECT_EQ(g_root.first, 0u);
        EXPECT_EQ(g_root.second, 0u);
        EXPECT_EQ(g_root.graphicsLibrary, c.flag);
        EXPECT_EQ(g_root.initDirectory, m_folder / "inst" / "data");
        EXPECT_EQ(g_root.startDirectory, (m_folder / "start").string());
        EXPECT_EQ(g_root.commandExclusive, 0);
        // The key stands on the command line without "=" and is read as 1, not as the default of
        // -1.
        EXPECT_EQ(g_root.commandOrEnable, 1);
        EXPECT_EQ(g_root.commandName, "two words");
        EXPECT_EQ(g_root.frames, 1);
        EXPECT_EQ(g_root.shutdowns, 1);
        EXPECT_EQ(g_root.destroyed, 1);
        EXPECT_TRUE(g_root.shutdownBeforeDestroy);
        EXPECT_EQ(fs::current_path(), m_folder / "start") << "start folder restored";
        EXPECT_FALSE(IsWindow(g_root.initWindow)) << "nothing left behind";
    }
}

// Without its data folder the game has nothing to run on: it says so and
// ends before it takes the lock or writes anything.
TEST_F(EntryTest, WithoutADataFolderNothingStartsAndNothingIsWritten)
{
    struct SCase
    {
        const char* what;
        std::string executable;
        std::string printed;
    };
    const SCase cases[] = {
        {"no data folder", (m_folder / "bare" / "bin" / "game" / "game").string(),
         "WinMain: no data folder '" + (m_folder / "bare" / "data").string() + "'; the game does not start\n"},
        {"less than two folders deep", "/game",
         "WinMain: the executable '/game' lies less than two folders deep: there is no data folder two levels above "
         "it; the game does not start\n"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_printed.clear();
        win::setModuleFileName(c.executable);
        g_root.quitAtFrame = 1;
        EXPECT_EQ(runEntry("quit_after=1000"), EXIT_STARTUP_FAILED);
        // Compares the whole list, so one extra printed line fails the test just as a wrong text
        // does.
        EXPECT_EQ(g_printed, std::vector<std::string>{c.printed});
        EXPECT_EQ(g_root.created, 0);
        EXPECT_EQ(fs::current_path(), m_folder / "start");
        EXPECT_TRUE(fs::is_empty(m_folder / "start"));
        EXPECT_FALSE(fs::exists(m_folder / "run")) << "no lock was taken";
    }
}

// "--help" and "-h" print the keys and start nothing, whatever else the
// command line holds; the keys, one line each, are the program's table.
TEST_F(EntryTest, TheHelpPrintsEveryKeyAndStartsNothing)
{
    for (const char* line : {"--help", "-h", "mission=Missions/Quiet -h"})
    {
        SCOPED_TRACE(line);
        g_printed.clear();
        EXPECT_EQ(runEntry(line), 0);
        EXPECT_EQ(g_root.created, 0);
        EXPECT_FALSE(fs::exists(m_folder / "run")) << "no lock was taken";
        ASSERT_EQ(g_printed.size(), 1u);
        EXPECT_EQ(g_printed[0], commandLineHelp());
    }
    const std::string help = commandLineHelp();
    EXPECT_EQ(help.rfind("Usage: game [key=value ...]\n", 0), 0u);
    const std::vector<SCommandLineKey>& keys = commandLineKeys();
    for (const char* name : {"mission", "mission_time", "quick_mission", "quick_seed", "quit_after", "console_stdin",
                             "exclusive", "or_enable"})
        EXPECT_NE(findCommandLineKey(name), nullptr) << name;
    size_t at = 0;
    for (const SCommandLineKey& key : keys)
    {
        // The leading line break and two spaces tie the match to the start of a help line, so a
        // key's name inside another key's description does not count. A key with an empty value
        // text is expected without "=".
        const std::string start = "\n  " + std::string(key.name) + (*key.value ? "=" + std::string(key.value) : "");
        const size_t found = help.find(start);
        EXPECT_NE(found, std::string::npos) << key.name;
        // Strictly greater than the previous position, which proves the order of the table.
        // Starting from 0 is fine because the usage line comes first.
        EXPECT_GT(found, at) << key.name << " in the table's order";
        at = found;
        EXPECT_EQ(help.find(start, found + 1), std::string::npos) << key.name << " once";
    }
    EXPECT_NE(help.find("\n  --help, -h "), std::string::npos);
}

// The keys the program does not read are named as skipped, after the words
// the reader could not read; known keys in any letter case are not.
TEST(CommandLineKeys, UnknownKeysAreSkippedAfterTheUnreadableWords)
{
    CFGREADER line("", false, true);
    // The word bogus stands before the 70-letter word but is reported after it: unreadable words
    // come first, then unknown keys in line order. Mission and QUIT_AFTER are absent from the
    // result because letter case is ignored.
    line.ParseLine(("Mission=a QUIT_AFTER=5 bogus=1 " + std::string(70, 'x') + " -v").c_str());
    EXPECT_EQ(skippedCommandLineWords(line),
              (std::vector<std::string>{
                  "command line:1: name longer than 63 characters; the word \"" + std::string(40, 'x') +
                      "...\" (70 bytes) is skipped",
                  "command line:1: unknown key 'bogus' is skipped (--help lists the keys)",
                  "command line:1: unknown key '-v' is skipped (--help lists the keys)"}));
    EXPECT_FALSE(asksForCommandLineHelp(line));
    EXPECT_EQ(findCommandLineKey(nullptr), nullptr);
}

// The root object's exit status is the process's: a run that could not do
// what its command line asked ends non-zero.
TEST_F(EntryTest, TheRootObjectsExitStatusIsTheProcesss)
{
    g_root.quitAtFrame = 1;
    g_root.exitStatus = EXIT_COMMAND_LINE_FAILED;
    EXPECT_EQ(runEntry("quit_after=1000"), EXIT_COMMAND_LINE_FAILED);
    EXPECT_EQ(g_root.shutdowns, 1);
    EXPECT_EQ(fs::current_path(), m_folder / "start");
}

TEST_F(EntryTest, RootIsCreatedOnceOnTheFirstTickWhileTheWindowIsActive)
{
    addDesktop();
    // The window loses activity at 50, before the first creation tick at 100, so the root can not
    // exist until activity returns at 330.
    at(50, [] { win::activateOtherProgram(); });
    at(330, [] { SetActiveWindow(g_desktop.game); });
    g_root.quitAtFrame = 20;
    EXPECT_EQ(runEntry("quit_after=5000"), 0);
    EXPECT_EQ(g_root.created, 1);
    // Ticks at 100, 200 and 300 found the window inactive; 400 is the first after 330.
    EXPECT_EQ(g_root.createdAt - g_desktop.start, 400u);
    EXPECT_EQ(g_root.inits, 1);
    // A single entry: the changes at 50 and 330 came before there was a root to tell, so it hears
    // only that it starts out active.
    EXPECT_EQ(g_root.active, std::vector<bool>{true});
    EXPECT_EQ(g_root.frames, 20);
    EXPECT_EQ(g_root.shutdowns, 1);
}

TEST_F(EntryTest, FailedInitQuitsAndStillShutsTheRootDown)
{
    g_root.initResult = false;
    EXPECT_EQ(runEntry("quit_after=5000"), EXIT_STARTUP_FAILED) << "a failed start-up is no success";
    EXPECT_EQ(g_root.inits, 1);
    EXPECT_EQ(g_root.frames, 0);
    // The root is told about activity only after a successful init, so a failed one leaves this
    // list empty.
    EXPECT_TRUE(g_root.active.empty());
    EXPECT_EQ(g_root.shutdowns, 1);
    EXPECT_EQ(g_root.destroyed, 1);
    // Creation is tried on the tick at 100 ms, so an immediate quit stays below 200, while waiting
    // for quit_after would give 5000.
    EXPECT_LT(m_clock.milliseconds() - 10000, 200u) << "quit at once, not at the close time";
}

TEST_F(EntryTest, HandshakeAnswersTheLastAskingWindowOnceFromTheIdleLoop)
{
    for (bool network : {false, true})
    {
        SCOPED_TRACE(network ? "network game" : "local game");
        g_root = SFakeRoot{};
        g_root.networkGame = network;
        // A frame moves the clock by 1 ms and the root is made at 100, so 300 frames keep the run
        // alive well past the question at 150 and leave time for a second, unwanted answer to
        // show.
        g_root.quitAtFrame = 300;
        addDesktop();
        HWND otherAsker = reinterpret_cast<HWND>(0x5550); // a window of a program that is gone
        at(150, [&] {
            // Both questions are posted in one action, so they are queued together before the loop
            // is idle again. The later one wins, and the desktop window gets one reply: 100 for a
            // local game or 101 for a network game, with the game's window as lParam.
            PostMessageA(g_desktop.game, WM_COMMAND, MAKEWPARAM(100, 0), reinterpret_cast<LPARAM>(otherAsker));
            PostMessageA(g_desktop.game, WM_COMMAND, MAKEWPARAM(100, 0), reinterpret_cast<LPARAM>(g_desktop.window));
        });
        EXPECT_EQ(runEntry("quit_after=5000"), 0);
        ASSERT_EQ(g_desktop.commands.size(), 1u);
        EXPECT_EQ(LOWORD(g_desktop.commands[0].first), network ? 101 : 100);
        EXPECT_EQ(g_desktop.commands[0].second, reinterpret_cast<LPARAM>(g_root.initWindow));
        // The next pass calls addDesktop again, which needs the class name to be free, and
        // g_desktop.game must be null again so that the new run's window is looked up.
        DestroyWindow(g_desktop.window);
        UnregisterClassA("TestDesktop", nullptr);
        g_desktop = SDesktop{};
    }
}

TEST_F(EntryTest, ActivationKeepsTheCursorCountWithinOneLevelAndInputReachesTheRoot)
{
    addDesktop();
    // ShowCursor returns the count after its change, so raising it and subtracting 1 gives the
    // current level, and the call with FALSE undoes the raise. The count lambda below reads it the
    // same way.
    int start = ShowCursor(TRUE) - 1;
    ShowCursor(FALSE);
    std::vector<int> counts;
    auto count = [&] {
        counts.push_back(ShowCursor(TRUE) - 1);
        ShowCursor(FALSE);
    };
    // Towards a window of this program: the game stays active, the cursor shows.
    at(150, [&] { SetActiveWindow(g_desktop.window); count(); });
    at(160, [&] { SetActiveWindow(g_desktop.game); count(); });
    at(170, [&] { win::activateOtherProgram(); count(); });
    // The repeated deactivation must change nothing: the level stays at start + 1 and no second
    // false is reported. The repeated activation at 200 checks the same in the other direction.
    at(180, [&] { win::activateOtherProgram(); count(); });
    at(190, [&] { SetActiveWindow(g_desktop.game); count(); });
    at(200, [&] { SetActiveWindow(g_desktop.game); count(); });
    at(210, [&] { win::activateOtherProgram(); count(); });
    at(220, [&] {
        // Sent as the 16-bit value 65531, the coordinate must arrive as -5, so it has to be read
        // as signed; the wheel step of -120 in the high word likewise.
        PostMessageA(g_desktop.game, WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<uint16_t>(-5), 300));
        PostMessageA(g_desktop.game, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<uint16_t>(-120)), MAKELPARAM(10, 20));
        PostMessageA(g_desktop.game, WM_CHAR, 'a', 0);
        // The low byte comes first: 0xC3, then 0xA9, which together decode to one character. The
        // zero posted next must give none, so the root receives two characters in total.
        PostMessageA(g_desktop.game, WM_CHAR, 0xA9C3, 0); // UTF-8 bytes of U+00E9
        PostMessageA(g_desktop.game, WM_CHAR, 0, 0);
        win::setClipboardText("paste me");
    });
    at(230, [&] { count(); });
    g_root.quitAtFrame = 200;
    EXPECT_EQ(runEntry("quit_after=5000"), 0);

    // The first true comes with the root's creation and the second from the trip to the program's
    // own window and back; then follow false at 170, true at 190 and false at 210.
    EXPECT_EQ(g_root.active, (std::vector<bool>{true, true, false, true, false}));
    EXPECT_EQ(counts, (std::vector<int>{start + 1, start, start + 1, start + 1, start, start, start + 1, start + 1}));
    EXPECT_EQ(g_root.characters, (std::vector<uint32_t>{'a', 0xE9}));
    ASSERT_EQ(g_root.mouse.size(), 2u);
    EXPECT_EQ(g_root.mouse[0], (std::array<float, 3>{-5.0f, 300.0f, 0.0f}));
    EXPECT_EQ(g_root.mouse[1], (std::array<float, 3>{10.0f, 20.0f, -120.0f}));
    EXPECT_EQ(g_root.clipboard, std::vector<std::string>{"paste me"});
    // The clipboard text is global and TearDown does not reset it, so it is cleared here for later
    // tests.
    win::setClipboardText(nullptr);
    // The run ended with the cursor level raised; it never went below the start.
    for (int c : counts)
        EXPECT_GE(c, start);
    // Takes the level back from start + 1 to start, because the cursor count outlives this test.
    ShowCursor(FALSE);
}

TEST_F(EntryTest, QuitEndsTheLoopWhetherTheWindowIsClosedOrTheRootIsMissing)
{
    // Without a root object the window waits for the scripted close.
    setGameRootFactory(nullptr);
    EXPECT_EQ(runEntry("quit_after=3000"), 0);
    EXPECT_EQ(m_clock.milliseconds() - 10000, 3000u);
    EXPECT_EQ(printedContaining("the root game object is not built yet"), 1u);
    EXPECT_EQ(fs::current_path(), m_folder / "start");

    // With one, a destroyed window ends the run; the root is shut down.
    setGameRootFactory(&makeFakeRoot);
    addDesktop();
    at(250, [] { DestroyWindow(g_desktop.game); });
    EXPECT_EQ(runEntry("quit_after=5000"), 0);
    EXPECT_EQ(g_root.created, 1);
    EXPECT_EQ(g_root.shutdowns, 1);
    // The root is made at 100 and the window destroyed at 250, which at 1 ms a frame gives about
    // 150 frames; the bounds leave room for the exact tick.
    EXPECT_GT(g_root.frames, 100);
    EXPECT_LT(g_root.frames, 200);
    // Still 1 because g_printed was not cleared between the runs: the one line is from the first
    // run, and the second added none.
    EXPECT_EQ(printedContaining("not built yet"), 1u);
}

TEST_F(EntryTest, ACommandLineWordThatCannotBeReadIsSkippedAndTheKeysAfterItCount)
{
    // The word sits between two good keys, so both sides are checked: name before it and
    // quit_after behind it must still be read. Its length of 102400 bytes is reported in full,
    // while only its first 40 letters are quoted.
    const std::string bad(100 * 1024, 'w'); // no '=': one name of 100 KB
    g_root.quitAtFrame = -1;
    EXPECT_EQ(runEntry("name=first " + bad + " quit_after=300"), 0);
    EXPECT_EQ(g_root.commandName, "first");
    EXPECT_EQ(g_root.commandQuitAfter, 300);
    EXPECT_GE(m_clock.milliseconds() - 10000, 300u) << "the window closed at the key's time";
    EXPECT_LT(m_clock.milliseconds() - 10000, 400u);
    EXPECT_EQ(g_root.commandSkipped,
              std::vector<std::string>{"command line:1: name longer than 63 characters; the word \"" +
                                       std::string(40, 'w') + "...\" (102400 bytes) is skipped"});
    EXPECT_EQ(printedContaining("is skipped"), 0u) << "the root object traces it, once its log is open";
}

// The real root object on a data folder whose main movie is missing or
// empty: the start-up ends, the settings are saved, and the process reports
// the failure in its exit status.
TEST_F(EntryTest, AStartUpThatFailsOnTheMainMovieExitsNonZero)
{
    for (const char* movie : {"", "missing"})
    {
        SCOPED_TRACE(movie);
        const fs::path data = m_folder / "inst" / "data";
        // The previous pass changed this folder, and a recursive copy without an overwrite option
        // reports an error on files that already exist, so the tree is rebuilt from nothing.
        fs::remove_all(data);
        fs::copy(GAME_TEST_FILE("/startup"), data, fs::copy_options::recursive);
        // One pass deletes the movie and the other cuts it to zero bytes; both must end in the
        // same message box and the same exit status.
        if (*movie)
            fs::remove(data / "swf" / "interface.gfx");
        else
            std::ofstream(data / "swf" / "interface.gfx", std::ios::trunc);
        CCommonSettings store;
        g_pCommonSettings = &store;
        // Replaces the fake factory that SetUp installed, so g_root records nothing here and the
        // checks rest on the message box, the exit status and the saved file.
        setGameRootFactory(&createGameThread);
        g_boxes.clear();
        EXPECT_EQ(runEntry("quit_after=5000"), EXIT_STARTUP_FAILED);
        // The store is local to this pass, so the global pointer is cleared before the store goes
        // out of scope.
        g_pCommonSettings = nullptr;
        core::setTraceLog("");
        ASSERT_EQ(g_boxes.size(), 1u);
        EXPECT_EQ(g_boxes[0].first, "Can not load GFX flash");
        EXPECT_TRUE(fs::exists(data / "startup.cfg")) << "the settings are saved all the same";
    }
}
