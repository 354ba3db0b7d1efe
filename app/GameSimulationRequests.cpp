// The root object's small requests of the simulation thread: the numbered
// posts of the UI calls and the console, the lobby poll, the mission begin,
// and the queries that answer the UI's status calls.
#include "app/ConsoleCommands.h"
#include "app/GameThread.h"
#include "app/GameThreadStartup.h"
#include "app/SRSProcess.h"

#include "base/CommonRecord.h"
#include "platform/common/CfgReader.h"
#include "platform/core/LimitedInt.h"
#include "platform/graphics/Effects.h"
#include "platform/landscape/ChunkSystem.h"
#include "platform/win/Time.h"
#include "simulation/MissionRecords.h"
#include "simulation/SimulationThread.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
using namespace SimulationSystem;

// Milliseconds on the GetTickCount clock. pollLobby still waits at a difference of exactly 2000,
// so the earliest next poll comes at 2001.
constexpr uint32_t LOBBY_POLL_MS = 2000;

// The recorder of a track being played back, or null.
IRecorderFactory* playedTrack(const CSimulationThread* thread)
{
    // An open recorder that is itself recording gives null too, so the track position calls treat
    // a running recording the same as no track at all.
    IRecorderFactory* recorder = thread ? thread->getRecorderFactory() : nullptr;
    return recorder && recorder->isOpen() && !recorder->isRecording() ? recorder : nullptr;
}
} // namespace

void CGameThread::postSimulationPair(int32_t id, float value)
{
    // The id fills bytes 0 to 3 and the value bytes 4 to 7, copied one after the other so that no
    // struct padding can get into the message.
    uint8_t payload[8];
    std::memcpy(payload, &id, 4);
    std::memcpy(payload + 4, &value, 4);
    postToSimulation(IN_MSG_PLAY_SOUND, payload, sizeof(payload));
}

void CGameThread::postPlayerIdText(char* text)
{
    // This call owns the text and frees it with delete[], so it must come from new[] and the
    // caller must not touch it afterwards. A null text posts nothing. The length counts the
    // closing zero.
    if (text)
        postToSimulation(IN_MSG_KICK_VOTE, text, static_cast<uint32_t>(std::strlen(text) + 1));
    delete[] text;
}

bool CGameThread::postStationOccupation(int32_t stationId)
{
    // The result of the post itself is passed on here, unlike in the list requests below, which
    // answer true whatever the post returned.
    return postToSimulation(IN_MSG_EJECT_CREW, &stationId, sizeof(stationId));
}

bool CGameThread::postStationKick(int32_t flag)
{
    // Only the low byte travels: 1 is sent as 1, -1 as 255, and 256 as 0.
    const uint8_t low = static_cast<uint8_t>(flag & 0xFF);
    return postToSimulation(IN_MSG_LOCK_CREW, &low, sizeof(low));
}

void CGameThread::requestPlaneStations(int32_t objectId)
{
    postToSimulation(IN_MSG_REQUEST_CRAFT, &objectId, sizeof(objectId));
}

bool CGameThread::setStationOccupation(int32_t objectId, int32_t stationId)
{
    // Without a simulation thread nothing is posted and m_iAskedSite keeps its earlier value.
    if (!m_pSimulationThread)
        return false;
    const int32_t payload[2] = {objectId, stationId};
    postToSimulation(IN_MSG_TAKE_PLACE, payload, sizeof(payload));
    m_iAskedSite = stationId;
    return true;
}

bool CGameThread::selectSlot(int32_t index)
{
    if (!m_pSimulationThread)
        return false;
    // True tells only that a simulation thread exists. Whether the slot was granted is not known
    // here, as no answer is waited for.
    postToSimulation(IN_MSG_RESERVE_SITE, &index, sizeof(index));
    return true;
}

void CGameThread::sendBanVote(const std::string& text)
{
    // The closing zero is part of the payload: "abc" goes out as 4 bytes, and an empty text as a
    // single zero byte, not as an empty message.
    postToSimulation(IN_MSG_BAN_VOTE, text.c_str(), static_cast<uint32_t>(text.size() + 1));
}

void CGameThread::requestSpawnStatus()
{
    postToSimulation(IN_MSG_SPAWN_STATUS, nullptr, 0);
}

