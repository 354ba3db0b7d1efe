#pragma once
// The airfield dialogue every aircraft controller owns: what an aircraft and
// its flight need to leave from or return to an airfield under the tower's
// control. It holds the chosen airfield with its traffic pattern, the taxi
// route the tower hands out, the line-up and landing geometry the AI
// maneuvers fly, four radio timers and a word of dialogue flags; it talks
// to the tower and to the flight with object messages and speaks on the
// radio by phrase name. (AirfieldDialogue.cpp: data, airfield choice,
// commands and messages; AirfieldDialogueSteps.cpp: the take-off, taxi and
// landing steps.)
//
// Timers: above 0 a timer runs and is lowered by dt each controller step;
// from -10 to 0 it is due and its action runs and sets it to -20, the idle
// value; below -10 it is idle.
#include "platform/mission/MissionObject.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace SimulationSystem
{
class CAirfield;
class CBot;
class CPhysicsBody;
class CPlane;
class CPlaneController;
class ISimulationHost;
struct SObjectMessage;
struct SScenarioMessage;

// Dialogue flags.
enum EDialogueFlag : uint32_t
{
    DIALOGUE_TAXI_REQUESTED = 0x1,
    DIALOGUE_TAXI_CLEARED = 0x2,
    DIALOGUE_TAKEOFF_REQUESTED = 0x4,
    DIALOGUE_TAKEOFF_CLEARED = 0x8,
    DIALOGUE_LANDING_REQUESTED = 0x10,
    DIALOGUE_LANDING_CLEARED = 0x20,
    DIALOGUE_AIRBORNE_REPORTED = 0x40,
    DIALOGUE_APPROACH_REQUESTED = 0x80,
    DIALOGUE_LANDING_ORDERED = 0x100,
    DIALOGUE_LANDED_REPORTED = 0x200,
    DIALOGUE_TAXI_PROGRESS_REPORTED = 0x400,
};

// Timer values and roles.
constexpr float kTimerIdle = -20.0f;
constexpr float kTimerDueFloor = -10.0f;
constexpr int32_t kDialogueTimers = 4;
enum EDialogueTimer : int32_t
{
    TIMER_TAXI_REQUEST = 0,    // the leader's taxi requests
    TIMER_TAKEOFF_REQUEST = 1, // its take-off requests and the mates' clearances
    TIMER_RTB_REPORT = 2,      // the return-to-base report
    TIMER_MATE_READY = 3,      // a mate's repeated ready reports
};

// A route point as the tower sends it: f64 x, y, z (world), i32 type, 4 bytes padding.
constexpr size_t kRoutePointSize = 32;
constexpr int32_t ROUTE_PARKING_POINT = 0;
constexpr int32_t ROUTE_RUNWAY_POINT = 2;

using TRoutePoint = MissionManagerSpace::MAirfield::VPPPoint;

// The route of a tower's reply: count points of 32 bytes from data; false
// (out untouched) when the payload holds fewer bytes than that.
bool readRoutePoints(const uint8_t* data, size_t length, int32_t count, std::vector<TRoutePoint>& out);
// The landing order of a start-landing message: the point and the heading
// from at most the first 128 bytes; what a shorter payload lacks reads 0.
struct SLandingOrder
{
    double point[3] = {0, 0, 0};
    float heading = 0; // radians
};
SLandingOrder readLandingOrder(const uint8_t* data, size_t length);

// The snapshot of a dialogue that the AI pilot carries over a change of its
// maneuvers: the dialogue's state without its links, route and mates.
struct SDialogueSnapshot
{
    int32_t timerCount = 0;
    float timers[kDialogueTimers] = {};
    uint8_t takeoffActive = 0, landingActive = 0;
    uint32_t flags = 0;
    uint8_t onRoute = 0, atLineUp = 0, routeReceived = 0, rtbReported = 0, patternReady = 0;
    float target[3] = {}, targetDirection[3] = {}, runwayDirection[3] = {}, runwayPoint[3] = {},
          patternOrigin[3] = {}, pattern[4][3] = {};
    int32_t routeIndex = 0;
    float spareTimer = 0;
};

class CAirfieldDialogue
{
public:
    CAirfieldDialogue(CPlaneController* owner, ISimulationHost* thread);

    // Chooses the nearest friendly airfield within radius of the position
    // and builds the traffic pattern (around the position, turned by the
    // heading, when none is found); asks the chosen airfield for its route.
    void selectAirfield(const float position[3], float radius, float heading);
    // Starts over for a new direction of travel; airfield, route, timers
    // and geometry stay.
    void setTaxiMode(bool takeoff);
    void onMissionCommand(const SScenarioMessage* command);
    void onMessage(int32_t senderId, const SObjectMessage* message);
    void saveState(SDialogueSnapshot* snapshot) const;
    void restoreState(const SDialogueSnapshot* snapshot);

    // The periodic steps (AirfieldDialogueSteps.cpp).
    void takeoffStep();
    void taxiStep();
    void landingStep();
    int32_t findNearestRoutePoint() const;
    // The radio timers and the spare countdown run down by dt while above 0.
    void countDown(float dt);

    // The flight: its leader (the aircraft itself without a flight), the
    // aircraft's place (1 + its slot, 0 without a flight), the other members.
    static CPlane* getFlightLeader(CPlane* aircraft);
    static int32_t getPositionInFlight(CPlane* aircraft);
    static void collectFlightMates(CPlane* aircraft, std::vector<uint32_t>& out);
    // Every engine running and none starting; true without engines.
    static bool areEnginesReady(CPlane* aircraft);
    // The pilot (crew member) of an aircraft, or null.
    static CBot* pilotOf(CPhysicsBody* aircraft);

    CPlaneController* getOwner() const { return m_pOwner; }
    void setOwner(CPlaneController* owner) { m_pOwner = owner; }
    CPhysicsBody* getBody() const { return m_pBody; }
    void setBody(CPhysicsBody* body)
    {
        m_pBody = body;
        noteAwaiting();
    }
    ISimulationHost* getThread() const { return m_pThread; }
    CPlane* getAircraft() const { return m_pAircraft; }
    void setAircraft(CPlane* aircraft)
    {
        m_pAircraft = aircraft;
        noteAwaiting();
    }
    // The message kinds onMessage acts on. A message of another kind
    // changes the dialogue only while it awaits its aircraft (it has its
    // pilot but not yet the aircraft, which any message resolves).
    static bool actsOnKind(uint32_t kind);
    bool awaitsAircraft() const { return m_pBody && !m_pAircraft; }
    // The holder hears awaitsAircraft from now on, and again whenever it
    // changes (null: nobody), so that it lets a message pass without
    // reading the dialogue.
    void mirrorAwaiting(CPlaneController* holder)
    {
        m_pAwaitingHolder = holder;
        noteAwaiting();
    }
    CAirfield* getAirfield() const { return m_pAirfield; }

    int32_t m_iTimerCount = kDialogueTimers;
    float m_afTimers[kDialogueTimers] = {kTimerIdle, kTimerIdle, kTimerIdle, kTimerIdle};
    std::vector<uint32_t> m_Mates;
    uint8_t m_bTakeoffActive = 0;
    uint8_t m_bLandingActive = 0;
    std::vector<TRoutePoint> m_Route;
    TRoutePoint m_CurrentPoint;
    uint32_t m_uFlags = 0;
    uint8_t m_bOnRoute = 0;
    uint8_t m_bAtLineUp = 0;
    uint8_t m_bRouteReceived = 0;
    uint8_t m_bRtbReported = 0;
    uint8_t m_bPatternReady = 0;
    float m_Target[3] = {0, 0, 0};
    float m_TargetDirection[3] = {0, 0, 0};
    float m_RunwayDirection[3] = {0, 0, 0};
    float m_RunwayPoint[3] = {0, 0, 0};
    float m_PatternOrigin[3] = {0, 0, 0};
    float m_Pattern[4][3] = {};
    int32_t m_iRouteIndex = -1;
    float m_fSpareTimer = kTimerIdle;

private:
    void noteAwaiting();
    bool isActive() const;
    bool isArtificial() const;
    bool isDue(int32_t timer) const;
    void setTimer(int32_t timer, float value);
    float timer(int32_t timer) const { return m_iTimerCount > timer ? m_afTimers[timer] : kTimerIdle; }
    bool hasFlag(uint32_t flag) const { return (m_uFlags & flag) != 0; }
    // The aircraft, resolved from the body's seat when not yet known.
    CPlane* resolveAircraft();
    bool leads() const;
    // Phrases: said to the airfield, or to all (-1).
    void say(const char* phrase);
    void sayToAll(const char* phrase);
    // The sing / pair / grp form of a phrase by the number of mates.
    void saySized(const char* action, bool toAll);
    // Messages from this dialogue's pilot (nothing without a pilot or a target).
    void send(CPhysicsBody* target, uint32_t kind, int32_t first, int32_t second, const uint8_t* data, uint32_t length);
    void sendToAirfield(uint32_t kind, int32_t first, int32_t second);
    void sendToPilot(CPhysicsBody* aircraft, uint32_t kind, int32_t first, int32_t second, const uint8_t* data = nullptr,
                     uint32_t length = 0);
    void sendToSelf(uint32_t kind, int32_t first, int32_t second, const uint8_t* data = nullptr, uint32_t length = 0);
    void sendToMates(uint32_t kind, int32_t first, int32_t second, const uint8_t* data = nullptr, uint32_t length = 0);
    CPlane* findPlane(uint32_t id) const;
    void removeMate(uint32_t id);
    void endTakeoff();
    void onRouteReply(const SObjectMessage& message);
    // The runway and its pattern from the field's chart (a runway point and
    // the point after it), or on the field's own axes without one.
    void buildRunwayPattern(const double runway[3], const double next[3]);
    void buildAxisPattern();
    void onStartLanding(const SObjectMessage& message);
    // Take-off step halves.
    void leaderTakeoff(double agl);
    void mateTakeoff(double agl);
    bool passMateReadyGate();
    bool dropFirstLostMate(float maxAgl);
    void lineUpTarget(const TRoutePoint& runway, float capture);

    CPlaneController* m_pOwner = nullptr;
    CPhysicsBody* m_pBody = nullptr;
    ISimulationHost* m_pThread = nullptr;
    CPlane* m_pAircraft = nullptr;
    CAirfield* m_pAirfield = nullptr;
    CPlaneController* m_pAwaitingHolder = nullptr; // not owned
};
} // namespace SimulationSystem
