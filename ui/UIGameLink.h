#pragma once
// What the main UI host asks of the game thread. The UI bridge sits below
// the game shell and does not see its class, so the game thread installs an
// implementation of this interface on its host (CGameInterface::setGameLink);
// without one the calls that need the game answer as for a game that has no
// simulation, video or menu scene.
#include "platform/common/VarValues.h"
#include "ui/ServerSettings.h"
#include "ui/SimulationSettings.h"
#include "ui/UserObjectSettings.h"

#include <cstdint>
#include <string>
#include <vector>

// One media command of the UI or a mission, as the game's media handling
// takes it.
struct SMediaCommand
{
    enum EKind : int32_t
    {
        MEDIA_PICTURE = 0,
        MEDIA_VIDEO = 1,
        MEDIA_CLIP = 2,
        MEDIA_SCREEN_FADE = 3,
    };
    // Offsets of the show payload (little-endian).
    static constexpr size_t PAYLOAD_FADE_IN = 8;
    static constexpr size_t PAYLOAD_FADE_TIME = 12;
    static constexpr size_t PAYLOAD_OPACITY = 16;
    static constexpr size_t PAYLOAD_RED = 20;
    static constexpr size_t PAYLOAD_GREEN = 24;
    static constexpr size_t PAYLOAD_BLUE = 28;
    static constexpr size_t PAYLOAD_FILE = 32;

    // Empty for a stop; its size is the payload length.
    std::vector<uint8_t> payload;
    int32_t reserved = 0;
    int32_t id = 0;
    int32_t kind = MEDIA_PICTURE;
};

// The state of the game's video player.
struct SVideoState
{
    float duration = 0.0f; // s
    int32_t frameCount = 0;
    int32_t currentFrame = 0;
    int32_t state = 0; // 1: playing
};

// One enabled icon or task of the open mission, as the map shows it.
struct SMissionIcon
{
    int32_t id = 0;
    double position[3] = {0.0, 0.0, 0.0};
    std::vector<int32_t> coalitions;
    int32_t iconId = 0;
    std::string description; // UTF-8
    std::string name;
    struct SLink
    {
        int32_t to;
        int32_t thickness;
        uint32_t colour; // red x 65536 + green x 256 + blue
    };
    std::vector<SLink> links;
};

struct SMissionObjective
{
    int32_t id = 0;
    int32_t taskType = 0;
    int32_t iconType = 0;
    double position[3] = {0.0, 0.0, 0.0};
    int32_t coalition = 0;
    std::string description; // UTF-8
    std::string name;
};

class CContentTree;

class IUIGameLink
{
public:
    virtual ~IUIGameLink() = default;

    // Settings.
    virtual void setGuiFlags(bool aimingHelp, bool icons, bool noIngameData) = 0;
    virtual void applySettings() = 0;
    virtual void setMousePlaneControl(int32_t value) = 0;
    virtual void setHeadSmoothing(float value) = 0;
    virtual void setCameraShake(float value) = 0;
    virtual void setServerDownloadLimit(int32_t kilobits) = 0;
    virtual void setServerUploadLimit(int32_t kilobits) = 0;
    virtual void buildContentTrees(bool build) = 0;
    virtual void sendLanguage() = 0;
    virtual void reloadCameraSnaps() = 0;
    virtual void setSimulationSettings(const SSimulationSettings& settings) = 0;
    virtual SSimulationSettings getSimulationSettings() const = 0;
    // The eight 32-bit values of the bomb sight, in their order.
    virtual void setBombAimSettings(const uint8_t (&values)[32]) = 0;
    // Turns the menu scene; the wrapped angle in degrees, 0 without a scene.
    virtual float setCameraRotation(float degrees) = 0;

