#pragma once
// The simulation thread: owner of every game object of the running mission:
// the mission's object factory, the object registry (look-up by GID, the
// list of simulated objects), creation of objects and of replicas announced
// by other peers, removal, the fixed 0.02 s step paced against real time,
// the network roles, the outgoing message queue to the game thread and the
// script manager.
//
// Registration and stepping run on the thread that owns the mission;
// getObjectByGID and the outgoing queue may be used from any thread.
//
// Once init has run, the thread runs its own system thread, which loops over
// one pass of the command state machine (stepCommand, then a 1 ms sleep).
// The game thread drives it through the command word: a request writes the
// argument block, its size and the result word, then stores the code last;
// the simulation thread answers by storing the next code after the result.
#include "base/Thread.h"
#include "base/ThreadBuffer.h"
#include "ballistics/BatchHost.h"
#include "world/WorldHost.h"
#include "objects/GameObjectFactory.h"
#include "objects/GridSearch.h"
#include "objects/SimulationHost.h"
#include "objects/CameraRig.h"
#include "simulation/ApartControllers.h"
#include "simulation/BodyPairContacts.h"
#include "simulation/BodyEnabled.h"
#include "simulation/BodyRoots.h"
#include "simulation/CollisionPassStorage.h"
#include "simulation/CraftSelection.h"
#include "simulation/GameMissionLink.h"
#include "simulation/GameMessages.h"
#include "simulation/GridDB.h"
#include "simulation/LocalPlayerCandidates.h"
#include "simulation/HitTransfer.h"
#include "simulation/MissionRecords.h"
#include "simulation/ServerDescription.h"
#include "simulation/NetworkRecords.h"
#include "simulation/ParForJob.h"
#include "simulation/PlayerControls.h"
#include "simulation/PublishedWind.h"
#include "simulation/QuickHashMap.h"
#include "simulation/ServerSettings.h"
#include "simulation/SimulationCommand.h"
#include "simulation/SimulationNeighbours.h"
#include "simulation/SimulationOutput.h"
#include "simulation/StepGroups.h"
#include "simulation/StepStatistics.h"
#include "simulation/ViewState.h"

#include "objects/QuickVector.h"

#include "platform/input/InputBuffer.h"

#include "platform/common/AsyncMessageQueue.h"
#include "platform/common/VarValues.h"
#include "platform/core/TickRate.h"
#include "platform/mission/Mission.h"
#include "platform/mission/MissionDesc.h"
#include "platform/mission/ScenarioProcessor.h"
#include "platform/net/NetRoles.h"
#include "platform/physics/CacheLines.h"
#include "platform/win/Types.h"

#include <atomic>
#include <functional>
#include <bitset>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class CNetPacket;

namespace SoundEngine
{
class ISoundManager;
class ISoundObject;
} // namespace SoundEngine

namespace Collision
{
class CConvexInstance;
}

