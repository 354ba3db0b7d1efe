#pragma once
// The attack on one ground object or one point on the ground. It flies
// nothing itself: once per attack it chooses how the weapons go (deep
// dive, shallow dive or a level run), places the approach (heading, point,
// height) and drives one sub-maneuver at a time: the approach leg, the
// attack run, the pull-out, then the next approach. While it exists its AI
// pilot watches for collisions.
#include "ai/plane/groundattack/ApproachGeometry.h"

#include "ai/plane/pilot/Maneuver.h"

#include <cstdint>
#include <memory>

namespace SimulationSystem
{
class CPlane;
}

namespace AI
{
class CPlaneKeepDirection;
class CObjectRef;

// The wings-level climb at 17.5 degrees with full power for 3.4 s that
// ends every attack run, and that a low, diving aircraft flies first.
class CPlanePostAttackGroundTarget : public CPlaneManeuver
{
public:
    static constexpr double kDuration = 3.4;
    static constexpr float kClimbPitch = 17.5f;

    CPlanePostAttackGroundTarget(SimulationSystem::CController* owner, int32_t priority, int32_t targetId);

    // 1 without aircraft or once the time has run out.
    int32_t status() override;
    void update(double dt) override;
    double getTimer() const { return m_dTimer; }

private:
    int32_t m_nTargetID;
    double m_dTimer = kDuration;
};

class CPlaneAttackGroundTarget : public CPlaneManeuver
{
public:
    // Below this true altitude and this pitch a new attack first pulls out.
    static constexpr float kLowAltitude = 250;
    static constexpr float kDivingPitch = -5;

    CPlaneAttackGroundTarget(SimulationSystem::CController* owner, int32_t priority, int32_t targetId);
    // With a leg flown to its end before the attack begins.
    CPlaneAttackGroundTarget(SimulationSystem::CController* owner, int32_t priority, int32_t targetId,
                             std::unique_ptr<CPlaneKeepDirection> leg);
    // On a point, flown at the altitude offset above it.
    CPlaneAttackGroundTarget(SimulationSystem::CController* owner, int32_t priority, const float point[3],
                             float altitudeOffset);
    ~CPlaneAttackGroundTarget() override;

    int32_t status() override;
    void update(double dt) override;
    // The flight task 0xFAAC0013 sets the weave of the approach.
    void handleEvent(uint32_t senderId, const SAIEvent& event) override;
    EManeuverKind getKind() const override { return EManeuverKind::ATTACK_GROUND_TARGET; }

    // The approach heading over the target's ground: the target's motion,
    // the wind, or the flattest of the headings around it.
    SApproachFrame chooseApproachFrame() const;

    CPlaneManeuver* getSubManeuver() const { return m_pSubManeuver.get(); }
    bool isWeaponModeDecided() const { return m_bWeaponModeDecided; }
    bool isDeepDiveMode() const { return m_bDeepDiveMode; }
    bool isShallowDiveMode() const { return m_bShallowDiveMode; }
    float getShallowEntryHeight() const { return m_fShallowEntryHeight; }
    float getReleaseWait() const { return m_fReleaseWait; }
    bool isWeaving() const { return m_bWeave; }
    const SApproachFrame& getApproachFrame() const { return m_ApproachFrame; }
    // The approach point of the present leg (world x, y, z).
    const float* getApproachPoint() const { return m_vApproachPoint; }

private:
    bool isTargetPointInUse() const;
    // The object names a ground target (not a moving or flying aircraft,
    // not an aerostat; an aircraft, vehicle, static vehicle, ship, static
    // block or platform).
    bool isGroundTarget() const;
    CObjectRef targetRef() const;
    void decideWeaponMode(SimulationSystem::CPlane& aircraft, const SPlaneAIProfile& p);
    void approachLeg(SimulationSystem::CPlane& aircraft, const SPlaneAIProfile& p, const float T[3],
                     const SSightGeometry& g, float approachHeight);
    void breakOff(SimulationSystem::CPlane& aircraft, const SPlaneAIProfile& p, const SSightGeometry& g);
    void newApproach(SimulationSystem::CPlane& aircraft, const SPlaneAIProfile& p, const float T[3],
                     const SSightGeometry& g, float approachHeight);
    SApproachInputs approachInputs(const SimulationSystem::CPlane& aircraft, const SPlaneAIProfile& p,
                                   const float T[3], float approachHeight) const;

    int32_t m_nTargetID;
    std::unique_ptr<CPlaneManeuver> m_pSubManeuver;
    bool m_bExternalLeg = false;
    bool m_bWeave = false;
    SApproachFrame m_ApproachFrame;
    bool m_bWeaponModeDecided = false;
    bool m_bDeepDiveMode = false;
    bool m_bShallowDiveMode = false;
    bool m_bSalvoAll = false, m_bSalvo2 = false, m_bSalvo4 = false;
    float m_fShallowEntryHeight = 0;
    float m_fReleaseWait = 0;
    float m_vTargetPoint[3] = {0, 0, 0};
    float m_fPointAltitudeOffset = 0;
    float m_vApproachPoint[3] = {0, 0, 0};
};
} // namespace AI