bool CGameThread::requestAirfields()
{
    postToSimulation(IN_MSG_SPAWN_LIST_0, nullptr, 0);
    return true;
}

bool CGameThread::requestSpawners()
{
    postToSimulation(IN_MSG_SPAWN_LIST_3, nullptr, 0);
    return true;
}

bool CGameThread::postSimulationInteger(int32_t value)
{
    postToSimulation(IN_MSG_AIRFIELD_INFO, &value, sizeof(value));
    return true;
}

bool CGameThread::requestInfluenceAreas()
{
    postToSimulation(IN_MSG_SPAWN_LIST_1, nullptr, 0);
    return true;
}

bool CGameThread::requestFlags()
{
    postToSimulation(IN_MSG_SPAWN_LIST_2, nullptr, 0);
    return true;
}

bool CGameThread::setDogfightCoalition(int32_t coalition)
{
    // Coalition 0 is replaced by 1 and is never sent; other values pass unchanged.
    const int32_t value = coalition == 0 ? 1 : coalition;
    postToSimulation(IN_MSG_COALITION, &value, sizeof(value));
    return true;
}

bool CGameThread::postSimulationQuad(int32_t a, int32_t b, int32_t c, int32_t d)
{
    const int32_t payload[4] = {a, b, c, d};
    postToSimulation(IN_MSG_SPAWN_AT, payload, sizeof(payload));
    return true;
}

bool CGameThread::cancelSpawnRequest()
{
    postToSimulation(IN_MSG_SPAWN, nullptr, 0);
    return true;
}

void CGameThread::setTrackPosition(double fraction)
{
    if (!m_pSimulationThread)
        return;
    // The UI's position is a fraction of the played track, as the position
    // query answers it.
    int32_t tick = 0;
    // The fraction becomes a whole tick, rounded down: a track of 1001 ticks at 0.25 gives 250.25,
    // so tick 250. With no track being played the tick stays 0 and is still posted.
    if (const IRecorderFactory* track = playedTrack(m_pSimulationThread))
        tick = core::limitedInt<int32_t>(std::floor(static_cast<double>(track->getTrackLength()) * fraction));
    postToSimulation(IN_MSG_TRACK_SEEK, &tick, sizeof(tick));
}

float CGameThread::getTrackPosition() const
{
    const IRecorderFactory* track = playedTrack(m_pSimulationThread);
    if (!track)
        return 0.0f;
    const int32_t total = track->getTrackLength();
    const int32_t played = track->getTickCount();
    // A zero length must be caught before the division below. The last tick counts as the end:
    // with 1000 ticks, 999 played answers 1.0 and not 0.999.
    if (total == 0 || total == played + 1)
        return 1.0f;
    return static_cast<float>(played) / static_cast<float>(total);
}

void CGameThread::setTrackRecording(bool on)
{
    postToSimulation(on ? IN_MSG_ALLOW_TRACK : IN_MSG_FORBID_TRACK, nullptr, 0);
}

void CGameThread::setTrackRecordingEnabled(bool on)
{
    if (on)
    {
        // Switching on sets only the mode and leaves m_szTrackFile alone; switching off clears
        // both, as entering the main menu or login state does.
        m_iTrackMode = 1;
        return;
    }
    m_iTrackMode = 0;
    m_szTrackFile[0] = '\0';
}

void CGameThread::pollLobby(int32_t gameState)
{
    const uint32_t now = GetTickCount();
    // The unsigned difference stays right when the tick count wraps to zero: a last poll at
    // 0xFFFFFF00 and a present time of 0x00000800 give 0x900, which is 2304 ms, so the poll is
    // due.
    if (now - m_uLastLobbyPoll <= LOBBY_POLL_MS)
        return;
    SLobbyRecord lobby;
    if (m_pSimulationThread && m_pSimulationThread->requestMissionPlayers(&lobby))
    {
        // In the lobby only the countdown is refreshed. From GMS_STARTED_ASSIGNS to GMS_STARTED
        // the game moves to the state the caller named, GTS_HOSTED_GAME or GTS_JOINED_GAME in
        // stepState. Any other lobby state changes nothing.
        if (lobby.state == GMS_LOBBY)
            m_fLobbyCountdown = m_pSimulationThread->requestLobbyCountdown();
        else if (lobby.state >= GMS_STARTED_ASSIGNS && lobby.state <= GMS_STARTED)
            SetThreadState(gameState);
    }
    // The clock is read again because the requests above may take time: the pause runs from their
    // end. A failed request restarts it as well, so it is not repeated each frame.
    m_uLastLobbyPoll = GetTickCount();
}

