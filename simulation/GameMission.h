#pragma once
// CGameMission: the running mission as a game object (type 23). It keeps
// what belongs to the mission as a whole: the clock, date and daylight, the
// indicators and the mission's sound object, the player records, the ban
// list and votes, and the lobby countdown. The thread steps it once per
// tick before the other objects; until the mission manager is attached it
// does no mission work.
#include "simulation/CraftSelection.h"
#include "simulation/GameMissionLink.h"
#include "simulation/GameMissionWire.h"
#include "simulation/MapObjectWire.h"
#include "simulation/MissionClock.h"
#include "simulation/MissionIndicators.h"
#include "simulation/MissionLogEvent.h"
#include "simulation/PhrasePlayer.h"

#include "objects/NetSimulated.h"
#include "objects/ObjectAttr.h"
#include "objects/SimulationHost.h"
#include "objects/Simulated.h"

#include "platform/common/AsyncMessageQueue.h"
#include "platform/sound/Sound.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

struct SStructMessage;
class CFGREADER;

namespace MissionManagerSpace
{
class CommonMissionObject;
class MCraftObject;
class MCUObject;
class MDamageableStatic;
class MDamageSettings;
class MissionObject;
class MissionScenarioProcessor;
class MPlane;
class MTrain;
class MVehicle;
} // namespace MissionManagerSpace

