#pragma once
// CGameThread: the root object of the game. One exists, on the main thread
// (it is not a thread of its own), from the first timer tick of the window
// until the message loop ends. It owns the long-lived services (simulation
// thread, UI hosts, online-service thread, scenes, landscape, render
// resources), paces the frames, runs the game state machine and talks to the
// service threads through their message buffers and request words.
//
// Files of the class: GameThread.cpp (members, lifetime, frame step and
// pacing), GameStates.cpp (state machine), GameWindowMode.cpp (window mode,
// screenshots, restart, UI input lists, configuration preload),
// GameThreadStartup.cpp (init), GameThreadShutdown.cpp (shutdown and the
// end of a mission), GameFrame.cpp and GameFrameFeeds.cpp (the frame's
// rendering and its UI feeds); see the folder's README for the rest.
//
// Services of the outside libraries are held by pointer and forward declared
// here; a null pointer means the service is absent, and every use tests it.
#include "app/CommandLineRoad.h"
#include "app/GameMedia.h"
#include "app/GameRoot.h"
#include "app/GameUILink.h"
#include "app/HostedServer.h"
#include "app/MissionFeeds.h"
#include "app/RenderCopies.h"
#include "app/ServiceReplyReaders.h"
#include "app/StartupSettings.h"

#include "base/GameThreadState.h"
#include "platform/common/AsyncMessageQueue.h"
#include "platform/common/VarValues.h"
#include "platform/input/Input.h"
#include "platform/render/RenderApi.h"
#include "platform/renderers/RenderClients.h"
#include "platform/scene/SceneManager.h"
#include "platform/win/Window.h"
#include "simulation/GameMessages.h"
#include "ui/PackResources.h"
#include "ui/ServerSettings.h"
#include "ui/UserObjectSettings.h"

#include <OpenThreads/Mutex>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CFGREADER;
class CFlashProcess;
class CGameInterface;
class CSRSProcess;
class CServerKeepAlive;
class CMenuScene;
class CIconOverlay;
class CWPlayer;
class CTexCache;
class ChunkSystem;
class CConsoleCommandCore;
class CConsoleInputReader;
class CConsoleThreadBuffer;
class CDirectConsole;
class CPackageManager;
class CContentTree;
class IMissionGenerator;
namespace MissionManagerSpace
{
class MissionManager;
} // namespace MissionManagerSpace
namespace SimulationSystem
{
struct SMissionStartRecord;
struct SServerStartRecord;
struct SConnectRecord;
class CSimulationThread;
class CGameObjectFactory;
} // namespace SimulationSystem
namespace InetService
{
class CInetServiceThread;
} // namespace InetService
namespace SoundEngine
{
class ISoundManager;
} // namespace SoundEngine
namespace input
{
class IInputInterface;
} // namespace input
namespace inputinterface
{
class InputBuffer;
} // namespace inputinterface
namespace effect
{
class EPlayerMan;
class IWindHandler;
} // namespace effect
class CFileResourceManager;

// A mission is flown, waited for in a lobby or played back: states 5 to 9 and 13.
inline bool isMissionState(int32_t state)
{
    return (state >= GTS_SINGLE_GAME && state <= GTS_JOINED_LOBBY) || state == GTS_TRACK_PLAYBACK;
}

// This machine hosts the game, in its lobby or in flight.
inline bool isHostingState(int32_t state)
{
    return state == GTS_HOSTED_GAME || state == GTS_HOSTED_LOBBY;
}

// How a mission is started.
enum EMissionMode : int32_t
{
    MM_NONE = 0,
    MM_SINGLE = 1,
    MM_JOIN = 2,
    MM_HOST = 3,
    MM_CAMPAIGN = 4,
    MM_GENERATED = 5,
    MM_QUICK_GENERATED = 6,
    MM_TRACK = 7,
};

// The root object's name of the inbox id of the mission mode it posts.
constexpr uint32_t SIM_MSG_MISSION_MODE = SimulationSystem::IN_MSG_MISSION_MODE;

// UI message codes the root object shows through the main UI host.
enum EUIMessageCode : int32_t
{
    UIMSG_NO_SIMULATION = 0,
    UIMSG_SERVER_ENDED = 10009,
    UIMSG_NO_PROFILE = 10014,
    UIMSG_LOGIN_EXPIRED = 10015,
    UIMSG_DOWNLOAD_REFUSED = 10016,
    UIMSG_DOWNLOAD_REFUSED_OTHER = 10017,
    UIMSG_DOWNLOAD_NO_ANSWER = 10019,
    UIMSG_CRC_REFUSED = 10020,
    UIMSG_INJECTORS_LOCKED = 10040,
};

// The hosted or joined server's settings, as far as the shell reads them.
// Copy-assignable field by field.
struct SShellServerSettings
{
    std::string sName = "Game Server";
    std::string sPassword;
    bool bRanked = false;
    // The hosted server was reported to the online service.
    bool bRegistered = false;
    int32_t iDownloaderPort = 28100;
    uint32_t uMissionCrc = 0;
    // The whole record of the UI or of a server query, with the rotation
    // state of a hosted server (its continue flag among it).
    SServerSettings rules;
    // The identity of the joined server.
    std::string sServerId;
    std::string sAddress;
    int32_t iPort = 0;
    std::string sMissionFile; // path normal form
    bool bDogfight = false;
};

// Receives the names of the controls the input library's key scanner
// reports and keeps them, each with its terminating zero, as records of its
// own queue; the input library calls it from its own thread.
class CInputListener : public input::IKeyScanerEvents, public CAsyncMessageQueue
{
public:
    void onScanText(const char* text) override;
    void onScanIdle() override;
    // A scanned control's name; null or empty names are not queued.
    void onScanControl(const char* name) override;
};

