#pragma once
// The process entry: single instance, working directory, command line, the
// main window and the module loop that runs the root object's frame steps.
#include <memory>
#include <string>

#include "app/GameRoot.h"
#include "platform/win/Window.h"

class CFGREADER;

// Texts of the entry point.
extern const char* const ENTRY_TEXT_ALREADY_RUNNING;
extern const char* const ENTRY_CAPTION_ALREADY_RUNNING;

// Name of the single-instance mutex, seen by the editor as well.
constexpr const char* INSTANCE_MUTEX_NAME = "OSTREL_mutex";
// String resource of the product's name: the window class name and title.
constexpr UINT IDS_PRODUCT_TITLE = 100;
constexpr int IDI_MAIN_ICON = 202;
// The timer that creates the root object, and its period.
constexpr uintptr_t ROOT_TIMER_ID = 1;
constexpr UINT ROOT_TIMER_PERIOD_MS = 100;
// WM_COMMAND ids of the window handshake with other programs.
constexpr uint16_t HANDSHAKE_REQUEST = 100;
constexpr uint16_t HANDSHAKE_ANSWER_LOCAL = 100;
constexpr uint16_t HANDSHAKE_ANSWER_NETWORK = 101;
// Command-line key: close the window after that many milliseconds (scripted
// runs and CI); absent or 0 keeps it open until it is closed.
constexpr const char* COMMAND_LINE_QUIT_AFTER = "quit_after";

constexpr int SW_SHOWDEFAULT = 10;

// The process's exit status when the start-up did not finish: no window, a
// root object whose initialisation failed, or no single-instance lock. A
// second instance and every run that started end with 0.
constexpr int EXIT_STARTUP_FAILED = 1;
// The exit status of a run whose command line asked for what could not be
// done (a mission, track or server that is not there); the run ends with a
// line saying why.
constexpr int EXIT_COMMAND_FAILED = 2;

int WinMain(HINSTANCE instance, HINSTANCE previous, char* commandLine, int showMode);

// The module: the window and its loop. One runs at a time.
class COstrelModule
{
public:
    COstrelModule(HINSTANCE instance, const char* title, const std::string& startDirectory, bool graphicsLibrary,
                  CFGREADER* commandLine);
    ~COstrelModule();

    // Window class, window, message loop, teardown. 0 (success) or a failure
    // code: no window, or the root object's initialisation failed.
    int32_t Run(int showMode);
    // The exit status the root object asked for (0 when it asked for none).
    int getExitStatus() const { return m_iExitStatus; }

    static LRESULT wndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    LRESULT onMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void onRootTimer();
    void withdrawCursor();
    void raiseCursor();
    bool runGameFrame();
    void answerHandshake();

    static COstrelModule* s_pRunning;

    HINSTANCE m_hInstance;
    std::string m_sTitle;
    std::string m_sStartDirectory;
    bool m_bGraphicsLibrary;
    CFGREADER* m_pCommandLine;
    HWND m_hWnd = nullptr;
    bool m_bWindowActive = false;
    bool m_bCursorRaised = false;
    bool m_bStartupFailed = false;
    int m_iExitStatus = 0;
    HWND m_hHandshakeWindow = nullptr;
    std::unique_ptr<IGameRoot> m_pGame;
};
