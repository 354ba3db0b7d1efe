#pragma once
// The maneuvers of the AI: objects that each do one job (fly to a point,
// take off, attack, land) until they report that they are finished.
// CManeuver is the root; CPlaneManeuver adds the AI pilot that flies the
// aircraft; CPlaneIgnitionController adds the timed pulse of the engine
// switches that the maneuvers which start engines share.
#include "ai/plane/pilot/ManeuverKinds.h"

#include "objects/BodyReplication.h"

#include <cstdint>
#include <memory>

namespace SimulationSystem
{
class CController;
class CPlane;
} // namespace SimulationSystem

namespace AI
{
class CPlaneAI;
class CPlaneSchedule;
struct SPlaneAIProfile;

// An event a maneuver receives: the object message (code, two integers,
// payload) an AI pilot was sent; the sender's object id travels beside it.
using SAIEvent = SimulationSystem::SObjectMessage;

// Maneuver status.
enum EManeuverStatus : int32_t
{
    MANEUVER_RUNNING = 0,
    MANEUVER_FINISHED = 1,
    MANEUVER_CANNOT_RUN = 2, // its AI pilot or aircraft is missing
};

class CManeuver
{
public:
    // priority: 0 to 2, from the order that made the maneuver.
    CManeuver(SimulationSystem::CController* owner, int32_t priority) : m_iPriority(priority), m_pOwner(owner) {}
    virtual ~CManeuver() = default;
    CManeuver(const CManeuver&) = delete;
    CManeuver& operator=(const CManeuver&) = delete;

    virtual int32_t status() = 0;
    virtual void update(double dt) = 0;
    virtual void handleEvent(uint32_t senderId, const SAIEvent& event)
    {
        (void)senderId;
        (void)event;
    }
    // What the schedule and the AI pilot tell this maneuver apart by.
    virtual EManeuverKind getKind() const { return EManeuverKind::OTHER; }
    // A maneuver that must be flown before a route maneuver may follow this
    // one (a landing on its final approach must first take off again), or
    // null when a route maneuver may simply wait for it to finish.
    virtual std::unique_ptr<CManeuver> makeWayForRoute(int32_t routePriority)
    {
        (void)routePriority;
        return nullptr;
    }
    // An escort (the cover of aircraft) names the aircraft a covering
    // bomber follows, and the station beside them it keeps as its
    // formation point (false: no station); every other maneuver neither.
    virtual SimulationSystem::CPlane* getEscortedAircraft() const { return nullptr; }
    virtual bool getEscortStation(float out[3]) const
    {
        (void)out;
        return false;
    }

    int32_t getPriority() const { return m_iPriority; }
    SimulationSystem::CController* getOwner() const { return m_pOwner; }

private:
    int32_t m_iPriority;
    SimulationSystem::CController* m_pOwner; // not owned
};

class CPlaneManeuver : public CManeuver
{
public:
    CPlaneManeuver(SimulationSystem::CController* owner, int32_t priority);

    // The schedule that now holds the maneuver tells it so.
    virtual void onScheduled(CPlaneSchedule* schedule) { (void)schedule; }

    // The AI pilot the owner is, or null when the owner is another controller.
    CPlaneAI* getAI() const { return m_pAI; }
    // The aircraft the AI pilot sits in; null without the AI pilot or aircraft.
    SimulationSystem::CPlane* getAircraft() const;

    // The AI pilot with its aircraft and its profile, read together; the
    // aircraft and the profile are null without the AI pilot.
    struct SAIPilot
    {
        CPlaneAI* ai;
        SimulationSystem::CPlane* aircraft;
        const SPlaneAIProfile* profile;
    };
    SAIPilot getAIPilot() const;

    // Whether the aircraft's payload variant is one of the profile's
    // "SalvoAllWeaponSet", "Salvo2WeaponSet" or "Salvo4WeaponSet"; false
    // without an AI pilot or aircraft.
    bool isSalvoAllWeaponSet() const;
    bool isSalvo2WeaponSet() const;
    bool isSalvo4WeaponSet() const;

private:
    CPlaneAI* m_pAI; // not owned
};

// The maneuvers that start engines pulse the engine switches through it.
// It never finishes by itself: the derived maneuver decides.
class CPlaneIgnitionController : public CPlaneManeuver
{
public:
    // Seconds between two pulses of the all-engines switch.
    static constexpr float kIgnitionPeriod = 0.25f;

    using CPlaneManeuver::CPlaneManeuver;

    int32_t status() override { return MANEUVER_RUNNING; }
    // Counts the ignition timer down (no floor).
    void update(double dt) override { m_fIgnitionTimer -= static_cast<float>(dt); }
    // With the timer run out: a click of "All_Engines_Switch" and the timer
    // restarts; otherwise nothing. Called every tick, a pulse every 0.25 s.
    void pulseIgnition();
    // A click of "Engine_<n>_Switch", n 1 to 4; other numbers do nothing.
    void markEngineStart(int32_t engine);

    float getIgnitionTimer() const { return m_fIgnitionTimer; }

private:
    float m_fIgnitionTimer = 0;
};
} // namespace AI
