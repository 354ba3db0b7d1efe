/*
 * Keeps window classes, windows, one message queue and the clipboard in process-wide globals, and
 * reports changes by calling window procedures directly. Posted messages are stored in the queue,
 * while quit, timer ticks and close requests are held as flags and due times that become messages
 * when nextMessage looks for one. PeekMessageA, GetMessageA and WaitMessage all go through that
 * lookup, and DispatchMessageA passes the result on to a timer callback or to SendMessageA. A
 * class has to be registered before a window of it is created, and the signal handlers stay
 * installed from the first window until the last one is destroyed. Shared state is guarded by
 * g_mutex, which is released before a window procedure is called.
 */
#include "platform/win/Window.h"

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win/Time.h"

namespace
{
// A registered class with its own copy of the name, because the caller's string may not outlive
// the registration.
struct SClass
{
    WNDCLASSA cls;
    std::string name;
};

// Times are in clock milliseconds; due is the absolute moment of the next tick, not a remaining
// delay.
struct STimer
{
    uintptr_t id;
    UINT period;
    uint64_t due;
    TIMERPROC callback;
};

// The procedure is copied from the class at creation. Timers live inside the record, so erasing
// the window ends them too.
struct SWindow
{
    WNDPROC proc;
    std::string className;
    std::vector<STimer> timers;
    RECT rect{0, 0, 0, 0};
    bool visible = false;
};

// The longest a wait sleeps before it looks at signals and the queue again.
constexpr uint32_t MAX_WAIT_SLICE_MS = 10;

std::recursive_mutex g_mutex;
std::map<std::string, SClass> g_classes;
std::map<uintptr_t, SWindow> g_windows;
// Starts above zero so that no window gets the null handle, and only grows: the first windows are
// 0x10010 and 0x10020. A destroyed window's handle is therefore not handed to a later one.
uintptr_t g_nextHandle = 0x10010;
std::deque<MSG> g_queue;
// Quit is a flag beside the queue, so it can wait behind posted messages and is not lost when a
// destroyed window's messages are purged.
bool g_quitPosted = false;
int g_quitCode = 0;
HWND g_active = nullptr;
HWND g_foreground = nullptr;
HWND g_clipboardViewer = nullptr;
bool g_clipboardOpen = false;
// Kept apart from the text so that an empty text on the clipboard differs from no text at all.
bool g_clipboardHasText = false;
std::string g_clipboardText;
std::string g_clipboardOpenCopy;
std::atomic<int> g_cursorCount{0};
int g_screenWidth = 1920;
int g_screenHeight = 1080;
bool g_closeTimeSet = false;
uint64_t g_closeTime = 0;

// Written from the signal handler, which may not take a mutex, hence a type that can be set in one
// step there.
volatile sig_atomic_t g_signalled = 0;
bool g_handlersInstalled = false;
struct sigaction g_previousInt;
struct sigaction g_previousTerm;

// The first signal asks the windows to close; a second one before the queue
// has taken the first ends the process the default way, so a program stuck
// outside its message loop can still be stopped.
void onCloseSignal(int signal)
{
    // Either signal counts as the second one: SIGINT followed by SIGTERM ends the process just as
    // two SIGINTs do.
    if (g_signalled)
    {
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        // The raised signal is blocked while its own handler runs, so the default action strikes
        // once this returns.
        return;
    }
    g_signalled = 1;
}

void installSignalHandlers()
{
    // A second installation would save onCloseSignal itself as the previous handler, and the
    // original ones could not be restored.
    if (g_handlersInstalled)
        return;
    struct sigaction action = {};
    action.sa_handler = onCloseSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &g_previousInt);
    sigaction(SIGTERM, &action, &g_previousTerm);
    g_handlersInstalled = true;
}

void removeSignalHandlers()
{
    if (!g_handlersInstalled)
        return;
    sigaction(SIGINT, &g_previousInt, nullptr);
    sigaction(SIGTERM, &g_previousTerm, nullptr);
    g_handlersInstalled = false;
}

uintptr_t key(HWND window)
{
    return reinterpret_cast<uintptr_t>(window);
}

HWND handle(uintptr_t key)
{
    return reinterpret_cast<HWND>(key);
}

SWindow* findWindow(HWND window)
{
    // The pointer leads into the map and holds until that window is erased; adding or erasing
    // other windows does not move it.
    auto it = g_windows.find(key(window));
    return it == g_windows.end() ? nullptr : &it->second;
}

