#pragma once
// The game thread's side of the main UI host's calls (IUIGameLink): settings
// with a live effect and the posts to the simulation thread they make, the
// game's current simulation settings, the UI flags, pause, the media lists
// and the menu-scene rotation. Owned by CGameThread and installed on its
// main UI host; it is also what the icon overlay and the menu scenes ask of
// the game thread (the game state, the force colours, the player's aircraft
// country, the scene events).
#include "ui/IconOverlay.h"
#include "ui/MenuScene.h"
#include "ui/UIGameLink.h"
#include "ui/UIServiceLink.h"

#include <cstdint>
#include <string>
#include <vector>

class CGameThread;

class CGameUILink : public IUIGameLink, public IUIServiceLink, public IIconOverlayOwner, public IMenuSceneOwner
{
public:
    // A traffic limit of 0 kbit/s means this byte rate; others are raised
    // to at least the floor.
    static constexpr uint32_t UNLIMITED_RATE = 12500000;
    static constexpr uint32_t MINIMUM_RATE = 2000000;

    explicit CGameUILink(CGameThread& game) : m_game(game) {}

    // The byte rate the server thread gets for a limit in kbit/s.
    static uint32_t trafficRate(int32_t kilobits);

    void setGuiFlags(bool aimingHelp, bool icons, bool noIngameData) override;
    void applySettings() override;
    void setMousePlaneControl(int32_t value) override;
    void setHeadSmoothing(float value) override;
    void setCameraShake(float value) override;
    void setServerDownloadLimit(int32_t kilobits) override;
    void setServerUploadLimit(int32_t kilobits) override;
    void buildContentTrees(bool build) override;
    void sendLanguage() override;
    void reloadCameraSnaps() override;
    void setSimulationSettings(const SSimulationSettings& settings) override;
    SSimulationSettings getSimulationSettings() const override { return m_simulationSettings; }
    void setBombAimSettings(const uint8_t (&values)[32]) override;
    float setCameraRotation(float degrees) override;

    void setUiPause(bool pause) override { m_bUiPause = pause; }
    void togglePause() override;
    bool isPaused() const override;
    float getTimeScale() const override;
    bool isTrackRecording() const override;
    uint8_t getCameraType() const override;
    uint8_t getCameraParam() const override;
    int32_t getCameraTargetId() const override;
    void sendDialogAction(int32_t action, int32_t mcuId) override;
    // The resources of a mission are not preloaded through a queue yet, so
    // there is none to drop.
    void stopPreloadResources() override {}
    void pictureFinished(int32_t id) override;
    void flashFinished(int32_t id) override;
    void postSimulationText(const std::string& text, bool remove) override;

    void mediaCommand(const SMediaCommand& command, bool show) override;
    void stopAllMedia() override;
    int32_t getMediaCount() const override;
    void postSimulationPair(int32_t id, float argument) override;
    bool getVideoInfo(SVideoState& info) const override;

    bool getMissionIcons(std::vector<SMissionIcon>& icons, std::vector<SMissionObjective>& objectives) override;
    void postSimulationMessage(uint32_t id, const void* data, uint32_t size) override;
    int32_t requestPreConnectData(const std::string& serverId, const std::string& password) override;
    bool hasInjectorLibrary() const override;
    void voteKick(const std::string& playerId) override;
    void voteBan(const std::string& playerId) override;
    void setDogfightCoalition(int32_t coalition) override;
    void requestLobbySlot(int32_t slot) override;
    void requestPlaneStations(int32_t objectId) override;
    void setStationOccupation(int32_t objectId, int32_t stationId) override;
    int32_t getPlayerSite() const override;
    void freeStation(int32_t stationId) override;
    void lockStations(bool locked) override;
    void requestSpawn(int32_t creatorId, int32_t creatorState, int32_t objectIndex, int32_t timeout) override;
    void cancelSpawnRequest() override;
    void setTrackRecording(bool on) override;
    void armTrackRecording(bool on) override;
    bool requestTrackPlayback(const std::string& file, int32_t kind) override;
    void setTrackPosition(float fraction) override;
    float getTrackPosition() const override;

    // Missions (GameUIMissionLink.cpp).
    CContentTree* getContentTree(int32_t kind) override;
    bool loadMission(const std::string& name, int32_t mode) override;
    std::string resolveMissionPath(const std::string& name) const override;
    bool generateMission(int32_t generator, const std::string& record, const std::string& outputPath) override;
    std::string queryGenerator(int32_t query, const std::string& record) override;
    void prepareFlight() override;
    std::string getMissionName() const override;
    int32_t getMissionMode() const override;
    int32_t getTrackKind() const override;
    std::string getTrackFile() const override;
    void setTrackFile(const std::string& name) override;
    bool getMapMetricSize(double& width, double& height) const override;

