#pragma once
// The main UI host: plays "swf\interface.gfx" (menus, hangar, in-game UI)
// on the window thread, registers the game's named UI calls, and gives the
// game thread and the handlers the operations through which the game talks
// to the UI: UI functions by name, tables sent column-wise through the
// movie's batch object and read back, the game state, key presses. It also
// keeps the records the handlers cache between calls.
#include "base/CommonRecord.h"
#include "platform/common/AsyncMessageQueue.h"
#include "ui/SkinTable.h"
#include "ui/UIGameLink.h"
#include "ui/UIServiceLink.h"
#include "ui/HostFileCalls.h"
#include "ui/InputCalls.h"
#include "ui/UserInterface.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CGameThread;
namespace MissionManagerSpace
{
struct MissionContent;
}

// The "countries" rows of a mission's description ("country", "coalition"),
// in the order of the country ids.
SUVarValuesTable missionCountryRows(const MissionManagerSpace::MissionContent& content);

// Every reply and push of the main thread is formatted here; only the main
// thread uses it.
extern char g_uiTextBuffer[UI_TEXT_BUFFER_SIZE];

class CGameInterface : public CUserInterface, public CHostFileCalls
{
public:
    // The movie object under which tables travel as arrays.
    inline static const char* const BATCH_PATH = "root.cppConnector.batch";
    inline static const char* const MOVIE_PATH = "swf\\interface.gfx";
    // Shared storage: blocks 0..15 of up to 1024 byte values each.
    static constexpr int SHARED_STORAGE_BANKS = 16;
    static constexpr int SHARED_STORAGE_SIZE = 1024;

    explicit CGameInterface(CGameThread* game);
    ~CGameInterface() override;

    IUIFlash* createMovie(const std::string& path) override;
    // The named UI calls, in their fixed order (UICallMap.cpp).
    void registerCalls() override;
    // The call table: its size and the name of a row (null outside).
    static size_t getRegisteredCallCount();
    static const char* getRegisteredCallName(size_t index);
    // Tells the movie the game exits ("setGameExit"), then unloads.
    bool unloadMovie() override;

    // Sends the state's text as "setState" once per change of state, after
    // resetting what the new state does not keep.
    virtual void setGameState(int32_t state);
    // Copies text into g_uiTextBuffer and invokes the UI function with it.
    virtual bool callText(const char* name, const char* text);
    // The table column-wise: name + "_metadata" = [rows, column names...],
    // name + "_" + column = the column's values in row order, then name is
    // invoked with an empty text. Nothing is sent for a null or empty name.
    virtual void sendTable(const char* name, const SUVarValuesTable& table);
    // Up to maxCount values of the array name + "_" + column of the batch
    // object; the number read, -1 when the movie or the batch object is
    // missing.
    virtual int readTableColumn(const std::string& name, const std::string& column, SUVarVal* values, int maxCount);
    virtual int getTableColumnSize(const std::string& name, const std::string& column);
    virtual void resetForState(int32_t state);
    // Zeroes the sixteen shared-storage blocks and empties "setWeapon".
    virtual void resetSharedStorage();
    virtual void clearProfileData();
    virtual void clearCareerData();
    virtual float refreshSceneRotation();
    virtual void clearMissionData();
    // "setKeyEvent" for every key; keys of the key table also reach the
    // movie's key input while the console is closed.
    virtual bool sendKeyEvent(uint32_t scanCode, bool down);

    // The console's state, told by the game thread.
    void setConsoleOpen(bool open) { m_bConsoleOpen = open; }
    bool isConsoleOpen() const { return m_bConsoleOpen; }
    // The global UI switch: while it is off the draw pass feeds the UI nothing.
    void setUiEnabled(bool enabled) { m_bUiEnabled = enabled; }
    bool isUiEnabled() const { return m_bUiEnabled; }
    // The in-game message of that id and value; a later one of the same
    // pair replaces its param.
    void addIngameMessage(int32_t id, float value, float param);
    // The missions table text of a campaign folder with each row's "state"
    // set from the campaign progress (0 open, 1 completed, 3 locked).
    std::string markCampaignMissionStates(const std::string& folder, const std::string& missionsText) const;
    // The state of mission number of a campaign folder by the campaign
    // progress: 0 open, 1 completed, 3 locked, or the reached one's state.
    int32_t campaignMissionState(const std::string& folder, int32_t number) const;
    // The mission tree text of a folder: entries "name[...]," for folders
    // and missions, with the states, titles and descriptions asked for.
    std::string buildMissionTreeText(const std::string& folder, int depth, bool titles, bool states,
                                     bool descriptions) const;
    int copyDirectoryTree(const std::string& source, const std::string& target);