namespace SimulationSystem
{
// Game-mission messages this object sends to the mission's owner.
enum EGameMissionMessage : int32_t
{
    GMM_RESERVE_SITE = 1,
    GMM_CREATE_OBJECT = 2,
    GMM_OBJECT_CREATED = 4,
    GMM_SET_GROUP = 5,
    GMM_GROUP_EXCLUDE = 8,
    GMM_SWAP_ENTITY_IDS = 11,
    GMM_LOG_EVENT = 15,
    GMM_PLAYER_JOIN = 28,
    GMM_BAN_VOTE = 30,
    GMM_KICK_VOTE = 31,
    GMM_SET_COALITION = 39,
    GMM_DIALOG_ACTION = 49,
    GMM_RELAY = 54,
    GMM_SERVER_VALUE = 56,
};

class CBot;
class CControlled;
class CPhysicsBody;
class CPlane;
class CSharedGroup;
class IMissionLogManager;
class CSimulationThread;
struct SGroupMembers;

// Body command that carries the object id of the body's shared group, and
// the one that carries a craft's spotter number.
constexpr int32_t BODY_COMMAND_GROUP = 10000;
constexpr int32_t BODY_COMMAND_SPOTTER = 30000;
// Info flag of bodies that the map and the overlay leave out ("NOICON" names).
constexpr uint32_t BODY_INFO_NO_ICON = 0x10;

// The index of a client's record in a player table (records with a
// clientIndex), or -1.
template <class Record> int32_t findClientIndex(const std::vector<Record>& records, int32_t clientIndex)
{
    const auto found = std::find_if(records.begin(), records.end(),
                                    [&](const Record& record) { return record.clientIndex == clientIndex; });
    return found == records.end() ? -1 : static_cast<int32_t>(found - records.begin());
}

class CGameMission : public CNetSimulated,
                     public IGameMission,
                     public CPhrasePlayer,
                     public SoundEngine::ISoundEventListener
{
public:
    static constexpr size_t kPersonageIdField = 37;

    CGameMission(int32_t gid, ISimulationHost* owner);
    // As the factory makes it, also as the replica of the server's mission.
    CGameMission(int32_t gid, uint32_t networkType, ISimulationHost* owner);
    ~CGameMission() override;

    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    bool uninit() override;

    // --- the thread's calls ---
    // Single player: the first craft slot becomes the player's craft, then
    // the assignment state; nothing in a network game.
    void startSinglePlayerCraft() override;
    void sendMediaFinished(int32_t entityId) override;
    void onPlayerQuit(int16_t clientIndex) override;
    int32_t getServerState() const override { return m_iServerState; }
    const CCraftSlot* getCraftSlots() const override { return m_aCraftSlots.data(); }
    int16_t getCraftSlotCount() const override { return m_iCraftSlotCount; }
    const std::vector<SPlayerRecord>& getPlayers() const override { return m_Players; }
    void attachMissionManager(MissionManagerSpace::MissionManager* manager) override;
    void setViewPosition(const double position[3]) override;
    void setViewMatrix(const double matrix[16]) override;
    void simulateMission(float dt) override;
    float getDaylightFactor() const override { return m_fDaylight; }
    void dropQueuedMessages() override;
    void setPilotIndicators(float phase, float b, float c, float v) override;
    // The mission closes: its end event and its last log part.
    void endMissionLog();
    // The object leaves the world creation's maps, its shared group and the
    // group list.
    void onObjectRemoved(CGameObject* object) override;
    // The game object of a mission entity (WorldCreation.cpp).
    CGameObject* getObjectForMissionId(int32_t entityId) const override { return findEntityObject(entityId); }

    // --- world creation (WorldCreation.cpp) ---
    // By the thread's network mode: 0 the world, 1 the world and the lobby,
    // 2 (a client, whose world arrives as replicas) the mouse camera.
    virtual void startMode(int32_t networkMode);
    // The singletons, then a game object per placed object of the mission's
    // entities (craft that players take become craft slots), then the logic
    // objects that stand in the world.
    virtual void createWorld(bool multiplayer);
    virtual CGameObject* createMouseCameraOperator();
    // Tick 10 of the local mission: the airfields' states into the mission log.
    virtual void initAirfields();
    void logAirfieldState(CGameObject* airfield);
    // The airfield event of the mission log: the airfield, its country text,
    // position and the count of its craft with the low bytes of the first 128.
    static CMissionLogEvent makeAirfieldEvent(int32_t gid, const char* country, const double position[3],
                                              const std::vector<int32_t>& craft);
    // The static's game object; null when it is none or no damageable body
    // (that object stays in the world, without title or entity).
    CPhysicsBody* createStaticBlock(const MissionManagerSpace::MDamageableStatic* placed);
    // A mission static of the type and configuration name set on the
    // ground at the point's x and z, offset above it, turned to the ground's
    // slope and by the angle, and filed in its statics database; null when
    // the point lies limit or more above the ground or the type has no
    // statics database.
    MissionManagerSpace::MissionObject* placeGroundStatic(int32_t type, const std::string& name, const double position[3],
                                                          float offset, float angle, float limit);
    // A mission static of the type and configuration name at the position,
    // turned by the angles (radians), filed in the statics database of its
    // type; null (and nothing kept) when the type has none.
    static MissionManagerSpace::MissionObject* createMissionStatic(MissionManagerSpace::MissionManager& manager,
                                                                   int32_t type, const std::string& name,
                                                                   const double position[3], const double angles[3]);
    // The mission messages posted while a track is being recorded, for the
    // track's mission tracker to take.
    CAsyncMessageQueue& getTrackMessages() { return m_TrackMessages; }
    // Creates the configuration with the parent's attributes and attaches
    // it at the site; a controlled parent takes its crew sites anew.
    void attachChildObject(CPhysicsBody* parent, int32_t site, const std::string& path, bool unlimitedAmmo);
    // A bot left its vehicle: mission log event 18 (bot, vehicle or -1,
    // position), logged here on the local mission, sent to its owner from
    // a replica.
    void reportBotExit(const CBot* bot);
    // A mission log event of an object at a position (the bot removed,
    // 16): object id at 32, position from 40; on the local mission only.
    void logObjectEvent(int32_t kind, int32_t objectId, const double position[3]);
    CGameObject* findEntityObject(int32_t entityId) const;
    // The entity of a game object, 0 when none.
    int32_t findObjectEntity(const CGameObject* object) const;
    // Appends a craft slot; false (with an error line) once the table's
    // 128 entries are used.
    bool addCraftSlot(int16_t playerIndex, int32_t missionObjectId, int32_t entityId);
    // Fills out with the mapped objects of the entity and, depth first, of
    // the entities linked from it, at most 30 ({id, formation number or the
    // running counter}).
    void collectFormationMembers(SGroupMembers& out, const std::map<int32_t, std::vector<int32_t>>& links,
                                 int32_t entityId, int32_t& counter) const;
    // Creates through the thread. A configuration that is not installed
    // (reported unless told otherwise) or whose class does not exist
    // (reported by the factory) is reported once and not tried again.
    CGameObject* createWorldObject(const std::string& path, const SObjectAttr& attributes, bool reportMissing = true);

    // --- craft and shared groups (CraftCreation.cpp) ---
    // Kind 2: the craft of mission object a, b = 0 the player's, 1 an AI
    // craft; placed at the mission object (its position also into out).
    CPhysicsBody* createCraftFromMessage(const SStructMessage& message, double* positionOut);
    // Mode: 0 AI, positive the player's, negative by the AI level (0: the
    // player's). A country override of -1 keeps the object's country.
    CPhysicsBody* createPlane(const MissionManagerSpace::MPlane* plane, int8_t mode, int32_t countryOverride);
    CPhysicsBody* createVehicle(const MissionManagerSpace::MVehicle* vehicle, int32_t mode, int32_t countryOverride);
    // A mission train's carriages made with the head's country and the
    // mission's common settings, and coupled behind its head (a wagon at
    // the head makes its own agent on the rails first). The cars made.
    std::vector<CGameObject*> buildTrain(CPhysicsBody& head, const MissionManagerSpace::MTrain& train);
    // A vehicle's mission settings on its land object: the common settings
    // and, for a maintenance supplier, its services and their radius.
    static void configureVehicleServices(CPhysicsBody* body, const MissionManagerSpace::MVehicle& vehicle);
    // The player's craft selection and difficulty options on his aircraft.
    // An invalid weapon-modification mask or payload of the selection
    // becomes 1 and 0 in the selection itself.
    void applyPlaneSelection(CPlane& aircraft, SCraftSelection& selection);
    // The weapon-modification blocks of the aircraft's configuration for
    // the mask: drawing arguments and turret configurations, then the
    // aircraft's weapon mode.
    static void applyWeaponModBlocks(CPlane& aircraft, const CFGREADER& config, uint32_t mask);
    // The first player craft of a mission; a second one is shown in a box
    // and still created.
    static void checkHumanCraft();
    static bool isHumanCraftCreated() { return s_bHumanCraftCreated; }
    int32_t getPlayerCountry() const { return m_iLocalCountry; }
    // The assignment step of a cooperative mission: one shared group per
    // linked set of more than one created craft, announced to each member.
    void buildSharedGroups();
    const std::vector<CSharedGroup*>& getGroups() const { return m_Groups; }

    // --- game-mission messages ---
    // A message to the own client index is handled at once; others travel.
    void deliverGameMissionMessage(int32_t client, const SStructMessage& message) override;
    // The kinds of world creation and groups: 2 (create a craft), 5 (a
    // member joins its group), 8 (exclude from an own group); others are
    // left alone here.
    virtual void onGameMissionMessage(int32_t sender, const SStructMessage& message);
    // Server side: stores the state and sends the state packet.
    void setServerState(int32_t state);
    // The voter flags from the player states: players in play (state 1 or
    // 3) vote; the others neither vote nor keep the votes against them.
    void markVoters();
    // Every bot of the local player (local flags 0x1 or 0x4) is marked for removal.
    void removeOwnBots();

    // A structure message an object of this machine posts to the running
    // mission (a bail-out 18, the player's vehicle 54, a hand-gun report
    // 56): the dogfight mode acts on them; the base mission keeps none. They
    // are no game-mission messages and never reach onGameMissionMessage.
    virtual void onMissionMessage(const SStructMessage& message) { (void)message; }
    // The local player's state (game-mission message 25) to the mission's
    // owner: his craft, his person, the craft's ammunition counters and
    // position; nothing without a local person of the player.
    void sendPlayerState();
    // The state of the local player's objects; false when no local person
    // of the player is found.
    bool collectPlayerState(SPlayerState& state) const;
    // Every level set through setStaticDamage, by (mission object id, part).
    using TStaticDamageMap = std::map<std::pair<int32_t, int16_t>, float>;
    const TStaticDamageMap& getStaticDamageMap() const { return m_StaticDamage; }
    // The level of a part of a damageable mission static, under the mission
    // library's lock; ids that are no damageable static are ignored.
    void setStaticDamage(int32_t id, int32_t part, float level);
    // --- the mission's schedule (GameMissionSchedule.cpp) ---
    // A player still plays a media item of the mission: one flag per
    // occupied craft slot, cleared as each player reports its end.
    void addPendingMedia(int32_t entityId, int32_t kind);
    void clearMediaFlags(int32_t entityId, int16_t playerIndex);
    struct SPendingMedia
    {
        int32_t kind = 0;
        std::array<uint8_t, kMaxCraftSlots> flags{};
    };
    const std::map<int32_t, SPendingMedia>& getPendingMedia() const { return m_PendingMedia; }
    // Every tick of the local mission: without craft slots nothing; with
    // nothing pending the time controls are allowed; an entry every player
    // has finished is announced to the slot holders (message 18) and goes.
    void checkMediaCompletion();
    // A server's idle rule, once a second: players sitting in a standing
    // aircraft are warned 30, 20 and 10 s before the kick.
    void checkIdlePlayerTimes();
    // A server's ping rule: warned at the first strike, kicked after the
    // fourth (every 1.5 s after the first 10 s).
    virtual void checkPingLimit();
    // The craft-site occupants: a client seated at that site of a local
    // player's vehicle leaves it (message 40); the sites of local players'
    // vehicles lock or open.
    void ejectFromCrewSite(int16_t site);
    void lockCrewSites(uint8_t flag);
    // A fast bullet passes close by the view within this step: one whiz at
    // most every 25 ticks.
    void spawnBulletWhiz(const double viewer[3], const SBatchBullet& bullet, const float path[3]) override;
    // The game thread's console text for a client (message 9 with the
    // text's length and the text).
    void sendConsoleMessage(int32_t client, const char* text) override;
    uint32_t getLastWhizTick() const { return m_uLastWhizTick; }
    float getIdleTimer() const { return m_fIdleTimer; }
    void resetIdleTimer() { m_fIdleTimer = kIdleTimer; }

    // --- craft slots, crew sites, spectators, votes (GameMissionCrewSites.cpp) ---
    // Kind 1 in the lobby: {i8 slot, i32 client index}; a free slot is
    // taken (not ready), the own slot toggles ready, -1 frees every slot.
    void onReserveSite(const SStructMessage& message);
    // Kind 26: the player leaves his craft slot and his shared group.
    virtual void setSpectator(int32_t clientIndex);
    // The first craft slot of the player (by his index in the table) is
    // freed; its craft leaves its shared group.
    void leaveCraftSlot(int32_t playerIndex);
    // Server, kind 41: one pending request per requester, asked of the
    // craft's owner (kind 43).
    void onCraftSiteRequest(int32_t requester, int32_t craftId, int32_t site);
    // The craft's owner, kind 43: its crew-site reservation answers.
    void onCraftSiteReserve(const SStructMessage& message);
    // The owner's answer as kind 46 to the server.
    void sendCraftSiteResult(int32_t result, const SCrewSiteAnswer& answer) override;
    // Server, kind 46 from the craft's owner: an error (42) or the site (44)
    // to the requester.
    void onCraftSiteResult(int32_t sender, int32_t result, const SStructMessage& message);
    void onCraftSiteError(int32_t code);
    void onCreateCraftSite(const SStructMessage& message);
    // Server, kind 45: the requester sits at the site (state 4).
    void onCraftSiteDone(int32_t requester);
    // The game thread asks for the station list of a craft (message 32).
    void startStationList(int32_t craftId);
    // Every tick: the server's request time-outs, then the pending site or
    // station list once its craft is ready (or 200 ticks have passed).
    void stepCraftSites();
    // The seat's body at the craft's site, taken by the local player.
    CPhysicsBody* createCraftSite(const SCraftSiteRecord& record);
    struct SSiteRequest
    {
        int32_t craftId = -1;
        uint32_t tick = 0;
        int8_t site = 0;
    };
    const std::map<int32_t, SSiteRequest>& getSiteRequests() const { return m_SiteRequests; }
    struct SPendingSite
    {
        int32_t craftId = -1;
        uint32_t tick = 0;
        uint8_t mode = 0; // 0 station list, 1 create the site
        SCraftSiteRecord record;
    };
    const SPendingSite& getPendingSite() const { return m_PendingSite; }
    // Kinds 30 and 31 (vote true, withdraw false), from voter against the
    // players of that user id.
    void onBanVote(int32_t voter, const std::string& userId, bool vote);
    void onKickVote(int32_t voter, const std::string& userId, bool vote);
    // The thresholds: with N eligible voters (at least 4) the host needs
    // N - 1 votes, another player at least 3 and N / 4 + 1, or as many of
    // his own coalition's.
    void checkBanVotes();
    void checkKickVotes();
    // The client indices the thresholds put out.
    std::vector<int32_t> findVoteTargets(bool ban) const;
    // A quitting voter's votes go from every target.
    void forgetVoter(int32_t voter);

    // --- map objects and radio output (GameMissionMap.cpp) ---
    // Server side: the list built anew from the enabled aircraft, ground
    // and sea craft, player turrets, aerostats, airfields and flags, then
    // the spotters of the links; posted (kind 4) and sent in slot 14.
    void sendMapObjects();
    // A client: the server's list replaces the own and is posted.
    bool onMapObjectsPacket(CNetPacket* packet);
    // Every 100 ticks: the view position, or the requested craft's on the
    // map, in slot 17 to all; nothing while it is zero. Receivers ignore it.
    void sendViewPacket();
    bool onViewPacket(CNetPacket* packet);
    // The body's record; false for a body the map does not show.
    static bool describeMapObject(CPhysicsBody& body, SMapObject& out);
    // The spotter's pair, unless it has one already.
    void addSpotterLink(int32_t spotterId, int32_t targetId);
    const std::map<int32_t, int32_t>& getSpotterLinks() const { return m_SpotterLinks; }
    const std::vector<SMapObject>& getMapObjects() const { return m_MapObjects; }
    // The craft whose station list was asked for (-1 none).
    int32_t getRequestedCraft() const { return m_PendingSite.mode == 0 ? m_PendingSite.craftId : -1; }
    // The radio phrase player's calls: a radio chat line to the own game
    // thread, and the radio indicators 5001 to 5003 and 5005 to 5011.
    void showPhraseText(const SRadioActor& speaker, const char* text) override;
    void startPhraseSample(uint16_t sample, int32_t mode, const SRadioActor& speaker) override;
    void setPhraseEffect(int32_t kind, const SRadioActor& speaker) override;
    void clearPhraseEffects() override;
    // --- Sound events (GameMissionSoundEvents.cpp) ---
    // The sound library's event of the mission's sound object, on the
    // library's side: only queued here.
    void onSoundEvent(int32_t kind) override;
    // The queued events on the simulation thread: an end of sound moves the
    // chat's radio phrase on to its next sample.
    void deliverSoundEvents();

    // --- clock, date and daylight ---
    void readMissionDateTime();
    void advanceClock(float seconds) { m_Clock.advance(seconds); }
    void setDate(int32_t year, int32_t month, int32_t day);
    void readDaytimeTable(const char* path);
    void setDaytimeTable(std::vector<CDaytimeEntry> table) { m_DaytimeTable = std::move(table); }
    float getSeasonFactor() const;
    double getMissionTime() const { return m_fMissionTime; }
    // A state packet's mission time (a client follows the server).
    void setMissionTime(float time) { m_fMissionTime = time; }
    const CMissionClock& getClock() const { return m_Clock; }
    CMissionClock& clock() { return m_Clock; }
    int32_t getPrecipitation() const { return m_iPrecipitation; }
    // The host's view of the clock.
    void fillClock(SMissionClock& clock) const;

    // --- indicators ---
    void setIndicator(int32_t id, float value, uint16_t flags) { m_Indicators.set(id, value, flags); }
    void setIndicator5004(float value) override { m_Indicators.setIndicator5004(value); }
    const CMissionIndicators& getIndicatorMap() const { return m_Indicators; }
    void updateViewAltitude();
    float getViewAltitude() const { return m_fViewAltitude; }
    SoundEngine::ISoundObject* getSoundObject() const { return m_pSound; }

    // --- the small requests of the game thread ---
    void toggleBanVote(const std::string& userId);
    void toggleKickVote(const std::string& userId);
    void setPlayerStreak(const std::string& personageId, int32_t value);
    void requestCoalition(int32_t coalition);
    void addBannedPersonage(const char* id);
    bool isBannedPersonage(const char* id) const;
    const std::vector<std::array<char, kPersonageIdField>>& getBannedPersonages() const { return m_Banned; }
    float getCountdownLeft() const;
    float getLobbyCountdown() const override { return getCountdownLeft(); }
    void setCountdownLength(int32_t milliseconds) { m_fCountdownLength = static_cast<float>(milliseconds) * 0.001f; }
    void setLobbyTimer(int32_t milliseconds) override { setCountdownLength(std::max(0, milliseconds)); }
    void startCountdown();
    void postPersonageId(const char* id);

    uint32_t getTickCount() const { return m_uTickCount; }
    // The client index of the mission's owner (the server, or this machine).
    int32_t getOwnerIndex() const { return getGID() & 0x3FF; }
    // This machine's client index (the owner's until the network says).
    int16_t getOwnNetIndex() const { return m_iOwnNetIndex; }
    void setOwnNetIndex(int16_t index) { m_iOwnNetIndex = static_cast<int16_t>(index & 0x3FF); }
    int32_t getLocalCoalition() const { return m_iLocalCoalition; }
    // The colour index of a coalition as the viewer's coalition sees it (-1:
    // the local player's), by the forces' colour rule of the setting
    // "interface\forces_color_mode": 0 neutral, 1 red, 2 blue.
    int32_t resolveCountry(int32_t coalition, int32_t viewerCoalition = -1) const;
    std::vector<SPlayerRecord>& players() { return m_Players; }
    bool isFullResend() const { return m_bFullResend; }

    // A game-mission message to a client (the mission's owner: getOwnerIndex()).
    virtual void sendGameMissionMessage(int32_t client, const SStructMessage& message);

    // --- game-mission messages between machines (GameMissionMessages.cpp) ---
    // The mission's packet slots: the state packet, the game-mission
    // messages, the icon and objective states.
    void registerPackets() override;
    // Slot 16: a message addressed to this client or to all; the sender is
    // the connection's client index.
    bool onGameMissionPacket(CNetPacket* packet);
    // This machine's client index: the network's own index, or the
    // mission's own without a network.
    int32_t ownIndex() const;
    bool isServerSide() const { return !isNetReplica(); }
    // Outgoing kind 28: every player's client index and name.
    void postPlayerNames();
    void logPlayerState(const SPlayerState& state);
    // A position entry of the server's mission log for the object.
    void sendPositionLogEntry(int32_t objectId, const double position[3]);
    void postMediaData(const SStructMessage& message);
    void postMediaStopAll();
    void onMediaFinished(int32_t entityId, int32_t sender);
    void swapEntityIds(int32_t objectA, int32_t objectB);
    // The report entries a client collects from message 48.
    struct SReportEntry
    {
        std::string text;
        int32_t pieces = 0;
        int32_t count = 0;
        bool final = false;
        bool posted = false;
    };
    const std::vector<SReportEntry>& getReportEntries() const { return m_ReportEntries; }
    bool isReportPending() const { return m_bReportPending; }

    // --- the mission report and object info (MissionReport.cpp) ---
    // Final sets the final-report flag; force, or a whole number of log
    // part periods since the last report, asks for a report 150 ticks on
    // (a countdown that runs is not restarted).
    void requestReport(bool force = true, bool final = false);
    // While a report is pending: the next part of the mission log, named
    // after the mission's first report and the part's index.
    void makeReport();
    // The reply texts of the parts as they arrive, their server messages
    // shown to the players.
    void handleReportTexts();
    // Every third tick one piece (512 bytes at most) of a reply to the
    // clients (message 48).
    void sendReportPiece();
    // The report state: the local player's state and bots first; the
    // server then waits for every craft slot to be free and asks for the
    // final report.
    virtual void onReport();
    // The report state's first step (the local player's state, his bots
    // go), and its last on the server (the final report, the end state).
    void beginReport();
    void finishReport();
    // The end state: the final part's reply is in.
    void processEnd();
    // The mission closes before its final part was made: it is made now.
    void writeFinalReport();
    // Mission log events: the mission's start (kind 0, with the settings
    // text), a round's end (19), a player joining or leaving (20, 21).
    void logMissionStart();
    void logRoundEnd();
    // Every 10 ticks above tick 20: aircraft landing below 10 m and slower
    // than 10 m/s, taking off above 20 m (events 6 and 5).
    void logTakeoffsAndLandings();
    // In a networked mission, every 10 s of mission time, the trace line
    // "Objects at <s> s: <n> (aircraft <a>, vehicles <v>, ships <s>, other
    // <o>)" of the thread's root bodies, so that a host and its clients can
    // be seen to hold the same world.
    void logObjectCounts() const;
    // The object info record of a craft at the position the caller gives
    // (message 3), or of a turret at its own (message 47), appended to out;
    // nothing for an object that is no body (a turret: no turret).
    void writeObjectInfo(int32_t objectId, std::vector<uint8_t>& out, const double position[3]);
    void writeTurretInfo(int32_t objectId, std::vector<uint8_t>& out);
    // The settings text of the difficulty flags (31 characters of '0'/'1').
    std::string makeSettingsText() const;
    const std::string& getReportName() const { return m_sReportName; }
    uint8_t getReportPhase() const { return m_uReportPhase; }
    int32_t getReportCountdown() const { return m_iReportCountdown; }
    bool isFinalReportRequested() const { return m_bFinalReport; }
    const std::map<int32_t, int32_t>& getReplyMap() const { return m_ReplyMap; }

    // --- scenario routing (ScenarioRouting.cpp) ---
    // The names of the 80 scenario message kinds.
    void initMspmNames();
    const std::map<int32_t, std::string>& getMspmNames() const { return m_mMSPM; }
    // An event for the scenario processor: from a client it goes to the
    // server; the server queues it for the next processor cycle.
    void routeMspMessage(int32_t uniqueId, CPhysicsBody* sender, int32_t kind,
                         const MissionManagerSpace::SWorldMessage* message);
    // One processor cycle of the started mission.
    void runScenarioCycle();
    // The positions of the entities' bodies to the processor (each cycle).
    void feedEntityPositions(MissionManagerSpace::MissionScenarioProcessor& processor);
    void processMspOutput();
    void deliverMspMessage(const MissionManagerSpace::SWorldMessage& message);
    void sendMcuStates();
    bool onMcuStatesPacket(CNetPacket* packet);
    void sendServerInput(const char* name);
    int32_t getMspQueueCount() const { return m_iMspQueueCount; }
    uint32_t getDeliverySequence() const { return m_uDeliverySequence; }
    const std::vector<STranslatorState>& getTranslatorStates() const { return m_TranslatorStates; }

    // --- server states and the player table (ServerStates.cpp) ---
    virtual void stepState(float dt);
    virtual void processState(int32_t state);
    virtual void onPlayerJoin(const SPlayerRecord& record);
    void updateLocalPlayer();
    virtual void checkPlayers(float dt);
    virtual void checkIdlePlayers(float dt);
    void checkLobbyReady();
    void checkLocalPlayerState();
    void endMission();
    bool onStatePacket(CNetPacket* packet);
    void postPlayerList();
    // The second value of a player's entry in the player list: -1 here.
    virtual int32_t playerListValue(int32_t clientIndex) const
    {
        (void)clientIndex;
        return -1;
    }
    // The mode's own state after the craft slots of the state packet, and
    // its reading on a client: nothing here.
    virtual void writeModeState(std::vector<uint8_t>& out) const { (void)out; }
    virtual void readModeState(const uint8_t* bytes, size_t size)
    {
        (void)bytes;
        (void)size;
    }
    void postPlayerTable();
    int32_t findPlayerIndex(int32_t clientIndex) const;
    SPlayerRecord* findPlayer(int32_t clientIndex);
    // Seconds of idle time left in single player before the mission ends.
    void setIdleTimer(float seconds) { m_fIdleTimer = seconds; }
    uint32_t getStateSequence() const { return m_uStateSequence; }
    // The names of the server states ("GMS_IDLE" ...).
    static const char* serverStateName(int32_t state);
    // A message record of kind and values; data (size bytes) stays the
    // caller's and is copied or handled before the caller's block goes.
    static SStructMessage missionMessage(int32_t kind, int32_t a, int32_t b, const void* data = nullptr,
                                         size_t size = 0);
    // The craft slots (used or not), for the lobby's owner.
    CCraftSlot* craftSlots() { return m_aCraftSlots.data(); }
    void setCraftSlotCount(int16_t count) { m_iCraftSlotCount = count; }

protected:
    // A message to the game thread (and the mission's own queue while a
    // track is open).
    void postOut(int32_t kind, int32_t a, int32_t b, const void* data, int32_t size);
    // The owning thread; null under another host.
    CSimulationThread* thread() const { return m_pThread; }
    // An event record into the thread's mission log.
    void logMissionEvent(const CMissionLogEvent& event);
    // The thread's mission log where this copy is the authoritative one.
    IMissionLogManager* missionLog() const;
    // Sends the state packet to the clients; false without a packet.
    virtual bool sendStatePacket();
    MissionManagerSpace::MissionManager* missionManager() const { return m_pManager; }
    // The votes received: target's client index to the voters' indices.
    std::map<int32_t, std::set<int32_t>>& banVoters() { return m_BanVoters; }
    std::map<int32_t, std::set<int32_t>>& kickVoters() { return m_KickVoters; }
    void mapEntity(int32_t entityId, CGameObject* object);
    // The player's craft: the chat's coalition, the local player's country.
    void takePlayerCraft(const CPhysicsBody& body);
    // Kinds 20, 22 (aircraft only) and 23 of the player's craft with the
    // tactical code and country its settings name.
    void postCraftMessages(const CPhysicsBody& body, const SCraftSelection& selection, const std::string& code,
                           const std::string& colours, int32_t country, bool aircraft);
    // The object's damage part (when it has one) takes the damage threshold
    // (on when non-zero) and the report step (percent x 0.01).
    static void applyDamageSettings(CGameObject* object, float threshold, float reportPercent);

private:
    // Slot index's packet of the bytes encode() answers, encoded only when
    // the slot has a packet to send.
    template <class Encode> void sendEncodedPacket(int index, Encode encode)
    {
        sendSlotPacket(index, [&](CNetPacket& packet) {
            const std::vector<uint8_t> bytes = encode();
            packet.add(bytes.size(), bytes.data());
        });
    }
    // Whether a replica takes a packet of the mission's state: only from
    // the mission's owner (or from no peer at all).
    bool takesOwnerPacket(const CNetPacket* packet) const;

    // The steps of the local mission, of a server, and the first tick's
    // identity to the telemetry device.
    void stepLocalMission();
    void kickBannedPlayers();
    void refreshPings();
    void sendTelemetryIdentity();
    void stepClock(float dt);
    void postDate();
    void toggleVote(std::set<std::string>& votes, const std::string& userId, int32_t kind);
    void sendLocalPlayerRecord();
    void postHeightMap();
    // World creation's steps.
    void createSingletons();
    void createEntityObject(const MissionManagerSpace::MCUObject& entity, const std::set<int32_t>& spawned,
                            bool multiplayer);
    void createLogicObject(const MissionManagerSpace::MCUObject& logic, const char* path, int16_t country,
                           bool titled);
    // Title ("noname" for none), transform from the mission object (unless
    // it is positioned already), enabled state and both maps.
    void placeEntityBody(CPhysicsBody* body, const MissionManagerSpace::MissionObject& placed,
                         const MissionManagerSpace::MCUObject& entity, bool positioned, bool titled);
    // The craft creation both kinds share (CraftCreation.cpp).
    CPhysicsBody* createCraft(const MissionManagerSpace::MCraftObject& craft, bool ai, int32_t countryOverride);
    // The craft's crew member takes the mission's AI level and drives by
    // his AI controller, or by his player's (the player's craft).
    void takeCrewControl(CControlled& craft, const MissionManagerSpace::MCraftObject& object, bool ai);
    // The aircraft steps of a created plane (pilot, physics, the mission's
    // settings, the player's selection and messages).
    void setUpPlane(CPlane& aircraft, const MissionManagerSpace::MPlane& plane, int8_t mode);
    // Kinds 20, 22 (aircraft only) and 23 of the player's craft.
    void postPlayerCraftMessages(const CPhysicsBody& body, const MissionManagerSpace::MCraftObject& craft,
                                 const SCraftSelection& selection, bool aircraft);
    void onSetGroup(int32_t memberId, int32_t groupId);
    // The object's damage part (when it has one) takes the damage threshold
    // and the report step (percent x 0.01).
    static void applyDamageSettings(CGameObject* object, const MissionManagerSpace::MDamageSettings& settings);
    // The mission object's orientation (angles as floats) and position.
    static void placeBody(CPhysicsBody* body, const MissionManagerSpace::MissionObject& placed);

    MissionManagerSpace::MissionManager* m_pManager = nullptr;
    SoundEngine::ISoundObject* m_pSound = nullptr;
    CAsyncMessageQueue m_SoundEvents; // filled on the sound library's side
    CAsyncMessageQueue m_TrackMessages;
    CMissionIndicators m_Indicators;
    CMissionClock m_Clock;
    std::vector<CDaytimeEntry> m_DaytimeTable;
    float m_fDaylight = 0.0f;
    float m_fMissionTime = 0.0f;
    float m_fClockReference = 0.0f;
    float m_fLastStep = 0.02f;
    int32_t m_iPrecipitation = 0;
    bool m_bFullResend = true;
    uint32_t m_uTickCount = 0;
    int32_t m_iServerState = 0;
    int16_t m_iOwnNetIndex = 0;
    int32_t m_iLocalCoalition = 0;
    int32_t m_iLocalCountry = -1;
    static bool s_bHumanCraftCreated; // the first player craft of the mission is made
    float m_fCountdownLength = 30.0f;
    uint32_t m_uCountdownStart = 0;
    bool m_bCountdownRunning = false;
    double m_aViewPosition[3] = {};
    double m_aViewMatrix[16] = {};
    float m_fViewAltitude = 0.0f;
    std::vector<SPlayerRecord> m_Players;
    std::array<CCraftSlot, kMaxCraftSlots> m_aCraftSlots{};
    int16_t m_iCraftSlotCount = 0;
    std::map<int32_t, CGameObject*> m_EntityObjects;       // mission entity id: game object
    std::map<const CGameObject*, int32_t> m_ObjectEntities; // game object: mission entity id
    uint32_t m_uEntitiesVersion = 0;                        // counts the changes of the two maps
    // Each entity's body and the processor's slot for its position, as the
    // feed found them (for these versions of the maps and that processor).
    struct SFedPosition
    {
        const CPhysicsBody* body;
        std::array<double, 3>* slot;
    };
    std::vector<SFedPosition> m_FedPositions;
    uint32_t m_uFedEntities = 0;
    uint32_t m_uFedSlots = 0;
    const MissionManagerSpace::MissionScenarioProcessor* m_pFedProcessor = nullptr;
    std::vector<CSharedGroup*> m_Groups;                    // not owned: game objects of the mission
    std::set<std::string> m_MissingClasses;                 // configurations whose class does not exist
    std::vector<std::array<char, kPersonageIdField>> m_Banned;
    std::set<std::string> m_BanVotes;
    std::set<std::string> m_KickVotes;

    // Game-mission messages, scenario routing and server states.
    void onWorldMessage(int32_t sender, const SStructMessage& message);
    void onReportPiece(const SStructMessage& message);
    void postMissionMessage(int32_t kind, int32_t a, int32_t b, const void* data, int32_t size);
    // The map objects as they stand to the game thread: kind 4, the count, the records.
    void postMapObjects();
    void processLobby();
    void processAssignments();
    void processGroupsInit();
    void processStarted();
    void processShutdown();
    // A removed object's player messages and its entity's end in the scenario.
    void noteObjectLeaving(CGameObject* object);
    std::map<int32_t, std::string> m_mMSPM;
    std::array<int32_t, 16> m_aRecentIds{};
    std::vector<MissionManagerSpace::SWorldMessage> m_MspQueue;
    int32_t m_iMspQueueCount = 0;
    uint32_t m_uDeliverySequence = 0;
    bool m_bIconsChanged = false;
    std::vector<STranslatorState> m_TranslatorStates;
    std::string m_sMediaFile;
    std::map<int32_t, int32_t> m_ReplyMap; // mission object id: the object created for it
    std::vector<SReportEntry> m_ReportEntries;
    bool m_bReportPending = false;
    bool m_bFinalReport = false;
    int32_t m_iReportCountdown = 0;
    uint32_t m_uReportTickBase = 0;
    uint8_t m_uReportPhase = 0;
    std::string m_sReportName;
    std::set<int32_t> m_Airborne; // aircraft whose take-off was seen
    int32_t m_iCreateRequests = 0;
    uint32_t m_uStateSequence = 0;
    int32_t m_iOwnStateCache = 0;
    int32_t m_iShutdownWait = 0;
    bool m_bShutdownPosted = false;
    bool m_bFirstStep = false;
    bool m_bVotesCleared = false;
    TStaticDamageMap m_StaticDamage;
    std::map<int32_t, SPendingMedia> m_PendingMedia;
    std::map<int32_t, SSiteRequest> m_SiteRequests; // requester's client index: its request
    SPendingSite m_PendingSite;
    std::map<int32_t, std::set<int32_t>> m_BanVoters;  // target's client index: voters
    std::map<int32_t, std::set<int32_t>> m_KickVoters;
    void onVote(int32_t voter, const std::string& userId, bool vote, bool ban);
    bool isCraftReadyForSite(uint32_t now) const;
    void postStationList();
    std::map<int32_t, double> m_ActivityTimes; // client index: last activity (simulated seconds)
    std::vector<SMapObject> m_MapObjects;
    std::map<int32_t, int32_t> m_SpotterLinks; // spotter id: the body it rides on
    uint32_t m_uLastWhizTick = 0;
    static constexpr float kIdleTimer = 5.0f;
    float m_fIdleTimer = kIdleTimer;
    // The owner as the simulation thread, found once: the mission asks
    // for it several times a tick.
    CSimulationThread* m_pThread = nullptr;
};
} // namespace SimulationSystem
