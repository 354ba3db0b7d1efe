/*
 * Carries the UI's calls over to the game thread in three ways. Some values, such as the GUI
 * flags, the simulation settings and the pending apply, are only stored here until somebody reads
 * them through the getters. Settings with a live effect are packed into small messages that go
 * through postSimulationMessage, which drops them while there is no simulation thread. The
 * remaining calls are handed straight to CGameThread, which holds the media lists, the track, the
 * lobby and the station state.
 */
#include "app/GameUILink.h"

#include "app/GameThread.h"
#include "simulation/SimulationThread.h"
#include "ui/GameInterface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// One kbit/s is 125 bytes per second, so 20000 gives 2500000. A limit of 8000 gives 1000000 and is
// raised to the floor of 2000000, which is reached exactly at 16000.
uint32_t CGameUILink::trafficRate(int32_t kilobits)
{
    const uint32_t rate = static_cast<uint32_t>(kilobits) * 125u;
    // Zero has to be caught before the floor is applied; otherwise "no limit" would turn into the
    // lowest rate allowed.
    if (rate == 0)
        return UNLIMITED_RATE;
    return std::max(rate, MINIMUM_RATE);
}

void CGameUILink::setGuiFlags(bool aimingHelp, bool icons, bool noIngameData)
{
    m_bAimingHelp = aimingHelp;
    m_bIcons = icons;
    m_bNoIngameData = noIngameData;
}

// Nothing is applied within this call. The flag stays up until clearApplyPending is called, so
// several calls before that count as one.
void CGameUILink::applySettings()
{
    m_bApplyPending = true;
    m_game.m_iLastFrameIndex = 0;
}

void CGameUILink::setMousePlaneControl(int32_t value)
{
    postSimulationMessage(SimulationSystem::IN_MSG_MOUSE_CONTROL, &value, sizeof(value));
}

void CGameUILink::setHeadSmoothing(float value)
{
    postSimulationMessage(SimulationSystem::IN_MSG_HEAD_SMOOTH, &value, sizeof(value));
}

void CGameUILink::setCameraShake(float value)
{
    postSimulationMessage(SimulationSystem::IN_MSG_CAMERA_SHAKE, &value, sizeof(value));
}

void CGameUILink::setServerDownloadLimit(int32_t kilobits)
{
    // The message carries the converted byte rate, not the kilobits the UI passed in.
    const uint32_t rate = trafficRate(kilobits);
    postSimulationMessage(SimulationSystem::IN_MSG_DOWNLOAD_LIMIT, &rate, sizeof(rate));
}

void CGameUILink::setServerUploadLimit(int32_t kilobits)
{
    const uint32_t rate = trafficRate(kilobits);
    postSimulationMessage(SimulationSystem::IN_MSG_UPLOAD_LIMIT, &rate, sizeof(rate));
}

void CGameUILink::buildContentTrees(bool build)
{
    m_game.buildContentTrees(build);
}

void CGameUILink::sendLanguage()
{
    const CCommonRecord<std::string> language("interface\\language", "eng");
    // The local copy keeps the characters alive while the message below points at them.
    const std::string text = language.getValue();
    // The size counts the terminating zero, so the text arrives as a complete C string: "eng" is
    // sent as 4 bytes.
    postSimulationMessage(SimulationSystem::IN_MSG_LANGUAGE, text.c_str(), static_cast<uint32_t>(text.size() + 1));
}

void CGameUILink::reloadCameraSnaps()
{
    postSimulationMessage(SimulationSystem::IN_MSG_HEAD_SNAPS, nullptr, 0);
}

// The settings are only kept here and no message is posted, so a running simulation does not hear
// of the change from this call. getSimulationSettings hands out a copy.
void CGameUILink::setSimulationSettings(const SSimulationSettings& settings)
{
    m_simulationSettings = settings;
}

void CGameUILink::setBombAimSettings(const uint8_t (&values)[32])
{
    // The parameter is a reference to an array, so sizeof yields the full 32 bytes; as a plain
    // pointer parameter it would yield the pointer's size.
    postSimulationMessage(SimulationSystem::IN_MSG_SIGHT, values, sizeof(values));
}

float CGameUILink::setCameraRotation(float degrees)
{
    return m_game.setHangarViewAngle(degrees);
}

void CGameUILink::togglePause()
{
    postSimulationMessage(SimulationSystem::IN_MSG_TOGGLE_PAUSE, nullptr, 0);
}

bool CGameUILink::isPaused() const
{
    return m_game.isSimulationPaused();
}

float CGameUILink::getTimeScale() const
{
    // Without a simulation thread the period counts as 0, which the next line turns into normal
    // speed.
    const double period = m_game.m_pSimulationThread ? m_game.m_pSimulationThread->getStepPeriod() : 0.0;
    // The scale is the simulated step divided by the period between steps: a period half as long
    // as the step gives 2.0, one twice as long gives 0.5. The test also prevents a division by
    // zero.
    return period > 0.0 ? static_cast<float>(SimulationSystem::CSimulationThread::kTimeStep / period) : 1.0f;
}

void CGameUILink::sendDialogAction(int32_t action, int32_t mcuId)
{
    const int32_t values[2] = {action, mcuId};
    postSimulationMessage(SimulationSystem::IN_MSG_DIALOG_ACTION, values, sizeof(values));
}

void CGameUILink::pictureFinished(int32_t id)
{
    m_game.finishPicture(id);
}

void CGameUILink::flashFinished(int32_t id)
{
    m_game.finishPicture2(id);
}