namespace SimulationSystem
{
class CBallistics;
class CBatchBallistics;
class CBatchExplosionHandler;
class CBatchFactory;
class CDamage;
class CBatchExplosion;
class CGameMission;
class CExpressionMan;
class CGameObject;
class CLink;
struct SBatchBullet;
struct SHitRecord;
class CPhysicsBody;
class CSimulated;

class CSimulationThread : public CThread,
                          public CThreadBuffer,
                          public ISimulationHost,
                          public IGridSearch,
                          public IBatchHost,
                          public IWorldHost,
                          public MissionManagerSpace::IGlobalIDResolver
{
public:
    static constexpr const char* kConfigFolder = "LuaScripts/WorldObjects/";
    static constexpr float kTimeStep = core::kTickSeconds;
    // Steps per second of real time: the reciprocal of the single-precision
    // step, so that tick numbers from real time match the step count.
    static constexpr double kTicksPerSecond = 1.0 / static_cast<double>(kTimeStep);
    // In single player the world pauses by itself once at this tick.
    static constexpr uint32_t kAutoPauseTick = 125;
    static constexpr uint16_t kPausedCounter = 3;
    static constexpr int32_t kMaxWorkers = 16;
    // The name the thread carries; the system may show only a prefix of it.
    static constexpr const char* kThreadName = "SimulationThread";
    static constexpr size_t kArgumentCapacity = 8192;
    static constexpr size_t kCraftSelectionSize = 604;
    static constexpr size_t kAccountIdSize = 37;
    static constexpr size_t kPersonageIdSize = 128;
    static constexpr size_t kPersonageNickSize = 128;
    static constexpr size_t kNickColourSize = 36;
    static constexpr size_t kGeneratedIdSize = 36;

    enum ENetworkMode : int32_t
    {
        NET_SINGLE = 0,
        NET_SERVER = 1,
        NET_CLIENT = 2,
    };

    // compileScripts: the script manager may compile and write units (the
    // game never sets it: it only reads cached units).
    explicit CSimulationThread(bool compileScripts = false);
    // As the game creates it: the window the sound manager outputs to; the
    // dedicated switch (unloads compiled units at mission start, forces
    // settings switch 11); the headless switch (no script-error box).
    CSimulationThread(HWND window, bool dedicated, bool headless);
    CSimulationThread(const CSimulationThread&) = delete;
    CSimulationThread& operator=(const CSimulationThread&) = delete;
    // Ends the thread (as uninit does) before any member goes away.
    ~CSimulationThread() override;

    // --- lifecycle (SimulationThread.cpp) ---
    // Game thread. Stores the aspect ratio and the sound manager (may be
    // null), starts the thread once (a second init only sets the word idle),
    // sets the step period, takes the 1 ms timer resolution for the run,
    // gives the sound manager the window and takes the interface sound
    // object. Always true.
    bool init(SoundEngine::ISoundManager* soundManager, float aspectRatio);
    // Game thread. Stores END, waits for the thread to leave its loop (a
    // running mission is not stopped: stop it first) and releases what init
    // took. Always true; harmless without init.
    bool uninit();
    bool isStarted() const { return m_bStarted; }

    // --- the game thread's requests through the command word (SimulationThread.cpp) ---
    // Requests with an outcome (game thread). Each stores its code and
    // polls with 1 ms sleeps until the simulation thread has answered.
    // A null record sends the previous argument block again.
    bool requestStartMission(const SMissionStartRecord* record);
    void requestStopMission();
    bool requestStartServer(const void* record, uint32_t size);
    bool requestInitClient();
    bool requestStopServer();
    bool requestStopClient();
    bool requestConnectClient(const void* record, uint32_t size);
    bool requestDisconnectClient();
    // Hands the integer to the mission; the previous command is restored.
    void requestSetMissionValue(int32_t value);
    // Parks the thread idle (no restore) / starts the world running and
    // waits until it runs.
    void requestSuspend();
    void requestResume();
    // Polls until the command word equals code; returns the result word.
    uint32_t waitForCommand(uint32_t code);

    // Hold requests (game thread): the thread is parked idle while the
    // record is written, then the previous command is restored. Texts are
    // copied byte for byte without an added terminator.
    void requestSyncCopy(const void* craftSelection);
    void requestSimulationSettings(const SSimulationSettings& settings);
    void requestSetAccountId(const char* text, size_t length);
    void requestSetPersonageId(const char* text, size_t length);
    void requestSetPersonageNick(const char* text, size_t length);
    void requestSetNickColour(const char* text, size_t length);
    void requestGeneratorCopy(const char* text, size_t length);
    void requestSetModesFlag(uint8_t flag);
    void requestSetEasyFlight(uint8_t flag);
    void requestResetNetTiming();
    // The first assignment slot held by the player of the own client index;
    // -1 without a mission object or when none matches.
    void requestOwnPlayerSlot(int32_t* slot);
    // With a mission object in a server state from lobby to started: fills
    // the lobby record and, when a list is given, copies the player records
    // into it; true. Otherwise false and nothing is written.
    bool requestMissionPlayers(SLobbyRecord* lobby, std::vector<SPlayerRecord>* players = nullptr);
    void requestServerSettings(const SServerSettings& settings);
    // The running mission's lobby countdown in seconds (-1: none); 0
    // without a mission object.
    float requestLobbyCountdown();
    // Sets the running mission's lobby countdown length (a negative value
    // counts as 0); nothing without a mission object.
    void setLobbyTimer(int32_t milliseconds);
    // Hands a console text for a client to the running mission; nothing
    // without one.
    void requestConsoleMessage(int32_t client, const char* text);
    // Fills the lobby record from the mission object (callers hold the
    // thread). The slot count stays 0 without a mission object or outside
    // the lobby-to-started states.
    void fillLobbyRecord(SLobbyRecord& record) const;
    // The lobby and server-description queries of the running mission
    // (MissionQueries.cpp); each holds the thread while it reads.
    void requestAddBannedPersonage(const char* personageId);
    void requestLobbyStats(SServerDescription& description);
    void requestServerDescription(SServerDescription& description);
    // The "object_name" of the slot's mission object into buffer (size
    // bytes, terminated); an index outside the used slots leaves it alone.
    void requestCraftSlotObjectName(int32_t index, char* buffer, size_t size);
    void requestServerAddress(SServerAddress& address);
    // Runs work while the thread is held idle.
    void holdFor(const std::function<void()>& work);

    // Plain setters (no hold).
    void setObjectsDistance(float factor);
    void setCollisionVisible(uint8_t visible) { m_uCollisionVisible.store(visible, std::memory_order_relaxed); }

    // Simulation thread (the mission object): true allows the time controls;
    // false forbids them and returns to normal speed.
    void setTimeControlAllowed(bool allowed);
    bool isTimeControlAllowed() const { return m_bTimeControlAllowed; }
    // Whether two object types belong to the same target category of the
    // camera searches (aerostats count as planes, rockets, containers and
    // drop tanks as ammunition, every ground or sea craft as a vehicle).
    static bool isSameTargetCategory(int32_t typeA, int32_t typeB);
    // A projectile the camera may follow on its own: a cargo container.
    static bool isFreeProjectile(const CGameObject* object);

    // The mission object of the running mission (owned by the mission's
    // factory), or null; cleared when the mission stops. Registering an
    // object of type 23 that is an IGameMission sets it too.
    void setMission(IGameMission* mission);
    IGameMission* getMission() const { return m_pMission; }

    // --- the command state machine (SimulationThread.cpp) and the running state
    // (SimulationTicks.cpp) ---
    // One pass of the command state machine (simulation thread).
    void stepCommand();
    uint32_t getCommand() const { return m_uCommand.load(std::memory_order_acquire); }
    uint32_t getResult() const { return m_uResult.load(std::memory_order_acquire); }
    uint32_t getArgumentSize() const { return m_uArgumentSize.load(std::memory_order_acquire); }

    // The running state (simulation thread). One pass: at most one step,
    // when fewer steps were run since the time base than whole step periods
    // of real time have passed; then the sound and view. True when a step
    // was due (also while paused, when it is counted but not run).
    bool runTicks();
    // The sound and view after a step (or at 50 per second of real time
    // while paused or at another speed).
    void updateSoundAndView(float dt);
    // Pausing is refused unless allowed; resuming always works.
    void setPaused(bool pause);
    bool isPaused() const { return m_uPauseCounter.load(std::memory_order_acquire) != 0; }
    void setPausingAllowed(bool allowed) { m_bPausingAllowed = allowed; }
    // Sets the real time per step within the speed limits, keeping the
    // fraction of the current step; forced also re-sends the time factor to
    // the sound manager when the period is unchanged.
    void setTimeScale(double period, bool forced);
    double getStepPeriod() const { return m_dStepPeriod; }
    // Highest and lowest speed factor (step / period).
    void setSpeedLimits(float highest, float lowest);
    // Any thread may read it.
    uint32_t getTickCount() const { return m_uTicks.load(std::memory_order_relaxed); }
    int32_t getCatchUpCount() const { return m_iCatchUp; }
    int32_t getPeriodChanges() const { return m_iPeriodChanges; }
    // The full name of the thread (the system keeps a shorter prefix).
    const std::string& getThreadName() const { return m_sName; }
    const SMissionStartRecord& getMissionStartRecord() const { return m_MissionRecord; }

    // --- the records and settings the game thread hands over ---
    // Records written under a hold; read them on the simulation thread or
    // while it is held.
    const uint8_t* getCraftSelection() const { return m_aCraftSelection; }
    // The craft selection read from the copied record, for the
    // configuration path: a path that differs from the record's (and is not
    // empty) resets the record for it first. Changes stay for good.
    SCraftSelection& getCraftSelection(const char* path);
    // Difficulty option n (0..31) of the simulation settings is on.
    bool isDifficultyOption(int32_t n) const
    {
        return n >= 0 && n < 32 && m_SimulationSettings.switches[n] != 0;
    }
    const SSimulationSettings& getSimulationSettings() const { return m_SimulationSettings; }
    // The local player leaves (game thread): under a hold, the mission
    // hears of its own client's quit, except on a client.
    void requestRemoveLocalPlayer();
    // The coalition the cameras show: the local player's, stored as the
    // mission attaches; the camera manager takes it too.
    void setCameraCoalition(int32_t coalition);
    int32_t getCameraCoalition() const { return m_iCameraCoalition; }
    // The mission's type to the mission log manager.
    void setMissionLogType(int32_t type)
    {
        if (m_pMissionLog)
            m_pMissionLog->setMissionType(type);
    }
    // Inbound 13: a seek of a running playback once the one before has
    // been reached (seekPlayback).
    void seekTrack(int32_t tick);
    bool wasTrackRewound() const { return m_bTrackRewound; }
    // The enabled aircraft nearest to the view whose crew site is free;
    // null when none.
    CPhysicsBody* findFreeCraftSite(int16_t site) const;
    float getCameraHeadShake() const override { return m_pCameraManager ? m_pCameraManager->getHeadShake() : 0.0f; }
    ICameraRigViews* getCameraRigViews() override { return dynamic_cast<ICameraRigViews*>(m_pCameraManager); }
    const char* getAccountId() const { return m_aAccountId; }
    const char* getPersonageId() const { return m_aPersonageId; }
    const char* getPersonageNick() const { return m_aPersonageNick; }
    const char* getNickColour() const { return m_aNickColour; }
    const char* getGeneratedMissionId() const { return m_aGeneratedId; }
    // The difficulty flags as the mission start logged them ('0'/'1' per
    // flag), kept in a zero-filled field of 64 bytes.
    void setSettingsText(const std::string& text)
    {
        std::memset(m_aSettingsText, 0, sizeof(m_aSettingsText));
        text.copy(m_aSettingsText, sizeof(m_aSettingsText) - 1);
    }
    const char* getSettingsText() const { return m_aSettingsText; }
    uint8_t getModesFlag() const { return m_uModesFlag; }
    uint8_t getEasyFlight() const { return m_uEasyFlight; }
    float getObjectsDistance() const { return m_fObjectsDistance.load(std::memory_order_relaxed); }
    // An object's view range is its radius divided by this: 0.001 at the
    // middle objects distance, smaller (farther) above it.
    float getViewRangeDivisor() const { return 0.001f - (getObjectsDistance() - 0.5f) * 0.001f; }
    // Starts false and nothing sets it; AI pilots copy it when they start.
    uint8_t getAiDebugFlag() const { return m_uAiDebug; }
    uint8_t getCollisionVisible() const { return m_uCollisionVisible.load(std::memory_order_relaxed); }
    float getAspectRatio() const { return m_fAspectRatio; }
    HWND getWindow() const { return m_hWindow; }
    bool isHeadless() const { return m_bHeadless; }
    const SServerSettings& getServerSettings() const { return m_ServerSettings; }
    // --- the workers and the inbound messages ---
    // The workers of the body steps; they exist while the thread runs. The
    // thread's start makes min(kMaxWorkers, processors) of them; a thread
    // stepped by its owner (benchmarks, tests) may make its own number.
    size_t getWorkerCount() const { return m_Pool.getWorkerCount(); }
    void startWorkers(int32_t maximum);
    void stopWorkers();
    // A body stepping on the pool is to touch only itself and what it
    // carries: a call that reaches the rest of the world from there (an
    // object made, a message posted) makes the step depend on the order in
    // which the workers ran. Such a call is counted, and done under one
    // lock (the returned one; empty for a call from anywhere else).
    std::unique_lock<std::mutex> serializeApartCall(const char* what);
    uint32_t getApartCalls() const { return m_uApartCalls.load(std::memory_order_relaxed); }
    // The controllers (and other simulated objects) of the last step whose
    // step ran apart, and those that stepped serially.
    size_t getApartSimulatedCount() const { return m_Apart.simulated.size(); }
    size_t getSerialSimulatedCount() const { return m_Apart.serialCount; }
    // Those of the last step that stepped ahead, in the pass that marks them.
    size_t getAheadSimulatedCount() const { return m_Apart.aheadCount.load(std::memory_order_relaxed); }
    std::string getFirstApartCall();
    // True on a thread that steps this thread's pool item: it acts for the
    // simulation thread (which waits meanwhile).
    bool isSteppingApart() const;
    // Records the message pass took from the inbound buffer since start.
    uint32_t getInboundCount() const { return m_uInboundCount.load(std::memory_order_relaxed); }
    // One record of the inbound buffer (simulation thread): the ids this
    // thread serves are handled, the others dropped. A payload shorter than
    // its fields is dropped; the first one of each id is traced.
    void handleGameMessage(uint32_t id, const uint8_t* data, size_t length);
    // What the inbound settings messages stored.
    const SSightSettings& getSightSettings() const override { return m_SightSettings; }
    const std::string& getLanguage() const { return m_sLanguage; }
    bool isMouseControl() const { return m_bMouseControl; }
    bool isMouseSteeringOn() const override { return m_bMouseControl; }
    bool isTimeFactorLimited() const { return m_bTimeFactorLimit; }
    int32_t getMissionMode() const override { return m_iMissionMode; }
    float getHighestSpeed() const { return m_fSpeedHighest; }
    void setTimeUnlimited(bool unlimited) { m_bTimeUnlimited = unlimited; }

    // --- network roles, players and chat (SimulationNetwork.cpp,
    // SimulationChat.cpp) ---
    // Network roles (simulation thread; codes 8, 9, 14, 12, 13). The server
    // and the client are made through the network library's role maker:
    // without one, starting either fails.
    bool startServer();
    bool initClient();
    // The connect of code 14 with the check of a joining client's password
    // and mission file; a rejection posts message 48 with its code and text.
    bool processConnectClientState();
    bool stopServer();
    bool releaseClient();
    CServerThread* getServer() const { return m_pServer.get(); }
    CClient* getClient() const { return m_pClient.get(); }
    const SConnectRecord& getLastConnectRecord() const { return m_LastConnect; }
    // The client's handlers: every object is removed and message 14 (lost)
    // or 15 (disconnected by the server) tells the game thread.
    bool onConnectionLost();
    bool onServerDisconnect();
    // Another player left: the mission is told and his objects removed.
    bool onQuitClient();
    // Data of the user commands 8 (mission path, its zero and the file's
    // CRC) and 10 (the CRC of the mission file taken at mission start).
    SNetBuffer* provideMissionName();
    SNetBuffer* provideMissionCrc();
    // Drops a player's client (index 0, the host, never); the players are
    // told when the mission knows him.
    void kickClient(int16_t clientIndex);
    // Bans the player of that id by his user id (true) or personage id:
    // the game thread is told (message 30 or 29), his ban votes cleared,
    // the players told, and he is kicked.
    void banClient(int32_t playerId, bool byUserId);
    // The client's traffic limits, and the server's for all its clients
    // (inbox ids 6 upload and 7 download).
    void setClientTraffic(bool receive, int32_t bytesPerSecond);
    void setServerTraffic(bool upload, int32_t bytesPerSecond);
    // The packet depot's removal handler: the replica of that id goes.
    bool removeReplica(uint32_t gid);
    // The mission's player of a client index; null when none.
    const SPlayerRecord* findPlayerOf(int16_t clientIndex) const;
    // A system text to every player: format with the player's name.
    void sendSystemText(const char* format, const SPlayerRecord& player);
    // A system text ("sys" key and its arguments) of that sender type: to
    // the chat log and every player through the chat object, and shown
    // here (message 34). An empty text does nothing.
    void sendSystemText(const char* text, const char* senderType);
    // A radio message of a phrase (SimulationChat.cpp): queued on the chat
    // object 0.2 s later when local only, else sent to the recipients of
    // the kind (0 all, 1 a coalition, 2 a group, 3 one player, 4 the
    // owners of the actor's vehicle and its crew) less the own client.
    void sendChatMessage(const char* phraseName, int32_t actorId, int32_t targetId, const double* point,
                         int32_t kind, int32_t key, const SUVarValues* values, bool localOnly);
    // The client indices a radio message of that kind and key goes to.
    std::vector<int32_t> radioRecipients(int32_t actorId, int32_t kind, int32_t key);
    // The game thread's radio message (inbound 47): the phrase type, actor,
    // target and point of the key/value text's inner "mas" record, spoken
    // by the vehicle of the local player's person to the recipients of the
    // kind and key; nothing without such a person.
    void sendRadioMessage(const std::string& text, uint8_t kind, int32_t key);
    // The local player's chat line (game thread): the thread is held while
    // the line goes to the chat log and to the recipients of its kind and
    // key. An empty line does nothing.
    void sendPlayerChat(const std::string& record, int32_t kind, int32_t key);
    // The held part of sendPlayerChat: the chat log, then, in the lobby to
    // the running mission, 0 every player (one broadcast), 1 a coalition,
    // 2 a group, 3 one player, never the own client; any other kind nobody.
    void deliverPlayerChat(const std::string& record, int32_t kind, int32_t key);

    // --- the thread loop ---
    // CThread: the loop ends when the word is END.
    bool update() override;
    bool onBeginRun() override;
    bool onEndRun() override;
    // True on the simulation thread while it runs.
    bool isSimulationThread() const;

    // --- mission start and stop, tracks and player input (SimulationMission.cpp,
    // SimulationPlayerInput.cpp) ---
    // The work of request code 1 on the argument block: the start record
    // is checked (whole, a terminated mission path, a known network mode,
    // a playback's track opens), the mission file opens in a new mission
    // manager, then the factory with the script precompile pass, the input
    // controls, the mission and chat objects (single player and server,
    // not in playback), the batch factory, the robot camera operator, the
    // cameras and the clock. False for a refused record or a mission that
    // does not open (see getMissionFailure); nothing of it is left then.
    bool startMission();
    // Removes every object, closes the recorders, the mission manager, the
    // cameras and the factory, reports the script errors of the mission as
    // a line of the game's log, releases the controls; the sound's time
    // factor, output and volume go back to normal.
    void stopMission();
    // The factory part of a start alone, over a configuration folder
    // (scanned now): factory, script precompile pass, collision shapes of
    // the mission's models, clock. A failed script build posts message 72
    // with "Errors during scripts build (exp.log)..\n" and the lines.
    void createObjectFactory(const char* configFolder = kConfigFolder);
    void compileScripts();
    // Loads the ".col" shape file of every mission model of kinds 1, 5, 7, 9.
    void preloadCollisionShapes();
    // The mission's wind layers into the physics atmosphere, when there is
    // one; its old wind goes first, so a mission without layers has none.
    static void setupAtmosphere(const MissionManagerSpace::MAtmosphere& weather);
    // Track mode 1 only: starts recording a numbered track (and its camera
    // track), or stops the recording.
    void toggleTrackRecording();
    // The interface sound object: id < 0 stops every sound; id > 0 is a
    // click (value >= 0 sets variable 409), id 0 the music (a value in 0..1
    // sets variable 410).
    void playInterfaceSound(int32_t id, float value);

    // Why the last start failed: 0 none (or reset), 1 a played track's
    // mission file is missing, 2 the mission does not allow a dogfight.
    enum EMissionFailure : int32_t
    {
        MISSION_FAILURE_NONE = 0,
        MISSION_FAILURE_NO_FILE = 1,
        MISSION_FAILURE_NOT_DOGFIGHT = 2,
    };
    int32_t getMissionFailure() const { return m_iMissionFailure; }
    void resetMissionFailure() { m_iMissionFailure = MISSION_FAILURE_NONE; }
    const MissionManagerSpace::MissionDesc& getMissionDescription() const { return m_MissionDesc; }
    int16_t getRecordedCounter() const { return m_iRecordedCounter; }
    bool isTrackRecordAllowed() const { return m_bTrackRecordAllowed; }
    void setTrackRecordAllowed(bool allowed) { m_bTrackRecordAllowed = allowed; }

    // Names. A recorded track: the track path cut at its last '.', "0"
    // below 10, the counter, ".trk". A played mission: the normalised track
    // path cut at its last '.', "/", the mission name of the track header.
    // A server's chat log: the folder, the local time
    // "(%d-%02d-%02d_%02d-%02d-%02d)", the mission file's name without
    // folder and extension, ".chatlog".
    static std::string recordedTrackName(const char* trackPath, int32_t counter);
    static std::string playedMissionPath(const char* trackPath, const std::string& missionName);
    static std::string chatLogName(const std::string& folder, const std::string& missionPath, const std::tm& time);
    // The track size limit (MiB) the free space allows: 30 %, at most 2000.
    static int32_t trackSizeCap(int64_t freeMiB);
    static SSimulationSettings defaultSimulationSettings();

    // The player input step of every world step: autopilot, crew
    // positions, the camera operators' zoom and head, free look and the
    // head-tracking keys.
    void stepPlayerInput();
    // Moves the local player to crew position p (-1: the vehicle's own
    // place).
    void switchCrewPosition(int32_t position);
    // Posts the head-tracking snap view's name to the UI (message 65).
    void postSnapViewName(const char* name);
    CGameObjectFactory* getFactory() const { return m_pFactory.get(); }

    // --- objects: creation, removal and the registry (ObjectRegistry.cpp) ---
    // The factory builds the object (no attributes); it is registered under
    // the objects lock, then its init runs with the reader and attributes
    // (default attributes when null). Null when the factory gives none.
    CGameObject* createObject(const char* path, const SObjectAttr* attributes = nullptr);
    // The objects' own requests (a body creating what its attach sites or
    // its configuration name); every flag creates the same way here.
    CGameObject* createObject(const char* path, int32_t flag, const SObjectAttr& attributes) override
    {
        (void)flag;
        return createObject(path, &attributes);
    }
    // The creation handler of the network: the replica of the packet's
    // object by configuration hash and GID, registered, attached to this
    // peer, initialised with default attributes and handed the packet.
    bool createReplicaFromPacket(CNetPacket* packet);
    // Unregisters the object, uninitialises it and has the factory erase
    // it; false for null, else the erase result.
    bool removeObject(CGameObject* object) override;
    bool removeObjectByGID(int32_t gid) { return removeObject(getObjectByGID(gid)), true; }
    // Removes every object whose removal mark is set.
    void removeMarkedObjects();
    void removeAllObjects();

    // --- the world step (SimulationStep.cpp) ---
    // One step of the world (dt is always the step constant): input and
    // network, the mission, collisions, parent changes, the update groups
    // (pool groups on the workers, group 2 here in registration order), world
    // transforms and bounds, state packets of changed local bodies, the other
    // simulated objects, statistics, the overload warning, the debris cap,
    // the removal of marked objects, the render copy, GUI expiry and one
    // factory message posted as message 72.
    void simulateStep(float dt);
    double getCurrentTime() const override { return m_dTime; }

    // The registry's lists: the real ones on the simulation thread, the
    // always-empty list on every other thread.
    const CQuickVector<CPhysicsBody*>& getObjectList() const;
    const CQuickVector<CPhysicsBody*>* getBodyList() const override { return &getObjectList(); }
    const CQuickVector<CPhysicsBody*>& getStaticArrayList() const;
    // The thread's own view of its lists (simulation thread only).
    const CQuickVector<CSimulated*>& getSimulatedList() const { return m_vSimulated; }
    const CQuickVector<CPhysicsBody*>& getRootBodies() const { return m_vRootBodies; }
    const CQuickVector<CGameObject*>& getProjectiles() const { return m_vProjectiles; }
    const CQuickVector<CGameObject*>& getExplosions() const { return m_vExplosions; }
    const CQuickVector<CGameObject*>& getWires() const { return m_vWires; }
    // Entries of the GID map.
    size_t getObjectCount() const;
    // Singletons: the chat (found lazily among the simulated objects), the
    // terrain array and the batch factory; null when there is none.
    CGameObject* getGameChat();
    CGameObject* getTerrainArray() const override { return m_pTerrainArray; }
    CGameObject* getBatchFactory() const override { return m_pBatchFactory; }
    // The batch services (SimulationBatch.cpp): items under the objects
    // lock, configurations through the object factory, the terrain array's
    // ground images; debug lines are discarded.
    void* createBatchItem(const char* name, uint32_t expectedSize) override;
    CFGREADER* getBatchConfig(const char* path) override;
    CFGREADER* getCachedConfig(const char* path) override;
    // The nibble-wise maximum of the maintenance suppliers' offers around the body.
    uint32_t queryServicesAround(CPhysicsBody* body) override;
    std::string getBatchConfigPath(uint32_t hash) override;
    IGroundImages* getGroundImages() override;
    void debugOutput(const char* text) override;
    // The grid's bodies of the 3 × 3 cells around a point (every class).
    void queryBodiesNear(const double position[3], std::vector<CPhysicsBody*>& out) override;
    // On the pass workers, from this thread's own step only (not from a
    // share or a body already stepping apart), for at least
    // kLeastSharedItems items.
    bool runItemShares(int32_t count, const std::function<void(int32_t first, int32_t end)>& part) override;
    // As the walks over the bodies do (m_AheadAsking).
    bool asksAhead() override { return m_AheadAsking.asks(); }
    // The batch factory's end of the step, under the objects lock: the ids
    // of the items that died go to the removed list, the items are
    // released and, unless render is false, the render copies refreshed.
    void endBatchStep(bool render);
    CGameObject* getMissionObject() const { return m_pMissionObject; }
    // The game object id of the object created for a mission object id; -1
    // without a mission object or without such an object.
    int32_t resolveGID(int32_t missionObjectId) const override;
    // Empties every list, singleton and the GID map and registers again
    // every object the factory holds (simulation thread only).
    void rebuildRegistry();
    void rebuildRootBodyList();
    // Parent changes, carried out by applyAttachRequests once per step: to
    // the object parentGid at point, or detached for -1; a later request for
    // the same body replaces the earlier one, and one whose parent is not
    // registered yet waits.
    void requestAttach(CPhysicsBody* body, int32_t parentGid, int8_t point);
    void applyAttachRequests();
    size_t getAttachRequestCount() const { return m_mAttachRequests.size(); }
    // --- collisions: body pairs, bullets, projectiles, explosions
    // (SimulationCollision.cpp, SimulationBullets.cpp, SimulationProjectiles.cpp) ---
    // The collision step of a tick (SimulationCollision.cpp): the link
    // pairs, the grid's upkeep, the pairs of each occupied cell with its own
    // bodies and those of its forward neighbours, the static arrays and
    // wires, the link pairs the cells did not meet, the bullet and explosion
    // passes.
    void collideAll(float dt);
    // The contact test of one pair with the pair's links; true when
    // contacts were applied.
    bool testBodyPair(CPhysicsBody* a, CPhysicsBody* b, const CQuickVector<CLink*, 4>* links);
    // The bullet pass: the hits of every live bullet along its path of the
    // step on the bodies around it and the static arrays, walked nearest
    // first: the bullet glances off, penetrates (losing energy by its power
    // and each surface's armour) or stops, and the hits are reported.
    void collideBullets(float dt);
    // A pass over many items that reach nothing but themselves, in shares
    // of [0, total) on the workers (or here without them): run takes each
    // share (CollisionPassRecords.h), and the shares stay for the caller to
    // read in order. This thread takes the first shares, its own part;
    // each worker takes the next share not yet taken until none is left,
    // so that a worker that starts late leaves its part to the others;
    // this thread then takes what is left with them, unless ownPartOnly
    // (a few controllers stepped apart: the workers take all but its part).
    void runPassShares(int32_t total, void (CSimulationThread::*run)(SPassShare& share), bool ownPartOnly = false);
    // The same pass in shares with more than one worker; with fewer, as
    // one share over all items on this thread.
    void runSharedPass(int32_t total, void (CSimulationThread::*run)(SPassShare& share));
    static void runPassShare(SPassShare** share);
    // A worker's part of runPassShares: shares taken in turn.
    void takePassShares(SPassShare& taker);
    // One share of the bullet pass's first part, which runs on the workers
    // while the bodies stand still: a run of the pass's bullets (numbered
    // in pass order over the handlers), of which it keeps those that the
    // second part, in order on this thread, tests against the bodies
    // around them: a bullet carried by a body, or one whose path crosses
    // the bounds of a body around it. The others can hit no such body; the
    // second part tests them against the static arrays only.
    void siftBullets(SPassShare& share);
    // Whether the bullet's path of this step crosses the bounds of a body
    // of the cells around it (other than its shooter's).
    bool nearBulletTarget(const SBatchBullet& bullet);
    void gatherBulletTargets();
    // The world transforms and bounds of a root body and what hangs on it
    // (and, in single player, the changed flag of any local body), after
    // the bodies have stepped, by its place in m_vBodies; placeBodies over
    // a share of the bodies.
    void placeBody(int32_t index, bool single);
    // The body's enabled flag as m_BodyEnabled answers it, or as the body
    // has it (then kept there) while it does not (in a pass share).
    bool isBodyEnabled(int32_t index);
    void placeBodies(SPassShare& share);
    // Asks for the placement's lines of body index when the kept flags
    // tell it enabled (the placement's walk ahead).
    void prefetchPlacementAhead(int32_t index) const;
    // The update group of each enabled root body of the share; with
    // m_Groups.unitsAnswer, each body's answers of decideUnitMembers too, by the
    // units formed before.
    void decideUpdateGroups(SPassShare& share);
    // Whether each enabled body of the share with a parent steps with its
    // root's unit (m_Groups.roots) or by its own group, each body's mark and
    // flag of a step on the pool; the roots' units are sealed.
    void decideUnitMembers(SPassShare& share);
    void decideUnitMember(int32_t index);
    // Whether the root registered at place heads one of the units formed.
    bool headsFormedUnit(int32_t place) const;
    // A share of runItemShares: the part it was given over the share.
    void runItemShare(SPassShare& share);
    // A bullet's handler and item by its number in the pass.
    SBatchBullet* passBullet(int32_t number, CBatchBallistics*& handler) const;
    // The second part for one bullet; near: it is tested against the bodies
    // around it too (the candidates of the cell candidatesCell, kept from
    // bullet to bullet).
    void collideBullet(CBatchBallistics& handler, SBatchBullet& bullet, bool near, int32_t viewerCell,
                       TSegmentHits& hits, int32_t& candidatesCell, bool& filled);
    // Whether the pass leaves the bullet alone (a copy, stopped, spent or
    // without mass).
    static bool isBulletIdle(const SBatchBullet& bullet);
    // The end of the bullet's path of this step relative to the body.
    static void bulletPathEnd(const SBatchBullet& bullet, const CPhysicsBody& body, double to[3]);
    void collectBulletHits(const SBatchBullet& bullet, CPhysicsBody* body, TSegmentHits& hits);
    void resolveBulletHits(CBatchBallistics& handler, SBatchBullet& bullet, TSegmentHits& hits);
    // The energy walk over the sorted hits (d the unit direction).
    void walkBulletHits(CBatchBallistics& handler, SBatchBullet& bullet, TSegmentHits& hits, const float* d,
                        float speed);
    // A hit's impact: the bullet's velocity at the step's start scaled to
    // the energy (J) it has left on reaching the hit.
    static void impactAtEnergy(SContactPoint& hit, const float* velocity, float energy, float mass);
    // A bullet turned aside at a hit flies on from there along direction;
    // off a moving body it remembers the surface and is carried with it.
    void placeAfterRicochet(CBatchBallistics& handler, SBatchBullet& bullet, const SContactPoint& hit,
                            const float* direction, float speed);
    // The hits of a bullet along its path: hit effects, the hit count and
    // the hits on bodies with damage to their owners (not for a copy's or
    // a ricochet's).
    void reportBulletHits(CBatchBallistics& handler, SBatchBullet& bullet, SContactPoint* hits, int32_t count,
                          bool ricochet, bool stopped);
    // The projectile pass (SimulationProjectiles.cpp): the path of every
    // free, local ballistic body since the last step against the bodies
    // around it and the static arrays; the nearest hit on a body with a
    // damage component goes to the body's owner, and the projectile glances
    // off, or stops there and explodes by the body's material.
    void collideProjectiles(float dt);
    // One body's hits on a projectile's path: a part whose name begins with
    // '~' is sent on at once; of the others the nearest is kept in hits.
    // flag: the body is a static array.
    void collectProjectileHits(CBallistics& projectile, CPhysicsBody* body, TSegmentHits& hits, int32_t flag);
    // The explosion pass: every batched explosion of the step reacts once;
    // a local one finds the bodies it reaches and hands the hits to their
    // owners.
    void collideExplosions(float dt);
    // Upkeep of the grid: each filed kind of body that left its cell is
    // filed anew, attached bodies leave it.
    void updateGrid();
    // What the grid's upkeep does with a body: nothing, takes it out (it
    // hangs on another) or files it anew; gridMoves over a share of the
    // bodies, into m_Collision.gridMoves.
    enum EGridMove : uint8_t
    {
        GRID_STAYS = 0,
        GRID_LEAVES = 1,
        GRID_REFILED = 2
    };
    static EGridMove gridMoveOf(CPhysicsBody* body);
    void gridMoves(SPassShare& share);
    // The cell pass's parts on the workers: each root's first cell (into
    // m_Collision.rootCells), and the pairs of a share of the cells to visit
    // (m_Collision.cellOrder), in the order the cell pass meets them.
    void findRootCells(SPassShare& share);
    void findCellPairs(SPassShare& share);
    // Whether the grid files the body at all (a body with a collision
    // shape that has stepped, is enabled, has a position and is of a filed
    // kind).
    static bool isGridFiled(CPhysicsBody* body);

    // --- spatial grid queries (SimulationQueries.cpp) ---
    // The objects of the 3 × 3 cells around a point or a cell whose search
    // class shares a bit with the mask, the outside list at most once;
    // out is emptied first.
    void queryGridCellAt(double x, double z, CQuickVector<CPhysicsBody*>& out, uint32_t mask) override;
    void collectObjectsAroundCell(int32_t ix, int32_t iz, CQuickVector<CPhysicsBody*>& out, uint32_t mask);
    // The cells of the 3 × 3 around a cell, z outer and x inner, a cell
    // outside the grid (-1) once; their number.
    int32_t cellsAround(int32_t ix, int32_t iz, int32_t cells[9]) const;
    // The grid's index of cell (x, z); -1, the outside list, for one beyond
    // what a cell coordinate holds.
    int32_t cellIndexAt(int64_t x, int64_t z) const;
    // Each body filed in a cell to visit(body); a negative cell reads the
    // outside list unless it has been visited. The caller holds the grid
    // for reading.
    template <class Visit> void visitCellBodies(int32_t cell, bool& outsideVisited, Visit&& visit);
    // The bodies of the cells over an area, row by row (false before the
    // grid is sized).
    bool collectBodiesInArea(double minX, double minZ, double maxX, double maxZ,
                             CQuickVector<CPhysicsBody*>& out) override;
    double getGridCellSize() const override { return m_Grid.getCellSize(); }
    // Appends the bodies of a cell whose search class shares a bit with the
    // mask (0: every body); a negative cell reads the outside list unless
    // it has been visited. The caller holds the grid for reading.
    void appendCellBodies(int32_t cell, bool& outsideVisited, CQuickVector<CPhysicsBody*>& out, uint32_t mask);
    // The body a segment hits first among the filed bodies near it (masks
    // with bit 16 or 32) and the static arrays; hit point and normal when
    // given and found. Null when nothing is hit.
    CPhysicsBody* findObjectOnSegment(const double from[3], const double to[3], double* hitPoint, float* hitNormal,
                                      uint32_t mask, int32_t excludedId) override;
    // The hits of one body (and its attached children) on the segment,
    // each with its distance from from.
    void intersectBodyWithSegment(const double from[3], const double to[3], CPhysicsBody* body, TSegmentHits& hits);

    // --- world and camera queries (WorldQueries.cpp) ---
    // The next body after startAfterGid (negative: from the first), in
    // cyclic list order, of the category of one of the types, of the
    // coalition the mode asks (1 enemies of the viewer, 0 friends, -2 any;
    // -1 gives the local player's own object), nearer than maxDistance
    // (negative: no limit) to the local player's object (else to point) and
    // within view range when asked. Never the local player's object itself.
    CPhysicsBody* findNextTarget(int32_t startAfterGid, const int32_t* types, int32_t count, int8_t mode,
                                 double maxDistance, bool viewRange, const double* point);
    // The same with one type, around the reference body (else point)
    // instead of the local player's object. Mode -1 gives the craft of the
    // first body a local player sits in, for any type but a bot (none).
    CPhysicsBody* findNextTargetFrom(CPhysicsBody* reference, int32_t startAfterGid, int32_t type, int8_t mode,
                                     double maxDistance, bool viewRange, const double* point);
    // The same with one type; none for type 0.
    CPhysicsBody* findCameraTarget(int32_t startAfterGid, int32_t type, int8_t mode, double maxDistance, bool viewRange,
                                   const double* point);
    // The nearest such body to the reference (else to point) at a non-zero
    // distance; ties keep the first.
    CPhysicsBody* findNearestTarget(CPhysicsBody* reference, const int32_t* types, int32_t count, int8_t mode,
                                    double maxDistance, bool viewRange, const double* point);
    // The selectable body of the type's category nearest to the line
    // through a and b (a non-zero distance), among those passing the
    // coalition, distance and view-range tests from the reference.
    CPhysicsBody* findTargetNearestLine(const float a[3], const float b[3], CPhysicsBody* reference, int32_t type,
                                        int8_t mode, double maxDistance, bool viewRange, const double* point);
    // The candidate with the lowest aim score (angle off its flight towards
    // the reference / 30° + distance / 150 m); none without a reference.
    CPhysicsBody* findBestAimedTarget(CPhysicsBody* reference, int32_t type, int8_t mode, double maxDistance,
                                      bool viewRange);
    // The next enabled body of exactly that render type after previous
    // (null: the first), wrapping to the first.
    CPhysicsBody* findNextObjectOfType(int32_t type, const CPhysicsBody* previous) const;
    // How well the observer sees the target: 1 within 100 m; else, when the
    // mission's sky shows the target at 0.25 or more (factor handed to the
    // sky), the target's detection factor (the mission's daylight), else 0.
    float getVisibility(CPhysicsBody* observer, CPhysicsBody* target, float factor) override;
    // The sky's visibility between the two (no distance shortcut) is below
    // 0.25.
    bool isHiddenBySky(CPhysicsBody* observer, CPhysicsBody* target, float factor);
    // The velocity of a body-frame point (null: the body's centre) through
    // the air: less the wind there and scaled to equivalent airspeed; the
    // world velocity without an atmosphere, zero without a body.
    TVec3f getAirRelativeVelocity(const CPhysicsBody* body, const double* bodyPoint) const;
    // 0, 1 or 2: the colour an object's coalition is drawn in for a viewer,
    // by the setting "interface\forces_color_mode" (or the mode given).
    static int32_t getForcesColor(int32_t objectCoalition, int32_t viewerCoalition);
    static int32_t forcesColor(int32_t objectCoalition, int32_t viewerCoalition, int32_t mode);
    // The line y = a (x + b) against the circle of radius d around (0, c):
    // 1 when they meet, else 3 or 0 by the side.
    static int32_t classifyLineCircle(double a, double b, double c, double d);
    // A control's byte through its response (read signed), truncated; the
    // byte read unsigned without a response.
    static int32_t readControlValue(const inputinterface::ButtonValue& control);
    // Crafts (type codes 1 to 10, 36, 37) only under a player's control or
    // marked as a player's target, and with a map icon; anything else.
    static bool isSelectableTarget(const CPhysicsBody* body);
    // The coalition of a body's country in the running mission (0 without one).
    int32_t getCoalitionOf(const CPhysicsBody* body) const;
    // The body the local player controls (local flag 0x4 first, else the
    // last with 0x1); for a bot its crew member when it has one, for any
    // other type the craft it sits in.
    CPhysicsBody* findLocalPlayerObject(int32_t type) const;
    // Whether the body lies strictly inside the landscape's map limits; true
    // without a mission manager or without limits.
    bool isInsideMapLimits(const CPhysicsBody* body) const;
    // Whether the body's damage component reports it destroyed (false
    // without one).
    static bool isMarkedDestroyed(const CPhysicsBody* body);

    // --- hit processing and transfer (SimulationHits.cpp) ---
    // Sends the hits of one carrier, one game-mission message 12 per hit
    // body to the body's owner; report: the first hit of each body goes to
    // the mission log.
    void transferBulletHits(uint32_t configHash, uint32_t carrierSerial, const SContactPoint* hits, int32_t count,
                            int32_t attackerId, bool report);
    // A game-mission message 12 (a group of bullet hits on the body of
    // parameter 1; one arriving more than 199 ticks late is dropped with a
    // notice) or 51 (explosion hits).
    void receiveHitMessage(const SStructMessage& message);
    // One hit of a game-mission message 12 on a local body.
    void applyBulletHit(const SHitTransferRecord& record);
    // The hits of the explosions of this step on bodies of one owner, as
    // game-mission message 51.
    void transferExplosionHits(int32_t clientIndex, const std::vector<SExplosionHits>& blocks);
    // A game-mission message 51: applies what its stream holds; false when
    // the stream ended early (what was read whole is applied).
    bool receiveExplosionHits(int32_t blockCount, const uint8_t* data, size_t length);
    // Explosion hits on local bodies: the friendly-fire notice to the
    // attacker's owner, the damage event and the damage of every hit.
    void applyExplosionHits(const CBatchExplosion* handler, const double centre[3], const SContactPoint* hits,
                            int32_t count, int32_t attackerId);
    // A hit by a peer's player on a body of his own coalition (not his own
    // vehicle): the friendly-fire notice to the players and, with the
    // server's "friendlyFireReturn" in a network game, a set-damage command
    // to the attacker's object. Rate limited: at most one per 250 ticks.
    // True when a friendly hit was noted.
    bool noteFriendlyFire(uint32_t victimId, uint32_t attackerId, bool rateLimited);
    // The damage event of a hit (game-mission message 15 to the server).
    void reportDamageEvent(int32_t victimId, int32_t attackerId, const SHitTransferRecord& record, int32_t blockId,
                           int16_t subIndex);
    // The hit part's number in the body's hit part list (-1: none or not
    // there) and the body's damage component (null: none).
    static int16_t hitPartIndex(const CPhysicsBody* body, const Collision::CConvexInstance* part);
    static CDamage* damageOf(CPhysicsBody* body);
    // The hit record of a contact: point, normal and the part's name and index.
    static SHitRecord hitRecordOf(const SContactPoint& hit);
    // The mission static a hit on a block array or static block belongs to
    // and its part number (-1, -1 for any other body); a damageable static
    // lends the body its country.
    int32_t findHitBlock(CPhysicsBody* body, const SContactPoint& hit, int16_t& subIndex) const;
    // The hit transfer record of one hit on a body (exact wire layout).
    static SHitTransferRecord makeHitTransferRecord(const SContactPoint& hit, const CPhysicsBody* body,
                                                    uint32_t configHash, uint32_t carrierSerial, int32_t attackerId,
                                                    const float impact[3]);

    // --- neighbours, playback and the step's statistics ---
    // Neighbours (null: not installed; the thread does not own them).
    void setContactRegistry(IContactRegistry* registry) { m_pContactRegistry = registry; }
    enum ERecorder : int32_t
    {
        REC_SIMULATION = 0,
        REC_CAMERA_RECORD = 1,
        REC_CAMERA_PLAYBACK = 2,
    };
    void setRecorderFactory(ERecorder which, IRecorderFactory* factory) { m_pRecorders[which] = factory; }
    IRecorderFactory* getRecorderFactory() const { return m_pRecorders[REC_SIMULATION]; }
    void setCameraManager(ICameraManager* cameras) { m_pCameraManager = cameras; }
    ICameraManager* getCameraManager() const { return m_pCameraManager; }
    void setMissionLogManager(IMissionLogManager* log) { m_pMissionLog = log; }
    IMissionLogManager* getMissionLogManager() const { return m_pMissionLog; }
    // An event record into the mission log; dropped without one.
    void logMissionEvent(const uint8_t* record, size_t size)
    {
        if (m_pMissionLog)
            m_pMissionLog->logEvent(record, size);
    }
    // The text the mission log keeps for the key; empty without one.
    std::string getMissionLogName(int32_t key) const { return m_pMissionLog ? m_pMissionLog->getEntryText(key) : std::string(); }
    // The thread's spatial grid (simulation thread).
    CGridDB& getGridDB() { return m_Grid; }
    void setMissionManager(MissionManagerSpace::MissionManager* manager) { m_pMissionManager = manager; }
    const SViewState& getViewState() const { return m_ViewState; }
    const double* getViewerPosition() const { return m_ViewState.position; }
    // Any thread: the running mission's wind at a position, as this thread
    // published it after the mission set up its atmosphere; false, and
    // still air, without a mission.
    bool getMissionWind(const double position[3], float out[3]) const { return m_PublishedWind.getWind(position, out); }
    // The controls of the time and debug keys ("TimeSlower", "TimeFaster",
    // "TimePause", "Explosion", "Record").
    inputinterface::InputBuffer& getTimeControls() { return m_TimeInput; }
    // Track seeking in playback: the tick to reach, -1 for none.
    void setSeekTarget(int32_t tick) { m_iSeekTarget = tick; }
    // A jump of a track playback to a tick, kept within 3 and the track's
    // length less one; a tick behind the current one rewinds both playback
    // factories and the forest's tree poses first, and stays marked.
    void seekPlayback(int32_t tick);
    // The recorder set the process's maker made for this thread, or null.
    IRecorderSet* getRecorderSet() const { return m_pRecorderSet.get(); }
    int32_t getSeekTarget() const { return m_iSeekTarget; }

    // Messages of the running state to the game thread.
    enum ETickOutMessage : int32_t
    {
        OUT_MSG_FRAME_STATISTICS = 35, // payload: the frame record
        OUT_MSG_TRACK_LIMIT = 47,      // value: the track size limit in MiB
    };
    // A step of a seek reads at most this many frames more than its budget.
    static constexpr int32_t kSeekBudget = 25;
    // The frame statistics posted once a second as message 35
    // (SimulationOutput.h).
    using SFrameRecord = SimulationSystem::SFrameRecord;
    const SFrameRecord& getFrameRecord() const { return m_FrameRecord; }
    // Decayed maxima of the step's parts, and the seconds spent in each pass
    // of the steps so far (StepStatistics.h).
    using ETiming = EStepTiming;
    using enum EStepTiming;
    float getDecayedMaximum(ETiming which) const { return m_aDecayedMax[which]; }
    using EPass = EStepPass;
    using enum EStepPass;
    double getPassSeconds(EPass which) const { return m_aPassSeconds[which]; }
    // The GIDs of bodies removed since the render side last took them.
    const CQuickVector<int32_t>& getRemovedBodies() const { return m_RemovedBodies[m_iRemovedCurrent]; }
    // Index of the published render frame (0 or 1); flips every step.
    int32_t getPublishedFrame() const { return 1 - m_iFilledFrame; }
    // The update group lists of the last step (group 2 stays empty).
    const std::vector<CPhysicsBody*>& getGroupList(int32_t group) const { return m_Groups.lists[group]; }
    CParForJob<CPhysicsBody*>& getPool() { return m_Pool; }

    // The in-process network of this peer (null: single player).
    void setNetworkPeer(CNetObjectController* peer, ENetworkMode mode);
    // 0 single player, 1 server, 2 client (an ENetworkMode).
    int32_t getNetworkMode() const override { return m_eNetworkMode; }
    SoundEngine::ISoundManager* getSoundManager() override { return m_pSoundManager; }
    void setDedicatedServer(bool dedicated) { m_bDedicated = dedicated; }

    // Messages for the game thread.
    CAsyncMessageQueue& getOutQueue() { return m_OutQueue; }
    bool isScriptBuildFailed() const { return m_bScriptBuildFailed; }

    // The local player's texts. Each field may be filled to its full size
    // without a terminator: the readers stop at the field's end.
    std::string getPlayerNameText() const { return fieldText(m_aPersonageNick); }
    std::string getUserId() const { return fieldText(m_aAccountId); }
    std::string getPersonageIdText() const { return fieldText(m_aPersonageId); }
    std::string getNicknameColor() const { return fieldText(m_aNickColour); }
    std::string getMissionId() const { return fieldText(m_aGeneratedId); }

    // --- the hosts the objects and the world reach it through ---
    // IWorldHost (SimulationWorldHost.cpp): the view, the mission's
    // statics on the ground (through the mission object; -1 without one),
    // mission object positions, the mission time, static damage (false
    // without a mission object).
    SWorldView getWorldView() const override;
    int32_t placeGroundStatic(int32_t kind, const char* name, const double point[3], float heightOffset, float yaw,
                              float maxHeight) override;
    void removeMissionStatic(int32_t id) override;
    bool getMissionObjectPosition(int32_t id, double out[3]) const override;
    bool getMissionTime(float& seconds) const override;
    bool setStaticDamage(int32_t staticId, int32_t part, float level) override;
    // The spotter's pair in the running mission's map (spotter: the body it
    // rides on); nothing without a mission object.
    void addSpotterLink(int32_t parentId, int32_t spotterId) override;
    int32_t getLocalPlayerCountry() const override;
    void sendPositionReport(int32_t objectId, const double position[3]) override;
    // Radio phrases go out through the chat channel (sendChatMessage) with
    // key -1, no values and not local.
    void sendChatPhrase(const char* key, int32_t speakerId, int32_t addresseeId, const double relative[3],
                        int32_t addressing) override;
    void sendRadioPhrase(const char* key, int32_t speakerId, int32_t addresseeId) override;
    void sendRadioPhraseAt(const char* key, int32_t speakerId, int32_t addresseeId, const double relative[3]) override;
    // A vehicle crew's event phrase through the chat channel (sendChatMessage)
    // with no target, a zero point, key -1 and no values.
    void sendCrewEvent(const char* key, int32_t speakerId, int32_t recipients, bool localOnly) override;
    // A commander's order voiced by his vehicle through the chat channel
    // (sendChatMessage): no recipient kind, key -1, the order's values.
    void sendCommandPhrase(const char* text, int32_t speakerId, int32_t addresseeId, const float position[4],
                           const char* values) override;
    // The chat's radio switch and coalition (-1 keeps it); false without a chat.
    bool setChatRadio(bool on, int32_t coalition) override;

    // ISimulationHost
    CGameObject* getObjectByGID(int32_t gid) override;
    void requestReattachment(CGameObject* body, int32_t parentId, int32_t site) override;
    void postObjectWarning(const char* text, CGameObject* object) override;
    // The step's removal sweeps the lists only after a mark.
    void noteRemovalMark() override { m_bRemovalMarked.store(true, std::memory_order_relaxed); }
    // A local craft's crew-site answer goes to the server through the mission.
    void answerCrewSiteRequest(int32_t code, const SCrewSiteAnswer& answer) override;
    // A body's event for the scenario, handed to the mission (its event
    // head: the reporters' records are shorter than a scenario message).
    bool routeMissionMessage(int32_t uniqueId, CGameObject* object, int32_t kind,
                             const SScenarioMessage* message) override;
    // An object's game-mission message (no values) to the mission's owner.
    bool sendGameMissionMessage(uint32_t kind, const void* data, uint32_t length) override;
    // An object's game-mission message with its values to a client's mission.
    bool sendGameMissionMessageTo(int32_t client, uint32_t kind, int32_t a, int32_t b, const void* data,
                                  uint32_t length) override;
    // The running mission's tick count; 0 between missions.
    int32_t getMissionTickCount() const override;
    // A body was attached or detached outside the parent-change pass: the
    // root bodies are refiled before the next collision pass.
    void onHierarchyChanged() override { m_bRootsChanged = true; }
    // The first body of the object list of that type not marked for removal.
    CPhysicsBody* findFirstObjectOfType(int32_t type) override;
    // The local player's person (its head when it has one), as the camera
    // targets find it.
    CPhysicsBody* findPlayerPerson() override;
    // findObjectOnSegment without the normal.
    CPhysicsBody* findBodyOnSegment(const double from[3], const double to[3], double* hitPoint, uint32_t mask,
                                    int32_t excludedId) override;
    inputinterface::InputBuffer* getInputBuffer() override { return &m_PlayerInput; }
    MissionManagerSpace::MissionManager* getMissionManager() override { return m_pMissionManager; }
    float getDaylightFactor() const override { return m_pMission ? m_pMission->getDaylightFactor() : 1.0f; }
    void setMissionIndicator5004(float volume) override
    {
        if (m_pMission)
            m_pMission->setIndicator5004(volume);
    }
    const char* getPlayerName() const override { return m_sPlayerName.c_str(); }
    bool postOutMessage(const SStructMessage& message) override;
    void postGuiMessage(int32_t id, float value, float extra) override;
    void holdGuiMessage(int32_t id, float value) override;
    bool isDedicatedServer() const override { return m_bDedicated; }
    // The script text sink: the pieces are not kept.
    void appendText(const char*) override {}
    const char* getSeasonPrefix() const override { return m_sSeasonPrefix.c_str(); }
    bool getMissionClock(SMissionClock& clock) const override;
    CExpressionMan* getExpressionMan() override { return m_pExpressionMan.get(); }
    float getTimeStep() const override { return kTimeStep; }
    // The mission calls of the objects (SimulationGameMessages.cpp): a
    // game-mission message handled by this peer's mission at once, a
    // mission log event of an object at a position, the local player's
    // state to the mission's owner; false (nothing) without a mission.
    bool postMissionMessage(uint32_t kind, const void* data, uint32_t length) override;
    bool postMissionEvent(int32_t kind, int32_t objectId, const double* position) override;
    void sendPlayerState() override;
    // The turret's object info record as game-mission message 47
    // (TurretInfoReport.cpp).
    void reportTurretInfo(int32_t turretId) override;
    // The object info record of a player's vehicle as game-mission message 3
    // (ObjectInfoReport.cpp).
    void reportObjectInfo(int32_t objectId) override;

protected:
    // The calling thread becomes the one that owns the lists (the running
    // thread does this itself when it starts).
    void bindToCurrentThread() { m_SimulationThreadId.store(std::this_thread::get_id()); }
    // Registers without taking the lock (callers hold it, or are
    // rebuildRegistry); asRoot files a body without parent as a root body.
    void addObject(CGameObject* object, bool asRoot);
    // An object the factory made joins the world: registered under the lock
    // (so that it finds itself and its neighbours), attached to the peer (so
    // that the slots its init registers are live), then initialised.
    void adoptCreated(CGameObject* object, CFGREADER* reader, const SObjectAttr& attributes);
    // Takes the object out of the map, the singletons and the lists.
    void unregisterObject(CGameObject* object);
    // A registered physics body by GID, read without the objects lock
    // (simulation thread only, where the map changes); null for none, and
    // for a GID whose entry in the map is an object of another kind.
    CPhysicsBody* findBody(int32_t gid) const;
    // Writes the argument block and its size and clears the result, as a
    // request does before it stores its code; an argument larger than the
    // block is not written (size 0).
    void writeArgument(const void* argument, uint32_t size);
    // Stores a code as the game thread does, without waiting.
    void storeCommand(uint32_t code) { m_uCommand.store(code, std::memory_order_release); }
    // The sound manager of a thread that init has not started.
    void setSoundManager(SoundEngine::ISoundManager* soundManager) { m_pSoundManager = soundManager; }

private:
    // A new object factory over the folder, its serial quarantine counted
    // in the world time this thread has stepped.
    std::unique_ptr<CGameObjectFactory> makeObjectFactory(const char* configFolder);
    // Argument written, result cleared, then the code stored; polls until
    // the word is idle and returns the result word.
    uint32_t request(uint32_t code, const void* argument, uint32_t size);
    // Parks the thread idle, runs work, restores the previous command.
    template <class Work> void hold(Work&& work);
    void clearArgument();
    // Drains the inbound message buffer; the message handlers of the
    // mission come with the mission itself.
    void messagePass();
    void traceShortPayload(uint32_t id, size_t length);
    void answer(uint32_t result, uint32_t next);
    // The argument taken (its size cleared), then the answer.
    void answerTaken(uint32_t result, uint32_t next);
    static void copyText(char* field, size_t fieldSize, size_t maxLength, const char* text, size_t length);


    // Steps 2 to 8 of a removal (everything after the null check).
    bool retireObject(CGameObject* object);
    // The debris body that has run the most steps is marked once more than
    // 60 are registered.
    void capDebris();
    void updateFrameStatistics(double now);
    void checkServerOverload(double now);
    void renderCopy();
    // A share of the render copy's rotations (each body's own records alone:
    // on the workers), of the bodies enabled as isBodyEnabled answers.
    void rotateRenderShare(SPassShare& share);
    void runPlaybackSeek();
    void checkTimeControls();
    bool controlFires(const char* name) const;
    // A text field of a record, never read past its end: a field filled to
    // its full size carries no terminator.
    static std::string fieldText(const char* field, size_t size) { return std::string(field, ::strnlen(field, size)); }
    template <size_t N> static std::string fieldText(const char (&field)[N]) { return fieldText(field, N); }
    void postText(const std::string& text);
    void expireHeldGui();
    // The work of code 3: the clock starts again from now.
    void prepareRunning();
    // The interface sound of the idle state: one 0.02 s sound step per
    // 50 Hz tick of real time since init.
    void idleSoundTick();
    // Reset at mission start: the clock, the pause and the time controls.
    void resetClock();
    static double now();
    // Dispatches a group to the workers; with ownerShare (the groups after
    // the serial one, when this thread would only wait) this thread steps a
    // worker's share of the group itself, the first bodies, after the
    // dispatch before has ended.
    void runGroupOnPool(const std::vector<CPhysicsBody*>& group, bool ownerShare = false);
    // Whether this step's walks ask ahead for the next body's lines: taken
    // again, from the bytes the bodies read in bulk, once their number has
    // moved (m_AheadAsking).
    void decideAheadAsking();
    // How many of a group's first bodies this thread steps itself: a
    // worker's part by count, or, for a large group, the part its steps and
    // the workers' took the same time for in the step before.
    size_t ownPoolShare(size_t slot, size_t size) const;
    // Moves the part towards the one with which this thread and the workers
    // end together: by the time it waited for them, or by the bodies it had
    // left when they were done.
    void balancePoolShare(size_t slot, size_t size, size_t own, double ownSeconds, double waited, size_t leftAtDone);
    // The common qualification of a target of the queries, and the
    // distance, view-range and coalition tests (distance measured from point).
    bool qualifiesAsTarget(const CPhysicsBody* body, int32_t type) const;
    // The walk of the next-target searches: the first body after
    // startAfterGid, cyclically, that is not the reference and passes.
    CPhysicsBody* walkToNextTarget(int32_t startAfterGid, const int32_t* types, int32_t count, int8_t mode,
                                   double maxDistance, bool viewRange, const CPhysicsBody* reference,
                                   const double* point) const;
    bool passesTargetTests(const CPhysicsBody* body, const CPhysicsBody* reference, const double* point, int8_t mode,
                           double maxDistance, bool viewRange, double* distanceOut) const;
    // The grid's mutex for a read of its cells: taken off the simulation
    // thread only, since nothing but the simulation thread changes the grid.
    // A worker of a pass that runs for this thread (which waits meanwhile)
    // reads without it too.
    std::unique_lock<std::recursive_mutex> lockGridForReading()
    {
        std::unique_lock<std::recursive_mutex> lock(m_Grid.getMX(), std::defer_lock);
        if (!isSimulationThread() && !isPassingApart())
            lock.lock();
        return lock;
    }
    bool isPassingApart() const;
    static void simulateBody(CPhysicsBody** body);
    // The pool's item: a unit's bodies in order, or the body alone.
    static void stepPoolItem(CPhysicsBody** body, void* thread);
    void stepPoolItem(CPhysicsBody* body);
    // The update groups of this step (formUpdateGroups) and whether
    // registered body i steps on the pool.
    void formUpdateGroups();
    bool stepsOnPool(int i) const;
    // The step of every enabled controller and other simulated object:
    // those that cannot step apart serially in
    // registration order, then those that can, at once on the workers
    // (each with draws of its own), then, in registration order, any that a
    // serial step made unable to. Returns the clock read at its end.
    double simulateControllers(float dt);
    // Each simulated object of the share stepped ahead (CSimulated::
    // simulateAhead) or marked for the serial pass or the one apart; then
    // whether one marked apart still steps apart (into m_Apart.still; the
    // others are told by their marks alone, without a read of the object).
    void markControllers(SPassShare& share);
    void checkApartControllers(SPassShare& share);
    // Simulated object i's pass mark, from m_Apart.marks while no
    // object has left the list since `erased` was read of
    // m_uSimulatedErased; the first marked serial at `from` or after (the
    // list's size: none).
    uint8_t controllerMark(int i, uint32_t erased) const;
    int nextSerialController(int from, uint32_t erased) const;
    void simulateApartShare(SPassShare& share);
    static void simulateApartItem(CSimulated** simulated);
    // Whether the object stepped ahead (into the bool stepped points to).
    static void simulateAheadItem(CSimulated** simulated, void* stepped);
    void postEmpty(int32_t kind);
    // The part of a stop that runs only while a mission is open (also from
    // the destructor, which leaves the sound and the clock alone).
    void closeMission();
    // A failed start: the mission manager goes, every recorder is closed.
    void failStart();
    void openChatLog(IGameChat* chat);
    void registerPlayerControls();
    static int64_t freeDiskMiB();

    static constexpr int32_t kCrewPositions = kPlayerCrewPositions;
    // The player's controls of the running mission (PlayerControls.h).
    SPlayerControls m_Controls;
    std::unique_ptr<MissionManagerSpace::MissionManager> m_pOwnedMissionManager;
    MissionManagerSpace::MissionDesc m_MissionDesc;
    int32_t m_iMissionFailure = MISSION_FAILURE_NONE;
    int16_t m_iRecordedCounter = 0;
    bool m_bTrackRecordAllowed = true;

    const bool m_bCompileScripts;
    std::unique_ptr<CExpressionMan> m_pExpressionMan;
    std::unique_ptr<CGameObjectFactory> m_pFactory;
    // Recursive: the mission's removal hook runs under it and looks objects
    // up by GID (a removed member's shared group).
    mutable std::recursive_mutex m_objectsMutex;

    // The registry. Lists keep registration order; the map holds every
    // registered object by GID (the first of a GID registered twice).
    CQuickVector<CSimulated*> m_vSimulated; // simulated objects that are no bodies
    CQuickVector<CPhysicsBody*> m_vBodies;
    uint64_t m_uBodyListChanges = 0; // every body added to or taken from m_vBodies
    Kestrin::CAheadAsking m_AheadAsking; // whether the walks over m_vBodies ask ahead
    mutable CLocalPlayerCandidates m_LocalPlayerCandidates; // the searches' for the local player
    CQuickVector<CPhysicsBody*> m_vStaticArrays; // type 26
    CQuickVector<CPhysicsBody*> m_vRootBodies;   // bodies without parent: the collision candidates
    CQuickVector<CPhysicsBody*> m_vNoObjects;    // always empty: what other threads get
    CQuickVector<CGameObject*> m_vProjectiles;   // types 20 and 22
    CQuickVector<CGameObject*> m_vExplosions;    // type 21
    CQuickVector<CGameObject*> m_vWires;         // type 54
    CQuickHashMap<CGameObject*> m_mObjectsByGid;
    // The entries of m_mObjectsByGid that are physics bodies, as bodies:
    // findBody answers from here without reading the object itself (its
    // class's table), and from a table of bodies alone.
    CQuickHashMap<CPhysicsBody*> m_mBodiesByGid;
    bool m_bRootsChanged = false;
    int32_t m_iDebrisCount = 0; // registered bodies of type GOT_DEBRIS
    CGameObject* m_pMissionObject = nullptr;
    CGameObject* m_pGameChat = nullptr;
    CGameObject* m_pTerrainArray = nullptr;
    CGameObject* m_pBatchFactory = nullptr;
    // m_pBatchFactory as the batch factory it is (null when it is not one),
    // found once where it is set: the step reads it several times a tick.
    CBatchFactory* m_pBatches = nullptr;
    void setBatchFactory(CGameObject* object);
    struct SAttachRequest
    {
        int32_t parentGid;
        int8_t point;
    };
    std::map<CPhysicsBody*, SAttachRequest> m_mAttachRequests;
    CQuickVector<int32_t> m_RemovedBodies[2];
    int32_t m_iRemovedCurrent = 0;
    // The render frame pair: the one being filled and the published one.
    SRenderFrame m_RenderFrames[2];
    int32_t m_iFilledFrame = 0;

    CBodyPairContacts m_BodyPairContacts;
    IContactRegistry* m_pContactRegistry = &m_BodyPairContacts;
    IRecorderFactory* m_pRecorders[3] = {};
    std::unique_ptr<IRecorderSet> m_pRecorderSet;
    ICameraManager* m_pCameraManager = nullptr;
    // The one the installed maker made for the running mission.
    std::unique_ptr<ICameraManager> m_pMissionCameras;
    CGridDB m_Grid;
    // The collision passes' storage, kept from step to step.
    SCollisionStorage m_Collision;
    // The bullet pass's handlers, found again once the factory's table has changed.
    const SKeptBatchHandlers& keptBatchHandlers();
    SPassShares m_Shares; // the shares of the pass that runs (runPassShares)
    // The tick of the last noted friendly hit (0: none yet).
    int64_t m_iLastFriendlyFireTick = 0;
    IMissionLogManager* m_pMissionLog = nullptr;
    MissionManagerSpace::MissionManager* m_pMissionManager = nullptr;
    inputinterface::InputBuffer m_PlayerInput;
    inputinterface::InputBuffer m_TimeInput;
    SViewState m_ViewState;
    std::string m_sPlayerName; // terminated copy of the player's name field
    int32_t m_iSeekTarget = -1;
    uint8_t m_uAiDebug = 0;

    // Statistics of the steps (seconds of real time).
    SFrameRecord m_FrameRecord;
    double m_dStatisticsTime = 0;
    int32_t m_iStatisticsSteps = 0;
    double m_dStepStart = 0;
    float m_fSmoothedStep = 0;
    float m_fSmoothedSound = 0;
    float m_aDecayedMax[TIME_COUNT] = {};
    double m_aPassSeconds[PASS_COUNT] = {};
    CAsyncMessageQueue m_OutQueue;
    std::map<int32_t, SHeldGui> m_mHeldGui;
    CNetObjectController* m_pPeer = nullptr;
    ENetworkMode m_eNetworkMode = NET_SINGLE;
    bool m_bDedicated = false;
    bool m_bScriptBuildFailed = false;
    std::string m_sSeasonPrefix;
    double m_dTime = 0;
    std::atomic<uint32_t> m_uTicks{0}; // steps since the mission started
    // Milliseconds of world time stepped since the thread was made, never
    // reset: the clock of the object factory's serial quarantine.
    std::atomic<uint32_t> m_uWorldMs{0};

    // Handshake. The word is stored last by the writer (release) and read
    // first by the reader (acquire), so that size and result are seen whole.
    std::atomic<uint32_t> m_uCommand{CMD_IDLE};
    std::atomic<uint32_t> m_uArgumentSize{0};
    std::atomic<uint32_t> m_uResult{0};
    alignas(8) uint8_t m_aArgument[kArgumentCapacity] = {};

    bool m_bStarted = false;
    HWND m_hWindow = nullptr;
    bool m_bHeadless = false;
    SoundEngine::ISoundManager* m_pSoundManager = nullptr;
    SoundEngine::ISoundObject* m_pInterfaceSound = nullptr;
    float m_fAspectRatio = 0;
    std::atomic<uint32_t> m_uInboundCount{0};
    std::bitset<64> m_ShortTraced;
    SSightSettings m_SightSettings;
    std::string m_sLanguage;
    bool m_bMouseControl = false;
    bool m_bTimeFactorLimit = false;
    int32_t m_iMissionMode = 0; // the mode byte of inbound message 50
    bool m_bTimeUnlimited = false;

    SMissionStartRecord m_MissionRecord;
    uint8_t m_aCraftSelection[kCraftSelectionSize] = {};
    SCraftSelection m_CraftSelection;
    int32_t m_iCameraCoalition = 0;
    bool m_bTrackRewound = false;
    SSimulationSettings m_SimulationSettings;
    char m_aAccountId[kAccountIdSize] = {};
    char m_aPersonageId[kPersonageIdSize] = {};
    char m_aPersonageNick[kPersonageNickSize] = {};
    char m_aNickColour[kNickColourSize] = {};
    char m_aGeneratedId[kGeneratedIdSize] = {};
    char m_aSettingsText[64] = {};
    uint8_t m_uModesFlag = 0;
    uint8_t m_uEasyFlight = 0;
    std::atomic<float> m_fObjectsDistance{0.5f};
    std::atomic<uint8_t> m_uCollisionVisible{0};
    SServerSettings m_ServerSettings;
    IGameMission* m_pMission = nullptr;
    // m_pMission as this game's mission class (null for another mission),
    // found once by setMission: the aircraft read the mission clock through
    // it every tick.
    CGameMission* m_pGameMission = nullptr;

    // Clock of the running state, in seconds of real time (timeGetTime).
    double m_dStepPeriod = -1; // no step period set yet
    double m_dTimeBase = 0;    // real time at which the catch-up count was 0
    double m_dPassTime = 0;
    double m_dLastStepTime = 0;
    double m_dInitTime = 0;
    int32_t m_iCatchUp = 0;
    int32_t m_iLastSoundTick = 0;
    int32_t m_iPeriodChanges = 0;
    double m_dOverloadCheck = 0;
    double m_dOverloadAccumulated = 0;
    double m_dLastOverloadWarning = 0;
    std::atomic<uint16_t> m_uPauseCounter{0}; // read by the game thread
    CPublishedWind m_PublishedWind;           // read by the game thread
    bool m_bPausingAllowed = false;
    bool m_bTimeControlAllowed = false;
    float m_fSpeedHighest = 16.0f;
    float m_fSpeedLowest = 0.03125f;

    // The update groups of this step and what they were formed of (StepGroups.h).
    static constexpr int32_t kSerialGroup = SStepGroups::kSerialGroup;
    SStepGroups m_Groups;
    // Each body's root, asked by the groups' and the placement's passes (BodyRoots.h).
    SBodyRoots m_BodyRoots;
    // Each body's enabled flag, taken by the groups' pass and asked by the
    // placement's (BodyEnabled.h).
    SBodyEnabled m_BodyEnabled;
    CParForJob<CPhysicsBody*> m_Pool;
    // The same number of workers for the passes over many items (the
    // bullet pass's first part, the bullets' flight, the placement).
    CParForJob<SPassShare*> m_PassPool;
    // The controllers' pass (ApartControllers.h); its marks line up with
    // m_vSimulated while no object has left it since the pass read this count
    // of those that left.
    SApartControllers m_Apart;
    uint32_t m_uSimulatedErased = 0;
    // An object was marked for removal since the last sweep (noteRemovalMark).
    std::atomic<bool> m_bRemovalMarked{false};
    uint32_t m_uApartShared = 0; // the mission's shared random state as the pass found it
    // Calls out of a body stepping on the pool (see serializeApartCall).
    std::mutex m_ApartMutex;
    std::atomic<uint32_t> m_uApartCalls{0};
    std::string m_sFirstApartCall;
    std::atomic<std::thread::id> m_SimulationThreadId{};

    // Network roles, touched only on the simulation thread.
    std::unique_ptr<CServerThread> m_pServer;
    std::unique_ptr<CClient> m_pClient;
    std::string m_sServerName;
    std::string m_sPassword;
    SConnectRecord m_LastConnect;
    SNetBuffer m_UserBuffer;
    std::unique_ptr<TIFunctor0<bool>> m_pConnectionLost;
    std::unique_ptr<TIFunctor0<bool>> m_pServerDisconnect;
    std::unique_ptr<TIFunctor0<bool>> m_pQuitClient;
    std::unique_ptr<TIFunctor0<SNetBuffer*>> m_pMissionNameProvider;
    std::unique_ptr<TIFunctor0<SNetBuffer*>> m_pMissionCrcProvider;
    // The packet depot's handlers, kept for the life of the thread.
    std::vector<std::unique_ptr<ISmart>> m_vNetHandlers;
    TPacketHandler* m_pReplicaHandler = nullptr;
    TRemovalHandler* m_pRemovalHandler = nullptr;
};
} // namespace SimulationSystem
