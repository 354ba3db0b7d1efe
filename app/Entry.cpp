/*
 * Starts the process, owns the main window and drives the root game object from the first message
 * to the exit status. WinMain answers a help request, checks the data folder, takes the
 * single-instance lock, moves into the data folder and runs one COstrelModule. Its message loop
 * creates the game from a timer once the window is active, then steps a frame whenever no message
 * waits. Window messages reach the module through a static pointer and are turned into calls on
 * the game. Teardown runs in reverse: game, window, lock, then the start folder.
 */
#include "app/Entry.h"

#include <cstring>
#include <memory>
#include <string>

#include "platform/common/CfgPool.h"
#include "platform/common/CfgReader.h"
#include "platform/core/Print.h"
#include "platform/net/LittleEndian.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Module.h"
#include "platform/win/Mutex.h"

const char* const ENTRY_TEXT_ALREADY_RUNNING =
    "Another instance of \"Pellion-Drovane Qen Editor\" or \"Pellion-Drovane Qen Game\" application is already running";
const char* const ENTRY_CAPTION_ALREADY_RUNNING = "Error starting \"Pellion-Drovane Qen\"";

namespace
{
// The module's string table.
const char* const PRODUCT_TITLE = "Pellion-Drovane Qen";
// Libraries of graphics wrappers whose presence in the start directory the
// root object reports.
const char* const GRAPHICS_LIBRARIES[] = {"d3d11.dll", "dxgi.dll"};
// The root object keeps the start directory in a buffer of this size.
constexpr size_t ROOT_FOLDER_BUFFER = 1024;
constexpr size_t TITLE_BUFFER = 1024;

// Null until setGameRootFactory is called; without a factory the window opens but no game is
// created.
GameRootFactory g_rootFactory = nullptr;

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

// The folder two levels above the executable's folder, with its separator:
// the path cut after the third separator from the end; empty when there is none.
std::string installationFolder(const std::string& executable)
{
    // Counts separators from the end. For "C:\Game\bin\win\game.exe" the third one stands before
    // "bin", so the result is "C:\Game\", ready to have "data" appended.
    int found = 0;
    for (size_t i = executable.size(); i-- > 0;)
        if (isSeparator(executable[i]) && ++found == 3)
            return executable.substr(0, i + 1);
    return {};
}

// The first wide character of the bytes of wparam (in memory order, up to
// the first zero), read as UTF-8; a byte that starts no valid sequence stands
// for itself. 0 when there is none.
uint32_t firstWideCharacter(WPARAM wParam)
{
    unsigned char bytes[sizeof(WPARAM)];
    // Written low byte first, so the order of the bytes does not depend on the processor.
    LittleEndian::write(bytes, wParam);
    size_t length = 0;
    while (length < sizeof(bytes) && bytes[length])
        ++length;
    if (length == 0)
        return 0;
    unsigned char lead = bytes[0];
    // The number of bytes that follow the lead. Continuation bytes and the leads 0xC0 and 0xC1,
    // which could only start overlong forms, give 0.
    size_t extra = lead >= 0xf0 && lead < 0xf5 ? 3 : lead >= 0xe0 ? 2 : lead >= 0xc2 && lead < 0xe0 ? 1 : 0;
    // A sequence cut short also falls back to its lead: the single byte 0xE9 asks for two more,
    // finds none and is returned as 0xE9.
    if (lead < 0x80 || extra == 0 || extra >= length)
        return lead;
    // The mask keeps the payload bits of the lead: 0x1F, 0x0F or 0x07 for one, two or three
    // further bytes. For C3 A9 that is 3, and 3 * 64 + 0x29 gives 0xE9.
    uint32_t value = lead & (0x3f >> extra);
    for (size_t i = 1; i <= extra; ++i)
    {
        if ((bytes[i] & 0xc0) != 0x80)
            return lead;
        value = (value << 6) | (bytes[i] & 0x3f);
    }
    return value;
}
} // namespace

void setGameRootFactory(GameRootFactory factory)
{
    g_rootFactory = factory;
}

// The window procedure is static and has no object of its own; this pointer leads it to the
// running module.
COstrelModule* COstrelModule::s_pRunning = nullptr;

// The command-line reader is only pointed to, so it must outlive the module.
COstrelModule::COstrelModule(HINSTANCE instance, const char* title, const std::string& startDirectory,
                             bool graphicsLibrary, CFGREADER* commandLine)
    : m_hInstance(instance), m_sTitle(title ? title : ""), m_sStartDirectory(startDirectory),
      m_bGraphicsLibrary(graphicsLibrary), m_pCommandLine(commandLine)
{
}