void CGameThread::beginMissionRun()
{
    // The count and the three records are cleared so that the new mission does not start with the
    // values of the one before.
    m_iDateReports = 0;
    if (m_pInstruments)
        std::memset(m_pInstruments, 0, INSTRUMENTS_SIZE);
    if (m_pAimRecord)
        std::memset(m_pAimRecord, 0, AIM_RECORD_SIZE);
    if (m_pCurrentTarget)
        std::memset(m_pCurrentTarget, 0, CURRENT_TARGET_SIZE);

    // The distance stays 1.0 without a preset, and 1.0 is also the default given for the key.
    float distance = 1.0f;
    if (m_settings.m_pPreset)
        distance = m_settings.m_pPreset->GetVarFloat("objects_distance", 1.0f);
    if (m_pLandscape)
        m_pLandscape->setObjectsDistance(distance);
    // The landscape gets the preset's value as it is, the simulation only the range 0 to 1: a
    // preset of 1.5 gives 1.5 to the landscape and 1.0 here.
    if (m_pSimulationThread)
        m_pSimulationThread->setObjectsDistance(std::clamp(distance, 0.0f, 1.0f));

    // The record is built anew at each mission begin, so a changed setting is told to the
    // simulation with the next mission.
    const CCommonRecord<int> mouseControl("input\\mouse_plane_control", 0);
    const int32_t mouse = mouseControl.getValue();
    postToSimulation(IN_MSG_MOUSE_CONTROL, &mouse, sizeof(mouse));

    // The companion's appearances so far are taken: only a later start is
    // told to this mission.
    if (m_pCompanionWatcher)
        m_pCompanionWatcher->takeNewStart();

    // The resume is requested after the records are cleared and the distance and mouse control are
    // handed over, so that these steps come before the mission runs on.
    if (m_pSimulationThread)
        m_pSimulationThread->requestResume();

    // The commands work on the simulation thread's camera manager, so they are registered only
    // once a mission begins and such a manager exists.
    if (m_pConsole && m_pConsoleCommands && m_pSimulationThread)
        if (ICameraManager* cameras = m_pSimulationThread->getCameraManager())
            m_pConsoleCommands->registerCameraCommands(cameras);

    if (m_pEffectsPlayer)
        m_pEffectsPlayer->setWindHandler(m_pWindHandler);
}

bool CGameThread::isSimulationPaused() const
{
    return m_pSimulationThread && m_pSimulationThread->isPaused();
}

bool CGameThread::isTrackRecording() const
{
    const IRecorderFactory* recorder = m_pSimulationThread ? m_pSimulationThread->getRecorderFactory() : nullptr;
    return recorder && recorder->isRecording();
}

int32_t CGameThread::getMediaQueueLength() const
{
    return m_uiLink.getMediaCount();
}

uint8_t CGameThread::getSceneCameraType() const
{
    // Both the scene manager and its record may be absent. The answer is then 0, which a caller
    // cannot tell from a camera whose type is 0.
    const sm::ISceneManager::SCameraRecord* camera = m_pSceneManager ? m_pSceneManager->getCameraRecord() : nullptr;
    return camera ? camera->type : 0;
}

uint8_t CGameThread::getSceneCameraParam() const
{
    const sm::ISceneManager::SCameraRecord* camera = m_pSceneManager ? m_pSceneManager->getCameraRecord() : nullptr;
    return camera ? camera->param : 0;
}

int32_t CGameThread::getSceneCameraTargetId() const
{
    const sm::ISceneManager::SCameraRecord* camera = m_pSceneManager ? m_pSceneManager->getCameraRecord() : nullptr;
    // No camera record answers -1 here, not 0 as for the type and the parameter.
    return camera ? camera->targetId : -1;
}

int32_t CGameThread::getNetworkMode() const
{
    return m_pSimulationThread ? m_pSimulationThread->getNetworkMode() : 0;
}

std::string CGameThread::getSimulationPlayerName() const
{
    return m_pSimulationThread ? m_pSimulationThread->getPlayerNameText() : std::string();
}