// act(the window's record) under the lock; none when there is no such window.
template <class Result, class Act> Result withWindow(HWND window, Result none, Act&& act)
{
    // The lock covers the whole of act, and the record it is given must not be kept beyond that
    // call.
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    SWindow* entry = findWindow(window);
    return entry ? act(*entry) : none;
}

bool matches(const MSG& msg, HWND window, UINT filterMin, UINT filterMax)
{
    // With a window filter, thread messages (null hwnd) do not match.
    if (window && msg.hwnd != window)
        return false;
    // Only both limits at 0 switch the range off; a minimum of 0x0100 with a maximum of 0 matches
    // nothing.
    if (filterMin == 0 && filterMax == 0)
        return true;
    return msg.message >= filterMin && msg.message <= filterMax;
}

MSG makeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG msg = {};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = static_cast<DWORD>(win::clock().milliseconds());
    return msg;
}

// A signal or a reached close time puts WM_CLOSE in front of every window.
void queueCloseRequests()
{
    // The caller holds g_mutex. A signal and a reached close time found in the same look give one
    // WM_CLOSE per window, not two. The requests go to the back of the queue, so messages posted
    // earlier are still handled first.
    bool close = false;
    if (g_signalled)
    {
        g_signalled = 0;
        close = true;
    }
    if (g_closeTimeSet && win::clock().milliseconds() >= g_closeTime)
    {
        // Cleared so that one close time fires once and not at every later look.
        g_closeTimeSet = false;
        close = true;
    }
    if (!close)
        return;
    for (const auto& [k, w] : g_windows)
        g_queue.push_back(makeMessage(handle(k), WM_CLOSE, 0, 0));
}

// The next message in queue order, taken out when remove is set.
bool nextMessage(MSG* msg, HWND window, UINT filterMin, UINT filterMax, bool remove)
{
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    // Must come before the search, so that a close request raised since the last look can be found
    // in this one.
    queueCloseRequests();
    for (auto it = g_queue.begin(); it != g_queue.end(); ++it)
    {
        if (!matches(*it, window, filterMin, filterMax))
            continue;
        *msg = *it;
        if (remove)
            g_queue.erase(it);
        return true;
    }
    // Reached only when no queued message matches. The filters are not applied to WM_QUIT, and
    // without remove the flag stays set and the next look reports it again.
    if (g_quitPosted)
    {
        *msg = makeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(g_quitCode), 0);
        if (remove)
            g_quitPosted = false;
        return true;
    }
    // Windows are visited in handle order and their timers in the order they were added, so among
    // several due timers the first in that order wins, not the one due longest.
    uint64_t now = win::clock().milliseconds();
    for (auto& [k, w] : g_windows)
    {
        MSG timerMsg = makeMessage(handle(k), WM_TIMER, 0, 0);
        if (!matches(timerMsg, window, filterMin, filterMax))
            continue;
        for (STimer& timer : w.timers)
        {
            if (timer.due > now)
                continue;
            timerMsg.wParam = timer.id;
            timerMsg.lParam = reinterpret_cast<LPARAM>(timer.callback);
            // The next tick counts from now, not from the missed due time, so late ticks are not
            // made up: with period 50 and due 100, a look at 230 gives one tick and the next is
            // due at 280. Without remove the timer stays due.
            if (remove)
                timer.due = now + timer.period;
            *msg = timerMsg;
            return true;
        }
    }
    return false;
}

// Milliseconds until the next timer or close time, capped to one wait slice.
uint32_t waitSlice()
{
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    uint64_t now = win::clock().milliseconds();
    // At time 1000 a timer due at 1004 gives 4, one due at 1200 gives the cap of 10, and an
    // overdue one gives 0.
    uint64_t wait = MAX_WAIT_SLICE_MS;
    for (const auto& [k, w] : g_windows)
        for (const STimer& timer : w.timers)
            wait = std::min<uint64_t>(wait, timer.due > now ? timer.due - now : 0);
    if (g_closeTimeSet)
        wait = std::min<uint64_t>(wait, g_closeTime > now ? g_closeTime - now : 0);
    // At least 1, because a due timer that the caller's filter rejects would hold the wait at 0
    // and turn the loop in GetMessageA into a busy spin.
    return static_cast<uint32_t>(std::max<uint64_t>(wait, 1));
}