COstrelModule::~COstrelModule() = default;

int32_t COstrelModule::Run(int)
{
    if (s_pRunning)
        return -1; // one module loop per process at a time
    // Set before the window is created, because creation already sends messages that onMessage has
    // to see. Each early return below clears it again so that a later Run can start.
    s_pRunning = this;

    WNDCLASSA cls = {};
    cls.style = CS_HREDRAW | CS_VREDRAW;
    cls.lpfnWndProc = &COstrelModule::wndProc;
    cls.hInstance = m_hInstance;
    cls.hIcon = LoadIconA(m_hInstance, MAKEINTRESOURCEA(IDI_MAIN_ICON));
    cls.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    cls.lpszClassName = m_sTitle.c_str();
    if (!RegisterClassA(&cls))
    {
        CGPrintf("COstrelModule::Run: can not register the window class '%s'\n", m_sTitle.c_str());
        s_pRunning = nullptr;
        return -1;
    }
    m_hWnd = CreateWindowExA(0, m_sTitle.c_str(), m_sTitle.c_str(), WS_POPUP | WS_VISIBLE, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, m_hInstance, nullptr);
    if (!m_hWnd)
    {
        CGPrintf("COstrelModule::Run: can not create the window\n");
        UnregisterClassA(m_sTitle.c_str(), m_hInstance);
        s_pRunning = nullptr;
        return -1;
    }
    SetClipboardViewer(m_hWnd);
    // The game is created from this timer rather than here, so that the loop is already running
    // and the window can become active first.
    SetTimer(m_hWnd, ROOT_TIMER_ID, ROOT_TIMER_PERIOD_MS, nullptr);
    // A missing key, zero or a negative number sets no closing time.
    int quitAfter = m_pCommandLine ? m_pCommandLine->GetVarInt(COMMAND_LINE_QUIT_AFTER, 0) : 0;
    if (quitAfter > 0)
        win::closeWindowsAfter(static_cast<uint32_t>(quitAfter));

    MSG msg;
    for (;;)
    {
        // Messages go first, one per pass; a frame runs only when the queue is empty.
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            if (msg.message == WM_QUIT)
                break;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            continue;
        }
        if (!m_pGame)
        {
            // Nothing to step yet: wait for the next message rather than spin.
            WaitMessage();
            continue;
        }
        // Answered between frames and only once a game exists, since the answer depends on its
        // kind; an earlier request waits.
        answerHandshake();
        // A false frame does not leave the loop at once: the quit message it posts is picked up on
        // the next pass.
        if (!runGameFrame())
            PostQuitMessage(0);
    }

    if (m_pGame)
    {
        // The status is read after the shutdown and before the object is destroyed.
        m_pGame->shutdown();
        m_iExitStatus = m_pGame->exitStatus();
        m_pGame.reset();
    }

    // Leave no window, timer, close time or message behind for whoever runs next.
    win::closeWindowsAfter(0);
    // The window is already gone if closing it ended the loop. If it is destroyed here, WM_DESTROY
    // posts another quit message, which the loop below removes so that it cannot end a later run
    // at once.
    if (IsWindow(m_hWnd))
        DestroyWindow(m_hWnd);
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
    }
    UnregisterClassA(m_sTitle.c_str(), m_hInstance);
    m_hWnd = nullptr;
    s_pRunning = nullptr;
    // Only a failed init is reported here; the game's own status is kept for exitStatus().
    return m_bStartupFailed ? -1 : 0;
}

LRESULT COstrelModule::wndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!s_pRunning)
        return DefWindowProcA(window, message, wParam, lParam);
    return s_pRunning->onMessage(window, message, wParam, lParam);
}