// Bases: the renderer reports device loss and restoration, asks which stars
// the clouds hide, and the scene manager takes the performance meter and the
// projection offset.
class CGameThread : public IGameRoot,
                    public RendAPI::OnLostCallback,
                    public renderBase::StarsRenderer::CStarsOcclusion,
                    public sm::CPerfomenceMeter,
                    public sm::CProjOffsetEquation
{
public:
    // Longest control name the key-scan delivery passes on.
    static constexpr size_t KEY_SCAN_NAME_MAX = 55;
    static constexpr size_t TYPED_CHARACTERS_MAX = 31;
    static constexpr size_t PATH_BUFFER = 256;
    static constexpr size_t ADDRESS_BUFFER = 128;
    static constexpr size_t FOLDER_BUFFER = 1024;
    // Inactive window outside the login state: frames per second.
    static constexpr float INACTIVE_RATE = 10.0f;
    static constexpr uint32_t REACQUIRE_DELAY_MS = 1000;
    static constexpr uint32_t NO_TIME = 0xFFFFFFFFu;
    // Longest text of one server-list post.
    static constexpr size_t SERVER_LIST_POST = 0xFFFE;
    static constexpr size_t NORMAL_PATH_MAX = 2047;

    // first, second: stored, read by nothing; graphicsLibrary: a Direct3D
    // wrapper library lies in the start directory.
    CGameThread(uint64_t first, uint64_t second, bool graphicsLibrary);
    CGameThread(const CGameThread&) = delete;
    CGameThread& operator=(const CGameThread&) = delete;
    // The services of init must be gone already (shutdown).
    ~CGameThread() override;

    // IGameRoot.
    void setStartDirectory(const char* path) override;
    bool init(HWND window, HINSTANCE instance, CFGREADER* commandLine) override; // GameThreadStartup.cpp
    bool frame() override;
    void shutdown() override; // GameThreadShutdown.cpp
    int exitStatus() const override { return m_iExitStatus; }
    void setActive(bool active) override;
    void onCharacter(uint32_t character) override;
    void setUiMousePosition(float x, float y, float wheel) override; // GameThreadStartup.cpp
    void onClipboardText(const char* text) override;
    bool isNetworkGame() const override;

    // Frame step (GameThread.cpp).
    // The work of one frame; screenshot is passed on to rendering.
    bool update(bool screenshot);
    void readInput();
    void deliverKeyScan();
    // The UI's "onGetInputCommand": the action mapper reports the next
    // control the player operates to the key-scan listener.
    void startKeyScan();
    void setWindowSize(int width, int height);
    void setMissionMode(int32_t mode);
    // In a played mission the in-mission frame limit applies.
    bool isMissionFrameMode() const;
    // The target rate of this frame (0: unlimited); may re-evaluate the
    // adaptive divisor when a frame is due.
    float computeTargetRate();
    // The render-scale feedback of the frame step.
    void updateRenderScale();
    void applyPendingPreset();
    // The main UI's size (the HUD surface's with the 3D HUD, else the
    // renderer's output), stored with the origin (0, 0) and given to the main
    // movie as its viewport.
    void sizeUiViewport(); // GameThreadStartup.cpp
    // Bounded stores of the resolved mission and track paths: a path that
    // does not fit its buffer is refused with the not-found trace.
    bool storeMissionPath(const char* path);
    bool storeTrackPath(const char* path);

    // State machine (GameStates.cpp).
    void SetThreadState(int32_t state);
    void stepState();
    void stepMissionDownload();
    void stepMissionLoad();

    // Window mode, screenshots, restart, UI input lists, configuration
    // preload (GameWindowMode.cpp).
    void applyWindowMode();
    bool takeScreenshot();
    void restartGame();
    void setInterfaceEvents(const std::vector<std::string>& names);
    void unregisterInterfaceEvents();
    void preloadConfigurations();
    // The "exit" console command and the UI's "onQuitGame".
    bool quitGame();

    // Start-up (GameThreadStartup.cpp).
    bool initHeadset();
    void onDeviceLost() override;
    void onDeviceRestored() override;
    bool isStarVisible(const double from[3], const double to[3]) override;

    // sm::CPerfomenceMeter: nothing to measure.
    void onFrameBegin() override {}
    void onFrameEnd() override {}
    // sm::CProjOffsetEquation (the frame rendering).
    float getOffsetX(float depth) override;
    float getOffsetY(float depth) override;

    // Shutdown and the end of a mission (GameThreadShutdown.cpp).
    void endMission();
    void stopSimulationMission();
    void unregisterHostedServer();
    void cancelMissionDownload();
    void deleteHangarScene();
    void deleteMainScene();

    // Login, mission check and server report (GameLogin.cpp).
    // The UI's login text, completed and posted as message 0.
    void loginUser(const std::string& text);
    // The password as the login sends it: empty stays empty, ":" and 32
    // characters are sent as those 32, anything else as its MD5 hex digest.
    static std::string passwordForm(const std::string& password);
    void missionCRCRequest(const std::string& text);
    // Non-zero withoutMissionName sends an empty "missionName".
    void reportServerState(int32_t withoutMissionName);
    SUVarValues buildServerReport(bool withoutMissionName, const SHostedServerDescription& description) const;
    // The online service runs its offline proxy.
    bool getServiceState() const;
    // The host path's registration: message 44 with the description text;
    // the keep-alive thread starts with the first registration.
    void registerHostedServer(const std::string& description);
    void stopKeepAlive();

    // The online-service reply pass (GameServiceReplies.cpp).
    void processServiceReplies();
    void applyProfilePlaneData(const SProfilePlane& plane);

    // Requests to the online service (GameServiceRequests.cpp). Each does
    // nothing without the online-service thread.
    // Posts text (without its zero) as message id; a refused write is
    // reported under reporter when one is given, else dropped.
    bool postToService(uint32_t id, const std::string& text, const char* reporter = nullptr);
    void deleteCareerRequest(const std::string& text);
    void sendMSRequest(const std::string& text);
    void getAwardsRequest(const std::string& text);
    void getCampaignSettingsRequest(const std::string& text);
    void getProfessionsRequest(const std::string& text);
    void getSingleMissionSettingsRequest();
    void getTrackSettingsRequest();
    void getProfileGuiDataRequest();
    void getServerListRequest(const std::string& text);
    void setCampaignSettingsRequest(const std::string& text);
    void setProfileGuiDataRequest(const std::string& text);
    void setSingleMissionSettingsRequest(const std::string& text);
    void setTrackSettingsRequest(const std::string& text);
    void newCareerRequest(const std::string& text);
    void getPlanesDataRequest();
    void setActivePersonage(const std::string& text);
    void setCareerSettingsRequest(const std::string& text, const std::string& careerId);
    void setProfilePlaneDataRequest(const std::string& text);
    // From the simulation message: text = file name, value = part number,
    // the sub-kind's top byte = final part.
    void sendFlightLogPart(const SStructMessage& message);
    void sendPersonageBan(const std::string& personageId);
    void sendUserBan(const std::string& userId);
    // Message 50 with the rows' "serverId", "ip" and "port", in posts of at
    // most SERVER_LIST_POST bytes (and no more than the buffer holds).
    void requestServerList(const std::string& text);
    // The table texts of those posts, each at most limit bytes (a last one,
    // maybe empty, always).
    static std::vector<std::string> splitServerList(const std::string& text, size_t limit);
    // The blocking server query: 0 success, 2 no address or mission, 3 the
    // server locks the graphics wrappers the game started with, else the
    // service's status (14: loading; 31: no answer came).
    int32_t queryServer(const std::string& serverId, const std::string* password);
    void storeAwardsText(const SUVarValues& record);
    void storeProfessionsText(const SUVarValues& record);
    void setHostedServerSettings(const SServerSettings& settings);
    void getPersonagesRequest();
    void createPersonage(const std::string& text);
    void deletePersonage(const std::string& text);
    void getPersonageStatRequest(const std::string& text);
    void requestPersonageData();
    void getPlanesRequest(const std::string& text);
    void getSquadsRequest(const std::string& text);
    void getPlaneYearsRequest(const std::string& text);
    void getCareerSettingsRequest(const std::string& text);
    void getProfilePlaneDataRequest(const std::string& text);
    void postServiceText(const std::string& text);
    void getServerBanStateRequest(const std::string& text);
    // The main menu's upload of the pending awards, then professions text.
    void uploadServiceTexts();
    void goOnline();

    // State 11 and the start requests it makes (GameStatistics.cpp).
    void reconnectToServer();
    bool hostServerGame(const std::string& name);
    bool hostServerLobby(const std::string& name);
    bool joinServer();
    bool passPlayerToSimulation();
    // The simulation and server settings to the simulation thread.
    void handOverSettings();

    // The staged mission loads of state 4, one stage per call, and the
    // records they hand to the simulation thread (GameMissionLoad.cpp).
    void stepSingleLoad();
    void stepJoinLoad();
    void stepHostLoad();
    void stepTrackLoad();
    SimulationSystem::SMissionStartRecord buildMissionStartRecord() const;
    SimulationSystem::SServerStartRecord buildServerStartRecord() const;
    SimulationSystem::SConnectRecord buildJoinConnectRecord() const;
    SimulationSystem::SConnectRecord buildHostConnectRecord(const std::string& address, int32_t port) const;
    // The key/value description a hosted server is registered with.
    SUVarValues buildServerDescription() const;
    // The preloader shows the stage before its increment x 100 / stages.
    void setPreloadProgress(int32_t stages);
    void unloadPreloader();
    // Track naming (when asked) and the start request; false on failure
    // or without the simulation thread.
    bool startSimulationMission(bool nameTrack);
    // The start with track naming; a failure leaves for the main menu with
    // "Could not load mission <path>" and gives false.
    bool startMissionOrLeave();
    // The start of a played track; a failure shows the simulation's error
    // (+ 1000), leaves for the main menu with "Could not load" and gives false.
    bool startTrackOrLeave();
    // The single path (track false) and the track path.
    void stepStagedLoad(bool track);
    // The simulation thread's mission manager; null without one.
    MissionManagerSpace::MissionManager* simulationMissionManager() const;
    void loadMissionLandscape();
    void updateMissionStatics();
    void preloadMissionResources(int32_t kind);
    void preloadAllMissionResources();
    void stepCommonLoadStage();
    void resetNetworkDisplay();
    void failJoinLoad(const char* text);
    // format: printed with the mission path.
    void failHostLoad(const char* format);
    // The download server, the server, the client and its connection to
    // the own server; true when the connect succeeded.
    bool startHostedServer();
    void stopDownloadServer();
    void postTrafficLimits();

    // Resource preloading of the opened mission (GameMissionPreload.cpp).
    void preloadMissionObjects(MissionManagerSpace::MissionManager* missionManager, int32_t objectType);
    void preloadAnimationOperators(MissionManagerSpace::MissionManager* missionManager);
    // The configuration and its ".txt" twin into the configuration pool.
    void preloadConfigPair(const std::string& path);

    // Menu scenes and the player's object selection (GameMenuScenes.cpp).
    CMenuScene* createMainScene();
    CMenuScene* createHangarScene();
    void loadHangarModel(const char* config);
    void setHangarSkin(const char* skin);
    void setHangarMarkings(const char* code, const char* colours);
    void setHangarCountry(int32_t country);
    void setHangarAmmunition(int32_t payload);
    void applyHangarAnimations(const std::map<int32_t, float>& arguments);
    // Stores the angle wrapped into [0, 2 pi) radians; returns it in degrees
    // (0 without a hangar scene).
    float setHangarViewAngle(float degrees);
    void applyWeaponModMask(CMenuScene* scene, const char* config, uint32_t mask);
    void setHangarWeaponMods(const char* config, uint32_t mask);
    // Whether the skin file of the aircraft's skin folder may be flown with
    // that configuration: always without a skin or in mods mode; a skin the
    // skin table does not know only in single, campaign and generated
    // missions and on servers that are not ranked with a fixed preset; a
    // known one when the profile's skin mask unlocks it and its file is the
    // table's.
    bool acceptPaintScheme(const char* plane, const char* skin) const;
    void setRenderSeason(const std::string& season);
    void setHangarSceneShown(bool shown);
    void applyHangarSelection(int32_t kind, const std::string& values);
    void selectPlayerSlot(MissionManagerSpace::MissionManager* missionManager, int32_t index);
    void selectPlayerObjectFromMission(MissionManagerSpace::MissionManager* missionManager);
    void applyUserObjectToHangar();
    // The record to the simulation thread, with the hosted server's state
    // reported first (nothing without the simulation thread).
    void applyUserObjectSettings();
    // The craft of that mission id into the player's object settings;
    // false when it is no aircraft or vehicle.
    bool takeCraft(MissionManagerSpace::MissionManager& missionManager, int32_t objectId);
    void finishPlayerSelection(MissionManagerSpace::MissionManager* missionManager);
    SUserObjectSettings* getUserObjectSettings() { return &m_userObject; }
    // The built-in default aircraft configuration the hangar shows.
    static const char* getDefaultAircraft();

    // Generated missions and the generator's queries
    // (GameMissionGenerator.cpp); the generator runs on this thread.
    bool prepareGeneratedMission(const std::string& record, const std::string& outputPath);
    bool generateMission(const std::string& record, const std::string& outputPath);
    bool runMissionGenerator(const std::string& record, const std::string& outputPath);
    std::string queryRoutePoints(const std::string& record);
    std::string queryTargetPoint(const std::string& record);
    std::string queryAirfieldSquadrons(const std::string& record);
    std::string queryCareerAces(const std::string& record);
    std::string querySquadronPeriodsById(const std::string& record);
    std::string querySquadronPeriodsByPlaneType(const std::string& record);
    // name + ".msnbin", ".mission", ".cmpbin", the first that exists; then
    // the name itself when it exists or carries one of those extensions;
    // else name + ".msnbin".
    std::string resolveMissionPath(const std::string& name) const;
    // "scg\<theatre>\".
    static std::string theatreFolder(const std::string& theatre);
    // The lower-cased text after the last '.', at most 15 characters.
    static std::string missionExtension(const std::string& path);
    static std::string theatreFolder(int theatre);
    // "graphics\Planes\<base>\<base>.mgm" of an aircraft configuration.
    static std::string planeModelPath(const std::string& config);
    IMissionGenerator& missionGenerator() const;
    void setMissionGenerator(IMissionGenerator* generator) { m_pMissionGenerator = generator; }
    void takeGeneratedMissionId(SUVarValues& record);

    // The command-line mission run (GameCommandLineMission.cpp).
    void stepCommandLineMission();
    // Ends the run that cannot do what its command line asked: the line
    // ("Command line: " and the text) goes to the trace log, the frame step
    // then ends the program, which exits with EXIT_COMMAND_LINE_FAILED.
    void failCommandLine(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // The command-line road (GameCommandLineRoad.cpp): "host", "join" and
    // "play" through the menus' own calls, and the recording ("record") of
    // the command line's flight. Stepped before the UI is told the state.
    void stepCommandLineRoad();
    // The road cannot be done: it stops, and the run ends through
    // failCommandLine.
    void endRunWithError(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // A reply of the online service, after the UI host had it: what the
    // road waits for.
    void noteCommandLineReply(int32_t type, int32_t status, int32_t error, const std::string& text);
    // The player presses and releases a control, through the UI's game
    // event call (the simulation's controls take it at their next step).
    void pressPlayerControl(const char* name);
    // The road's record= : arms the track the menus' recording call names
    // (before the mission loads); false when none is asked for.
    bool armCommandLineTrack();
    // Once the command line's flight runs: the "Record" control, as the
    // player starts a recording, when a track is armed.
    void startCommandLineRecording();
    // The single player's simulation pauses itself at tick 125: the
    // command line resumes it once, as the player does with the pause
    // control. True while it waits for the resume to take.
    bool resumeCommandLinePause();

    // Frame rendering (GameFrame.cpp). renderFrame returns the renderer's
    // frame state; drawFrame one draw pass (eye mode 0 mono, 255 the left
    // eye or both, 1 the right eye) and the renderer's frame number.
    uint32_t renderFrame(bool screenshot);
    uint32_t drawFrame(int32_t eyeMode);
    void drawHudSurface();
    // The frame counter and the eye-distance text, then the console.
    void drawStatusText();
    // The UI layer of the frame: the video, the main UI movie, the status
    // text (into the HUD surface with the 3-D HUD).
    void drawUserInterface();
    // The render surface's size; 0 by 0 without a render API.
    void getRenderSize(int32_t& width, int32_t& height) const;

    // The UI feeds of a draw pass that starts a renderer frame, and the game
    // events of the subscribed controls (GameFrameFeeds.cpp).
    void feedFrameUI();
    void sendBombAim();
    void sendCameraState();
    void addSelectorMark();
    void forwardGameEvents();
    void passKeyEvents();

    // The icon overlay's passes over a played mission with the mission's
    // view (placeOverlayView: the simulation's view state), and the record
    // lists they draw, rebuilt from the screen icons, the targeting markers
    // and the selector mark (GameIconOverlay.cpp).
    void drawIconOverlay();
    void placeOverlayView();
    void buildIconRecords();

    // Screen icons and targeting (ScreenIconFeeds.cpp).
    void sendScreenMapIcons();
    void sendTargeting(bool show);
    // The text of "setTargeting" as sendTargeting builds it (the markers
    // are filled on the way).
    std::string buildTargetingText(bool show);

    // The players list (PlayersListFeed.cpp) and the lobby slot list
    // (LobbySlotList.cpp).
    void sendPlayersList();
    SUVarValuesTable buildPlayersList() const;
    std::string getGameLobbyText();
    // The local player's slot; a change runs the slot choice.
    int32_t queryPlayerSlot();

    // Operations the frame step calls whose full form is not built yet;
    // each does the least that keeps the game's flow (GameThreadPending.cpp).
    // A UI message by its code (the UI holds the texts).
    void showUIMessage(int32_t code);
    // The companion watcher saw a new start since the last question.
    bool companionStarted();

    // Calls into the outside libraries; each answers neutrally or does
    // nothing while its service is absent (GameThread.cpp).
    float displayRefreshRate() const;
    float lastFrameSeconds() const;
    float gpuFrameSeconds() const;
    void restoreDevice();
    void notifyRenderer();
    void resetTextureCache();
    void flushEffectResources();
    void setExclusiveInput(bool exclusive);
    void tellInputActive(bool active);
    bool headsetPresent() const;
    void resetHeadset();
    // A control of the input buffer: its value and its event byte of this
    // frame; 0 for a control that is not registered.
    float controlValue(const char* name) const;
    uint8_t controlEvents(const char* name) const;
    // A video plays faded in to 0.95 or more: it covers the screen, so the
    // mission's frame pacing and the menu scene give way to it.
    bool videoCoversScreen() const;
    // The video player's step of the frame, when there is one.
    void advanceVideo();
    double realTimeSeconds() const;
    // The splash or preloader movie shows: the UI thread runs or has a
    // movie of its own to load.
    bool uiThreadShowsMovie() const;
    // Posts into the simulation thread's buffer; a refused post is reported
    // through the global error object.
    bool postToSimulation(uint32_t id, const void* data, uint32_t size);

    // Console commands (GameConsoleCommands.cpp): the registry and the
    // bodies of the game's commands, and the headless console's lines.
    void createConsoleCommands();
    // The registry and the standard-input reader go (shutdown, destructor).
    void releaseConsoleCommands();
    // The end of a simulation mission: the groups bound to its objects go.
    void unregisterMissionCommands();
    // Each frame: the lines typed on standard input since the last frame,
    // run as console lines (a headless run with "console_stdin" set), and
    // the console's state told to the main UI host.
    void runConsoleInput();
    // The main UI host passes bound keys on to its movie only while the
    // console is absent or closed.
    bool isUiKeyInputAllowed() const;
    bool printGameHelp();
    bool toggleSoundLogging();
    bool startCommand();
    bool loadSingleCommand(const char* text);
    bool loadServerCoalCommand(const char* text, int coalition);
    bool loadServerCommand(const char* text);
    bool easyFlightCommand(const char* text);
    bool exitDebugCommand(int number);
    bool debugInfoCommand(int number);
    bool recordCommand(int number);
    bool loadRecordCommand(const char* path, int kind);
    bool showCollisionCommand(int number);
    bool sendConsoleMessage(int client, const char* text);
    bool endMissionCommand();
    bool updateMissionsCacheCommand();
    bool setDFCoalitionCommand(int coalition);

    // Mission and track start requests (GameMissionRequests.cpp).
    bool loadMission(const std::string& name, int32_t mode);
    // A start without a chosen pilot profile flies as the logged-in user
    // (the offline service has no profiles); caller names who starts.
    void flyAsLoginUserWithoutProfile(const char* caller);
    bool requestTrackPlayback(const char* path, int32_t kind);
    // The track file name cut at its first '.', with the local date and
    // time and "_.trk" appended.
    void makeTrackFileName();
    // Deletes the mission, track and campaign trees; with build, makes them
    // again for the interface language with their root folders.
    void buildContentTrees(bool build);

    // Requests and queries of the simulation thread (GameSimulationRequests.cpp).
    // Each post does nothing without the simulation thread.
    void postSimulationPair(int32_t id, float value);
    void postPlayerIdText(char* text);
    bool postStationOccupation(int32_t stationId);
    bool postStationKick(int32_t flag);
    void requestPlaneStations(int32_t objectId);
    bool setStationOccupation(int32_t objectId, int32_t stationId);
    // The crew site the player holds: the one last asked for once the
    // simulation says he took it; 0 until then and after a mission.
    int32_t getPlayerSite() const { return m_iPlayerSite; }
    bool selectSlot(int32_t index);
    void sendBanVote(const std::string& text);
    void requestSpawnStatus();
    bool requestAirfields();
    bool requestSpawners();
    bool postSimulationInteger(int32_t value);
    bool requestInfluenceAreas();
    bool requestFlags();
    bool setDogfightCoalition(int32_t coalition);
    bool postSimulationQuad(int32_t a, int32_t b, int32_t c, int32_t d);
    bool cancelSpawnRequest();
    // fraction: of the played track; the tick posted is the largest whole
    // tick not above the track's length times it (0 without a played track).
    void setTrackPosition(double fraction);
    // The played fraction of the track being played (0 without one).
    float getTrackPosition() const;
    void setTrackRecording(bool on);
    void setTrackRecordingEnabled(bool on);
    void pollLobby(int32_t gameState);
    void beginMissionRun();
    bool is3DHud() const { return m_bHud3D; }
    bool isSimulationPaused() const;
    bool isTrackRecording() const;
    int32_t getMediaQueueLength() const;
    uint8_t getSceneCameraType() const;
    uint8_t getSceneCameraParam() const;
    int32_t getSceneCameraTargetId() const;
    int32_t getNetworkMode() const;
    std::string getSimulationPlayerName() const;
    uint64_t getSteamUserId() const { return m_uSteamId; }
    float getLobbyCountdown() const { return m_fLobbyCountdown; }

    // Read access for the UI hosts and tests.
    int32_t getThreadState() const { return m_iGameState; }
    int32_t getMissionMode() const { return m_iMissionMode; }
    // The running mission's date and time, as the simulation last posted it.
    const SimulationSystem::SMissionDateMessage& getMissionDate() const { return m_MissionDate; }
    const char* getMissionPath() const { return m_szMissionPath; }
    const char* getTrackFile() const { return m_szTrackFile; }
    SimulationSystem::CSimulationThread* getSimulationThread() const { return m_pSimulationThread; }
    CGameInterface* getMainUI() const { return m_pMainUI; }
    CInputListener& getKeyScanListener() { return m_keyScanListener; }

    // ---- Members, in declaration order -------------------------------------

    uint64_t m_uFirst;
    uint64_t m_uSecond;

    // Pacing.
    uint32_t m_uInputReacquireTime = NO_TIME; // tick count; exclusive input taken again then
    int32_t m_iFrameDivisor = 1;              // adaptive frame-rate divisor, 1 to 3
    float m_fSlowFrameScore = 0.0f;
    float m_fFastFrameScore = 0.0f;
    // The typed settings records of the start-up, the graphics presets
    // ("LuaScripts\gpresets.cfg" with the chosen "preset" block) and the
    // preset-pending flag among them.
    CStartupSettings m_settings;
    CSRSProcess* m_pCompanionWatcher = nullptr;
    uint32_t m_uFrameTime = 0; // multimedia timer at the start of the frame step
    float m_fAppliedTargetRate = 0.0f;
    float m_fTargetRate = 0.0f; // 0: unlimited
    uint8_t m_bExitRequest = 0;
    int m_iExitStatus = 0; // the process's, once the run ends (CommandLine.h)
    uint8_t m_bHangarShown = 0;
    CInputListener m_keyScanListener;
    // State 3.
    CAsyncMessageQueue* m_pDownloadClient = nullptr;
    int32_t m_iLoadStage = 0;
    uint32_t m_uIpdTextUntil = 0; // tick count
    CWPlayer* m_pVideoPlayer = nullptr;
    uint8_t m_bVideoPlaying = 0; // a start-up or menu video plays; state 0 waits for it
    SShellServerSettings m_serverSettings;
    int64_t m_iDownloadPhase = 0;
    int64_t m_iDownloadFiles = 0;
    std::string m_sDownloadFile;
    int32_t m_iDownloadFileValue = 0;
    uint8_t m_bVRActive = 0;
    CCommonRecord<int> m_fullWidth{"graphics\\full_width", 1280};
    CCommonRecord<int> m_fullHeight{"graphics\\full_height", 768};
    CCommonRecord<int> m_winWidth{"graphics\\win_width", 640};
    CCommonRecord<int> m_winHeight{"graphics\\win_height", 480};
    float m_fMouseGain = 1.0f; // system mouse speed x 0.1
    float m_fMouseExponent = 1.0625f;
    // State 11: seconds left, last connection attempt, state start, failures.
    float m_fStatisticsCountdown = 0.0f;
    float m_fLastConnectAttempt = 0.0f;
    float m_fStatisticsStart = 0.0f;
    int32_t m_iConnectFailures = 0;
    std::string m_sPendingMovie;
    CFlashProcess* m_pUIThread = nullptr; // splash and preloader movies
    uint8_t m_bCRCRequested = 0;
    uint8_t m_bCRCPassed = 0;
    int32_t m_iWidth = 0;
    int32_t m_iHeight = 0;
    char m_szMissionPath[PATH_BUFFER] = "My.Mission";
    char m_szTrackFile[PATH_BUFFER] = "track.trk";
    int32_t m_iTrackMode = 1; // 0 none, 1 record, 2 read, 3 read and write
    int32_t m_iNetworkRole = 0; // 1 hosted, 2 joined
    int32_t m_iDogfight = 0;
    int32_t m_iMissionSource = 0; // 0 single or track, 1 hosted, 2 joined
    int32_t m_iStartDirectly = 0;
    uint8_t m_bWindowActive = 1;
    inputinterface::InputBuffer* m_pInputBuffer = nullptr;
    // Frame input: pointer deltas, button event bytes.
    float m_afPointerDelta[3] = {0.0f, 0.0f, 0.0f};
    uint8_t m_auButtonEvents[2] = {0, 0};
    float m_fCursorX = 0.0f;
    float m_fCursorY = 0.0f;
    uint32_t m_auTypedCharacters[TYPED_CHARACTERS_MAX] = {};
    uint8_t m_uTypedCount = 0;
    SimulationSystem::CSimulationThread* m_pSimulationThread = nullptr;
    input::IInputInterface* m_pInputInterface = nullptr;
    uint32_t m_uPacingStart = 0;
    int32_t m_iLastFrameIndex = 0;
    uint8_t m_bDeviceLost = 0;
    uint8_t m_bServerRegistered = 0;
    CGameInterface* m_pMainUI = nullptr;
    int32_t m_iDateReports = 0; // mission date reports since the mission began
    int32_t m_iGameState = GTS_STARTUP;
    int32_t m_iMissionMode = MM_NONE;
    SimulationSystem::SMissionDateMessage m_MissionDate;
    sm::ISceneManager* m_pSceneManager = nullptr; // link
    bool m_bGraphicsLibrary;
    std::string m_sNextMission;
    CConsoleCommandCore* m_pConsoleCommands = nullptr;
    // Console lines from standard input (headless runs), the lobby poll.
    CConsoleInputReader* m_pConsoleInput = nullptr;
    uint32_t m_uLastLobbyPoll = 0; // tick count
    float m_fLobbyCountdown = 0.0f;
    OpenThreads::Mutex m_consoleOutputLock;
    CConsoleThreadBuffer* m_pConsoleOutput = nullptr;
    char m_szConnectAddress[ADDRESS_BUFFER] = "";

    // Members of the start-up and the shutdown.
    HWND m_hWnd = nullptr;
    HINSTANCE m_hInstance = nullptr;
    CFGREADER* m_pCommandLine = nullptr;
    char m_szFolder[FOLDER_BUFFER] = ""; // the start directory; working folder of started processes
    std::string m_sInputMap = "default.map";
    bool m_bInitialised = false;
    bool m_bVRRequested = false;
    bool m_bHud3D = false;
    RendAPI::IRenderApi* m_pRenderApi = nullptr;
    // The renderer's reader of resource files, registered at start-up.
    std::unique_ptr<CPackResources> m_pPackResources = std::make_unique<CPackResources>();
    renderBase::IRenderClientMan* m_pRenderClientMan = nullptr;
    renderBase::IRenderersFactory* m_pRenderersFactory = nullptr;
    RendAPI::SSurface* m_pHudSurface = nullptr; // "HUD_Surface"
    RendAPI::SSurface* m_pHudDepth = nullptr;   // "HUD Depth"
    RendAPI::SEffect* m_pBackgroundEffect = nullptr;
    CFileResourceManager* m_pEffectsResources = nullptr;
    effect::EPlayerMan* m_pEffectsPlayer = nullptr;
    CTexCache* m_pTexCache = nullptr;
    SoundEngine::ISoundManager* m_pSoundManager = nullptr;
    ChunkSystem* m_pLandscape = nullptr;
    SimulationSystem::CGameObjectFactory* m_pObjectFactory = nullptr;
    InetService::CInetServiceThread* m_pInetService = nullptr;
    CServerKeepAlive* m_pKeepAlive = nullptr;
    bool m_bKeepAliveRunning = false;
    CDirectConsole* m_pConsole = nullptr;
    bool m_bConsolePresent = false;
    CMenuScene* m_pMainScene = nullptr;
    CMenuScene* m_pHangarScene = nullptr;
    CIconOverlay* m_pIconOverlay = nullptr;
    effect::IWindHandler* m_pWindHandler = nullptr;
    void* m_pDownloadServer = nullptr; // mission-file download service of a hosted game
    int32_t m_iDownloadSlot = -1;
    CContentTree* m_pMissionTree = nullptr;
    CContentTree* m_pTrackTree = nullptr;
    CContentTree* m_pCampaignTree = nullptr;
    uint8_t* m_pInstruments = nullptr;   // 1080 bytes
    uint8_t* m_pCurrentTarget = nullptr; // 72 bytes
    uint8_t* m_pAimRecord = nullptr;     // 856 bytes
    SUserObjectSettings m_userObject;
    int16_t m_iPlayerCoalition = 0;
    IMissionGenerator* m_pMissionGenerator = nullptr; // a link; null: the absent generator
    SUVarValues m_currentMission;
    // The command-line mission: its name, how long it runs (ms) and where
    // the run is (0 waiting for the menu, 1 loading, 2 running, 3 done).
    std::string m_sCommandLineMission;
    uint32_t m_uCommandLineMissionMs = 0;
    uint32_t m_uCommandLineMissionStart = 0;
    int32_t m_iCommandLineMissionStep = 0;
    SCommandLineRoad m_road;
    bool m_bMissionViewRendered = false;
    bool m_bSteamInitialised = false;
    uint64_t m_uSteamId = 0;
    bool m_bGameLog = false;
    uint32_t m_uRealTimeStart = 0;
    uint32_t m_uFrameTotal = 0;
    float m_fUiLeft = 0.0f;
    float m_fUiTop = 0.0f;
    float m_fUiWidth = 0.0f;
    float m_fUiHeight = 0.0f;
    CPackageManager* m_pPackages = nullptr; // the process's package manager (a link)

    // Members of window mode and the UI input lists.
    uint8_t m_bWindowModeChange = 0;
    // A screenshot renders a whole frame, whose input may ask for another:
    // one at a time.
    bool m_bTakingScreenshot = false;
    RECT m_windowRect{0, 0, 0, 0};
    // The controls the main UI listens to ("onSetInterfaceEvents").
    std::vector<std::string> m_interfaceEvents;

    // The online service: the logged-in identity, the texts waiting for
    // their upload, the profile aircraft, the hosted server's last report,
    // the player list a report carries, the pre-connect wait.
    std::string m_sUserId;
    std::string m_sPersonageId;
    std::string m_sNickName;
    std::string m_sNickColour;
    std::string m_sAwardsText;
    std::string m_sProfessionsText;
    SProfilePlane m_profilePlane;
    SHostedServerDescription m_hostedDescription;
    std::vector<SReportedPlayer> m_reportPlayers;
    uint32_t m_uQueryTimeoutMs = 60000;

    // What the main UI host asks of the game (installed on the host).
    CGameUILink m_uiLink{*this};

    // ---- The simulation-message pass (SimulationMessagePass.cpp) -----------
    // Once per frame: takes every pending message of the simulation thread
    // and handles it by kind, first in every state, then the mission kinds
    // in states 5 to 10 and 13; every data block is freed.
    void processSimulationMessages();
    void handleCommonMessage(const SStructMessage& message);
    void handleMissionMessage(const SStructMessage& message);
    // The checks of a mission's map file and of the configuration files
    // against the lists of the last login.
    bool checkMapFile(const std::string& path) const;
    bool checkConfigList() const;
    // "showNavigationBar" when show and "interface\showcompas" is set, else
    // "hideNavigationBar" (GameFrameFeeds.cpp).
    void setNavigationBar(bool show);

    // In-game media (GameMedia.cpp).
    // show: the message's data is the show record; hide: the id alone.
    void showGuiMedia(const SStructMessage& message, bool show);
    void finishPicture(int32_t id);
    void finishPicture2(int32_t id);
    // A shown picture of that kind (of either layer) ends: the shell and the
    // mission are told, once.
    void finishPictureOf(EGameMediaKind kind, int32_t id);
    void clearGuiMedia();
    void stopAllMedia();
    void stepScreenFade();
    // The video part of the HUD layer: a video that ended by itself is told
    // to the mission once.
    void checkVideoEnd();
    // The finished medium's id to the running mission (nothing without one).
    void notifyMission(int32_t id);

    // Mission UI feeds (MissionFeeds.cpp).
    void sendObjectIcons(const SStructMessage& message);
    void sendAirfieldList(const SStructMessage& message);
    void sendSpawnerList(const SStructMessage& message);
    void sendSpawnerInfo(const SStructMessage& message);
    void sendInfluenceAreas(const SStructMessage& message);
    void sendFlags(const SStructMessage& message);
    void storePlayerNames(const void* data, size_t size);
    void sendTankCommands(const void* data, size_t size, int32_t entries);
    void sendWeaponStations(const SStructMessage& message);
    // Status bars (StatusBarFeeds.cpp): the 1080-byte instruments block and
    // the vehicle state record; a shorter block is not read.
    void sendNavigationBar(const void* state, size_t size, bool showSpeed);
    void sendTankNavigationBar(const void* state, size_t size);
    static void addVehicleStateKeys(const void* state, size_t size, SUVarValues& row);

    SGameMedia m_media;
    SMissionFeeds m_feeds;
    int32_t m_iPlayerObjectId = -1; // the player's current object
    int32_t m_iAskedSite = -1;      // the crew site of the last occupation request
    int32_t m_iPlayerSite = 0;      // the crew site the player holds
    double m_adTarget[6] = {};      // two vectors of the targeting block
    int32_t m_iTargetId = 0;
    uint32_t m_uTargetTime = 0; // tick count of the targeting data
    bool m_bNavigationBarShown = false;
    std::vector<uint8_t> m_players;       // SimulationSystem::SPlayerListEntry records
    std::vector<uint8_t> m_playerObjects; // SimulationSystem::SPlayerRecord records
    std::vector<uint8_t> m_slotSnapshot;  // the mission slot snapshot
    SUVarValuesTable m_banVotes;
    SUVarValuesTable m_kickVotes;

    // ---- The frame's draw pass (GameFrame*.cpp, ScreenIconFeeds.cpp) -------
    // The simulation side's render lists (a link; null: none published).
    const SRenderCopies* m_pRenderCopies = nullptr;
    // The screen icons, the targeting markers and the selector marks.
    std::vector<SScreenIcon> m_screenIcons;
    std::vector<SScreenIcon> m_targetMarks;
    std::vector<SScreenIcon> m_selectorMarks;
    // What the icon overlay draws: the object list and the marker list.
    std::vector<SIconRecord> m_iconRecords;
    std::vector<SIconRecord> m_markerRecords;
    int32_t m_iCurrentTargetId = -1;
    static constexpr uint32_t NO_FRAME = 0xFFFFFFFFu;
    uint32_t m_uLastDrawnFrame = NO_FRAME;
    float m_fRenderFrameTime = 0.0f; // the renderer's last frame time
    bool m_bInMissionPass = false;   // the played-mission test of this draw pass
    uint32_t m_uLastCoalitionList = 0; // multimedia timer
    bool m_bCoalitionListSent = false;
    float m_fUiFeedAverage = 0.0f; // seconds
    int32_t m_iPlayerSlot = -1;
    // The frame's headset eye record (given to the scene manager).
    const void* m_pEyeRecord = nullptr;
    std::string m_sMissionText;
    std::string m_sProfilePlane; // the profile aircraft text of kind 23
};

// The mission-file download client of a joining game (state 3), as the root
// object drives it: made with the server's address text, its download port,
// the mission path and the checksum the server gave; stepped once a frame;
// its results arrive as out-messages (kind, param1 = argument, the data =
// a text). Installed by whoever provides the client; without it state 3
// fails the download as a client that got no answer.
struct SMissionDownloadCalls
{
    CAsyncMessageQueue* (*create)(const char* address, int32_t port, const char* missionPath, uint32_t crc);
    void (*step)(CAsyncMessageQueue* client);
    void (*destroy)(CAsyncMessageQueue* client);
};
void setMissionDownloadCalls(const SMissionDownloadCalls* calls);
const SMissionDownloadCalls* getMissionDownloadCalls();
// Ends a download client: by the provider's release, or deleted when the
// provider gives none; the pointer is cleared.
void releaseDownloadClient(CAsyncMessageQueue*& client);

// Out-message kinds of the mission-file download client.
enum EMissionDownloadMessage : int32_t
{
    MDL_ALL_PRESENT = 0,
    MDL_FAILED = 1,
    MDL_PHASE = 2,
    MDL_PHASE_ONE = 3,
    MDL_FILE_RECEIVED = 4,
    MDL_REFUSED = 5,
    MDL_CURRENT_FILE = 6,
};

// The mission-file download server of a hosted game, as the host path
// drives it: started on the downloader port (null: not started), stopped
// when the hosted mission ends, the server is lost or the game shuts down.
// Installed by whoever provides it; without it the host path starts none.
struct SMissionDownloadServerCalls
{
    // Serves the files of that mission (its path as the host resolved it).
    void* (*start)(int32_t port, const char* missionPath);
    void (*stop)(void* server);
};
void setMissionDownloadServerCalls(const SMissionDownloadServerCalls* calls);
const SMissionDownloadServerCalls* getMissionDownloadServerCalls();
// A server traffic limit (kbit/s, 0 none) in bytes per second: 125 per
// kbit/s, at least 2000000; 0 stays 0.
int64_t trafficLimitBytes(int32_t limit);

// The root-object factory of the entry point.
std::unique_ptr<IGameRoot> createGameThread(uint64_t first, uint64_t second, bool graphicsLibrary);