// The remove flag does not travel in the message; it picks the message id, and the text with its
// terminating zero is the whole payload.
void CGameUILink::postSimulationText(const std::string& text, bool remove)
{
    postSimulationMessage(remove ? SimulationSystem::IN_MSG_COMMANDER_FLAG : SimulationSystem::IN_MSG_COMMANDER,
                          text.c_str(), static_cast<uint32_t>(text.size() + 1));
}

void CGameUILink::mediaCommand(const SMediaCommand& command, bool show)
{
    SStructMessage message;
    message.param1 = command.id;
    message.param2 = command.kind;
    message.size = static_cast<int32_t>(command.payload.size());
    // The message points into the command's own payload instead of copying it, so the data is
    // valid only as long as the command is.
    message.data = const_cast<uint8_t*>(command.payload.data()); // read only
    m_game.showGuiMedia(message, show);
}

void CGameUILink::stopAllMedia()
{
    m_game.stopAllMedia();
}

int32_t CGameUILink::getMediaCount() const
{
    // Only the list of videos is counted; shown media of other kinds do not affect the result.
    return static_cast<int32_t>(m_game.m_media.lists[GMK_VIDEO].size());
}

// The kind is used directly as an index, so it must be a valid media kind. The reference is to the
// live list, not a snapshot; copy it if media may be shown or stopped while it is being walked.
const std::vector<int32_t>& CGameUILink::getMediaList(int32_t kind) const
{
    return m_game.m_media.lists[kind];
}

void CGameUILink::postSimulationPair(int32_t id, float argument)
{
    m_game.postSimulationPair(id, argument);
}

int32_t CGameUILink::getForceColorIndex(int32_t objectCoalition, int32_t playerCoalition) const
{
    // The function is static, so colours can be asked for even when no simulation thread exists.
    return SimulationSystem::CSimulationThread::getForcesColor(objectCoalition, playerCoalition);
}

bool CGameUILink::isTrackRecording() const
{
    return m_game.isTrackRecording();
}

uint8_t CGameUILink::getCameraType() const
{
    return m_game.getSceneCameraType();
}

uint8_t CGameUILink::getCameraParam() const
{
    return m_game.getSceneCameraParam();
}

int32_t CGameUILink::getCameraTargetId() const
{
    return m_game.getSceneCameraTargetId();
}

bool CGameUILink::getVideoInfo(SVideoState& /*info*/) const
{
    // The game has no video player yet.
    return false;
}

bool CGameUILink::getMissionIcons(std::vector<SMissionIcon>& /*icons*/, std::vector<SMissionObjective>& /*objectives*/)
{
    // The mission library keeps no objects cache yet, so no mission is open
    // for the map.
    return false;
}

// Several callers pass the address of a local variable, so the data must be copied or used up
// before this returns; keeping the pointer would leave it dangling.
void CGameUILink::postSimulationMessage(uint32_t id, const void* data, uint32_t size)
{
    // With no thread the message is dropped, not queued, so a setting changed before the
    // simulation starts is not delivered later by this path.
    if (m_game.m_pSimulationThread)
        m_game.postToSimulation(id, data, size);
}

int32_t CGameUILink::requestPreConnectData(const std::string& serverId, const std::string& password)
{
    // An empty password is passed as a null pointer, which keeps "no password given" apart from a
    // password text.
    return m_game.queryServer(serverId, password.empty() ? nullptr : &password);
}

bool CGameUILink::hasInjectorLibrary() const
{
    return m_game.m_bGraphicsLibrary;
}

void CGameUILink::voteKick(const std::string& playerId)
{
    // The buffer holds the id and its terminating zero. It is handed on to postPlayerIdText and
    // not released here; coming from new[], it has to be released with delete[].
    auto* text = new char[playerId.size() + 1];
    std::memcpy(text, playerId.c_str(), playerId.size() + 1);
    m_game.postPlayerIdText(text);
}

void CGameUILink::voteBan(const std::string& playerId)
{
    m_game.sendBanVote(playerId);
}

void CGameUILink::setDogfightCoalition(int32_t coalition)
{
    m_game.setDogfightCoalition(coalition);
}

void CGameUILink::requestLobbySlot(int32_t slot)
{
    m_game.selectSlot(slot);
}

void CGameUILink::requestPlaneStations(int32_t objectId)
{
    m_game.requestPlaneStations(objectId);
}

void CGameUILink::setStationOccupation(int32_t objectId, int32_t stationId)
{
    m_game.setStationOccupation(objectId, stationId);
}

int32_t CGameUILink::getPlayerSite() const
{
    return m_game.getPlayerSite();
}

void CGameUILink::freeStation(int32_t stationId)
{
    m_game.postStationOccupation(stationId);
}

void CGameUILink::lockStations(bool locked)
{
    m_game.postStationKick(locked ? 1 : 0);
}

void CGameUILink::requestSpawn(int32_t creatorId, int32_t creatorState, int32_t objectIndex, int32_t timeout)
{
    m_game.postSimulationQuad(creatorId, creatorState, objectIndex, timeout);
}

void CGameUILink::cancelSpawnRequest()
{
    m_game.cancelSpawnRequest();
}

void CGameUILink::setTrackRecording(bool on)
{
    m_game.setTrackRecording(on);
}

void CGameUILink::armTrackRecording(bool on)
{
    m_game.setTrackRecordingEnabled(on);
}

bool CGameUILink::requestTrackPlayback(const std::string& file, int32_t kind)
{
    return m_game.requestTrackPlayback(file.c_str(), kind);
}

void CGameUILink::setTrackPosition(float fraction)
{
    m_game.setTrackPosition(fraction);
}

float CGameUILink::getTrackPosition() const
{
    return m_game.getTrackPosition();
}
