#pragma once
// The process entry: single instance, working directory, command line, the
// main window and the module loop that runs the root object's frame steps.
#include <memory>
#include <string>

#include "app/CommandLine.h"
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

// 0 for a run that did what it was asked; else the exit status of
// CommandLine.h: "--help" (0) prints the keys and starts nothing; a missing
// data folder (EXIT_STARTUP_FAILED) and another running instance
// (EXIT_ALREADY_RUNNING) end the process before anything is written.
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
    // After a Run that returned 0: the root object's exit status (0 without
    // a root object).
    int exitStatus() const { return m_iExitStatus; }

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
