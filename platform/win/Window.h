#pragma once
// A headless window system for the game's one main window: window classes,
// windows with their window procedures, the thread's message queue with
// timers, activation, the clipboard viewer and the cursor display count.
// Nothing is drawn. Time comes from the injectable clock (Time.h), so a test
// with a CManualClock drives timers by hand.
//
// Queue order, as the game relies on it: posted messages first, then WM_QUIT
// once PostQuitMessage was called, then due timers (at most one WM_TIMER per
// timer and call). SIGINT and SIGTERM, and a close time set with
// win::closeWindowAfter, put a WM_CLOSE in front of every window as if the
// user closed it; WM_CLOSE's default handling destroys the window, whose
// WM_DESTROY the game answers with PostQuitMessage.
#include <cstdint>

#include "platform/win/Types.h"

// Messages.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_EXITSIZEMOVE = 0x0232;
constexpr UINT WM_DRAWCLIPBOARD = 0x0308;
constexpr UINT WM_USER = 0x0400;

// WM_ACTIVATE states (low word of wparam).
constexpr uint16_t WA_INACTIVE = 0;
constexpr uint16_t WA_ACTIVE = 1;
constexpr uint16_t WA_CLICKACTIVE = 2;

constexpr WPARAM SC_SCREENSAVE = 0xF140;

// Class and window styles.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr DWORD WS_POPUP = 0x80000000u;
constexpr DWORD WS_VISIBLE = 0x10000000u;
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

constexpr UINT CF_TEXT = 1;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, uintptr_t, DWORD);
using HICON = void*;
using HCURSOR = void*;
using ATOM = uint16_t;

struct WNDCLASSA
{
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    void* hbrBackground;
    const char* lpszMenuName;
    const char* lpszClassName;
};

struct MSG
{
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

// Icons and cursors are names only: nothing is drawn.
inline const char* MAKEINTRESOURCEA(int id) { return reinterpret_cast<const char*>(static_cast<uintptr_t>(id)); }
inline const char* const IDC_ARROW = MAKEINTRESOURCEA(32512);
HICON LoadIconA(HINSTANCE instance, const char* name);
HCURSOR LoadCursorA(HINSTANCE instance, const char* name);

// 0 when the class has no name or no procedure, or the name is taken.
ATOM RegisterClassA(const WNDCLASSA* windowClass);
BOOL UnregisterClassA(const char* className, HINSTANCE instance);
// Creates a window of a registered class (null when the class is unknown).
// WM_CREATE is sent to it; a WS_VISIBLE window becomes the active and
// foreground window, which sends WM_ACTIVATE (WA_INACTIVE) to the one that
// was active and then WM_ACTIVATE (WA_ACTIVE) to the new one.
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y, int width,
                     int height, HWND parent, void* menu, HINSTANCE instance, void* param);
// Sends WM_DESTROY, then forgets the window, its timers and its place in the
// clipboard chain. Messages still queued for it are dropped.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
// WM_CLOSE destroys the window; every other message answers 0.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Calls the window's procedure at once; 0 for a window that does not exist.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Queues a message; a null window queues a thread message. FALSE for a
// window that does not exist.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// Takes the next message (see the queue order above) without waiting; FALSE
// when there is none. A window filter takes only that window's messages (and
// WM_QUIT); minimum and maximum 0 take every message.
BOOL PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT remove);
// Waits for the next message; 0 for WM_QUIT, else non-zero.
BOOL GetMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax);
// Waits until a message (or a due timer, a close request) is there.
BOOL WaitMessage();
BOOL TranslateMessage(const MSG* msg);
// Runs the message's window procedure (a timer's callback when it has one).
LRESULT DispatchMessageA(const MSG* msg);

// A timer of the window with that id (an existing one is restarted); the
// first tick comes one period from now on the injectable clock. Returns the
// id, 0 for a window that does not exist.
uintptr_t SetTimer(HWND window, uintptr_t id, UINT periodMs, TIMERPROC callback);
BOOL KillTimer(HWND window, uintptr_t id);

HWND GetActiveWindow();
HWND GetForegroundWindow();
// Activates a window of this program: the one that was active gets
// WM_ACTIVATE (WA_INACTIVE, lparam = the new one), the new one WM_ACTIVATE
// (WA_ACTIVE, lparam = the old one). Returns the previously active window.
HWND SetActiveWindow(HWND window);
// Windows have no frame and lie at the screen's origin.
BOOL ScreenToClient(HWND window, POINT* point);

// The cursor display count: starts at 0, the cursor shows while it is >= 0.
// Returns the new count.
int ShowCursor(BOOL show);

// Window placement. Windows have no frame: a window rectangle is its client
// rectangle placed on the screen. A window starts at (0, 0) with no size.
struct RECT
{
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
// The primary screen's width and height (win::setScreenSize); 0 otherwise.
int GetSystemMetrics(int index);
// No frame to add: the rectangle stays as it is.
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
// Moves and sizes the window (unless SWP_NOMOVE or SWP_NOSIZE); the window
// after which it lies is ignored. FALSE for a window that does not exist.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL GetWindowRect(HWND window, RECT* rect);
// The client area, from (0, 0).
BOOL GetClientRect(HWND window, RECT* rect);
// SW_HIDE hides it, any other command shows it; TRUE when it was visible.
BOOL ShowWindow(HWND window, int command);
BOOL IsWindowVisible(HWND window);

// Clipboard: one text, shared by the program's windows and the tools.
// Becomes the clipboard viewer; returns the previous one.
HWND SetClipboardViewer(HWND window);
BOOL IsClipboardFormatAvailable(UINT format);
// FALSE while it is open already.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// The text of the open clipboard, valid until CloseClipboard; null when the
// clipboard is not open or holds nothing in that format.
HANDLE GetClipboardData(UINT format);
// Clipboard data needs no locking here; the handle is the text.
inline void* GlobalLock(HANDLE memory) { return memory; }
inline BOOL GlobalUnlock(HANDLE) { return TRUE; }

namespace win
{
// Another program activates itself: the active window of this program gets
// WM_ACTIVATE (WA_INACTIVE, lparam null) and none is active or in front.
void activateOtherProgram();
// Another program copies text (null clears the clipboard); the clipboard
// viewer gets WM_DRAWCLIPBOARD.
void setClipboardText(const char* text);
// Every window of the program is closed as a user would close it once the
// injectable clock has moved that many milliseconds on; 0 cancels.
void closeWindowsAfter(uint32_t ms);
// The size of the primary screen the windows are placed on (1920 x 1080
// until set).
void setScreenSize(int width, int height);
// SIGINT and SIGTERM close every window of the program as a user would: the
// handlers are in place while at least one window exists, and the next look
// into the queue turns the signal into WM_CLOSE. A signal that comes while
// there is no window ends the process as before; so does a second signal
// that comes before the queue was looked into (a program stuck in a frame).
} // namespace win
