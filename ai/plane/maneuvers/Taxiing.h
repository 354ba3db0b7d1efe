#pragma once
// Movement on the ground. A taxiing leg drives the aircraft from a start
// point to a target so that it arrives slowly and pointing along the path
// direction there: it heads for the target and back onto the line while
// far, turns to the path direction within three arrival distances, holds
// the profile's taxi speeds by distance bands, slows for sharp turns and
// drifting, and stops for a forecast collision and for the aircraft ahead
// in its flight. The taxiing aside ends a landing: it follows the tower's
// taxi targets (or makes a 75 m leg to the side), then parks (engines,
// lights, canopy) and removes the aircraft 30 s later; in a wind above the
// taxi limit it stops where it is and removes it after 20 s.
#include "ai/plane/pilot/Maneuver.h"

#include <memory>

namespace AI
{
class CPlaneTaxiing : public CPlaneIgnitionController
{
public:
    // target and start: world points (a start at the origin, or on the
    // target, is where the aircraft stands at the first update); path: the
    // direction to arrive in (its length is used as it is); speed km/h;
    // arrival distance m.
    CPlaneTaxiing(SimulationSystem::CController* owner, int32_t priority, const float target[3], const float path[3],
                  float speed, float arrival, const float start[3]);
    // Leaves the controls at rest: roll, pitch and yaw 0, the throttle shut.
    ~CPlaneTaxiing() override;

    // Within the arrival distance and below 1 km/h, or the target behind
    // and within twice the distance.
    int32_t status() override;
    void update(double dt) override;
    EManeuverKind getKind() const override { return EManeuverKind::TAXIING; }

    const float* getTarget() const { return m_vTarget; }
    const float* getStart() const { return m_vStart; }

    // The last step's steering angle (degrees), speed error and both-wheel brake.
    float getSteering() const { return m_fSteering; }
    float getSpeedError() const { return m_fSpeedError; }
    float getBrake() const { return m_fBrake; }

private:
    float m_vTarget[3];
    float m_vPath[3];
    float m_fSpeed;
    float m_fArrival;
    bool m_bInitialised = false;
    float m_fReferencePitch = 0;
    float m_vStart[3];
    float m_fSteering = 0, m_fSpeedError = 0, m_fBrake = 0;
};

class CPlaneTaxiingAside : public CPlaneIgnitionController
{
public:
    CPlaneTaxiingAside(SimulationSystem::CController* owner, int32_t priority);
    ~CPlaneTaxiingAside() override;

    // It never finishes: the aircraft is removed, or its owner replaces it.
    int32_t status() override { return MANEUVER_RUNNING; }
    void update(double dt) override;
    EManeuverKind getKind() const override { return EManeuverKind::TAXIING_ASIDE; }

    static constexpr float kSideDistance = 75;
    static constexpr float kRemovalTime = 30;
    static constexpr float kWindyRemovalTime = 20;

    bool isWindy() const { return m_bWindy; }
    float getParkingTimer() const { return m_fParkingTimer; }
    CPlaneTaxiing* getLeg() const { return m_pLeg.get(); }

private:
    void park(float dt, float removalTime);

    float m_vSide[3] = {0, 0, 0};
    float m_fSideDistance = kSideDistance;
    std::unique_ptr<CPlaneTaxiing> m_pLeg;
    float m_fParkingTimer = 0;
    float m_vRemembered[3] = {0, 0, 0};
    bool m_bWindy = false;
};
} // namespace AI
