/*
 * Drives the window, message queue, timer, clipboard and cursor calls from one thread and checks
 * what reaches the window procedure. Messages arrive in g_seen in the order the procedure was
 * entered, so a test clears it just before the step it wants to examine. Time comes from a manual
 * clock, which lets the timer and scripted close tests land on exact milliseconds without real
 * waiting. Windows, classes, the queue and the clipboard outlive a single test, so the fixture
 * creates its window in SetUp and clears the leftovers in TearDown.
 */
#include "platform/win/Time.h"
#include "platform/win/Window.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

namespace
{
struct SSeen
{
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

std::vector<SSeen> g_seen;

LRESULT recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Recorded before the default handling runs, because that handling may send further messages.
    // WM_CLOSE therefore stands ahead of the WM_DESTROY it causes.
    g_seen.push_back({window, message, wParam, lParam});
    // The exit code 7 marks a quit that came from a destroyed window, as opposed to the 3 that a
    // test posts by hand.
    if (message == WM_DESTROY)
        PostQuitMessage(7);
    return DefWindowProcA(window, message, wParam, lParam);
}

// One class and one window per test, on a clock that moves only when told.
class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previousClock = win::setClock(&m_clock);
        // Cleared before the window is created, so that the creation messages are the first
        // entries a test finds.
        g_seen.clear();
        WNDCLASSA cls = {};
        cls.style = CS_HREDRAW | CS_VREDRAW;
        cls.lpfnWndProc = recordingProc;
        cls.lpszClassName = "TestWindow";
        // Registration fails if the name is still taken, so each test depends on the TearDown
        // before it having unregistered the class.
        ASSERT_NE(RegisterClassA(&cls), 0);
        m_window = CreateWindowExA(0, "TestWindow", "Test", WS_POPUP | WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_window, nullptr);
    }
    void TearDown() override
    {
        // A test may already have destroyed its windows, and m_other stays null unless makeOther
        // ran, so both are checked first.
        for (HWND w : {m_window, m_other})
            if (w && IsWindow(w))
                DestroyWindow(w);
        MSG msg;
        // Emptied after the windows are destroyed, since each WM_DESTROY posts a quit that the
        // next test would otherwise read from the queue.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
        }
        UnregisterClassA("TestWindow", nullptr);
        win::closeWindowsAfter(0);
        win::setClipboardText(nullptr);
        // The clock is a member of the fixture, so it must be taken out of use before the fixture
        // is destroyed, or the process-wide pointer would dangle.
        win::setClock(m_previousClock);
    }
    // The second window is created without WS_VISIBLE, so m_window remains the active one. Keeping
    // the handle in m_other leaves its destruction to TearDown.
    HWND makeOther()
    {
        m_other = CreateWindowExA(0, "TestWindow", "Other", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
        return m_other;
    }

    win::CManualClock m_clock{5000};
    win::IClock* m_previousClock = nullptr;
    HWND m_window = nullptr;
    HWND m_other = nullptr;
};
} // namespace

