#pragma once
// Landing. The landing runs the box approach until the aircraft is on
// final, then the touch-down and roll-out when it is aligned, low and slow
// enough (else it goes round into a new approach, as it also does when the
// tower withdraws the clearance during the touch-down), and below 55 km/h
// on the ground taxies aside, where it stays. The land-after-target of a
// wingman circles in the pattern while the aircraft ahead of it is still
// flying or rolling and lands once that one is down.
#include "ai/plane/pilot/Maneuver.h"

#include <memory>

namespace SimulationSystem
{
class CPlane;
}

namespace AI
{
class CPlaneLanding : public CPlaneManeuver
{
public:
    enum EPhase : int32_t
    {
        PHASE_APPROACH = 1,
        PHASE_TOUCH_DOWN = 2,
        PHASE_TAXIING_ASIDE = 3,
    };
    // Below this forward speed (km/h) on the runway the aircraft taxies aside.
    static constexpr float kTaxiAsideSpeed = 55;

    // touchDown: world point; heading: the runway's, degrees.
    CPlaneLanding(SimulationSystem::CController* owner, int32_t priority, const float touchDown[3], float heading);
    // Lights off.
    ~CPlaneLanding() override;

    // The sub-maneuver's status (a landing taxied aside stays running).
    int32_t status() override;
    void update(double dt) override;
    void handleEvent(uint32_t senderId, const SAIEvent& event) override;
    // Lights off once the landing is no longer the schedule's current maneuver.
    void onScheduled(CPlaneSchedule* schedule) override;
    EManeuverKind getKind() const override { return EManeuverKind::LANDING; }
    // On the approach or the touch-down a route takes over only after a take-off.
    std::unique_ptr<CManeuver> makeWayForRoute(int32_t routePriority) override;

    // The approach or the touch-down runs; false for no landing.
    static bool isInApproach(const CPlaneLanding* landing);
    // The landing of an aircraft that was holding in the pattern goes on
    // from the corner it was flying to (before the approach's first step).
    void continueCircuit(int32_t corner);

    int32_t getPhase() const { return m_iPhase; }
    CManeuver* getSubManeuver() const { return m_pSubManeuver.get(); }
    int32_t getGoRounds() const { return m_iGoRounds; }

private:
    // A new approach; the trace log says why.
    void goRound(SimulationSystem::CPlane& aircraft, const char* why);
    void endApproach(SimulationSystem::CPlane& aircraft);

    float m_vTouchDown[3];
    float m_fHeading;
    float m_vRunway[3] = {1, 0, 0};
    int32_t m_iPhase = PHASE_APPROACH;
    std::unique_ptr<CManeuver> m_pSubManeuver;
    int32_t m_iGoRounds = 0;
};

class CPlaneLandAfterTarget : public CPlaneManeuver
{
public:
    CPlaneLandAfterTarget(SimulationSystem::CController* owner, int32_t priority, const float touchDown[3],
                          float heading);
    ~CPlaneLandAfterTarget() override;

    // Finished without a sub-maneuver.
    int32_t status() override { return m_pSubManeuver ? MANEUVER_RUNNING : MANEUVER_FINISHED; }
    void update(double dt) override;
    void handleEvent(uint32_t senderId, const SAIEvent& event) override;
    EManeuverKind getKind() const override { return EManeuverKind::LAND_AFTER_TARGET; }

    CManeuver* getSubManeuver() const { return m_pSubManeuver.get(); }

    static constexpr float kCheckPeriod = 0.25f;

private:
    float m_vTouchDown[3];
    float m_fHeading;
    float m_fCheckTimer = 0;
    std::unique_ptr<CManeuver> m_pSubManeuver;
};
} // namespace AI