    int32_t getUIState() const { return m_uiState; }
    CGameThread* getGame() const { return m_pGame; }
    // The UI key code of a scan code, -1 when the key is not passed.
    int32_t getKeyCode(uint32_t scanCode) const;

    // The game thread's quit: the game installs it (the UI bridge does not
    // see the game thread's class); "onQuitGame" runs it with the game.
    using QuitHandler = void (*)(CGameThread* game);
    static void setQuitHandler(QuitHandler handler);
    // The other calls the game thread answers itself, installed by the game
    // as the quit is: the restart, the UI's input controls and the key scan.
    struct SShellCalls
    {
        void (*restart)(CGameThread* game);
        void (*setInterfaceEvents)(CGameThread* game, const std::vector<std::string>& names);
        void (*getInputCommand)(CGameThread* game);
    };
    static void setShellCalls(const SShellCalls* calls);

    // The game thread's side of the calls; null: no game behind the host.
    void setGameLink(IUIGameLink* link) { m_pLink = link; }
    IUIGameLink* getGameLink() const { return m_pLink; }
    // The game thread's online side; null: no service behind the host.
    void setServiceLink(IUIServiceLink* link) { m_pService = link; }
    IUIServiceLink* getServiceLink() const { return m_pService; }
    // The skin table of the interface language; reloaded when the UI
    // changes the language.
    const CSkinTable& getSkinTable() const { return *m_pSkinTable; }
    void reloadSkinTable();

    // What the game tells the UI (Notifications.cpp).
    // "showError" with the code; the texts are the movie's.
    void showMessage(uint32_t code);
    void setLoginStatus(int32_t status);
    // The metric size (m) of the mission's map, in x and y, that the map
    // icons are placed on; values below 1 count as 1.
    void setMapSize(double x, double y);
    void sendMissionObjectIcons();
    void sendStatistics(const char* text);
    void setAirfieldList(const char* text);
    void setFlagList(const char* text);
    void setInfluenceAreaList(const char* text);
    void setSpawnerList(const char* text);
    void setSpawnerObjects(const char* text, int32_t spawnerId);
    void setSpawnRequestStatus(const char* text);
    void forwardSharedStorage(int32_t storageId, int32_t targetPeer);
    void notifySharedStorageReady();
    void completePreConnect();
    void storeMasterServiceReply(const char* text);
    // Every online-service reply of a frame, after the game's own handling:
    // kind = outcome, param1 = code, param2 = reply type; the bytes belong
    // to the caller.
    virtual void onServiceReply(const SStructMessage& reply);

    // The form in which a password is kept and stored: ":" and the 32
    // lower-case hex digits of its MD5 digest; a value already in that form
    // stays as it is, an empty one stays empty.
    static std::string hashedPasswordForm(const std::string& password);

    // Login, profiles and the online mode (LoginCalls.cpp).
    void onCallNewAccount(SUVarValues& arguments);
    void onOpenUrl(SUVarValues& arguments);
    void onGoOffline(SUVarValues& arguments);
    void onGoOnline(SUVarValues& arguments);
    void onCallLogin(SUVarValues& arguments);
    void onGetLoginData(SUVarValues& arguments);
    void onGetProfiles(SUVarValues& arguments);
    void onGetProfilesStat(SUVarValues& arguments);
    void onGetGameStatus(SUVarValues& arguments);
    void onGetProfileGuiData(SUVarValues& arguments);
    void onSetProfileGuiData(SUVarValues& arguments);
    void onProfileCreate(SUVarValues& arguments);
    void onProfileDelete(SUVarValues& arguments);
    void onSetActiveProfile(SUVarValues& arguments);
    void onLogout(SUVarValues& arguments);
    void onGetPlayerInfo(SUVarValues& arguments);
    void onGetMSRequest(SUVarValues& arguments);
    // The web browser's open operation, installed by the game (the UI
    // bridge has no process calls); the address is one single argument.
    using UrlOpener = void (*)(const std::string& url);
    static void setUrlOpener(UrlOpener opener);
    // The online service's configuration file, read for the new-account
    // address ("\\iservice\\register_url") when the host is built.
    static constexpr const char* SERVICE_CONFIG = "master.cfg";

