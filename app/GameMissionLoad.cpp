// The staged mission loads of state 4, one stage per frame while the
// preloader shows the progress: the single path (single, campaign and
// generated missions, ending in the briefing), the track path (ending in
// playback), the join path and the host path (ending in the game or the
// lobby), with the records they hand to the simulation thread.
#include "app/GameThread.h"

#include "app/TextFields.h"
#include "app/base/CommonRecord.h"
#include "platform/win/Time.h"
#include "platform/core/Print.h"
#include "platform/landscape/ChunkSystem.h"
#include "platform/mission/Mission.h"
#include "platform/mission/MissionDesc.h"
#include "simulation/GameMessages.h"
#include "simulation/NetworkRecords.h"
#include "simulation/SimulationThread.h"
#include "ui/FlashProcess.h"
#include "ui/GameInterface.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace
{
// Stages whose progress the preloader shows: stage x 100 / this.
constexpr int32_t SINGLE_PROGRESS_STAGES = 8;
constexpr int32_t NETWORK_PROGRESS_STAGES = 6;
constexpr uint32_t LATE_STAGE_SLEEP_MS = 100;
constexpr uint32_t CONNECT_DELAY_MS = 10;
// A traffic limit in kbit/s becomes bytes per second, never below this.
constexpr int64_t TRAFFIC_LIMIT_FLOOR = 2000000;
constexpr int64_t TRAFFIC_LIMIT_SCALE = 125;
// What the start record carries at offset 524 from construction.
constexpr int32_t START_RECORD_TRACK_LIMIT = 500;
// The UI message of a failed track load is the error code plus this.
constexpr int32_t TRACK_ERROR_MESSAGE_BASE = 1000;
// The resource kinds in the order the loads preload them.
constexpr int32_t RESOURCE_KINDS[] = {3, 8, 2, 11};

const char* const LOOPBACK_ADDRESS = "127.0.0.1";

const SMissionDownloadServerCalls* g_downloadServerCalls = nullptr;

} // namespace

void setMissionDownloadServerCalls(const SMissionDownloadServerCalls* calls)
{
    g_downloadServerCalls = calls;
}

const SMissionDownloadServerCalls* getMissionDownloadServerCalls()
{
    return g_downloadServerCalls;
}

int64_t trafficLimitBytes(int32_t limit)
{
    if (limit == 0)
        return 0;
    return std::max<int64_t>(static_cast<int64_t>(limit) * TRAFFIC_LIMIT_SCALE, TRAFFIC_LIMIT_FLOOR);
}

SimulationSystem::SMissionStartRecord CGameThread::buildMissionStartRecord() const
{
    SimulationSystem::SMissionStartRecord record;
    std::memcpy(record.missionPath, m_szMissionPath, sizeof(record.missionPath));
    std::memcpy(record.trackPath, m_szTrackFile, sizeof(record.trackPath));
    record.missionPath[sizeof(record.missionPath) - 1] = '\0';
    record.trackPath[sizeof(record.trackPath) - 1] = '\0';
    record.trackMode = m_iTrackMode;
    record.networkMode = m_iNetworkRole;
    record.dogfight = m_iDogfight ? 1 : 0;
    record.trackSizeLimit = START_RECORD_TRACK_LIMIT;
    record.flag = 0;
    record.missionCrc = 0;
    return record;
}

SimulationSystem::SServerStartRecord CGameThread::buildServerStartRecord() const
{
    SimulationSystem::SServerStartRecord record;
    int32_t port = CCommonRecord<int>("network\\tcp_port", SimulationSystem::kDefaultGamePort).getValue();
    record.port = port == 0 ? SimulationSystem::kDefaultGamePort : port;
    record.maxClients = static_cast<uint16_t>(std::clamp(m_serverSettings.rules.maxClients, 0, 0xFFFF));
    copyTextField(record.listenerAddress, CCommonRecord<std::string>("network\\client_ip", "").getValue());
    copyTextField(record.password, m_serverSettings.rules.password);
    copyTextField(record.missionPath, m_szMissionPath);
    copyTextField(record.serverName, m_serverSettings.rules.serverName);
    return record;
}

SimulationSystem::SConnectRecord CGameThread::buildJoinConnectRecord() const
{
    SimulationSystem::SConnectRecord record;
    copyTextField(record.serverAddress, m_szConnectAddress);
    copyTextField(record.password, m_serverSettings.sPassword);
    copyTextField(record.serverName, m_serverSettings.rules.serverName);
    return record;
}

SimulationSystem::SConnectRecord CGameThread::buildHostConnectRecord(const std::string& address, int32_t port) const
{
    SimulationSystem::SConnectRecord record;
    std::snprintf(record.serverAddress, sizeof(record.serverAddress), "%s:%i", address.c_str(), port);
    copyTextField(record.password, m_serverSettings.rules.password);
    copyTextField(record.localAddress, CCommonRecord<std::string>("network\\client_ip", "").getValue());
    copyTextField(record.serverName, m_serverSettings.rules.serverName);
    return record;
}