    // Pause, menus, dialogs, preloader.
    virtual void setUiPause(bool pause) = 0;
    virtual void togglePause() = 0;
    virtual bool isPaused() const = 0;
    virtual float getTimeScale() const = 0;
    virtual bool isTrackRecording() const = 0;
    virtual uint8_t getCameraType() const = 0;
    virtual uint8_t getCameraParam() const = 0;
    virtual int32_t getCameraTargetId() const = 0;
    virtual void sendDialogAction(int32_t action, int32_t mcuId) = 0;
    virtual void stopPreloadResources() = 0;
    virtual void pictureFinished(int32_t id) = 0;
    virtual void flashFinished(int32_t id) = 0;
    virtual void postSimulationText(const std::string& text, bool remove) = 0;

    // Media and sound.
    virtual void mediaCommand(const SMediaCommand& command, bool show) = 0;
    virtual void stopAllMedia() = 0;
    virtual int32_t getMediaCount() const = 0;
    virtual void postSimulationPair(int32_t id, float argument) = 0;
    // False without a video player.
    virtual bool getVideoInfo(SVideoState& info) const = 0;

    // Notifications.
    // False without an open mission.
    virtual bool getMissionIcons(std::vector<SMissionIcon>& icons, std::vector<SMissionObjective>& objectives) = 0;
    // Appends one message to the simulation thread's buffer; nothing without
    // a simulation thread.
    virtual void postSimulationMessage(uint32_t id, const void* data, uint32_t size) = 0;
    // The pre-connect request with the online service; 0 on success.
    virtual int32_t requestPreConnectData(const std::string& serverId, const std::string& password) = 0;
    // "d3d11.dll" or "dxgi.dll" lay in the start directory at start-up.
    virtual bool hasInjectorLibrary() const = 0;

    // The multiplayer and track requests of the running mission; each
    // posts its message to the simulation thread (nothing without one).
    virtual void voteKick(const std::string& playerId) = 0;
    virtual void voteBan(const std::string& playerId) = 0;
    // Coalition 0 means 1.
    virtual void setDogfightCoalition(int32_t coalition) = 0;
    virtual void requestLobbySlot(int32_t slot) = 0;
    virtual void requestPlaneStations(int32_t objectId) = 0;
    virtual void setStationOccupation(int32_t objectId, int32_t stationId) = 0;
    // The crew site the player holds in the running mission: the one he
    // last took, 0 (the craft's own seat) until then.
    virtual int32_t getPlayerSite() const = 0;
    virtual void freeStation(int32_t stationId) = 0;
    virtual void lockStations(bool locked) = 0;
    virtual void requestSpawn(int32_t creatorId, int32_t creatorState, int32_t objectIndex, int32_t timeout) = 0;
    virtual void cancelSpawnRequest() = 0;
    // Message 11 (on) or 12 (off): the running mission's recording switch.
    virtual void setTrackRecording(bool on) = 0;
    // On: the next mission started records its track (track kind 1); off:
    // track kind 0 and no track file.
    virtual void armTrackRecording(bool on) = 0;
    // Plays a track file (kind 2, or 3 for editing); false when the game
    // refused it (not in the main menu, another kind, a name too long).
    virtual bool requestTrackPlayback(const std::string& file, int32_t kind) = 0;
    // fraction: of the played track.
    virtual void setTrackPosition(float fraction) = 0;
    virtual float getTrackPosition() const = 0;