    // The service caches of awards, professions, campaign, single-mission
    // and track-record settings and the server list (OnlineCaches.cpp).
    void onGetAwards(SUVarValues& arguments);
    void onGetProfessions(SUVarValues& arguments);
    void onGetCampaignSettings(SUVarValues& arguments);
    void onGetTrackRecordSettings(SUVarValues& arguments);
    void onGetSingleMissionSettings(SUVarValues& arguments);
    void onGetServerList(SUVarValues& arguments);
    void onSetAwards(SUVarValues& arguments);
    void onSetProfessions(SUVarValues& arguments);
    void onSetCampaignSettings(SUVarValues& arguments);
    void onSetSingleMissionSettings(SUVarValues& arguments);
    void onSetTrackRecordSettings(SUVarValues& arguments);
    // The caches' side of every service reply: outcome 0 success, 1 failure.
    void processSettingsReply(int32_t outcome, int32_t type, uint32_t code, const std::string& text);
    // The reply types the caches answer (and report when refused).
    static bool isCachedReply(int32_t type);
    // The simulation settings the campaign, single-mission and career set
    // calls start from.
    static SSimulationSettings serviceSettingsDefaults();
    // Chat (ChatCalls.cpp).
    void onChatMessageSubmit(SUVarValues& arguments);
    void onGameChatWindowOpen(SUVarValues& arguments);
    void onGameChatWindowClose(SUVarValues& arguments);
    void onGetPlayerSide(SUVarValues& arguments);
    // The round times the simulation reported (MissionFeedCalls.cpp).
    void onGetGameRoundTime(SUVarValues& arguments);
    // A chat line of the simulation, shown as it came.
    void pushChatLine(const char* text);