TEST_F(WindowTest, VisibleWindowIsCreatedActiveAndInFront)
{
    ASSERT_GE(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].message, WM_CREATE);
    EXPECT_EQ(g_seen[1].message, WM_ACTIVATE);
    EXPECT_EQ(LOWORD(g_seen[1].wParam), WA_ACTIVE);
    EXPECT_EQ(GetActiveWindow(), m_window);
    EXPECT_EQ(GetForegroundWindow(), m_window);

    WNDCLASSA again = {};
    again.lpfnWndProc = recordingProc;
    again.lpszClassName = "TestWindow";
    EXPECT_EQ(RegisterClassA(&again), 0) << "a class name is registered once";
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(WindowTest, PostedMessagesComeFirstThenQuitThenTimers)
{
    ASSERT_EQ(SetTimer(m_window, 1, 100, nullptr), 1u);
    // The timer is already due before anything is posted, so its last place in the order below
    // comes from priority and not from arrival time.
    m_clock.advance(100);
    PostMessageA(m_window, WM_COMMAND, 100, 42);
    PostMessageA(m_window, WM_CHAR, 'a', 0);
    PostQuitMessage(3);

    MSG msg;
    std::vector<UINT> order;
    // PeekMessageA returns true for WM_QUIT as well, so this loop runs on past the quit and
    // reaches the timer tick.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        order.push_back(msg.message);
    EXPECT_EQ(order, (std::vector<UINT>{WM_COMMAND, WM_CHAR, WM_QUIT, WM_TIMER}));

    PostQuitMessage(3);
    // Unlike PeekMessageA, GetMessageA reports the quit by returning FALSE, and still fills in the
    // message with the exit code.
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_FALSE(PostMessageA(reinterpret_cast<HWND>(0x1234), WM_CHAR, 'x', 0)) << "unknown window";
}

TEST_F(WindowTest, TimerTicksOncePerPeriodOnTheInjectedClockUntilKilled)
{
    SetTimer(m_window, 1, 100, nullptr);
    MSG msg;
    m_clock.advance(99);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "not due before its period";
    m_clock.advance(1);
    // PM_NOREMOVE leaves the tick pending, so the next call must find the same one again.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.wParam, 1u);
    EXPECT_EQ(msg.hwnd, m_window);
    // Three whole periods of 100 pass here, yet the missed ticks are merged into one and the
    // second look finds nothing.
    m_clock.advance(350); // a late loop gets one tick, not three
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));

    EXPECT_TRUE(KillTimer(m_window, 1));
    EXPECT_FALSE(KillTimer(m_window, 1));
    m_clock.advance(1000);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));

    // GetMessage waits through the clock: the manual clock advances to the tick.
    SetTimer(m_window, 2, 250, nullptr);
    uint64_t before = m_clock.milliseconds();
    // Nothing is posted and the timer is not due, so the call has to wait. It moves the manual
    // clock by exactly the 250 of the period.
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 2u);
    EXPECT_EQ(m_clock.milliseconds() - before, 250u);
}

TEST_F(WindowTest, DispatchRunsTheProcedureAndCloseDestroysThroughTheDefault)
{
    PostMessageA(m_window, WM_COMMAND, MAKEWPARAM(100, 0), 77);
    PostMessageA(m_window, WM_CLOSE, 0, 0);
    // The posted messages have not reached the procedure yet, so clearing here drops only the
    // creation messages.
    g_seen.clear();
    MSG msg;
    // Dispatching WM_CLOSE destroys the window, whose WM_DESTROY posts the quit with code 7 that
    // ends this loop.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message != WM_QUIT)
        DispatchMessageA(&msg);
    ASSERT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 7u);
    ASSERT_EQ(g_seen.size(), 3u);
    EXPECT_EQ(g_seen[0].message, WM_COMMAND);
    EXPECT_EQ(g_seen[0].lParam, 77);
    EXPECT_EQ(g_seen[1].message, WM_CLOSE);
    EXPECT_EQ(g_seen[2].message, WM_DESTROY);
    EXPECT_FALSE(IsWindow(m_window));
    EXPECT_EQ(SendMessageA(m_window, WM_COMMAND, 0, 0), 0) << "a destroyed window receives nothing";
    EXPECT_EQ(SetTimer(m_window, 1, 100, nullptr), 0u);
}