void activate(HWND window)
{
    HWND previous = g_active;
    if (previous == window)
        return;
    // Both are set before any message goes out, so a procedure that asks for the active window
    // while handling WM_ACTIVATE already gets the new one.
    g_active = window;
    g_foreground = window;
    if (previous && findWindow(previous))
        SendMessageA(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(window));
    SendMessageA(window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(previous));
}
} // namespace

HICON LoadIconA(HINSTANCE, const char* name)
{
    // The name pointer itself serves as the handle; the const is dropped only to fit the type, and
    // nothing may be written through it.
    return const_cast<char*>(name);
}

HCURSOR LoadCursorA(HINSTANCE, const char* name)
{
    return const_cast<char*>(name);
}

ATOM RegisterClassA(const WNDCLASSA* windowClass)
{
    if (!windowClass || !windowClass->lpfnWndProc || !windowClass->lpszClassName || !*windowClass->lpszClassName)
        return 0;
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    std::string name = windowClass->lpszClassName;
    if (g_classes.count(name))
        return 0;
    SClass& entry = g_classes[name];
    entry.cls = *windowClass;
    entry.name = name;
    // Points the stored class at its own name. Map entries do not move, so the pointer holds until
    // the class is unregistered.
    entry.cls.lpszClassName = entry.name.c_str();
    // The new class is already counted, so the first one gets 0xC001 and success differs from the
    // 0 of a failure.
    return static_cast<ATOM>(0xC000 + g_classes.size());
}

BOOL UnregisterClassA(const char* className, HINSTANCE)
{
    if (!className)
        return FALSE;
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    for (const auto& [k, w] : g_windows)
        if (w.className == className)
            return FALSE; // a class in use stays registered
    return g_classes.erase(className) ? TRUE : FALSE;
}

HWND CreateWindowExA(DWORD, const char* className, const char*, DWORD style, int, int, int, int, HWND, void*,
                     HINSTANCE, void* param)
{
    // Title, position, size, parent and menu are ignored; the rectangle stays empty until
    // SetWindowPos sets it.
    HWND window;
    {
        std::lock_guard<std::recursive_mutex> lock(g_mutex);
        auto cls = className ? g_classes.find(className) : g_classes.end();
        if (cls == g_classes.end())
            return nullptr;
        window = handle(g_nextHandle);
        g_nextHandle += 0x10;
        SWindow& entry = g_windows[key(window)];
        entry.proc = cls->second.cls.lpfnWndProc;
        entry.className = className;
        entry.visible = (style & WS_VISIBLE) != 0;
        installSignalHandlers();
    }
    // The lparam of WM_CREATE is the caller's param itself, not a CREATESTRUCT as on Windows, and
    // the procedure's answer is not looked at. The window has to be in the map by now, or
    // SendMessageA would not find it.
    SendMessageA(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(param));
    if (style & WS_VISIBLE)
        activate(window);
    return window;
}

BOOL DestroyWindow(HWND window)
{
    if (!IsWindow(window))
        return FALSE;
    // Sent while the window is still in the map, since SendMessageA looks the procedure up there,
    // and before the lock is taken.
    SendMessageA(window, WM_DESTROY, 0, 0);
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    g_windows.erase(key(window));
    // Runs after WM_DESTROY, so messages the procedure posted to its own window while handling it
    // go as well. A PostQuitMessage made there survives.
    g_queue.erase(std::remove_if(g_queue.begin(), g_queue.end(), [&](const MSG& m) { return m.hwnd == window; }),
                  g_queue.end());
    if (g_active == window)
        g_active = nullptr;
    if (g_foreground == window)
        g_foreground = nullptr;
    if (g_clipboardViewer == window)
        g_clipboardViewer = nullptr;
    if (g_windows.empty())
        removeSignalHandlers();
    return TRUE;
}