    // Handlers of the calls built so far (the others answer nothing).
    void onCallNotBuilt(SUVarValues& arguments);
    // Settings (SettingsCalls.cpp).
    void onSetGUISettings(SUVarValues& arguments);
    void onGetGameSetting(SUVarValues& arguments);
    void onSetGameSetting(SUVarValues& arguments);
    void onApplyGameSettings(SUVarValues& arguments);
    void onGetGameCameraSetting(SUVarValues& arguments);
    void onSetGameCameraSetting(SUVarValues& arguments);
    void onGetGameResolutions(SUVarValues& arguments);
    void onGetInputDevicesIdentifiers(SUVarValues& arguments);
    void onGetSimulationSettings(SUVarValues& arguments);
    void onSetSimulationSettings(SUVarValues& arguments);
    void onSetBombAimSettings(SUVarValues& arguments);
    void onGetWidgetSettings(SUVarValues& arguments);
    void onSetCameraRotation(SUVarValues& arguments);
    void onGetCameraRotation(SUVarValues& arguments);
    void onChangeView(SUVarValues& arguments);
    // Lobby votes and slots, crew stations and spawn requests: posts to the
    // running mission (RequestCalls.cpp).
    void onSetKickVote(SUVarValues& arguments);
    void onSetBanVote(SUVarValues& arguments);
    void onSetDFPlayerCoalition(SUVarValues& arguments);
    void onSetPlayerSlot(SUVarValues& arguments);
    void onGetPlaneStations(SUVarValues& arguments);
    void onSetStationOccupation(SUVarValues& arguments);
    void onGetPlayerSite(SUVarValues& arguments);
    void onSetPlaneStationKick(SUVarValues& arguments);
    void onSetPlaneStationsLock(SUVarValues& arguments);
    void onSpawnDogfightPlane(SUVarValues& arguments);
    void onRequestSpawnTimeout(SUVarValues& arguments);
    void onCancelSpawnRequest(SUVarValues& arguments);
    // Hosting, joining, pinging and the lobby (ServerCalls.cpp).
    void onStartServer(SUVarValues& arguments);
    void onKillServer(SUVarValues& arguments);
    void onGetServerData(SUVarValues& arguments);
    void onGetGameMode(SUVarValues& arguments);
    void onSetGameMode(SUVarValues& arguments);
    void onGetGameIps(SUVarValues& arguments);
    void onSetServerPreConnect(SUVarValues& arguments);
    void onSetServerConnect(SUVarValues& arguments);
    void onRequestPingList(SUVarValues& arguments);
    void onLobbyStart(SUVarValues& arguments);
    void onLobbyClose(SUVarValues& arguments);
    void onGetServerPing(SUVarValues& arguments);
    void onGetGameLobby(SUVarValues& arguments);
    // The multiplayer hangar, the spawners and the spawn request's status
    // (MultiplayerHangarCalls.cpp).
    void onGetSpawners(SUVarValues& arguments);
    void onGetSpawnerInfo(SUVarValues& arguments);
    void onDogfightHangar(SUVarValues& arguments);
    void onDogfightHangarClose(SUVarValues& arguments);
    void onMultiPlayerHangar(SUVarValues& arguments);
    void onGetSpawnRequestStatus(SUVarValues& arguments);
    // Message 22 for the spawner's objects.
    void requestSpawnerInfo(int32_t spawnerId);
    // The hangar's view turns back when the player's aircraft changed.
    void refreshSceneForObjectSettings();
    // Track playback and recording (TrackCalls.cpp).
    void onSelectTrack(SUVarValues& arguments);
    void onRetryTrack(SUVarValues& arguments);
    void onStartTrackRecord(SUVarValues& arguments);
    void onSetTrackRecordingEnable(SUVarValues& arguments);
    void onSetTrackPosition(SUVarValues& arguments);
    void onGetTrackPosition(SUVarValues& arguments);
    void onGetTrackDesc(SUVarValues& arguments);
    // The career screens (CareerCalls.cpp).
    void onGetCareerList(SUVarValues& arguments);
    void onGetCareerAeroplaneList(SUVarValues& arguments);
    void onGetCareerYearList(SUVarValues& arguments);
    void onGetCareerSquadList(SUVarValues& arguments);
    void onSetNewCareer(SUVarValues& arguments);
    void onRemoveCareer(SUVarValues& arguments);
    void onGetCareerSettings(SUVarValues& arguments);
    void onSetCareerSettings(SUVarValues& arguments);
    void onGetCareerAces(SUVarValues& arguments);
    void onGetSquadronPeriodsByID(SUVarValues& arguments);
    void onGetSquadronPeriodsByPlaneType(SUVarValues& arguments);
    void onGetCareerReport(SUVarValues& arguments);
    // The hangar's aircraft setup and the aircraft list (HangarCalls.cpp).
    void onGetPaintSchemes(SUVarValues& arguments);
    void onGetCustomPaintSchemes(SUVarValues& arguments);
    void onGetAmmoSchemes(SUVarValues& arguments);
    void onGetUserObjectSettings(SUVarValues& arguments);
    void onSetUserObjectSettings(SUVarValues& arguments);
    void onSetShowHangarScene(SUVarValues& arguments);
    void onGetPlanes(SUVarValues& arguments);
    void onGetUpdatePlanesData(SUVarValues& arguments);
    // In-game menus, pause, dialogs, preloader (MenuCalls.cpp).
    void onSetGUITickPause(SUVarValues& arguments);
    void onToggleGamePause(SUVarValues& arguments);
    void onGetProcesses(SUVarValues& arguments);
    void onEscape(SUVarValues& arguments);
    void onEscapeClose(SUVarValues& arguments);
    void onCommanderMenu(SUVarValues& arguments);
    void onFlashDialogAction(SUVarValues& arguments);
    void onStopPreloadResources(SUVarValues& arguments);
    void onPreloaderReady(SUVarValues& arguments);
    void onPictureFinished(SUVarValues& arguments);
    void onFlashFinished(SUVarValues& arguments);
    void onClearIngameMessages(SUVarValues& arguments);
    void onSetCommanderMenuAction(SUVarValues& arguments);
    void onRemoveCommanderMenuAction(SUVarValues& arguments);
    // Media and sound (MediaCalls.cpp).
    void onStopAllMedia(SUVarValues& arguments);
    void onGetCurrentVideoInfo(SUVarValues& arguments);
    void onShowGUIMedia(SUVarValues& arguments);
    void onStopGUIMedia(SUVarValues& arguments);
    void onGetGameMedia(SUVarValues& arguments);
    void onPlaySound(SUVarValues& arguments);
    // The show record of "onShowGUIMedia".
    static SMediaCommand makeShowMedia(const SUVarValues& arguments);
    void onQuitGame(SUVarValues& arguments);
    void onRestartGame(SUVarValues& arguments);
    // "events": a table whose rows name the controls in "name".
    void onSetInterfaceEvents(SUVarValues& arguments);
    void onGetInputCommand(SUVarValues& arguments);
    void onGetCompasData(SUVarValues& arguments);
    void onSetPlayerSide(SUVarValues& arguments);
    void onGetLocale(SUVarValues& arguments);
    // The file calls (their rows with sizes) and the main host's copies.
    void onCopyDirectory(SUVarValues& arguments);
    void onCopyFile(SUVarValues& arguments);
    // The browser trees and the shared storage (TreeCalls.cpp).
    void onGetMissionTree(SUVarValues& arguments);
    void onGetFileTree(SUVarValues& arguments);
    void onGetTrackTree(SUVarValues& arguments);
    void onGetFolderContents(SUVarValues& arguments);
    void saveSharedStorage(SUVarValues& arguments);
    void loadSharedStorage(SUVarValues& arguments);
    // The file onGetFolderContents writes.
    static constexpr const char* TREE_FORMAT_FILE = "swf/TreeFormat.txt";
    // Starting, leaving and retrying missions; the briefing, map and
    // debriefing screens (MissionCalls.cpp).
    void onStartSinglePlayerMission(SUVarValues& arguments);
    void onStartCampaignMission(SUVarValues& arguments);
    void onStartGeneratedMission(SUVarValues& arguments);
    void onStartAQMGeneratedMission(SUVarValues& arguments);
    void onStartOfflineGame(SUVarValues& arguments);
    void onMainMenu(SUVarValues& arguments);
    void onQuitMission(SUVarValues& arguments);
    void onRetryMission(SUVarValues& arguments);
    void onGetMissionDesc(SUVarValues& arguments);
    void onGetMapDesc(SUVarValues& arguments);
    void onGetMapRectangle(SUVarValues& arguments);
    void onGetMapUrl(SUVarValues& arguments);
    void onGetMapCities(SUVarValues& arguments);
    void onGetMapList(SUVarValues& arguments);
    void onGetMissionObjects(SUVarValues& arguments);
    void onGetMissionStat(SUVarValues& arguments);
    void onGetMissionStatistics(SUVarValues& arguments);
    void onGetAirfields(SUVarValues& arguments);
    void onGetFlags(SUVarValues& arguments);
    void onGetInfluenceAreas(SUVarValues& arguments);
    void onGetRoutePoints(SUVarValues& arguments);
    void onGetTargetPoint(SUVarValues& arguments);
    void onGetAirfieldSquadronsInfo(SUVarValues& arguments);
    // The generated mission's file and the name it is started by.
    static constexpr const char* GENERATED_MISSION_FILE = "Missions\\_gen.Mission";
    static constexpr const char* GENERATED_MISSION_NAME = "Missions\\_gen";
    // The city table of the map for the language: rows "type", "y", "x",
    // "name", "id" from "scg/0/i18n/<language>/citynames.<language>".
    SUVarValuesTable readMapCities(const std::string& language) const;
    // Input maps and the live input monitor (InputMapCalls.cpp,
    // InputMonitorCalls.cpp).
    static void setInputShellCalls(const uiinput::SInputShellCalls* calls);
    void onGetInputDevicesList(SUVarValues& arguments);
    void onGetInputActionsListsList(SUVarValues& arguments);
    void onGetInputActionsList(SUVarValues& arguments);
    void onSetInputActionsList(SUVarValues& arguments);
    void onGetInputDevices(SUVarValues& arguments);
    void onSetInputDevices(SUVarValues& arguments);
    void onDeleteInputMap(SUVarValues& arguments);
    void onGetInputActions(SUVarValues& arguments);
    void onSetGameEvent(SUVarValues& arguments);
    // The game thread's input step, right after the input buffer's update:
    // "setInputActions" while the monitor is on.
    void pushInputActions();
    uiinput::SInputHostState m_input;

