// Small services of the root object: the window mode, screenshots, the
// restart through the restart program, the list of controls the UI listens
// to, the configuration preload, and typed characters and clipboard text on
// their way to the UI.
#include "app/GameThread.h"

#include <cstdio>
#include <string>

#include "platform/common/CfgPool.h"
#include "platform/core/Pather.h"
#include "platform/console/Console.h"
#include "platform/core/Print.h"
#include "platform/input/Input.h"
#include "platform/win/DebugOutput.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Module.h"
#include "platform/win/Mutex.h"
#include "platform/win/ProcessStart.h"
#include "platform/win/SystemTime.h"
#include "platform/win/Time.h"
#include "ui/FlashProcess.h"
#include "ui/GameInterface.h"

namespace
{
const char* const SCREENSHOT_TARGET = "SS_Target";
const char* const SCREENSHOT_FOLDER = "..\\Screenshots";
const char* const DEFAULT_DEPTH_SURFACE = "DefaultDS";
const char* const RESTART_PROGRAM = "Restarter.exe";

// The configuration folders warmed into the pool, in this order.
struct SPreloadEntry
{
    const char* folder;
    const char* mask;
};
const SPreloadEntry s_preloadList[] = {
    {"LuaScripts\\WorldObjects\\", "*.txt"}, {"LuaScripts\\AI\\", "*.txt"},
    {"LuaScripts\\AI\\", "*.cfg"},           {"LuaScripts\\Sound\\", "*.cfg"},
    {"LuaScripts\\PCCurves\\", "*.cfg"},     {"LuaScripts\\snapviews\\", "*.svc"},
    {"graphics\\Planes\\", "*.txt"},         {"graphics\\Planes\\", "*.col"},
    {"graphics\\Ammo\\", "*.txt"},           {"graphics\\Ammo\\", "*.col"},
    {"graphics\\Artillery\\", "*.txt"},      {"graphics\\Artillery\\", "*.col"},
    {"graphics\\Vehicles\\", "*.txt"},       {"graphics\\Vehicles\\", "*.col"},
    {"graphics\\Ships\\", "*.txt"},          {"graphics\\Ships\\", "*.col"},
    {"graphics\\Characters\\", "*.txt"},     {"graphics\\Characters\\", "*.col"},
    {"graphics\\Characters\\", "*.chr"},     {"graphics\\BlocksDetail\\", "*.col"},
    {"graphics\\BlocksDetail\\", "*.txt"},
};
} // namespace

void CGameThread::applyWindowMode()
{
    const bool fullscreen = m_settings.m_fullscreen.getValue() != 0;
    const int width = fullscreen ? m_fullWidth.getValue() : m_winWidth.getValue();
    const int height = fullscreen ? m_fullHeight.getValue() : m_winHeight.getValue();
    if (m_pRenderApi)
        m_pRenderApi->resize(width, height, fullscreen, this);
    m_bWindowModeChange = 0;
    setWindowSize(width, height);
}

bool CGameThread::takeScreenshot()
{
    if (m_bDeviceLost)
    {
        restoreDevice();
        Sleep(100);
        return false;
    }
    if (m_pUIThread && m_pUIThread->CThread::isActive())
        return false;
    if (m_bTakingScreenshot)
        return false;

    RendAPI::SSurface* target = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    getRenderSize(width, height);
    if (m_pRenderApi)
    {
        const int32_t multisample = m_pRenderApi->getMultisample(DEFAULT_DEPTH_SURFACE);
        target = m_pRenderApi->createRenderTarget(SCREENSHOT_TARGET, width, height, RendAPI::FMT_A8R8G8B8, multisample);
    }
    if (!target)
    {
        MessageBoxA(nullptr, "Out of memory for screenshot", nullptr, MB_ICONWARNING);
        return false;
    }

    m_bTakingScreenshot = true;
    m_pRenderApi->beginFrame(target, nullptr);
    update(true);
    m_pRenderApi->endFrame();
    m_bTakingScreenshot = false;

    if (!PathFileExistsA(SCREENSHOT_FOLDER))
        CreateDirectoryA(SCREENSHOT_FOLDER, nullptr);
    SYSTEMTIME time;
    GetSystemTime(&time);
    char path[128];
    std::snprintf(path, sizeof(path), "%s\\%i_%i_%i__%i_%i_%i.bmp", SCREENSHOT_FOLDER, time.wYear, time.wMonth,
                  time.wDay, time.wHour, time.wMinute, time.wSecond);
    // A picture that could not be written is no screenshot: no success beep.
    const bool saved = m_pRenderApi->saveSurface(target, path);
    m_pRenderApi->releaseSurface(target);
    if (!saved)
        CGPrintf("Screenshot: %s could not be written\n", path);
    return saved;
}

void CGameThread::restartGame()
{
    const std::string folder = m_szFolder;
    std::string program = folder + "\\" + RESTART_PROGRAM;
    std::string commandLine = GetCommandLineA();
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &process))
    {
        char text[64];
        std::snprintf(text, sizeof(text), "CreateProcess failed (%d).\n", static_cast<int>(GetLastError()));
        OutputDebugStringA(text);
    }
    quitGame();
}

bool CGameThread::quitGame()
{
    CGPrintf("\"exit\"-not implemented yet!\n");
    m_bExitRequest = 1;
    return true;
}

void CGameThread::setInterfaceEvents(const std::vector<std::string>& names)
{
    unregisterInterfaceEvents();
    // Counted registrations: a control the game registered itself (such as
    // "Escape") stays when the UI stops listening to it. A name the buffer
    // refuses (an axis of the same name) is not kept, so that it is never
    // taken off a registration it did not add.
    for (const std::string& name : names)
        if (!m_pInputBuffer || m_pInputBuffer->regControl(inputinterface::CONTROL_BUTTON, name))
            m_interfaceEvents.push_back(name);
}

void CGameThread::unregisterInterfaceEvents()
{
    if (m_pInputBuffer)
        for (const std::string& name : m_interfaceEvents)
            m_pInputBuffer->unRegControl(name);
    m_interfaceEvents.clear();
}

void CGameThread::preloadConfigurations()
{
    CCFGPool& pool = CCFGPool::inst();
    pool.free();
    for (const SPreloadEntry& entry : s_preloadList)
    {
        CPather files(CPather::correctSeparator(entry.folder), entry.mask);
        for (const std::string& file : files.files())
            pool.getConfig(file.c_str()); // only the pool keeps it
    }
}

void CGameThread::onCharacter(uint32_t character)
{
    if (m_pConsole && m_pConsole->onChar(character))
        return;
    if (m_uTypedCount < TYPED_CHARACTERS_MAX)
        m_auTypedCharacters[m_uTypedCount++] = character;
}

void CGameThread::onClipboardText(const char* text)
{
    if (m_pMainUI)
        m_pMainUI->setClipboardText(text);
}