TEST_F(WindowTest, ScriptedCloseAndSignalsCloseTheWindowAsAUserWould)
{
    struct SCase
    {
        const char* what;
        int signal; // 0: the scripted close time
    };
    for (SCase c : {SCase{"close time", 0}, SCase{"SIGINT", SIGINT}, SCase{"SIGTERM", SIGTERM}})
    {
        SCOPED_TRACE(c.what);
        // The previous case ended with the window destroyed, so each later case needs a new one.
        // The class is still registered.
        if (!IsWindow(m_window))
            m_window = CreateWindowExA(0, "TestWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, nullptr, nullptr,
                                       nullptr, nullptr);
        MSG msg;
        if (c.signal)
        {
            std::raise(c.signal); // caught while a window exists
        }
        else
        {
            win::closeWindowsAfter(3000);
            // With 3000 set, the close must not appear at 2999 and must be there one millisecond
            // later.
            m_clock.advance(2999);
            EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
            m_clock.advance(1);
        }
        g_seen.clear();
        // The loop ends at the quit posted on WM_DESTROY and takes it off the queue, so the next
        // case starts without it.
        while (GetMessageA(&msg, nullptr, 0, 0))
            DispatchMessageA(&msg);
        ASSERT_EQ(g_seen.size(), 2u);
        EXPECT_EQ(g_seen[0].message, WM_CLOSE);
        EXPECT_EQ(g_seen[1].message, WM_DESTROY);
        EXPECT_FALSE(IsWindow(m_window));
    }
}

TEST_F(WindowTest, SecondSignalBeforeTheQueueTookTheFirstEndsTheProcess)
{
    // The signals are raised in a forked child because the second one is expected to kill the
    // process, which would end the test run.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        std::raise(SIGTERM); // stuck: nobody looks into the queue
        std::raise(SIGTERM);
        // Reached only if the child survives both signals. The parent then sees a normal exit and
        // the check fails. _exit keeps the child from running the rest of the test program.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
}

TEST_F(WindowTest, ActivationTellsBothWindowsWhoTookOver)
{
    HWND other = makeOther();
    g_seen.clear();
    // The call returns the window that was active before. The one losing activation is told first,
    // and its lParam names the one taking over.
    EXPECT_EQ(SetActiveWindow(other), m_window);
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].window, m_window);
    EXPECT_EQ(LOWORD(g_seen[0].wParam), WA_INACTIVE);
    EXPECT_EQ(g_seen[0].lParam, reinterpret_cast<LPARAM>(other));
    EXPECT_EQ(g_seen[1].window, other);
    EXPECT_EQ(LOWORD(g_seen[1].wParam), WA_ACTIVE);

    g_seen.clear();
    win::activateOtherProgram();
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].window, other);
    EXPECT_EQ(LOWORD(g_seen[0].wParam), WA_INACTIVE);
    EXPECT_EQ(g_seen[0].lParam, 0) << "another program's window is not ours to name";
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetForegroundWindow(), nullptr);
}

TEST_F(WindowTest, ClipboardViewerSeesCopiedTextWhileOpen)
{
    EXPECT_EQ(SetClipboardViewer(m_window), nullptr);
    g_seen.clear();
    win::setClipboardText("copied text");
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].message, WM_DRAWCLIPBOARD);

    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    // Whether text is available can be asked at any time, but the data is handed out only between
    // OpenClipboard and CloseClipboard.
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr) << "closed clipboard";
    ASSERT_TRUE(OpenClipboard(m_window));
    EXPECT_FALSE(OpenClipboard(m_window)) << "open once at a time";
    const char* text = static_cast<const char*>(GlobalLock(GetClipboardData(CF_TEXT)));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "copied text");
    EXPECT_EQ(GetClipboardData(2), nullptr) << "only text is held";
    EXPECT_TRUE(CloseClipboard());

    win::setClipboardText(nullptr);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
}