    // The records the handlers and the game thread keep between calls.
    std::map<std::string, SUVarValues> m_pendingRequests;
    int32_t m_missionMode = 0;
    SUVarValues m_careerValues;
    // The current profile id, the profile statistics and the texts of the
    // career calls, in that order.
    enum ECareerText : size_t
    {
        CAREER_PERSONAGE = 0,
        CAREER_STATISTICS = 1,
        CAREER_PLANE = 2, // the last "onGetCareerYearList"
        CAREER_DATE = 3,  // the last "onGetCareerSquadList"
        CAREER_SQUAD = 4, // the last "onSetNewCareer"
        CAREER_ID = 5,    // the last "onGetCareerSettings"
    };
    std::array<std::string, 7> m_careerTexts;
    SUVarValues m_profileGuiData;
    std::string m_careerNote;
    SUVarValues m_planesUpdate;
    SUVarValues m_serviceStatus;
    SUVarValuesTable m_campaignProgress;
    int32_t m_selectedIndex = -1;
    std::string m_userObjectConfig;
    // Mission caches, filled by the game thread.
    SUVarValues m_airfields;
    SUVarValues m_spawners;
    SUVarValues m_spawnerInfo;
    SUVarValues m_influenceAreas;
    SUVarValues m_flags;
    SUVarValues m_spawnRequestStatus;
    CCommonRecord<std::string> m_skinDir;
    std::string m_registerUrl;
    CCommonRecord<std::string> m_loginSetting;
    CCommonRecord<std::string> m_passwordSetting;
    // The login and the hashed password of the last "onCallLogin" that asked
    // to remember them; written to the settings when the login succeeds.
    std::string m_loginText;
    std::string m_passwordText;
    bool m_saveLogin = false;
    bool m_savePassword = false;
    float m_sceneRotation = 0.0f;
    double m_metricX = 1.0;
    double m_metricY = 1.0;
    SUVarValuesTable m_missionObjects;
    SUVarValuesTable m_missionObjectives;
    std::array<float, 4> m_mapRect = {0.0f, 1.0f, 0.0f, 1.0f};
    SUVarValues m_missionStat;
    SUVarValues m_missionStatistics;
    SUVarValuesTable m_coalitions;
    SUVarValuesTable m_extraTable;
    // (message id, value) -> (value, param).
    std::map<std::pair<int32_t, float>, std::pair<float, float>> m_ingameMessages;
    // The dogfight round times of the simulation ("onGetGameRoundTime").
    float m_fCurrentRoundTime = 0.0f;
    int32_t m_iRoundTime = 0;
    int32_t m_iRounds = 0;
    // The whole text of the last server-list reply.
    std::string m_lobbyText;
    SUVarValuesTable m_serverTable;
    SUVarValues m_gameLobby;
    SUVarValues m_trackRecordSettings;
    SUVarValues m_singleMissionSettings;
    SUVarValues m_awards;
    SUVarValues m_professions;
    SUVarValues m_campaignMissionSettings;
    SUVarValues m_serverListCache;
    // The text of the last "onSetServerPreConnect".
    std::string m_preConnectText;
    // The statistics players of the last statistics.
    SUVarValuesTable m_statPlayers;

private:
    std::string* gameInputMapName() const;
    inputinterface::InputBuffer* gameInputBuffer() const;
    SUVarValuesTable listInputMaps(int& current);
    void answerInputMapList(const char* answer);
    bool loadInputMap(const std::string& name);
    void saveInputMap(const std::string& name, bool notifyInput);

