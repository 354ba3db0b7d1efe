// State 11, the multiplayer statistics: after the countdown a hosting game
// starts the next mission of its rotation, a joined game rejoins its server
// every 5 s until it is accepted or has failed twelve times. With them the
// start requests they make: hosting, joining and the hand-over of the
// player and the settings to the simulation thread.
#include "app/GameThread.h"

#include "app/MissionRotation.h"
#include "platform/common/Packages.h"
#include "platform/core/Print.h"
#include "simulation/ServerSettings.h"
#include "simulation/SimulationThread.h"

#include <cstdio>
#include <cstring>

namespace
{
// Both countdowns run from m_fStatisticsStart, which SetThreadState sets on entering the
// statistics. With 15 s against 45 s, a host moves on 30 s before a joined game first tries to
// reconnect.
constexpr float HOST_COUNTDOWN = 15.0f;   // s
constexpr float JOIN_COUNTDOWN = 45.0f;   // s
constexpr float CONNECT_INTERVAL = 5.0f;  // s
// Twelve failures in a row at 5 s spacing span about 55 s from the first to the last attempt.
constexpr int32_t CONNECT_FAILURES = 12;
// This status is neither a success nor a failure: the attempt is repeated later without touching
// the failure count.
constexpr int32_t QUERY_SERVER_LOADING = 14;
} // namespace

void CGameThread::reconnectToServer()
{
    // Keys are delivered before the checks below, so they still reach their receiver when no
    // rotation or reconnect is due.
    deliverKeyScan();
    if (m_iMissionMode != MM_JOIN && m_iMissionMode != MM_HOST)
        return;
    if (!m_serverSettings.rules.rotationEnabled)
        return;
    const bool hosting = m_iMissionMode == MM_HOST;
    const float now = static_cast<float>(realTimeSeconds());
    // A host that entered at 100 s has 15 - (104 - 100) = 11 s left at 104 s.
    const float remaining = (hosting ? HOST_COUNTDOWN : JOIN_COUNTDOWN) - (now - m_fStatisticsStart);
    m_fStatisticsCountdown = remaining;
    if (remaining > 0.0f)
    {
        // Cleared throughout the countdown, so failures from an earlier stay in the statistics do
        // not count towards the twelve.
        if (!hosting)
            m_iConnectFailures = 0;
        return;
    }

    if (hosting)
    {
        // The remaining time is zero or negative by now; the stored countdown is held at zero.
        m_fStatisticsCountdown = 0.0f;
        // A start that fails leaves state 11: the next frame takes the next step.
        const std::string mission = CMissionRotation::step(m_serverSettings.rules, m_sNextMission);
        // The two calls differ only in the m_iStartDirectly value they leave behind: 1 for the
        // game, 0 for the lobby.
        if (m_iDogfight)
            hostServerGame(mission);
        else
            hostServerLobby(mission);
        return;
    }

    // Entering the statistics sets m_fLastConnectAttempt to 0, so the first attempt follows the
    // countdown at once and only the later ones are spaced.
    if (now - m_fLastConnectAttempt < CONNECT_INTERVAL)
        return;
    // Marked before the query, so the time the query takes counts towards the 5 s.
    m_fLastConnectAttempt = now;
    m_fStatisticsCountdown = 0.0f;
    CGPrintf("Attempt connection...");
    const int32_t status = queryServer(m_serverSettings.sServerId, &m_serverSettings.sPassword);
    if (status == QUERY_SERVER_LOADING)
    {
        CGPrintf(" server is loading\n");
        return;
    }
    if (status != 0)
    {
        // The count is reset on giving up. The message follows the state change, since entering
        // the main menu unloads the UI's movie.
        if (++m_iConnectFailures >= CONNECT_FAILURES)
        {
            m_iConnectFailures = 0;
            CGPrintf(" server unregistered or down!\n");
            SetThreadState(GTS_MAIN_MENU);
            showUIMessage(UIMSG_SERVER_ENDED);
        }
        return;
    }
    CGPrintf("  success!\n");
    // When this succeeds the state becomes GTS_MISSION_DOWNLOAD. If the server record lacks an
    // address, port or mission file, the state stays and the next attempt follows after 5 s.
    joinServer();
}

namespace
{
bool inStartState(int32_t state)
{
    return state == GTS_MAIN_MENU || state == GTS_STATISTICS;
}

bool hostServer(CGameThread& game, const std::string& name, int32_t startDirectly)
{
    // On failure the player's data was incomplete and the state has already changed to GTS_LOGIN.
    if (!game.passPlayerToSimulation())
        return false;
    // Outside the main menu and the statistics the request only passes the player on and answers
    // true; no mission load begins.
    if (!inStartState(game.getThreadState()))
        return true;
    // The resolved path is stored before the existence check, because that check and the log lines
    // read m_szMissionPath. A mission that is not found therefore leaves its path stored.
    if (!game.storeMissionPath(game.resolveMissionPath(name).c_str()))
        return false;
    game.m_iMissionSource = 1;
    game.m_iStartDirectly = startDirectly;
    if (name.empty() || !game.m_pPackages || !game.m_pPackages->exists(game.m_szMissionPath))
    {
        CGPrintf("Mission not found: %s\n", game.m_szMissionPath);
        return false;
    }
    CGPrintf("Server: LOADING IN PROGRESS %s...\n", game.m_szMissionPath);
    // Stage, settings and mode are set before the state: once in GTS_MISSION_LOADING,
    // stepMissionLoad picks the loading steps by the mission mode.
    game.m_iLoadStage = 0;
    game.handOverSettings();
    game.setMissionMode(MM_HOST);
    game.SetThreadState(GTS_MISSION_LOADING);
    return true;
}
} // namespace