BOOL IsWindow(HWND window)
{
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    return findWindow(window) ? TRUE : FALSE;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM)
{
    if (message == WM_CLOSE)
        DestroyWindow(window);
    return 0;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The procedure is copied under the lock and called after its release, on the caller's thread,
    // so it may destroy its own window without this function touching the erased record.
    WNDPROC proc;
    {
        std::lock_guard<std::recursive_mutex> lock(g_mutex);
        SWindow* entry = findWindow(window);
        if (!entry)
            return 0;
        proc = entry->proc;
    }
    return proc(window, message, wParam, lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    if (window && !findWindow(window))
        return FALSE;
    g_queue.push_back(makeMessage(window, message, wParam, lParam));
    return TRUE;
}

void PostQuitMessage(int exitCode)
{
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    // A second call before WM_QUIT is taken replaces the exit code; it does not bring a second
    // WM_QUIT.
    g_quitPosted = true;
    g_quitCode = exitCode;
}

BOOL PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT remove)
{
    if (!msg)
        return FALSE;
    return nextMessage(msg, window, filterMin, filterMax, (remove & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL GetMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax)
{
    // A null msg gives the same answer as WM_QUIT, so the usual message loop ends.
    if (!msg)
        return FALSE;
    // PostMessageA and the signal handler wake nobody; what they leave is noticed after the
    // current slice of sleep.
    while (!nextMessage(msg, window, filterMin, filterMax, true))
        Sleep(waitSlice());
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL WaitMessage()
{
    MSG msg;
    // Looks without removing, so the message is still there for the next PeekMessageA or
    // GetMessageA. As long as one is left in the queue, this returns at once, whether or not it
    // was seen before.
    while (!nextMessage(&msg, nullptr, 0, 0, false))
        Sleep(waitSlice());
    return TRUE;
}

BOOL TranslateMessage(const MSG*)
{
    // Characters arrive as WM_CHAR already; there are no key messages to translate.
    return FALSE;
}

LRESULT DispatchMessageA(const MSG* msg)
{
    if (!msg)
        return 0;
    // For ticks made by nextMessage the lparam is the timer's callback, or null when the window
    // procedure is to get WM_TIMER.
    if (msg->message == WM_TIMER && msg->lParam)
    {
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

uintptr_t SetTimer(HWND window, uintptr_t id, UINT periodMs, TIMERPROC callback)
{
    return withWindow<uintptr_t>(window, 0, [&](SWindow& entry) {
        // Periods below the system's 10 ms floor are raised to it.
        UINT period = std::max<UINT>(periodMs, 10);
        // Setting a timer at time 500 with a period of 3 makes it due at 510.
        STimer timer{id, period, win::clock().milliseconds() + period, callback};
        for (STimer& existing : entry.timers)
            if (existing.id == id)
            {
                // Restarting replaces period, callback and due time but keeps the timer's place in
                // the order.
                existing = timer;
                return id;
            }
        entry.timers.push_back(timer);
        return id;
    });
}

BOOL KillTimer(HWND window, uintptr_t id)
{
    return withWindow<BOOL>(window, FALSE, [&](SWindow& entry) {
        auto it = std::find_if(entry.timers.begin(), entry.timers.end(), [&](const STimer& t) { return t.id == id; });
        if (it == entry.timers.end())
            return FALSE;
        entry.timers.erase(it);
        // A tick already queued for the timer is dropped with it.
        const auto tick = [&](const MSG& m) { return m.hwnd == window && m.message == WM_TIMER && m.wParam == id; };
        // Due ticks are made on demand in nextMessage and not stored, so what is found here is a
        // WM_TIMER put in through PostMessageA.
        g_queue.erase(std::remove_if(g_queue.begin(), g_queue.end(), tick), g_queue.end());
        return TRUE;
    });
}

HWND GetActiveWindow()
{
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    return g_active;
}

HWND GetForegroundWindow()
{
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    return g_foreground;
}

HWND SetActiveWindow(HWND window)
{
    HWND previous = GetActiveWindow();
    // Null comes back for an unknown window as well as when no window was active before.
    if (!IsWindow(window))
        return nullptr;
    activate(window);
    return previous;
}

BOOL ScreenToClient(HWND window, POINT* point)
{
    return point && IsWindow(window) ? TRUE : FALSE;
}

int GetSystemMetrics(int index)
{
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    if (index == SM_CXSCREEN)
        return g_screenWidth;
    if (index == SM_CYSCREEN)
        return g_screenHeight;
    return 0;
}

BOOL AdjustWindowRect(RECT* rect, DWORD, BOOL)
{
    return rect ? TRUE : FALSE;
}

BOOL SetWindowPos(HWND window, HWND, int x, int y, int width, int height, UINT flags)
{
    return withWindow<BOOL>(window, FALSE, [&](SWindow& entry) {
        RECT& r = entry.rect;
        // The size is taken before left and top change, since afterwards right - left would mix
        // new and old edges. Moving (0, 0, 800, 600) to (100, 50) with SWP_NOSIZE gives (100, 50,
        // 900, 650); read after the move, the width would come out as 700.
        const int32_t currentWidth = r.right - r.left;
        const int32_t currentHeight = r.bottom - r.top;
        if (!(flags & SWP_NOMOVE))
        {
            r.left = x;
            r.top = y;
        }
        const int32_t newWidth = (flags & SWP_NOSIZE) ? currentWidth : std::max(width, 0);
        const int32_t newHeight = (flags & SWP_NOSIZE) ? currentHeight : std::max(height, 0);
        r.right = r.left + newWidth;
        r.bottom = r.top + newHeight;
        // The flag can only show the window; without it the visibility stays as it was. No message
        // is sent for a move, a new size or showing.
        if (flags & SWP_SHOWWINDOW)
            entry.visible = true;
        return TRUE;
    });
}

BOOL GetWindowRect(HWND window, RECT* rect)
{
    return withWindow<BOOL>(window, FALSE, [&](SWindow& entry) {
        if (!rect)
            return FALSE;
        *rect = entry.rect;
        return TRUE;
    });
}

// The client area is the window's rectangle moved to the origin.
BOOL GetClientRect(HWND window, RECT* rect)
{
    RECT outer;
    if (!rect || !GetWindowRect(window, &outer))
        return FALSE;
    *rect = RECT{0, 0, outer.right - outer.left, outer.bottom - outer.top};
    return TRUE;
}

BOOL ShowWindow(HWND window, int command)
{
    return withWindow<BOOL>(window, FALSE, [&](SWindow& entry) {
        const bool was = entry.visible;
        // Showing a window here neither activates it nor sends it a message.
        entry.visible = command != SW_HIDE;
        return was ? TRUE : FALSE;
    });
}

BOOL IsWindowVisible(HWND window)
{
    return withWindow<BOOL>(window, FALSE, [](const SWindow& entry) { return entry.visible ? TRUE : FALSE; });
}

int ShowCursor(BOOL show)
{
    // The count is atomic and needs no lock; the value returned is the one this very step
    // produced.
    return show ? ++g_cursorCount : --g_cursorCount;
}

HWND SetClipboardViewer(HWND window)
{
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    HWND previous = g_clipboardViewer;
    // An unknown or null window leaves the current viewer in place, and that viewer is still what
    // is returned.
    if (findWindow(window))
        g_clipboardViewer = window;
    return previous;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    return format == CF_TEXT && g_clipboardHasText ? TRUE : FALSE;
}

BOOL OpenClipboard(HWND)
{
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    if (g_clipboardOpen)
        return FALSE;
    g_clipboardOpen = true;
    // The text is copied on opening, so a setClipboardText while the clipboard is open does not
    // change or move the text a reader already holds.
    g_clipboardOpenCopy = g_clipboardText;
    return TRUE;
}

BOOL CloseClipboard()
{
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    if (!g_clipboardOpen)
        return FALSE;
    g_clipboardOpen = false;
    return TRUE;
}

HANDLE GetClipboardData(UINT format)
{
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    if (!g_clipboardOpen || format != CF_TEXT || !g_clipboardHasText)
        return nullptr;
    // Points into the copy made by OpenClipboard, which ends in a zero byte; the caller must not
    // free it.
    return g_clipboardOpenCopy.data();
}

namespace win
{
void activateOtherProgram()
{
    HWND previous;
    {
        std::lock_guard<std::recursive_mutex> lock(g_mutex);
        // Taken and cleared under the lock, so the procedure already finds no active window when
        // it gets WM_ACTIVATE. With none active, nothing is sent.
        previous = g_active;
        g_active = nullptr;
        g_foreground = nullptr;
    }
    if (previous)
        SendMessageA(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
}

void setClipboardText(const char* text)
{
    HWND viewer;
    {
        std::lock_guard<std::recursive_mutex> lock(g_mutex);
        g_clipboardHasText = text != nullptr;
        g_clipboardText = text ? text : "";
        // Read under the lock but notified after its release, so the viewer can open and read the
        // clipboard while handling the message.
        viewer = g_clipboardViewer;
    }
    if (viewer)
        SendMessageA(viewer, WM_DRAWCLIPBOARD, 0, 0);
}

void closeWindowsAfter(uint32_t ms)
{
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    // A new call replaces the pending time; the moment is absolute, so later looks only compare it
    // with the clock.
    g_closeTimeSet = ms != 0;
    g_closeTime = win::clock().milliseconds() + ms;
}

void setScreenSize(int width, int height)
{
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    // Negative sizes become 0. Existing windows are neither resized nor told.
    g_screenWidth = std::max(width, 0);
    g_screenHeight = std::max(height, 0);
}
} // namespace win