    CGameThread* m_pGame;
    IUIGameLink* m_pLink = nullptr;
    IUIServiceLink* m_pService = nullptr;
    // The answer of a polling call: the whole record, cleared once it
    // carried an arrived answer.
    void answerPolled(const char* function, SUVarValues& record);
    // The answer of a list call: the list's text as "list", "STATUS" 1.
    void answerList(const char* function, const std::string& list);
    // A pending reply record: the request posted once, the record sent, and
    // cleared once its answer went out (keepList: its "list" stays).
    void answerPending(const char* function, SUVarValues& record, const std::function<void()>& request,
                       bool keepList);
    // The request of a pending list: that message to the simulation thread.
    std::function<void()> simulationRequest(uint32_t message);
    // Posts the record's text to the online service (nothing without it).
    void postCareerRequest(uint32_t message, const SUVarValues& record);
    // A step of the new career's choices (0 the aeroplane, 1 the start
    // year, 2 the squadron): its text is taken from the argument of that
    // key and kept, then it and every choice before it, the profile first
    // of all, go with the request under the keys the service reads.
    void postCareerChoice(SUVarValues& arguments, int32_t step, const char* key, uint32_t message);
    void onServiceSuccess(int32_t type, const std::string& text);
    void onServiceFailure(int32_t type, uint32_t code, const std::string& text);
    void onLoginReply(const SUVarValues& record);
    void onProfilesReply(const SUVarValues& record);
    std::unique_ptr<CSkinTable> m_pSkinTable;
    int32_t m_uiState = 0;
    bool m_bConsoleOpen = false;
    bool m_bUiEnabled = true;
    std::map<uint32_t, uint32_t> m_keyTable;
};
