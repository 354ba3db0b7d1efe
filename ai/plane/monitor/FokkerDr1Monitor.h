#pragma once
// The flight command monitor: every aircraft that takes mission commands
// carries one, leader and wingmen alike. It keeps the aircraft's one task
// (channel 0), works on it every tick by sending flight tasks to the
// aircraft's pilot, reports task results and aircraft events to the
// mission, and trades orders and reports with the monitors of the other
// aircraft of its flight. Whoever leads the flight at the moment decides for
// it: target distribution, flight orders.
//
// Files: FokkerDr1Monitor.cpp (data, commands, messages, the step and its
// task kinds, target bookkeeping), RadioMonitor.cpp (what the crew says on
// the radio), MonitorEngagement.cpp (picking, sharing,
// keeping and dropping targets), MonitorOrders.cpp (the leader's orders, the
// wingman's order states, signal flares), MonitorStatusWatch.cpp (mission
// events, return to base, parking, map limits, navigation data).
#include "ai/plane/monitor/FlightCommandRecord.h"
#include "ai/plane/monitor/GroupTacticalPicture.h"
#include "ai/plane/monitor/RadioMonitor.h"
#include "ai/plane/pilot/ObjectRef.h"
#include "ai/plane/pilot/PlaneAIProfile.h"

#include "objects/CommandMonitor.h"
#include "platform/physics/CacheLines.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace SimulationSystem
{
class CBot;
class CPhysicsBody;
class CPlane;

// The navigation block of the navigation message: 1080 bytes, offsets from
// its start.
namespace NavigationBlock
{
constexpr size_t kSize = 1080;
constexpr size_t kAltMessages = 0;    // byte
constexpr size_t kInstruments = 8;    // the aircraft's instrument record, 944 bytes
constexpr size_t kPosition = 952;     // f64 x3
constexpr size_t kThrottle = 976;     // f64, engine 1
constexpr size_t kPlayerCountry = 996; // i32
constexpr size_t kPilotLoad = 1000;   // f32
constexpr size_t kPhysiology = 1004;  // f32
constexpr size_t kPoiType = 1008;     // i32, -1 none
constexpr size_t kPoiPosition = 1016; // f64 x3
constexpr size_t kPoiTitle = 1041;    // char[32]
constexpr size_t kAutopilot = 1073;   // byte
constexpr size_t kAutomation = 1074;  // byte
constexpr size_t kStatus = 1076;      // u32, ENavigationStatus bits
} // namespace NavigationBlock

// Status bits of the navigation block.
enum ENavigationStatus : uint32_t
{
    NAV_REARM_RUNNING = 0x1,
    NAV_REPAIR_RUNNING = 0x2,
    NAV_CREW_HIT = 0x4,
    NAV_REFUEL_RUNNING = 0x8,
    NAV_REARM_NOT_NEEDED = 0x40,
    NAV_REPAIR_NOT_NEEDED = 0x80,
    NAV_CREW_UNHURT = 0x100,
    NAV_REFUEL_NOT_NEEDED = 0x200,
    NAV_REARM_SERVICE = 0x1000,
    NAV_REPAIR_SERVICE = 0x2000,
    NAV_MAINTENANCE = 0x4000,
    NAV_REFUEL_SERVICE = 0x8000,
};

// The status bits of an aircraft's three service states (0 no service, 1
// not possible here, 2 available, 3 in progress, 4 not needed).
uint32_t serviceStatusFlags(uint8_t refuel, uint8_t rearm, uint8_t repair);

// Out-messages to the game thread: the navigation data, the bar shown and hidden.
constexpr int32_t kOutNavigationData = 5;
constexpr int32_t kOutNavigationShow = 9;
constexpr int32_t kOutNavigationHide = 10;
// Flags of the navigation message's first byte: which blocks follow.
constexpr uint8_t kNavAiming = 1;
constexpr uint8_t kNavTarget = 2;
constexpr uint8_t kNavBlock = 4;
constexpr size_t kAimingRecordSize = 856;

// Signal controls of the aircraft a player leader gives orders with.
enum EFlightSignalControl : int32_t
{
    CONTROL_ALL_GUNS_FIRE = 204,
    CONTROL_LAST_GUN_FIRE = 219,
    CONTROL_BOMB_DOORS_TOGGLE = 233,
    CONTROL_BOMB_DOORS_OPEN = 234,
    CONTROL_THROW_BOMBS = 239,
    CONTROL_THROW_BOMBS_COMMAND = 240,
    CONTROL_SIGNAL_DO_LIKE_ME = 304,
    CONTROL_SIGNAL_BACK_TO_MISSION = 305,
    CONTROL_SIGNAL_HOLD_FORMATION = 306,
    CONTROL_SIGNAL_STAY_HERE = 307,
    CONTROL_SIGNAL_PATROL = 308,
    CONTROL_SIGNAL_PATROL_AIR = 309,
    CONTROL_SIGNAL_PATROL_GROUND = 310,
    CONTROL_SIGNAL_ATTACK_AIR = 311,
    CONTROL_SIGNAL_ATTACK_GROUND = 312,
    CONTROL_SIGNAL_LEAVE_GROUP = 313,
    CONTROL_SIGNAL_RETURN_TO_BASE = 314,
    CONTROL_SIGNAL_FORMATION_V = 315,
    CONTROL_SIGNAL_FORMATION_COLUMN = 316,
    CONTROL_SIGNAL_FORMATION_RIGHT_ARROW = 317,
    CONTROL_SIGNAL_FORMATION_LEFT_ARROW = 318,
};

// A route leg of an aircraft: start, end and the point reached along it
// (only x and z count).
struct SRouteLeg
{
    double start[3] = {0, 0, 0};
    double end[3] = {0, 0, 0};
    double progress[3] = {0, 0, 0};
};

class CFokkerDr1Monitor : public CCommandMonitor, public AI::IFlightPictureSource
{
public:
    CFokkerDr1Monitor(int32_t gid, ISimulationHost* owner);
    ~CFokkerDr1Monitor() override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CFokkerDr1Monitor"; }
    // The monitor's own object first, with its aircraft's first line (its
    // table) and the line of its type and enabled flag; then its picture and what its step reads of the aircraft, and
    // through that what the aircraft links to (CPlane::prefetchForMonitor).
    bool prefetchForStep(Kestrin::CLineAsks& asks, int depth) const override;

    void onMissionCommand(int32_t sourceKey, const SScenarioMessage* message) override;
    void receiveCustomMessage(int32_t senderId, const SObjectMessage* message) override;
    void stepChannel(int32_t channel, float timeStep) override;
    // The navigation message (kind 5) while a player flies the owner.
    bool buildPlayerReport(STaskChannel* channels, int32_t count, SPlayerReport& report) override;
    // The navigation bar is shown (out-message 9) or hidden (10).
    void setPlayerControlled(bool controlled) override;

    // --- The flight ---
    // The aircraft at the leader index of the plane's group; the plane
    // itself without group, leader, or a leader that is no aircraft.
    CPlane* getFlightLeader(CPlane* plane) const;
    // The plane's id, then the other members of its group in slot order.
    void collectGroupIds(CPhysicsBody* body, std::vector<int32_t>& out) const;
    // Bombs plus rockets the owner carries.
    int32_t getStoresCount() const;
    static bool isOnGroundAndSlow(const CPlane* plane);
    bool isSameCountry(int32_t objectId) const;
    bool leadsFlight() const;

    // --- Targets ---
    void assignTarget(CPlane* member, CPlane* leader, int32_t targetId, bool closeIn, bool alsoToPlane);
    void cancelAttack();
    void setNavigationTarget(const MissionManagerSpace::SWorldMessage& command);

    // --- Messages (no payload unless given) ---
    void sendToPilot(CPhysicsBody* plane, uint32_t kind, int32_t a, int32_t b, const uint8_t* data = nullptr,
                     uint32_t length = 0);
    void sendToPilotOfPlaneId(int32_t id, uint32_t kind, int32_t a, int32_t b);
    void sendToPlaneId(int32_t id, uint32_t kind, int32_t a, int32_t b);
    void sendToBody(CPhysicsBody* body, uint32_t kind, int32_t a, int32_t b);

    // --- Engagement (MonitorEngagement.cpp) ---
    AI::CGroupTacticalPicture* rebuildTacticalPicture();
    const AI::SPlaneAIProfile* loadProfile();
    void runTask(STaskChannel& task, float dt);
    void handleAttackArea(STaskChannel& task, float dt);
    void handleAttack(STaskChannel& task, float dt);
    void handleCover(STaskChannel& task, float dt);
    void handleRoute(STaskChannel& task, float dt);
    // The idle flight's point of interest, attacked as an area.
    void handleAIPoi(STaskChannel& task, float dt);
    // The area attack's ground target: a leader the first one no member
    // holds (held from then on), a wingman the one at its slot.
    int32_t shareGroundTarget(CPlane* owner, CPlane* leader);
    void distributeTargets(uint32_t priority, STaskChannel& task);
    void manageAttack(CPlane* leader, STaskChannel& task, float dt);
    // The attack check's pursuit limits by task kind; true when the attack
    // was given up.
    bool strayedTooFar(STaskChannel& task);
    // The horizontal distance from the leg's remaining part (progress to end).
    static double distanceFromLeg(const SRouteLeg& leg, const double at[3]);
    void handleIdle(STaskChannel& task, float dt);
    // The leader of an idle flight works for the nearest friendly point of
    // interest; an idle aircraft still defends itself and calls spotters.
    void seekPointOfInterest();
    void defendWhileIdle(STaskChannel& task);

    // --- Threats (MonitorThreatWatch.cpp) ---
    // The AI pilot's profile, else the monitor's own (loaded on first use).
    const AI::SPlaneAIProfile* ownProfile();
    // The picture's threat chain at the profile's "SituationTimeout" (the
    // profile ownProfile gave; none without it).
    const AI::SThreatChain* queryThreats(const AI::SPlaneAIProfile* profile, int32_t protectedId);
    void checkSelfDefence(STaskChannel& task);
    void watchThreats(STaskChannel& task, float dt);
    void watchThreatsAsWingman(STaskChannel& task, float dt);
    // The threat timer runs down and, reaching 0, turns the pilot's alert off.
    void countAlertDown(CPlane* owner, float dt);
    // Restarts the threat timer at a minute and asks the leader to engage.
    void askLeaderToEngage(CPlane* owner);
    // Holds the crew's combat alert 300 s after the last sign of combat.
    void updateAlertFlag(STaskChannel& task, float dt);
    // The nearest spotter of the owner's country within 2000 m is asked
    // to direct the flight (every 100 ticks, fast and high enough).
    void contactNearestSpotter();
    // b is ahead of a (a cone from 45 degrees near to nothing at 500 m) and
    // flies away from it.
    static bool isInFrontCone(const CPlane* a, const CPlane* b);
    // Types 3, 4, 6 and 8 in a flight: the member ahead (a leader: any
    // member) is within 1000 m.
    bool isNearFormationPartner(const CPlane* plane) const;

    // --- Orders (MonitorOrders.cpp) ---
    void processLeaderOrders();
    void handleWingmanOrder(const SObjectMessage& message);
    void keepOrderState(float dt);
    // A round gone from one of the pilot's hand guns fires as a flare of the
    // aircraft (one gun a tick).
    void watchPilotHandGuns();
    // The first hand gun whose rounds fell below the stored count (which
    // follows it by one round), or -1; a list longer than the guns restarts,
    // guns not seen yet and reloaded guns are stored as they are.
    static int32_t findFiredHandGun(std::vector<int32_t>& stored, const std::vector<int32_t>& current);
    // A hand gun fired in the cockpit goes out through the aircraft: the
    // figure fires from a closed cockpit (less than 0.95 open) or always
    // through the aircraft.
    static bool isHandGunFlareDelegated(bool gunInClosedCockpit, float canopyOpen, bool alwaysDelegated);

    // --- Status watch (MonitorStatusWatch.cpp) ---
    // altitude: the owner's height above the terrain this step (read once
    // by the step for all its watches).
    void reportMissionEvents(float dt, double altitude);
    void checkReturnToBase(STaskChannel& task);
    void watchHealthAndParking(float dt);
    void checkMapLimits();
    // Removes the kind from the set of events still to report and reports
    // it; false when it was reported already.
    bool reportEventOnce(int32_t kind);
    bool isEventPending(int32_t kind) const
    {
        return kind >= 0 && static_cast<size_t>(kind) < kEventKinds && m_MissionEvents.test(static_cast<size_t>(kind));
    }
    void reportMissionEvent(int32_t kind);
    // The mean efficiency of the owner's engines (1 without any).
    static double meanEngineEfficiency(const CPlane* plane);
    // The fuel laws: bingo fuel when the fuel's reach no longer covers the
    // way home (x and z) with its reserve; the range a return flies on its
    // fuel at the minimum cruise speed (km/h) with the wind along u (the
    // unit direction home), and the distance it needs.
    static bool isBingoFuel(double fuel, double cruiseFuelRate, double distance);
    static double returnRange(double minCruiseCAS, const float wind[3], double ux, double uz, double fuel,
                              double cruiseFuelRate);
    static double returnNeed(double distance);
    // The 80-byte record of the way back into the map.
    std::vector<uint8_t> buildReturnCruise() const;

    // --- State others read ---
    CPlane* getOwnerPlane() const;
    CBot* getOwnerPilot() const;
    int32_t getOrderState() const { return m_iOrderState; }
    int32_t getOrderPriority() const { return m_iOrderPriority; }
    const std::vector<int32_t>& getExplicitTargets() const { return m_ExplicitTargets; }
    AI::CGroupTacticalPicture* getTacticalPicture() const { return m_pPicture.get(); }
    // The AI pilots' way to the picture (built first when asked to).
    AI::IFlightTacticalPicture* getFlightTacticalPicture(bool build) override
    {
        return build && !m_pPicture ? rebuildTacticalPicture() : m_pPicture.get();
    }
    const AI::CObjectRef& getCurrentTarget() const { return m_CurrentTarget; }
    int32_t getSpotter() const { return m_iSpotter; }
    int32_t getLastSpotter() const { return m_iLastSpotter; }
    int32_t getPendingFlare() const { return m_iPendingFlare; }
    float getPendingFlareDelay() const { return m_fFlareDelay; }
    bool isDistributed() const { return m_bDistributed != 0; }
    // The event kinds still to report, in order.
    std::set<int32_t> getPendingEvents() const;
    const std::map<int32_t, SRouteLeg>& getRouteLegs() const { return m_RouteLegs; }
    const std::map<int32_t, int32_t>& getMemberTargets() const { return m_MemberTargets; }
    const std::vector<int32_t>& getHandGunRounds() const { return m_HandGunRounds; }
    const SNavigationTarget& getNavigationTarget() const { return m_NavigationTarget; }
    const std::array<uint8_t, NavigationBlock::kSize>& getNavigationBlock() const { return m_NavigationBlock; }
    bool isOutsideMap() const { return m_bOutsideMap != 0; }
    bool isReturnCheckArmed() const { return m_bReturnCheckArmed != 0; }
    float getFlightTime() const { return m_fFlightTime; }
    float getHealthChange() const { return m_fHealthChange; }
    const double* getMapLimits() const { return m_MapLimits; }
    void setMapLimits(double minX, double minZ, double maxX, double maxZ);
    CRadioMonitor& getRadioMonitor() { return m_RadioMonitor; }
    // The call counter that paces the navigation refresh (one call in five).
    static uint32_t& navigationCallCounter();

private:
    // The navigation block's refresh (one call in five).
    void refreshNavigationBlock(CPlane* plane);
    uint32_t collectStatusFlags(CPlane* plane) const;
    void findNearestFriendlyPoi(CPlane* plane);
    // The owner's pilot is its active controller's person (not the AI's).
    bool isPilotPlayerDriven() const;
    // The owner is flown by a person: local flag 0x10 while the pilot's
    // active controller is not artificial.
    bool isFlownByPerson() const;
    void applyBehaviour(const MissionManagerSpace::SWorldMessage& command);
    void updateRouteLeg(const double point[3]);
    void removeFirstDestroyedTarget();
    // Completes channel 0 with the task's copy under the event kind.
    void completeWith(STaskChannel& task, int32_t eventKind);
    void takeoffRule(STaskChannel& task);
    void workOnTask(STaskChannel& task, float dt);
    // The threat reactions of the task kind.
    void reactToThreats(STaskChannel& task, float dt);
    // Air targets first; ground targets shared out (an area attack) or the
    // first one.
    void pickTarget(uint32_t priority, bool withGround, bool shareGround);
    // The current target is the strongest threat, above "ThreatTreshold".
    bool isFightingMainThreat();
    void engage(STaskChannel& task, uint32_t priority, bool withGround, float dt, bool shareGround = false);
    void sayOrder(const char* phrase);
    // The other members' ids, freshly collected into the scratch list.
    std::vector<int32_t>& collectMembers();
    void fireOrderFlare(int32_t index, float delay);

    // What every step reads lies together at the front, from the start of
    // a line (the stretch prefetchForStep asks): the words first, then the
    // flags, the map's limits, the hand guns' rounds, the events still to
    // report and the radio's monitor (its gunners' reports last); what a
    // threat, a wound or a state change reads, and what only a command, an
    // attack or the player's navigation bar reads, follow.
    alignas(Kestrin::kCacheLineBytes) std::unique_ptr<AI::CGroupTacticalPicture> m_pPicture;
    int32_t m_iOrderState = 0;
    int32_t m_iSpotter = -1;
    int32_t m_iPendingFlare = -1;
    float m_fAirborneCheckTimer = 0.5f;
    float m_fTakeoffSignalTimer = 0;
    float m_fFlightTime = 0;
    float m_fIdleTime = 0;
    float m_fParkTimer = 0;
    float m_fLastHealth = -1;
    float m_fHealthChange = 0;
    float m_fEventCheckPeriod = 0.1f;
    float m_afBingoTimers[3];
    float m_LastParked[3] = {0, 0, 0};
    uint8_t m_bMoved = 0;
    uint8_t m_bFirstStepDone = 0;
    uint8_t m_bOutsideMap = 0;
    uint8_t m_bNewCommand = 0;
    uint8_t m_abForceComplete[3] = {0, 0, 0};
    AI::CObjectRef m_CurrentTarget;
    AI::CObjectRef m_Poi;
    double m_MapLimits[4] = {-1e9, -1e9, 1e9, 1e9};
    std::vector<int32_t> m_HandGunRounds;
    // The events still to report, one bit a kind (the kinds lie below
    // kEventKinds): the watches test them every few ticks.
    static constexpr size_t kEventKinds = 128;
    std::bitset<kEventKinds> m_MissionEvents;
    CRadioMonitor m_RadioMonitor;
    // Read as a threat, a wound or a state change comes, a few steps in ten.
    float m_fFlareDelay = 0;
    float m_fThreatTimer = 0;
    float m_fAlertTimer = 0;
    float m_fMinStructureHealth = 0;
    float m_fMinEngineHealth = 0;
    float m_fWoundedThreshold = 0;
    uint8_t m_bReturnCheckArmed = 1;
    uint8_t m_bEngageRequest = 0;
    uint8_t m_bFirstPositionReport = 1;
    uint8_t m_bAirborneSeen = 0;
    uint8_t m_bGroundSeen = 0;
    uint8_t m_bInputHandedOver = 0;
    uint8_t m_bEngineWarming = 1;
    uint8_t m_bAmmoCheckPending = 1;
    uint8_t m_bHadGunAmmo = 1;
    // Read by commands, attacks and orders.
    int32_t m_iOrderPriority = 0;
    int32_t m_iLastSpotter = -1;
    std::unique_ptr<AI::SPlaneAIProfile> m_pProfile;
    uint8_t m_uProfileLevel = 0;
    uint8_t m_bDistributed = 0;
    uint8_t m_bDropWatch = 0;
    float m_fRouteTime = 0;
    float m_fEngagementTime = 0;
    int32_t m_iStoresAtCommand = 0;
    float m_fDropTimer = 0;
    float m_fAttackCheckTimer = 0;
    AI::CObjectRef m_SecondTarget;
    std::vector<int32_t> m_Members;
    std::vector<int32_t> m_ExplicitTargets;
    std::map<int32_t, SRouteLeg> m_RouteLegs;
    std::map<int32_t, int32_t> m_MemberTargets;
    double m_LastReported[3] = {0, 0, 0};
    std::array<uint8_t, NavigationBlock::kSize> m_NavigationBlock{};
    SNavigationTarget m_NavigationTarget;
};
} // namespace SimulationSystem