TEST_F(WindowTest, CursorCountAndPackedCoordinates)
{
    // ShowCursor returns the count after the change, so one is subtracted to get the count before
    // the test. The four calls add and remove equally, leaving it as it was.
    int start = ShowCursor(TRUE) - 1;
    EXPECT_EQ(ShowCursor(FALSE), start);
    EXPECT_EQ(ShowCursor(FALSE), start - 1);
    EXPECT_EQ(ShowCursor(TRUE), start);

    // -5 is stored as the 16-bit value 65531, and the macro must extend the sign to give -5 back.
    // Plain LOWORD would return 65531.
    LPARAM packed = MAKELPARAM(static_cast<uint16_t>(-5), 300);
    EXPECT_EQ(GET_X_LPARAM(packed), -5);
    EXPECT_EQ(GET_Y_LPARAM(packed), 300);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(MAKEWPARAM(0, static_cast<uint16_t>(-120))), -120);
    POINT p{10, 20};
    EXPECT_TRUE(ScreenToClient(m_window, &p));
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 20);
}

TEST(WindowPlacementTest, MoveSizeShowAndScreen)
{
    win::setScreenSize(2560, 1440);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 2560);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1440);
    EXPECT_EQ(GetSystemMetrics(99), 0);
    WNDCLASSA cls = {};
    // The default procedure is used directly, so destroying this window does not post the quit
    // that recordingProc would.
    cls.lpfnWndProc = &DefWindowProcA;
    cls.lpszClassName = "WindowPlacementTest";
    ASSERT_TRUE(RegisterClassA(&cls));
    HWND window = CreateWindowExA(0, cls.lpszClassName, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(IsWindowVisible(window));
    RECT rect;
    ASSERT_TRUE(GetWindowRect(window, &rect));
    EXPECT_EQ(rect.right - rect.left, 0);

    RECT frame{10, 20, 110, 220};
    EXPECT_TRUE(AdjustWindowRect(&frame, WS_VISIBLE, FALSE));
    EXPECT_EQ(frame.left, 10) << "no frame to add";
    EXPECT_EQ(frame.bottom, 220);

    // The rectangle holds edges and not sizes: right is 100 + 800 = 900 and bottom is 50 + 600 =
    // 650.
    EXPECT_TRUE(SetWindowPos(window, nullptr, 100, 50, 800, 600, SWP_NOZORDER));
    ASSERT_TRUE(GetWindowRect(window, &rect));
    EXPECT_EQ(rect.left, 100);
    EXPECT_EQ(rect.top, 50);
    EXPECT_EQ(rect.right, 900);
    EXPECT_EQ(rect.bottom, 650);
    // SWP_NOSIZE makes the call ignore the 1 by 1 size, so right becomes 0 + 800.
    EXPECT_TRUE(SetWindowPos(window, nullptr, 0, 0, 1, 1, SWP_NOSIZE));
    ASSERT_TRUE(GetWindowRect(window, &rect));
    EXPECT_EQ(rect.right, 800) << "moved, size kept";
    // SWP_NOMOVE ignores the position 5, 5. The client rectangle starts at 0, 0 wherever the
    // window lies and, with no frame, spans the full 640 by 480.
    EXPECT_TRUE(SetWindowPos(window, nullptr, 5, 5, 640, 480, SWP_NOMOVE | SWP_SHOWWINDOW));
    ASSERT_TRUE(GetClientRect(window, &rect));
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.right, 640);
    EXPECT_EQ(rect.bottom, 480);
    EXPECT_TRUE(IsWindowVisible(window));
    // The result tells whether the window was visible before the call, not whether the call
    // worked, so showing a hidden window returns false.
    EXPECT_TRUE(ShowWindow(window, SW_HIDE)) << "it was visible";
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_FALSE(ShowWindow(window, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(window));

    DestroyWindow(window);
    EXPECT_FALSE(SetWindowPos(window, nullptr, 0, 0, 1, 1, 0));
    EXPECT_FALSE(GetWindowRect(window, &rect));
    EXPECT_FALSE(ShowWindow(window, SW_SHOW));
    UnregisterClassA(cls.lpszClassName, nullptr);
    // The screen size is process-wide, so it is set again here to keep 2560 by 1440 from reaching
    // later tests.
    win::setScreenSize(1920, 1080);
}