void CGameThread::setPreloadProgress(int32_t stages)
{
    // The last stages of a path run past its count: they show 100.
    const int32_t percent = std::clamp(m_iLoadStage * 100 / stages, 0, 100);
    CGPrintf("Loading: stage %i, progress %i\n", m_iLoadStage, percent);
    if (m_pUIThread)
        m_pUIThread->setPreloadProgress(percent);
}

void CGameThread::unloadPreloader()
{
    if (m_pUIThread)
        m_pUIThread->unloadMovie();
}

bool CGameThread::startSimulationMission(bool nameTrack)
{
    if (nameTrack)
        makeTrackFileName();
    m_iNetworkRole = m_iMissionSource;
    if (!m_pSimulationThread)
        return false;
    const SimulationSystem::SMissionStartRecord record = buildMissionStartRecord();
    return m_pSimulationThread->requestStartMission(&record);
}

MissionManagerSpace::MissionManager* CGameThread::simulationMissionManager() const
{
    return m_pSimulationThread ? m_pSimulationThread->getMissionManager() : nullptr;
}

bool CGameThread::startMissionOrLeave()
{
    if (startSimulationMission(true))
        return true;
    unloadPreloader();
    SetThreadState(GTS_MAIN_MENU);
    CGPrintf("Could not load mission %s\n", m_szMissionPath);
    return false;
}

void CGameThread::loadMissionLandscape()
{
    MissionManagerSpace::MissionManager* missionManager = simulationMissionManager();
    if (m_pLandscape)
        m_pLandscape->setMissionManager(missionManager);
    MissionManagerSpace::MissionDesc description;
    std::string season;
    std::string missionFile = m_szMissionPath;
    if (missionManager)
    {
        if (!missionManager->getMissionFile().empty())
            missionFile = missionManager->getMissionFile();
        if (MissionManagerSpace::Mission* mission = missionManager->getMission())
        {
            description = mission->getDescription();
            season = mission->getSeasonPrefix();
        }
    }
    else
    {
        MissionManagerSpace::MissionManager::getMissionDescription(description, missionFile);
    }
    setRenderSeason(season);
    if (m_pLandscape)
    {
        SLandscapeDesc landscape;
        landscape.texts[0] = description.heightMap;
        landscape.texts[1] = season;
        landscape.texts[2] = missionFile;
        landscape.drawDistance = m_settings.m_drawDistance.getValue();
        if (!m_pLandscape->load(landscape))
            CGPrintf("Landscape: no map for %s\n", missionFile.c_str());
    }
    if (m_pMainUI)
    {
        double sizeX = 1.0;
        double sizeY = 1.0;
        if (missionManager)
        {
            const MissionManagerSpace::CLandscapeMap& map = missionManager->getDBLandscape()->getMap();
            sizeX = std::max(1.0, static_cast<double>(map.getRows()) * map.getSpacing());
            sizeY = std::max(1.0, static_cast<double>(map.getColumns()) * map.getSpacing());
        }
        m_pMainUI->setMapSize(sizeX, sizeY);
        m_pMainUI->sendMissionObjectIcons();
    }
}

void CGameThread::updateMissionStatics()
{
    if (m_pLandscape)
        m_pLandscape->updateStatics();
}

void CGameThread::preloadMissionResources(int32_t kind)
{
    preloadMissionObjects(simulationMissionManager(), kind);
}

void CGameThread::preloadAllMissionResources()
{
    for (int32_t kind : RESOURCE_KINDS)
        preloadMissionResources(kind);
    preloadAnimationOperators(simulationMissionManager());
}

// Stages 2 to 8 of the single and track paths.
void CGameThread::stepCommonLoadStage()
{
    switch (m_iLoadStage)
    {
    case 2:
        loadMissionLandscape();
        break;
    case 3:
        updateMissionStatics();
        break;
    case 4:
    case 5:
    case 6:
    case 7:
        preloadMissionResources(RESOURCE_KINDS[m_iLoadStage - 4]);
        break;
    case 8:
        preloadAnimationOperators(simulationMissionManager());
        break;
    default:
        break;
    }
}

bool CGameThread::startTrackOrLeave()
{
    if (startSimulationMission(false))
        return true;
    int32_t error = 0;
    if (m_pSimulationThread)
    {
        error = m_pSimulationThread->getMissionFailure();
        m_pSimulationThread->resetMissionFailure();
    }
    showUIMessage(error + TRACK_ERROR_MESSAGE_BASE);
    unloadPreloader();
    SetThreadState(GTS_MAIN_MENU);
    CGPrintf("Could not load\n");
    return false;
}