bool CGameThread::hostServerGame(const std::string& name)
{
    return hostServer(*this, name, 1);
}

bool CGameThread::hostServerLobby(const std::string& name)
{
    return hostServer(*this, name, 0);
}

bool CGameThread::joinServer()
{
    const SShellServerSettings& server = m_serverSettings;
    // An incomplete server record is refused before the player is passed on or a member is
    // changed.
    if (server.sAddress.empty() || server.iPort == 0 || server.sMissionFile.empty())
        return false;
    if (!passPlayerToSimulation())
        return false;
    // stepMissionDownload cuts this text at its last colon to get the bare address, so the port
    // must stay the last part.
    std::snprintf(m_szConnectAddress, sizeof(m_szConnectAddress), "%s:%d", server.sAddress.c_str(), server.iPort);
    if (!inStartState(m_iGameState))
        return true;
    m_iMissionSource = 2;
    m_iNetworkRole = 2;
    if (!storeMissionPath(server.sMissionFile.c_str()))
        return false;
    m_iDogfight = server.bDogfight ? 1 : 0;
    CGPrintf("Client: LOADING IN PROGRESS %s...\n", m_szMissionPath);
    m_iLoadStage = 0;
    handOverSettings();
    setMissionMode(MM_JOIN);
    // A joining game goes through the download state first, even if it has the files; the reply
    // that all are present then leads to GTS_MISSION_LOADING.
    SetThreadState(GTS_MISSION_DOWNLOAD);
    return true;
}

bool CGameThread::passPlayerToSimulation()
{
    // All three texts are required. If one is empty, the player is sent to the login with a
    // message, and hosting and joining both stop.
    if (m_sPersonageId.empty() || m_sUserId.empty() || m_sNickName.empty())
    {
        SetThreadState(GTS_LOGIN);
        showUIMessage(UIMSG_NO_PROFILE);
        return false;
    }
    // Without a simulation thread the answer is still true: it vouches for the player's data, not
    // for the hand-over.
    if (m_pSimulationThread)
    {
        // Each setter clears its field for a text outside its range.
        m_pSimulationThread->requestSetPersonageId(m_sPersonageId.data(), m_sPersonageId.size());
        m_pSimulationThread->requestSetAccountId(m_sUserId.data(), m_sUserId.size());
        m_pSimulationThread->requestSetPersonageNick(m_sNickName.data(), m_sNickName.size());
        // The colour is optional: an empty one makes no request and does not fail the call.
        if (!m_sNickColour.empty())
            m_pSimulationThread->requestSetNickColour(m_sNickColour.data(), m_sNickColour.size());
    }
    return true;
}

namespace
{
// The simulation thread's record of the server rules, from the shell's.
SimulationSystem::SServerSettings simulationServerSettings(const SServerSettings& rules)
{
    // The two records are different types, so each rule is copied by name and the switches become
    // 1 or 0. A new rule reaches the simulation only if it gets a line here. rotationEnabled is
    // not carried over; reconnectToServer reads it from the shell's rules.
    SimulationSystem::SServerSettings out;
    out.maxClients = rules.maxClients;
    out.password = rules.password;
    out.serverName = rules.serverName;
    out.srsCommServer = rules.srsCommServer;
    out.maxClientPing = rules.maxClientPing;
    out.idleKickTimeout = rules.idleKickTimeout;
    out.killNotification = rules.killNotification ? 1 : 0;
    out.coopQuorum = rules.coopQuorum;
    out.lobbyTimer = rules.lobbyTimer;
    out.tdmPointsPerRound = rules.tdmPointsPerRound;
    out.tdmRoundsPerMission = rules.tdmRoundsPerMission;
    out.tdmRoundTime = rules.tdmRoundTime;
    out.missionEndTimeout = rules.missionEndTimeout;
    out.coalitionsBalancer = rules.coalitionsBalancer ? 1 : 0;
    out.respawnTimeout = rules.respawnTimeout;
    out.penaltyTimeout = rules.penaltyTimeout;
    out.coalitionChangeTimeout = rules.coalitionChangeTimeout;
    out.friendlyFireReturn = rules.friendlyFireReturn ? 1 : 0;
    return out;
}
} // namespace

void CGameThread::handOverSettings()
{
    if (!m_pSimulationThread)
        return;
    // One byte layout on both sides.
    static_assert(sizeof(SSimulationSettings) == sizeof(SimulationSystem::SSimulationSettings));
    // The settings are taken as they stand at this call; later changes need another hand-over.
    const SSimulationSettings settings = m_uiLink.getSimulationSettings();
    SimulationSystem::SSimulationSettings copy;
    // A byte copy between two separately declared types. The assertion above compares only their
    // sizes, so the order and types of the fields must be kept equal by hand.
    std::memcpy(&copy, &settings, sizeof(copy));
    m_pSimulationThread->requestSimulationSettings(copy);
    // Both hosting and joining come through here, so a joined game also hands over the rules it
    // holds.
    m_pSimulationThread->requestServerSettings(simulationServerSettings(m_serverSettings.rules));
}
