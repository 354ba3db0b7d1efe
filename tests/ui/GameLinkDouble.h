/*
 * Plays the game's side of IUIGameLink without a game behind it. Requests from the host append a
 * text line to calls in the order they arrive, while the const queries return a public field or a
 * fixed text and leave no line. A few setters also store what they were given, so a later query
 * sees it; the others only log, and the matching field keeps what the test put there. A test sets
 * the fields, drives the host, then drains the lines with take().
 */
#pragma once
// A game thread for the main UI host's tests: every operation the host asks
// of the game is written as one line into calls, and the answers come from
// fields the test sets.
#include "ui/UIGameLink.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace uitest
{
// The fields are public so a test can set answers and read stored values directly. The double does
// no locking, so calls and checks belong on one thread.
class CGameLinkDouble : public IUIGameLink
{
public:
    // Holds the lines since the last take(), oldest first, so comparing the whole vector also
    // checks the order of the calls.
    std::vector<std::string> calls;
    SSimulationSettings simulation{};
    float sceneAngle = 0.0f; // what setCameraRotation answers; < 0: wrap the argument
    bool paused = false;
    float timeScale = 1.0f;
    bool trackRecording = false;
    uint8_t cameraType = 0;
    uint8_t cameraParam = 0;
    int32_t cameraTarget = -1;
    int32_t mediaCount = 0;
    bool hasVideo = false;
    SVideoState video;
    bool missionOpen = false;
    std::vector<SMissionIcon> icons;
    std::vector<SMissionObjective> objectives;
    int32_t preConnectResult = 0;
    bool injector = false;
    // Full copies of the commands, because the line in calls gives only the payload's size. take()
    // does not empty this list or messages, so both keep growing over the double's life.
    std::vector<SMediaCommand> media;
    std::vector<std::vector<uint8_t>> messages;
    uint8_t bombAim[32] = {};

    void setGuiFlags(bool aimingHelp, bool icons_, bool noIngameData) override
    {
        // std::to_string turns a bool into 1 or 0, so setGuiFlags(true, false, true) is logged as
        // "setGuiFlags 1 0 1". The underscore in icons_ keeps the parameter from hiding the member
        // icons.
        add("setGuiFlags " + std::to_string(aimingHelp) + " " + std::to_string(icons_) + " " +
            std::to_string(noIngameData));
    }
    void applySettings() override { add("applySettings"); }
    void setMousePlaneControl(int32_t value) override { add("setMousePlaneControl " + std::to_string(value)); }
    void setHeadSmoothing(float value) override { add("setHeadSmoothing " + number(value)); }
    void setCameraShake(float value) override { add("setCameraShake " + number(value)); }
    void setServerDownloadLimit(int32_t kilobits) override { add("setServerDownloadLimit " + std::to_string(kilobits)); }
    void setServerUploadLimit(int32_t kilobits) override { add("setServerUploadLimit " + std::to_string(kilobits)); }
    void buildContentTrees(bool build) override { add("buildContentTrees " + std::to_string(build)); }
    void sendLanguage() override { add("sendLanguage"); }
    void reloadCameraSnaps() override { add("reloadCameraSnaps"); }
    void setSimulationSettings(const SSimulationSettings& settings) override
    {
        // Stored whole for getSimulationSettings to give back; the line names the call without the
        // values, so a test checks those in simulation.
        simulation = settings;
        add("setSimulationSettings");
    }
    SSimulationSettings getSimulationSettings() const override { return simulation; }
    void setBombAimSettings(const uint8_t (&values)[32]) override
    {
        // The parameter is a reference to an array of exactly 32 bytes, so the compiler rejects
        // another length and the copy fills bombAim completely.
        std::memcpy(bombAim, values, sizeof(bombAim));
        add("setBombAimSettings");
    }
    float setCameraRotation(float degrees) override
    {
        add("setCameraRotation " + number(degrees));
        // A sceneAngle of zero or more is the answer whatever was asked; a negative one hands the
        // argument back as it came. With sceneAngle at -1, setCameraRotation(370) answers 370;
        // with the default 0 it answers 0.
        return sceneAngle < 0.0f ? degrees : sceneAngle;
    }
    // Neither this nor togglePause changes paused, so isPaused keeps answering what the test set.
    void setUiPause(bool pause) override { add("setUiPause " + std::to_string(pause)); }
    void togglePause() override { add("togglePause"); }
    bool isPaused() const override { return paused; }
    float getTimeScale() const override { return timeScale; }
    bool isTrackRecording() const override { return trackRecording; }
    uint8_t getCameraType() const override { return cameraType; }
    uint8_t getCameraParam() const override { return cameraParam; }
    int32_t getCameraTargetId() const override { return cameraTarget; }
    void sendDialogAction(int32_t action, int32_t mcuId) override
    {
        add("sendDialogAction " + std::to_string(action) + " " + std::to_string(mcuId));
    }
    void stopPreloadResources() override { add("stopPreloadResources"); }
    void pictureFinished(int32_t id) override { add("pictureFinished " + std::to_string(id)); }
    void flashFinished(int32_t id) override { add("flashFinished " + std::to_string(id)); }
    void postSimulationText(const std::string& text, bool remove) override
    {
        add("postSimulationText " + std::to_string(remove) + " " + text);
    }
    void mediaCommand(const SMediaCommand& command, bool show) override
    {
        // The command is kept before its line is written, and show appears only in the line. A
        // hidden command with id 7, kind 2 and three payload bytes gives "mediaCommand 0 id=7
        // kind=2 bytes=3".
        media.push_back(command);
        add("mediaCommand " + std::to_string(show) + " id=" + std::to_string(command.id) +
            " kind=" + std::to_string(command.kind) + " bytes=" + std::to_string(command.payload.size()));
    }
    void stopAllMedia() override { add("stopAllMedia"); }
    int32_t getMediaCount() const override { return mediaCount; }
    void postSimulationPair(int32_t id, float argument) override
    {
        add("postSimulationPair " + std::to_string(id) + " " + number(argument));
    }
    bool getVideoInfo(SVideoState& info) const override
    {
        // The caller's info is overwritten even when the answer is false, so a host test with
        // hasVideo off still receives the contents of video.
        info = video;
        return hasVideo;
    }
    bool getMissionIcons(std::vector<SMissionIcon>& outIcons, std::vector<SMissionObjective>& outObjectives) override
    {
        // With no mission open the caller's vectors keep what they held. With one open they are
        // replaced rather than appended to, and empty lists still answer true.
        if (!missionOpen)
            return false;
        outIcons = icons;
        outObjectives = objectives;
        return true;
    }
    void postSimulationMessage(uint32_t id, const void* data, uint32_t size) override
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        // Copies size bytes, so the caller's buffer may go away after the call. A size of 0 adds
        // an empty entry, which keeps one entry in messages for each message sent.
        messages.emplace_back(bytes, bytes + size);
        add("postSimulationMessage " + std::to_string(id) + " " + std::to_string(size));
    }
    int32_t requestPreConnectData(const std::string& serverId, const std::string& password) override
    {
        add("requestPreConnectData " + serverId + " " + password);
        // The line is written whatever the answer is, so a test of a refused connection can still
        // check the server id and password passed on.
        return preConnectResult;
    }
    bool hasInjectorLibrary() const override { return injector; }
    void voteKick(const std::string& playerId) override { add("voteKick " + playerId); }
    void voteBan(const std::string& playerId) override { add("voteBan " + playerId); }
    void setDogfightCoalition(int32_t coalition) override { add("setDogfightCoalition " + std::to_string(coalition)); }
    void requestLobbySlot(int32_t slot) override { add("requestLobbySlot " + std::to_string(slot)); }
    void requestPlaneStations(int32_t objectId) override { add("requestPlaneStations " + std::to_string(objectId)); }
    void setStationOccupation(int32_t objectId, int32_t stationId) override
    {
        add("setStationOccupation " + std::to_string(objectId) + " " + std::to_string(stationId));
    }
    int32_t getPlayerSite() const override { return playerSite; }
    void freeStation(int32_t stationId) override { add("freeStation " + std::to_string(stationId)); }
    void lockStations(bool locked) override { add("lockStations " + std::to_string(locked)); }
    void requestSpawn(int32_t creatorId, int32_t creatorState, int32_t objectIndex, int32_t timeout) override
    {
        add("requestSpawn " + std::to_string(creatorId) + " " + std::to_string(creatorState) + " " +
            std::to_string(objectIndex) + " " + std::to_string(timeout));
    }
    void cancelSpawnRequest() override { add("cancelSpawnRequest"); }
    // Only logged: trackRecording stays as the test set it, so a test that needs isTrackRecording
    // to follow must change the field itself.
    void setTrackRecording(bool on) override { add("setTrackRecording " + std::to_string(on)); }
    void armTrackRecording(bool on) override { add("armTrackRecording " + std::to_string(on)); }
    bool requestTrackPlayback(const std::string& file, int32_t kind) override
    {
        add("requestTrackPlayback " + file + " " + std::to_string(kind));
        return playbackResult;
    }
    bool playbackResult = true;
    // Does not move trackPosition; getTrackPosition answers the field alone.
    void setTrackPosition(float fraction) override { add("setTrackPosition " + number(fraction)); }
    float getTrackPosition() const override { return trackPosition; }
    float trackPosition = 0.0f;

    // Missions: the trees the test installs, the start's answer, the
    // generator's answers, the current mission and track, the map.
    CContentTree* trees[4] = {};
    bool loadResult = true;
    bool generateResult = true;
    std::string queryAnswer;
    std::string missionName;
    int32_t missionMode = 0;
    int32_t trackKind = 0;
    std::string trackFile;
    SUVarValuesTable mapList;
    bool mapLoaded = false;
    double mapWidth = 0.0;
    double mapHeight = 0.0;
    // Kinds 0 to 3 pick an entry of trees and other values give null, as does an entry the test
    // has not filled. The pointers are not owned, so the test must keep its trees alive while the
    // host may ask for them.
    CContentTree* getContentTree(int32_t kind) override { return kind >= 0 && kind < 4 ? trees[kind] : nullptr; }
    bool loadMission(const std::string& name, int32_t mode) override
    {
        // The mission name and mode go into the line only; getMissionName and getMissionMode still
        // answer from their own fields.
        add("loadMission " + name + " " + std::to_string(mode));
        return loadResult;
    }
    std::string resolveMissionPath(const std::string& name) const override { return name + ".mission"; }
    bool generateMission(int32_t generator, const std::string& record, const std::string& outputPath) override
    {
        // The record ends the line, after the output path, which is the reverse of the parameter
        // order. Generator 1 with record "a=1" and path "x.mission" gives "generateMission 1
        // x.mission a=1".
        add("generateMission " + std::to_string(generator) + " " + outputPath + " " + record);
        return generateResult;
    }
    std::string queryGenerator(int32_t query, const std::string& record) override
    {
        add("queryGenerator " + std::to_string(query) + " " + record);
        return queryAnswer;
    }
    void prepareFlight() override { add("prepareFlight"); }
    std::string getMissionName() const override { return missionName; }
    int32_t getMissionMode() const override { return missionMode; }
    int32_t getTrackKind() const override { return trackKind; }
    std::string getTrackFile() const override { return trackFile; }
    void setTrackFile(const std::string& name) override
    {
        // Kept as well as logged, so getTrackFile answers the new name from here on.
        trackFile = name;
        add("setTrackFile " + name);
    }
    const SUVarValuesTable& getMapList() const override { return mapList; }
    bool getMapMetricSize(double& width, double& height) const override
    {
        // Both sizes are written even when mapLoaded is false, so the result alone tells whether a
        // map is there.
        width = mapWidth;
        height = mapHeight;
        return mapLoaded;
    }

    // The hangar: the record the calls change, whether the scene exists,
    // the paint scheme rule's answer.
    SUserObjectSettings userObject;
    bool hasUserObject = true;
    bool hangarScene = true;
    bool acceptScheme = true;
    // Hands out the address of the member itself, so the host's changes show at once in userObject
    // without a line in calls. The pointer is good only while the double lives.
    SUserObjectSettings* getUserObjectSettings() override { return hasUserObject ? &userObject : nullptr; }
    bool hasHangarScene() const override { return hangarScene; }
    bool acceptPaintScheme(const std::string& config, const std::string& scheme) override
    {
        add("acceptPaintScheme " + config + " " + scheme);
        return acceptScheme;
    }
    void setHangarSkin(const std::string& scheme) override { add("setHangarSkin " + scheme); }
    void setHangarAmmunition(int32_t scheme) override { add("setHangarAmmunition " + std::to_string(scheme)); }
    void setHangarWeaponMods(const std::string& config, uint32_t mask) override
    {
        add("setHangarWeaponMods " + config + " " + std::to_string(mask));
    }
    void setHangarMarkings(const std::string& code, const std::string& colours) override
    {
        add("setHangarMarkings " + code + " " + colours);
    }
    void setHangarCountry(int32_t country) override { add("setHangarCountry " + std::to_string(country)); }
    void applyUserObjectSettings() override { add("applyUserObjectSettings"); }
    void setHangarSceneShown(bool shown) override { add("setHangarSceneShown " + std::to_string(shown)); }
    void setupHangarObject(int32_t spawnType, const std::string& objectText) override
    {
        add("setupHangarObject " + std::to_string(spawnType) + " " + objectText);
    }
    std::string getDefaultAircraft() const override { return "LuaScripts\\WorldObjects\\Planes\\pipit.txt"; }
    void showCurrentVehicle() override { add("showCurrentVehicle"); }

    // Hosting, joining and the lobby: the game's server record, the start's
    // answer, the lobby's values.
    SServerSettings serverSettings;
    bool hostResult = true;
    int32_t playerSite = 0;
    std::string lobbyList;
    float lobbyCountdown = 0.0f;
    std::string userId;
    void setServerSettings(const SServerSettings& settings) override
    {
        // The whole record is kept, while the line carries just the server name.
        serverSettings = settings;
        add("setServerSettings " + settings.serverName);
    }
    // A reference to the stored record: edits made through it change serverSettings directly and
    // are not logged.
    SServerSettings& getServerSettings() override { return serverSettings; }
    bool startServerMission(const std::string& name, bool dogfight) override
    {
        add("startServerMission " + name + " " + std::to_string(dogfight));
        return hostResult;
    }
    void stopHostedGame() override { add("stopHostedGame"); }
    void setMissionMode(int32_t mode) override
    {
        // Updates the field that getMissionMode reads, unlike loadMission, which leaves it alone.
        missionMode = mode;
        add("setMissionMode " + std::to_string(mode));
    }
    bool connectToServer() override
    {
        add("connectToServer");
        // No field changes this answer; of the two, only startServerMission can be made to fail,
        // through hostResult.
        return true;
    }
    void requestServerList(const std::string& text) override { add("requestServerList " + text); }
    std::string getLobbyList() override { return lobbyList; }
    float getLobbyCountdown() const override { return lobbyCountdown; }
    std::string getUserId() const override { return userId; }

    // The lines written since the last take.
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        // The swap moves the lines out and leaves calls empty, so a second take() straight after
        // gives an empty vector.
        out.swap(calls);
        return out;
    }

private:
    // Changes calls, so it cannot be const, and the const queries above therefore cannot write a
    // line.
    void add(const std::string& line) { calls.push_back(line); }
    static std::string number(float value)
    {
        char text[32];
        // %g keeps up to six significant digits and drops trailing zeros: 1.0f becomes "1" and
        // 0.5f "0.5", where std::to_string would give "0.500000". Expected lines in tests must use
        // this form. The longest float text is far shorter than the 32 bytes.
        std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
        return text;
    }
};
} // namespace uitest