// The single path ends in the briefing at stage 9; the track path unloads
// the preloader there and enters playback a frame later.
void CGameThread::stepStagedLoad(bool track)
{
    if (m_iLoadStage >= 10)
    {
        if (track)
            SetThreadState(GTS_TRACK_PLAYBACK);
        Sleep(LATE_STAGE_SLEEP_MS);
        return;
    }
    switch (m_iLoadStage)
    {
    case 0:
        break;
    case 1:
        if (!(track ? startTrackOrLeave() : startMissionOrLeave()))
            return;
        break;
    case 9:
        unloadPreloader();
        if (!track)
        {
            SetThreadState(GTS_BRIEFING);
            selectPlayerObjectFromMission(simulationMissionManager());
        }
        break;
    default:
        stepCommonLoadStage();
        break;
    }
    setPreloadProgress(SINGLE_PROGRESS_STAGES);
    ++m_iLoadStage;
}

void CGameThread::stepSingleLoad()
{
    stepStagedLoad(false);
}

void CGameThread::stepTrackLoad()
{
    stepStagedLoad(true);
}

void CGameThread::resetNetworkDisplay()
{
    m_uLastLobbyPoll = 0;
    m_fLobbyCountdown = 0.0f;
}

void CGameThread::failJoinLoad(const char* text)
{
    unloadPreloader();
    if (m_pSimulationThread)
    {
        m_pSimulationThread->requestStopClient();
        m_pSimulationThread->requestStopMission();
    }
    if (m_pSceneManager)
        m_pSceneManager->onMissionGone();
    SetThreadState(GTS_MAIN_MENU);
    CGPrintf("%s", text);
}

void CGameThread::stepJoinLoad()
{
    switch (m_iLoadStage)
    {
    case 0:
        break;
    case 1:
        if (!startMissionOrLeave())
            return;
        break;
    case 2:
        loadMissionLandscape();
        break;
    case 3:
        updateMissionStatics();
        preloadMissionResources(RESOURCE_KINDS[0]);
        preloadMissionResources(RESOURCE_KINDS[1]);
        break;
    case 4:
        preloadMissionResources(RESOURCE_KINDS[2]);
        preloadMissionResources(RESOURCE_KINDS[3]);
        preloadAnimationOperators(simulationMissionManager());
        break;
    case 5:
    {
        if (!m_pSimulationThread || !m_pSimulationThread->requestInitClient())
        {
            failJoinLoad("Could not init client\n");
            return;
        }
        const SimulationSystem::SConnectRecord record = buildJoinConnectRecord();
        Sleep(CONNECT_DELAY_MS);
        const bool connected = m_pSimulationThread->requestConnectClient(&record, sizeof(record));
        if (connected)
            beginMissionRun();
        else
            failJoinLoad("Could not connect to server\n");
        // The acknowledge goes after a failed connect too.
        unloadPreloader();
        if (m_pSimulationThread)
            m_pSimulationThread->requestResetNetTiming();
        if (!connected)
            return;
        break;
    }
    default:
        SetThreadState(m_serverSettings.bDogfight ? GTS_JOINED_GAME : GTS_JOINED_LOBBY);
        resetNetworkDisplay();
        Sleep(LATE_STAGE_SLEEP_MS);
        return;
    }
    setPreloadProgress(NETWORK_PROGRESS_STAGES);
    ++m_iLoadStage;
}

void CGameThread::failHostLoad(const char* format)
{
    unloadPreloader();
    SetThreadState(GTS_MAIN_MENU);
    stopDownloadServer();
    if (m_pSimulationThread)
    {
        m_pSimulationThread->requestStopClient();
        m_pSimulationThread->requestStopServer();
    }
    CGPrintf(format, m_szMissionPath);
}

void CGameThread::stopDownloadServer()
{
    if (m_pDownloadServer && g_downloadServerCalls && g_downloadServerCalls->stop)
        g_downloadServerCalls->stop(m_pDownloadServer);
    m_pDownloadServer = nullptr;
}

bool CGameThread::startHostedServer()
{
    const SimulationSystem::SServerStartRecord server = buildServerStartRecord();
    if (g_downloadServerCalls && g_downloadServerCalls->start && !m_pDownloadServer)
        m_pDownloadServer =
            g_downloadServerCalls->start(CCommonRecord<int>("network\\downloader_port", 28100).getValue(),
                                         m_szMissionPath);
    if (!m_pSimulationThread)
        return false;
    m_pSimulationThread->requestStartServer(&server, sizeof(server));
    m_pSimulationThread->requestInitClient();

    SHostedServerDescription identity;
    identity.name = m_serverSettings.rules.serverName;
    identity.port = server.port;
    if (const SHostedServerCalls* calls = getHostedServerCalls(); calls && calls->describe)
        calls->describe(*m_pSimulationThread, identity);
    if (identity.port == 0)
        identity.port = SimulationSystem::kDefaultGamePort;
    m_hostedDescription.name = identity.name;
    m_hostedDescription.address = identity.address;
    m_hostedDescription.port = identity.port;
    // Without an own address the own server is reached on this machine.
    const SimulationSystem::SConnectRecord record =
        buildHostConnectRecord(identity.address.empty() ? LOOPBACK_ADDRESS : identity.address, identity.port);
    return m_pSimulationThread->requestConnectClient(&record, sizeof(record));
}