// Cases that return 0 are finished here; those that break go on to the system's default handling.
// Most check m_pGame, because messages arrive before the game is created and after it is
// destroyed.
LRESULT COstrelModule::onMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_TIMER:
        // Ticks are ignored while the window is inactive. The timer keeps running, so the game is
        // created on the first tick after activation.
        if (wParam == ROOT_TIMER_ID && m_bWindowActive)
            onRootTimer();
        return 0;
    case WM_ACTIVATE:
        m_bWindowActive = LOWORD(wParam) != WA_INACTIVE;
        if (m_pGame)
        {
            if (m_bWindowActive)
            {
                withdrawCursor();
                m_pGame->setActive(true);
            }
            else
            {
                // Focus moving to another window of this program keeps the game active.
                if (lParam == 0)
                    m_pGame->setActive(false);
                raiseCursor();
            }
        }
        return 0;
    case WM_CHAR:
        if (m_pGame)
            if (uint32_t character = firstWideCharacter(wParam))
                m_pGame->onCharacter(character);
        return 0;
    case WM_MOUSEMOVE:
        if (m_pGame)
        {
            m_pGame->setUiMousePosition(static_cast<float>(GET_X_LPARAM(lParam)),
                                        static_cast<float>(GET_Y_LPARAM(lParam)), 0.0f);
            if (GetForegroundWindow() == window)
                withdrawCursor();
        }
        return 0;
    case WM_MOUSEWHEEL:
        if (m_pGame)
        {
            // Wheel messages carry screen coordinates, unlike mouse moves, and are converted to
            // the window's own before the game gets them.
            POINT point{LOWORD(static_cast<uintptr_t>(lParam)), HIWORD(static_cast<uintptr_t>(lParam))};
            ScreenToClient(window, &point);
            m_pGame->setUiMousePosition(static_cast<float>(point.x), static_cast<float>(point.y),
                                        static_cast<float>(GET_WHEEL_DELTA_WPARAM(wParam)));
        }
        return 0;
    case WM_DRAWCLIPBOARD:
        // Not passed on along the viewer chain.
        if (IsClipboardFormatAvailable(CF_TEXT) && OpenClipboard(window))
        {
            HANDLE data = GetClipboardData(CF_TEXT);
            if (const char* text = data ? static_cast<const char*>(GlobalLock(data)) : nullptr)
            {
                if (m_pGame)
                {
                    // The clipboard memory may only be read while it is locked, so the game works
                    // on a copy.
                    std::string copy = text;
                    m_pGame->onClipboardText(copy.c_str());
                }
                GlobalUnlock(data);
            }
            CloseClipboard();
        }
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == HANDSHAKE_REQUEST)
        {
            // Only the asker's window is noted; answerHandshake replies from the loop. A second
            // request before then replaces the first.
            m_hHandshakeWindow = reinterpret_cast<HWND>(lParam);
            return 0;
        }
        break;
    case WM_SYSCOMMAND:
        // The system uses the low four bits of the command itself, so they are masked off before
        // comparing.
        if ((wParam & 0xFFF0) == SC_SCREENSAVE)
            return 0; // no screen saver while the game has the focus
        break;
    case WM_EXITSIZEMOVE:
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void COstrelModule::onRootTimer()
{
    // Makes the timer fire once: init may handle messages or take longer than a period, and must
    // not be entered again.
    KillTimer(m_hWnd, ROOT_TIMER_ID);
    if (m_pGame)
    {
        PostQuitMessage(0);
        return;
    }
    if (g_rootFactory)
        m_pGame = g_rootFactory(0, 0, m_bGraphicsLibrary);
    if (!m_pGame)
    {
        CGPrintf("COstrelModule: the root game object is not built yet; the window stays open until it is closed\n");
        return;
    }
    // The text and its closing zero must fit, so 1023 characters is the longest path passed on; a
    // longer one is left out and the start continues.
    if (m_sStartDirectory.size() < ROOT_FOLDER_BUFFER)
        m_pGame->setStartDirectory(m_sStartDirectory.c_str());
    // After a failed init the object is kept, so Run still shuts it down on the way out.
    if (!m_pGame->init(m_hWnd, m_hInstance, m_pCommandLine))
    {
        m_bStartupFailed = true;
        PostQuitMessage(0);
        return;
    }
    withdrawCursor();
    m_pGame->setActive(true);
}

// ShowCursor keeps a counter, not a switch. The flag lets one call through per change, so repeated
// mouse moves cannot drive the counter ever lower.
void COstrelModule::withdrawCursor()
{
    if (!m_bCursorRaised)
        return;
    ShowCursor(FALSE);
    m_bCursorRaised = false;
}

void COstrelModule::raiseCursor()
{
    if (m_bCursorRaised)
        return;
    ShowCursor(TRUE);
    m_bCursorRaised = true;
}

bool COstrelModule::runGameFrame()
{
    // Needs an existing game; Run checks for it before calling.
    return m_pGame->frame();
}

void COstrelModule::answerHandshake()
{
    if (!m_hHandshakeWindow)
        return;
    HWND asking = m_hHandshakeWindow;
    // Cleared before sending, because SendMessageA waits and may let new messages in: a request
    // arriving meanwhile is kept for the next pass.
    m_hHandshakeWindow = nullptr;
    uint16_t answer = m_pGame->isNetworkGame() ? HANDSHAKE_ANSWER_NETWORK : HANDSHAKE_ANSWER_LOCAL;
    SendMessageA(asking, WM_COMMAND, MAKEWPARAM(answer, 0), reinterpret_cast<LPARAM>(m_hWnd));
}