    // The hangar (GameUIHangarLink.cpp).
    SUserObjectSettings* getUserObjectSettings() override;
    bool hasHangarScene() const override;
    bool acceptPaintScheme(const std::string& config, const std::string& scheme) override;
    void setHangarSkin(const std::string& scheme) override;
    void setHangarAmmunition(int32_t scheme) override;
    void setHangarWeaponMods(const std::string& config, uint32_t mask) override;
    void setHangarMarkings(const std::string& code, const std::string& colours) override;
    void setHangarCountry(int32_t country) override;
    void applyUserObjectSettings() override;
    void setHangarSceneShown(bool shown) override;
    void setupHangarObject(int32_t spawnType, const std::string& objectText) override;
    std::string getDefaultAircraft() const override;
    // The player's craft as the simulation last confirmed it (message 20),
    // loaded into the hangar scene when it is another than the one shown.
    void showCurrentVehicle() override;

    // Hosting, joining and the lobby (GameUIServerLink.cpp).
    void setServerSettings(const SServerSettings& settings) override;
    SServerSettings& getServerSettings() override;
    bool startServerMission(const std::string& name, bool dogfight) override;
    void stopHostedGame() override;
    void setMissionMode(int32_t mode) override;
    bool connectToServer() override;
    void requestServerList(const std::string& text) override;
    std::string getLobbyList() override;
    float getLobbyCountdown() const override;
    std::string getUserId() const override;

    // The online side (GameUIServiceLink.cpp).
    bool postServiceMessage(uint32_t message, const std::string& text) override;
    void loginUser(const std::string& text) override;
    void goOffline() override;
    void goOnline() override;
    bool isOfflineMode() const override;
    int32_t getGameState() const override;
    void setGameState(int32_t state) override;
    uint64_t getPlatformUserId() const override;
    bool is3DHud() const override;
    std::string getNickNameColour() const override;
    std::string getPersonageId() const override;
    bool getPlayerPosition(SPlayerPosition& position) const override;
    void storeLoginLists(const SUVarValuesTable& planes, const SUVarValuesTable& configs, const SUVarValuesTable& maps,
                         const std::string& nickNameColour, const std::string& userId) override;
    void replacePlaneList(const SUVarValuesTable& planes) override { m_planeList = planes; }
    void requestPlanesUpdate() override;
    void requestCareerList() override;
    void setCareerSettings(const std::string& settings, const std::string& careerId) override;
    bool checkDataPackages(const SUVarValuesTable& packList) const override;
    void setCurrentPersonage(const std::string& id, const std::string& nickName) override;
    void setPendingAwards(const std::string& text) override;
    void setPendingProfessions(const std::string& text) override;
    void saveSettings() override;
    void applyTrackRecordSettings(const SUVarValues& settings) override;
    void sendChat(const std::string& text, int32_t room, int32_t target) override;
    std::string getPlayerName() const override;
    int32_t getPlayerSide() const override { return m_iPlayerSide; }
    void setInputContext(int32_t owner, const char* context) override;
    // The lists of the last successful login.
    const SUVarValuesTable& getPlaneList() const override { return m_planeList; }
    const SUVarValuesTable& getConfigList() const { return m_configList; }
    const SUVarValuesTable& getMapList() const override { return m_mapList; }

    // Read by the frame step.
    bool isUiPaused() const { return m_bUiPause; }
    bool isApplyPending() const { return m_bApplyPending; }
    void clearApplyPending() { m_bApplyPending = false; }
    bool getAimingHelp() const { return m_bAimingHelp; }
    bool getIcons() const { return m_bIcons; }
    bool getNoIngameData() const { return m_bNoIngameData; }
    // The shown ids of a media kind, in the order they were shown.
    const std::vector<int32_t>& getMediaList(int32_t kind) const;
    // The local player's coalition, as the simulation told it.
    void setPlayerSide(int32_t side) { m_iPlayerSide = side; }

    // The icon overlay's colour of an object's coalition (0 neutral, 1 red,
    // 2 blue) by the setting "interface\forces_color_mode".
    int32_t getForceColorIndex(int32_t objectCoalition, int32_t playerCoalition) const override;
    // The menu scenes' country: that of the player's aircraft settings (-1
    // when the service gave none).
    int32_t getMenuSceneCountry() const override;

private:
    CGameThread& m_game;
    SSimulationSettings m_simulationSettings{};
    bool m_bAimingHelp = false;
    bool m_bIcons = true; // the object icons are drawn until the UI says otherwise
    bool m_bNoIngameData = false;
    bool m_bUiPause = false;
    bool m_bApplyPending = false;
    // The configuration of the vehicle the hangar shows in a mission.
    std::string m_shownVehicle;
    SUVarValuesTable m_planeList;
    SUVarValuesTable m_configList;
    SUVarValuesTable m_mapList;
    int32_t m_iPlayerSide = 0;
};
