// The console commands of the root object: the registry's life, the bodies
// of the game's commands and the lines a headless run reads on standard
// input.
#include "app/ConsoleCommands.h"
#include "app/GameThread.h"

#include "platform/common/CfgReader.h"
#include "platform/console/Console.h"
#include "platform/console/ConsoleInput.h"
#include "platform/core/Print.h"
#include "platform/scene/SceneManager.h"
#include "base/CommonRecord.h"
#include "platform/sound/Sound.h"
#include "simulation/SimulationThread.h"
#include "ui/ContentTree.h"
#include "ui/GameInterface.h"

#include <cstring>

namespace
{
// The headless console: the command-line key wins over the setting.
constexpr const char* KEY_CONSOLE_STDIN = "console_stdin";
constexpr const char* SETTING_CONSOLE_STDIN = "system\\console_stdin";
} // namespace

// Safe to call again: once the registry exists, or while there is no console, it returns at once.
// The game's commands are registered before the standard input setting is looked at, so they work
// whether or not a reader is created.
void CGameThread::createConsoleCommands()
{
    if (!m_pConsole || m_pConsoleCommands)
        return;
    m_pConsoleCommands = new CConsoleCommandCore(m_pConsole);
    m_pConsoleCommands->registerGameCommands(this);

    const CCommonRecord<int> setting(SETTING_CONSOLE_STDIN, 0);
    int32_t fromStdin = setting.getValue();
    // The stored setting is passed as the default, so it holds unless the command line carries the
    // key. With the setting at 1 and the key given as 0, the result is 0 and no reader is made.
    if (m_pCommandLine)
        m_pCommandLine->GetVarInt(fromStdin, KEY_CONSOLE_STDIN, fromStdin);
    if (fromStdin == 0)
        return;
    if (!CConsoleInputReader::isTerminalOrPipe(CConsoleInputReader::STANDARD_INPUT))
    {
        CGPrintf("Console: standard input is neither a terminal nor a pipe; no console lines are read\n");
        return;
    }
    m_pConsoleInput = new CConsoleInputReader(CConsoleInputReader::STANDARD_INPUT);
    CGPrintf("Console: reading commands from standard input\n");
}

// The pointers are cleared after deletion, so a second call does nothing and createConsoleCommands
// can build both objects again.
void CGameThread::releaseConsoleCommands()
{
    delete m_pConsoleInput;
    m_pConsoleInput = nullptr;
    delete m_pConsoleCommands;
    m_pConsoleCommands = nullptr;
}

// Drops just the three groups tied to a mission. The registry object itself stays, so its pointer
// remains valid for later registrations.
void CGameThread::unregisterMissionCommands()
{
    if (!m_pConsoleCommands)
        return;
    m_pConsoleCommands->unregisterGroup(consolecommands::GROUP_PLANE);
    m_pConsoleCommands->unregisterGroup(consolecommands::GROUP_BOT);
    m_pConsoleCommands->unregisterGroup(consolecommands::GROUP_CAMERA);
}

void CGameThread::runConsoleInput()
{
    // Lines are run here, on the caller's thread, in the order takeLines returns them.
    if (m_pConsoleInput && m_pConsole)
        for (const std::string& line : m_pConsoleInput->takeLines())
            m_pConsole->executeLine(line);
    // The open state is passed on after the lines have run, so a line that opens or closes the
    // console reaches the UI in the same call.
    if (m_pMainUI)
        m_pMainUI->setConsoleOpen(!isUiKeyInputAllowed());
}

// With no console at all, keys go to the UI. The feeds passKeyEvents and forwardGameEvents ask
// this before delivering, but they consume their events either way, so keys typed into an open
// console do not reach the UI later.
bool CGameThread::isUiKeyInputAllowed() const
{
    return !m_pConsole || !m_pConsole->isOpen();
}

bool CGameThread::printGameHelp()
{
    CGPrintf("%s", consolecommands::TEXT_GAME_HELP);
    return true;
}

bool CGameThread::toggleSoundLogging()
{
    bool on = false;
    if (m_pSoundManager)
    {
        on = !m_pSoundManager->isLogging();
        m_pSoundManager->setLogging(on);
    }
    CGPrintf(on ? "Logging sound...\n" : "Stopped logging sound.\n");
    return true;
}

bool CGameThread::startCommand()
{
    // Acts only from the briefing; in any other state the command is accepted without effect. The
    // mission run begins before the state changes to the single game.
    if (m_iGameState == GTS_BRIEFING)
    {
        beginMissionRun();
        SetThreadState(GTS_SINGLE_GAME);
    }
    return true;
}

bool CGameThread::loadSingleCommand(const char* text)
{
    // A missing argument becomes an empty string, so loadMission is never given a null pointer.
    return loadMission(text ? text : "", MM_SINGLE);
}

bool CGameThread::loadServerCoalCommand(const char* text, int /*coalition*/)
{
    return loadServerCommand(text);
}

bool CGameThread::loadServerCommand(const char* text)
{
    return hostServerLobby(text ? text : "");
}

bool CGameThread::easyFlightCommand(const char* text)
{
    // Only the exact lower-case word "off" sends 0. No argument, "on" or "OFF" all send 1.
    if (m_pSimulationThread)
        m_pSimulationThread->requestSetEasyFlight(!text || std::strcmp(text, "off") != 0 ? 1 : 0);
    return true;
}

bool CGameThread::exitDebugCommand(int number)
{
    CGPrintf("\"debug <%d>\"-not implemented yet!\n", number);
    return false;
}

bool CGameThread::debugInfoCommand(int number)
{
    if (m_pSceneManager)
        m_pSceneManager->setDebugInfo(number);
    return true;
}

bool CGameThread::recordCommand(int number)
{
    // Any nonzero number, negative ones included, turns recording on.
    setTrackRecordingEnabled(number != 0);
    return true;
}

bool CGameThread::loadRecordCommand(const char* path, int kind)
{
    return requestTrackPlayback(path, kind);
}

bool CGameThread::showCollisionCommand(int number)
{
    if (m_pSimulationThread)
        m_pSimulationThread->setCollisionVisible(number != 0 ? 1 : 0);
    CGPrintf("Collision visible: %i\n", number != 0 ? 1 : 0);
    return true;
}

bool CGameThread::sendConsoleMessage(int client, const char* text)
{
    if (m_pSimulationThread)
        m_pSimulationThread->requestConsoleMessage(client, text);
    return true;
}

bool CGameThread::endMissionCommand()
{
    // Returns false without touching the state unless there is a main UI and a mission state to
    // leave.
    if (!m_pMainUI || !isMissionState(m_iGameState))
        return false;
    SetThreadState(GTS_MAIN_MENU);
    return true;
}

bool CGameThread::updateMissionsCacheCommand()
{
    // Each tree is tested on its own, so one that does not exist does not keep the others from
    // being refreshed.
    for (CContentTree* tree : {m_pMissionTree, m_pTrackTree, m_pCampaignTree})
        if (tree)
            tree->refreshAll();
    return true;
}

bool CGameThread::setDFCoalitionCommand(int coalition)
{
    if (m_pSimulationThread)
        postToSimulation(SimulationSystem::IN_MSG_COALITION, &coalition, sizeof(coalition));
    return true;
}