SUVarValues CGameThread::buildServerDescription() const
{
    const SServerSettings& rules = m_serverSettings.rules;
    const SSimulationSettings simulation = m_uiLink.getSimulationSettings();
    SUVarValues description;
    description["ip"] = m_hostedDescription.address;
    description["port"] = CCommonRecord<int>("network\\tcp_port", SimulationSystem::kDefaultGamePort).getValue();
    description["downloaderPort"] = CCommonRecord<int>("network\\downloader_port", 28100).getValue();
    description["isDogfight"] = m_iDogfight ? 1 : 0;
    description["serverName"] = m_hostedDescription.name;
    description["victoryCount"] = rules.victoryCount;
    description["ranked"] = m_settings.m_modes.getValue() != 0 ? 0 : (rules.ranked ? 1 : 0);
    description["postMissionTime"] = rules.postMissionTime;
    description["lobbyTimer"] = rules.lobbyTimer;
    description["spectator"] = 1;
    description["protected"] = rules.password.empty() ? 0 : 1;
    // The server's copy of the switches: the second icon switch follows the
    // first, the always-on switch is on (the option text says both).
    description["missionFlags"] = simulation.toOptionString();
    description["preset"] = static_cast<int>(simulation.flags[SSimulationSettings::FLAG_PRESET]);
    description["serverData"] = rules.toText();
    description["externalIp"] = rules.externalIp ? 1 : 0;
    description["maxClients"] = rules.maxClients;
    description["maxClientPing"] = rules.maxClientPing;
    description["tdmPointsPerRound"] = rules.tdmPointsPerRound;
    description["tdmRoundsPerMission"] = 1;
    description["tdmRoundTime"] = rules.tdmRoundTime;
    description["banTimeout"] = rules.banTimeout;
    return description;
}

void CGameThread::postTrafficLimits()
{
    struct SLimit
    {
        const char* setting;
        uint32_t message;
    };
    for (const SLimit& limit : {SLimit{"network\\server_download_traflimit", SimulationSystem::IN_MSG_DOWNLOAD_LIMIT},
                                SLimit{"network\\server_upload_traflimit", SimulationSystem::IN_MSG_UPLOAD_LIMIT}})
    {
        const int64_t bytes = trafficLimitBytes(CCommonRecord<int>(limit.setting, 0).getValue());
        if (bytes == 0)
            continue;
        const int32_t value = static_cast<int32_t>(std::min<int64_t>(bytes, INT32_MAX));
        postToSimulation(limit.message, &value, sizeof(value));
    }
}

void CGameThread::stepHostLoad()
{
    switch (m_iLoadStage)
    {
    case 0:
        break;
    case 1:
    {
        const bool connected = startHostedServer();
        if (!connected)
        {
            failHostLoad("Could not connect to created server. %s\n");
            return;
        }
        if (!startSimulationMission(true))
        {
            failHostLoad("Could not load mission. %s\n");
            return;
        }
        break;
    }
    case 2:
        loadMissionLandscape();
        break;
    case 3:
        updateMissionStatics();
        preloadAllMissionResources();
        break;
    case 4:
        break;
    case 5:
    {
        unloadPreloader();
        beginMissionRun();
        SServerSettings& rules = m_serverSettings.rules;
        const SUVarValues description = buildServerDescription();
        if (rules.victoriesLeft == 0)
            rules.victoriesLeft = static_cast<uint8_t>(std::clamp(rules.victoryCount, 0, 0xFF));
        if (!m_serverSettings.bRegistered)
            registerHostedServer(description.getString());
        reportServerState(0);
        if (m_pSimulationThread)
        {
            m_pSimulationThread->setLobbyTimer(static_cast<int32_t>(
                std::clamp<int64_t>(static_cast<int64_t>(rules.lobbyTimer) * 1000, INT32_MIN, INT32_MAX)));
            m_pSimulationThread->requestResetNetTiming();
        }
        postTrafficLimits();
        break;
    }
    default:
        SetThreadState(m_iDogfight ? GTS_HOSTED_GAME : GTS_HOSTED_LOBBY);
        resetNetworkDisplay();
        Sleep(LATE_STAGE_SLEEP_MS);
        return;
    }
    setPreloadProgress(NETWORK_PROGRESS_STAGES);
    ++m_iLoadStage;
}