    // Missions: the browser trees, starting and leaving a mission, what the
    // briefing and map screens ask of the open mission.
    // The game's tree of a kind (CContentTree::ETreeKind); null without one.
    virtual CContentTree* getContentTree(int32_t kind) = 0;
    // The game's start of a mission file by the name the UI gave (resolved
    // by the game); false when the game refused it.
    virtual bool loadMission(const std::string& name, int32_t mode) = 0;
    // The file a mission name stands for.
    virtual std::string resolveMissionPath(const std::string& name) const = 0;
    enum EGenerator : int32_t
    {
        GENERATOR_MISSION = 0,    // a single or career mission
        GENERATOR_NEW_CAREER = 1, // the first mission of a new career
        GENERATOR_QUICK = 2,      // a quick mission
    };
    // Runs a generator on the argument text into the output file.
    virtual bool generateMission(int32_t generator, const std::string& record, const std::string& outputPath) = 0;
    enum EGeneratorQuery : int32_t
    {
        QUERY_ROUTE_POINTS = 0,
        QUERY_TARGET_POINT = 1,
        QUERY_AIRFIELD_SQUADRONS = 2,
        QUERY_CAREER_ACES = 3,
        QUERY_SQUADRON_PERIODS_BY_ID = 4,
        QUERY_SQUADRON_PERIODS_BY_PLANE_TYPE = 5,
    };
    virtual std::string queryGenerator(int32_t query, const std::string& record) = 0;
    // The per-flight reset before a mission's flight begins.
    virtual void prepareFlight() = 0;
    // The game's current mission file, its mission mode, the track kind (0
    // none, 1 record the next mission, 2 play, 3 edit) and the track file.
    virtual std::string getMissionName() const = 0;
    virtual int32_t getMissionMode() const = 0;
    virtual int32_t getTrackKind() const = 0;
    virtual std::string getTrackFile() const = 0;
    virtual void setTrackFile(const std::string& name) = 0;
    // The maps of the last login.
    virtual const SUVarValuesTable& getMapList() const = 0;
    // The open mission's map in metres; false while no map is loaded.
    virtual bool getMapMetricSize(double& width, double& height) const = 0;

    // The hangar: the player's object settings record the game keeps (null
    // without one), the game's paint scheme rule and what its hangar scene
    // shows. The scene operations do nothing without the hangar scene.
    virtual SUserObjectSettings* getUserObjectSettings() = 0;
    virtual bool hasHangarScene() const = 0;
    // Whether the paint scheme (a file of the aircraft's skin folder) may be
    // flown with that aircraft configuration; an empty scheme always may.
    virtual bool acceptPaintScheme(const std::string& config, const std::string& scheme) = 0;
    virtual void setHangarSkin(const std::string& scheme) = 0;
    virtual void setHangarAmmunition(int32_t scheme) = 0;
    // The weapon modifications of the configuration that the mask switches on.
    virtual void setHangarWeaponMods(const std::string& config, uint32_t mask) = 0;
    virtual void setHangarMarkings(const std::string& code, const std::string& colours) = 0;
    virtual void setHangarCountry(int32_t country) = 0;
    // Copies the record into the simulation thread (nothing without one).
    virtual void applyUserObjectSettings() = 0;
    virtual void setHangarSceneShown(bool shown) = 0;
    // Hosting: the hosted server's settings record (the game's own, which
    // the UI may change), hosting a mission (false when the game refused
    // it), stopping the hosted game (message 3) and the mission mode
    // (stored and posted as message 50).
    virtual void setServerSettings(const SServerSettings& settings) = 0;
    virtual SServerSettings& getServerSettings() = 0;
    virtual bool startServerMission(const std::string& name, bool dogfight) = 0;
    virtual void stopHostedGame() = 0;
    virtual void setMissionMode(int32_t mode) = 0;
    // Joining: the server the pre-connect answer named (false when the game
    // refused), and the servers to ping (rows "serverId", "ip", "port").
    virtual bool connectToServer() = 0;
    virtual void requestServerList(const std::string& text) = 0;
    // The lobby: its slot list (table text), countdown (s) and the user id.
    virtual std::string getLobbyList() = 0;
    virtual float getLobbyCountdown() const = 0;
    virtual std::string getUserId() const = 0;
    // The multiplayer hangar: an object of a spawner set up as the player's
    // aircraft (its key/value text: "cfg", "skin", "payloadId", "fuel",
    // "WMMask", "tcode", "tcodecolors") and shown; the built-in default
    // aircraft; the player's current vehicle shown.
    virtual void setupHangarObject(int32_t spawnType, const std::string& objectText) = 0;
    virtual std::string getDefaultAircraft() const = 0;
    virtual void showCurrentVehicle() = 0;
};