int WinMain(HINSTANCE instance, HINSTANCE, char* commandLine, int showMode)
{
    // The command line first: the help needs nothing else. Quiet: the root
    // object writes the words it skipped to its trace log, which opens later.
    auto reader = std::make_unique<CFGREADER>("", false, true);
    reader->ParseLine(commandLine ? commandLine : "");
    if (asksForCommandLineHelp(*reader))
    {
        CGPrintf("%s", commandLineHelp().c_str());
        return 0;
    }

    // Without its data folder the game has nothing to run on: it ends before
    // it writes anything (no lock, no log, no settings).
    char executable[4096];
    const DWORD length = GetModuleFileNameA(nullptr, executable, sizeof(executable));
    // Built from the returned length; if the call fails that is 0, the folder comes out empty and
    // the start ends below.
    const std::string installation = installationFolder(std::string(executable, length));
    const std::string dataFolder = installation + "data";
    if (installation.empty() || !PathIsDirectoryA(dataFolder.c_str()))
    {
        if (installation.empty())
            CGPrintf("WinMain: the executable '%.*s' lies less than two folders deep: there is no data folder two "
                     "levels above it; the game does not start\n",
                     static_cast<int>(length), executable);
        else
            CGPrintf("WinMain: no data folder '%s'; the game does not start\n", dataFolder.c_str());
        return EXIT_STARTUP_FAILED;
    }

    HANDLE mutex = CreateMutexA(nullptr, TRUE, INSTANCE_MUTEX_NAME);
    // A handle also comes back when the mutex already exists, so only the last error tells the two
    // apart. It must be read before any other system call changes it.
    if (!mutex || GetLastError() == ERROR_ALREADY_EXISTS)
    {
        // A lock folder we can not use is no proof of another instance, but
        // without the lock two copies could share one settings file.
        if (mutex)
            MessageBoxA(nullptr, ENTRY_TEXT_ALREADY_RUNNING, ENTRY_CAPTION_ALREADY_RUNNING, MB_ICONERROR);
        else
            CGPrintf("WinMain: can not open the single-instance lock in '%s'\n", win::runtimeFolder().c_str());
        CloseHandle(mutex);
        return mutex ? EXIT_ALREADY_RUNNING : EXIT_STARTUP_FAILED;
    }

    InitCommonControls();
    win::setStringResource(IDS_PRODUCT_TITLE, PRODUCT_TITLE);
    char title[TITLE_BUFFER];
    LoadStringA(instance, IDS_PRODUCT_TITLE, title, sizeof(title));

    std::string startDirectory;
    {
        char buffer[4096];
        DWORD read = GetCurrentDirectoryA(sizeof(buffer), buffer);
        // A result as large as the buffer means the path did not fit; the folder then stays empty
        // and is neither searched nor restored.
        if (read > 0 && read < sizeof(buffer))
            startDirectory = buffer;
        else
            CGPrintf("WinMain: can not read the start folder; it is not restored at exit\n");
    }

    bool graphicsLibrary = false;
    for (const char* library : GRAPHICS_LIBRARIES)
        if (!startDirectory.empty() && PathFileExistsA((startDirectory + "/" + library).c_str()))
            graphicsLibrary = true;

    // Comes after the start folder was read, since that can no longer be asked for afterwards.
    // Relative paths refer to the data folder from here on.
    if (!SetCurrentDirectoryA(dataFolder.c_str()))
    {
        CGPrintf("WinMain: can not enter the data folder '%s'; the game does not start\n", dataFolder.c_str());
        ReleaseMutex(mutex);
        CloseHandle(mutex);
        return EXIT_STARTUP_FAILED;
    }

    int status = 0;
    {
        // The inner block destroys the module before the reader it points to and before the lock
        // is released. The game's own status counts only if Run succeeded.
        COstrelModule module(instance, title, startDirectory, graphicsLibrary, reader.get());
        status = module.Run(showMode) == 0 ? module.exitStatus() : EXIT_STARTUP_FAILED;
    }

    ReleaseMutex(mutex);
    CloseHandle(mutex);
    reader.reset();
    CCFGPool::inst().destroy();
    if (!startDirectory.empty())
        SetCurrentDirectoryA(startDirectory.c_str());
    return status;
}
