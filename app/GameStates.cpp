// The game state machine of the root object: the one transition operation
// with its leave and enter actions, the work of each state per frame, the
// mission-load dispatch with its checksum step and the mission-file
// download of a joining game.
#include "app/GameThread.h"

#include <cstdio>
#include <string>
#include <vector>

#include "base/CommonRecord.h"
#include "platform/common/CRC.h"
#include "platform/common/VarValues.h"
#include "platform/core/Print.h"
#include "simulation/SimulationThread.h"
#include "ui/FlashProcess.h"
#include "ui/GameInterface.h"

namespace
{
const char* const PRELOADER_MOVIE = "swf\\preloader.gfx";
const char* const DEFAULT_AIRCRAFT = "LuaScripts\\WorldObjects\\Planes\\Pellionm42.txt";

const SMissionDownloadCalls* g_downloadCalls = nullptr;

// A setting read when it is needed: "system\reset_*" may be switched while
// the game runs.
int readIntSetting(const char* path)
{
    CCommonRecord<int> record(path, 0);
    return record.getValue();
}
} // namespace

const char* CGameThread::getDefaultAircraft()
{
    return DEFAULT_AIRCRAFT;
}

void setMissionDownloadCalls(const SMissionDownloadCalls* calls)
{
    g_downloadCalls = calls;
}

const SMissionDownloadCalls* getMissionDownloadCalls()
{
    return g_downloadCalls;
}

void releaseDownloadClient(CAsyncMessageQueue*& client)
{
    if (!client)
        return;
    if (g_downloadCalls && g_downloadCalls->destroy)
        g_downloadCalls->destroy(client);
    else
        delete client;
    client = nullptr;
}

void CGameThread::SetThreadState(int32_t state)
{
    const int32_t old = m_iGameState;
    if (state == old)
        return;
    m_iGameState = state;
    CGPrintf("SetThreadState: %i -> %i\n", old, state);

    switch (state)
    {
    case GTS_MAIN_MENU:
    case GTS_LOGIN:
        if (old == GTS_LOGIN)
        {
            if (state == GTS_MAIN_MENU)
                setExclusiveInput(m_settings.m_exclusive.getValue() != 0);
        }
        else if (old == GTS_MISSION_LOADING || old == GTS_BRIEFING)
        {
            // A failed load or a left briefing: no mission runs yet, only the
            // simulation thread's mission and network roles are stopped.
            if (state == GTS_MAIN_MENU || old == GTS_BRIEFING)
                stopSimulationMission();
        }
        else if (old == GTS_STATISTICS)
        {
            reportServerState(0);
            unregisterHostedServer();
        }
        else if (isMissionState(old))
        {
            endMission();
            if (isHostingState(old))
            {
                reportServerState(0);
                unregisterHostedServer();
            }
        }
        if (state == GTS_MAIN_MENU && m_pUIThread)
            m_pUIThread->unloadMovie();
        m_iTrackMode = 0;
        m_szTrackFile[0] = '\0';
        deleteHangarScene();
        createMainScene();
        m_bHangarShown = 0;
        break;

    case GTS_MISSION_DOWNLOAD:
    case GTS_NONE:
        break;

    case GTS_MISSION_LOADING:
        if (old == GTS_HOSTED_GAME || old == GTS_HOSTED_LOBBY || old == GTS_STATISTICS)
            reportServerState(1);
        m_bCRCRequested = 0;
        m_bCRCPassed = 0;
        m_fStatisticsCountdown = -1.0f;
        deleteMainScene();
        m_bHangarShown = 0;
        loadHangarModel("");
        m_sPendingMovie = PRELOADER_MOVIE;
        if (m_pMainUI)
            m_pMainUI->clearArrays(CGameInterface::BATCH_PATH);
        if (readIntSetting("system\\reset_configs"))
            preloadConfigurations();
        if (readIntSetting("system\\reset_textures"))
            resetTextureCache();
        if (readIntSetting("system\\reset_effects"))
            flushEffectResources();
        break;

    case GTS_SINGLE_GAME:
    case GTS_HOSTED_GAME:
    case GTS_JOINED_GAME:
    case GTS_HOSTED_LOBBY:
    case GTS_JOINED_LOBBY:
        deleteMainScene();
        createHangarScene();
        m_bHangarShown = 0;
        loadHangarModel(DEFAULT_AIRCRAFT);
        notifyRenderer();
        if (state == GTS_HOSTED_LOBBY || state == GTS_JOINED_LOBBY)
            m_fStatisticsCountdown = -1.0f;
        break;

    case GTS_STATISTICS:
        endMission();
        deleteHangarScene();
        createMainScene();
        m_bHangarShown = 0;
        m_fStatisticsCountdown = -1.0f;
        m_fLastConnectAttempt = 0.0f;
        m_fStatisticsStart = static_cast<float>(realTimeSeconds());
        break;

    case GTS_BRIEFING:
        deleteMainScene();
        createHangarScene();
        // The in-mission frame limit is off while the hangar shows.
        m_bHangarShown = 1;
        break;

    case GTS_TRACK_PLAYBACK:
        notifyRenderer();
        deleteMainScene();
        createHangarScene();
        m_bHangarShown = 0;
        break;

    default:
        break;
    }
}

void CGameThread::stepState()
{
    // Before the UI is shown the state: a mission named on the command line
    // leaves the main menu in the frame that reaches it.
    stepCommandLineMission();
    stepCommandLineRoad();
    switch (m_iGameState)
    {
    case GTS_STARTUP:
        if (!m_bVideoPlaying)
            SetThreadState(GTS_LOGIN);
        break;
    case GTS_MAIN_MENU:
    case GTS_SINGLE_GAME:
    case GTS_HOSTED_GAME:
    case GTS_JOINED_GAME:
    case GTS_BRIEFING:
    case GTS_TRACK_PLAYBACK:
        deliverKeyScan();
        break;
    case GTS_MISSION_DOWNLOAD:
        stepMissionDownload();
        break;
    case GTS_MISSION_LOADING:
        stepMissionLoad();
        break;
    case GTS_HOSTED_LOBBY:
        deliverKeyScan();
        pollLobby(GTS_HOSTED_GAME);
        break;
    case GTS_JOINED_LOBBY:
        deliverKeyScan();
        pollLobby(GTS_JOINED_GAME);
        break;
    case GTS_STATISTICS:
        reconnectToServer();
        break;
    default: // login and the state that is never entered
        break;
    }

    if (m_pMainUI)
        m_pMainUI->setGameState(m_iGameState);

    if (m_pCompanionWatcher && isMissionState(m_iGameState) && companionStarted() && m_pSimulationThread)
        postToSimulation(SimulationSystem::IN_MSG_RADIO_CLIENT_INFO, nullptr, 0);
}

void CGameThread::stepMissionLoad()
{
    if (!m_bCRCRequested)
    {
        char crc[16];
        std::snprintf(crc, sizeof(crc), "%08x", CCRC::CalcFileCRC(m_szMissionPath));
        SUVarValues record;
        record["mission"] = m_szMissionPath;
        record["crc"] = crc;
        bool sent = false;
        if ((m_iMissionMode == MM_JOIN && m_serverSettings.bRanked) || m_iMissionMode == MM_CAMPAIGN)
        {
            missionCRCRequest(record.getString());
            sent = true;
        }
        m_bCRCRequested = 1;
        if (!sent)
            m_bCRCPassed = 1;
    }
    // The reply pass passes the checksum or leaves the state.
    if (!m_bCRCPassed)
        return;

    switch (m_iMissionMode)
    {
    case MM_JOIN:
        stepJoinLoad();
        break;
    case MM_HOST:
        stepHostLoad();
        break;
    case MM_TRACK:
        stepTrackLoad();
        break;
    case MM_SINGLE:
    case MM_CAMPAIGN:
    case MM_GENERATED:
    case MM_QUICK_GENERATED:
        stepSingleLoad();
        break;
    default:
        break;
    }
}

void CGameThread::stepMissionDownload()
{
    const SMissionDownloadCalls* calls = g_downloadCalls;
    if (!m_pDownloadClient && calls && calls->create)
    {
        // The connect address is "address:port" of the game; the download
        // service listens on the same address at its own port.
        std::string address = m_szConnectAddress;
        if (size_t colon = address.rfind(':'); colon != std::string::npos)
            address.resize(colon);
        m_pDownloadClient = calls->create(address.c_str(), m_serverSettings.iDownloaderPort, m_szMissionPath,
                                          m_serverSettings.uMissionCrc);
    }
    if (!m_pDownloadClient)
    {
        // No client to fetch the files: as a download that got no answer.
        SetThreadState(GTS_MAIN_MENU);
        showUIMessage(UIMSG_DOWNLOAD_NO_ANSWER);
        return;
    }
    if (calls && calls->step)
        calls->step(m_pDownloadClient);

    std::vector<SStructMessage> messages;
    m_pDownloadClient->PeekOutMessages(messages);
    bool finished = false;
    for (SStructMessage& message : messages)
    {
        if (finished)
            break; // the rest of a finished batch is dropped
        switch (message.kind)
        {
        case MDL_ALL_PRESENT:
            SetThreadState(GTS_MISSION_LOADING);
            finished = true;
            break;
        case MDL_FAILED:
            SetThreadState(GTS_MAIN_MENU);
            finished = true;
            if (message.param1 == 0)
                showUIMessage(UIMSG_DOWNLOAD_NO_ANSWER);
            break;
        case MDL_PHASE:
            m_iDownloadPhase = message.param1;
            break;
        case MDL_PHASE_ONE:
            m_iDownloadPhase = 1;
            break;
        case MDL_FILE_RECEIVED:
            ++m_iDownloadFiles;
            break;
        case MDL_REFUSED:
            if (!m_pMainUI)
                break;
            if (message.param1 == 0 || message.param1 == 1)
                showUIMessage(UIMSG_DOWNLOAD_REFUSED);
            else if (message.param1 == 2 || message.param1 == 3)
                showUIMessage(UIMSG_DOWNLOAD_REFUSED_OTHER);
            SetThreadState(GTS_MAIN_MENU);
            finished = true;
            break;
        case MDL_CURRENT_FILE:
            // The text need not end in a zero: take exactly its bytes.
            m_sDownloadFile.assign(static_cast<const char*>(message.data), messageDataSize(message));
            if (size_t zero = m_sDownloadFile.find('\0'); zero != std::string::npos)
                m_sDownloadFile.resize(zero);
            m_iDownloadFileValue = message.param1;
            break;
        default:
            break;
        }
    }
    freeMessages(messages);

    if (finished)
        releaseDownloadClient(m_pDownloadClient);
}
