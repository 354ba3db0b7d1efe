#pragma once
// The emergency maneuvers the AI pilot runs in place of its schedules: each
// computes its own roll, pitch, yaw and speed errors and finishes by its
// status alone.
#include "ai/plane/pilot/FlightPicture.h"
#include "ai/plane/pilot/Maneuver.h"

namespace AI
{
// Away from a forecast air collision: a bank away from the threat's side
// (45 degrees from 700 m above the terrain, 30 below) and the nose away
// from it vertically, the sense chosen once; it goes on for the time to
// collision after the forecast clears, and ends at once when the threat is
// behind, out of the air or gone. The guns cease fire when it starts.
class CPlaneCollisionEvasion : public CPlaneManeuver
{
public:
    CPlaneCollisionEvasion(SimulationSystem::CController* owner, int32_t priority);
    int32_t status() override;
    void update(double dt) override;
    EManeuverKind getKind() const override { return EManeuverKind::COLLISION_EVASION; }

    const SCollisionForecast& getThreat() const { return m_threat; }
    bool isStarted() const { return m_bStarted; }
    float getTimeLeft() const { return m_fTimeLeft; }
    float getSide() const { return m_fSide; }
    float getVertical() const { return m_fVertical; }

private:
    // The flight's forecast, asked with that refresh period; false without a picture.
    bool askForecast(float refreshPeriod, bool afresh);
    // The sense of the evasion, from the line to the threat (d, not normalised).
    void chooseSense(const SimulationSystem::CPlane& aircraft, const CObjectRef& threat, const float d[3],
                     const float velocity[3]);

    SCollisionForecast m_threat;
    uint32_t m_iLastThreatId = kNoObject;
    bool m_bStarted = false;
    float m_fTimeLeft = 0;
    float m_fSide = 0;
    float m_fVertical = 0;
};

// After overstress (the load factor, the calibrated airspeed or the Mach
// number past its alert limit): wings level, the nose to the horizon (45
// degrees up near the ground), power off, until the load and the speed are
// back below 90 % of their limits.
class CPlaneBraking : public CPlaneManeuver
{
public:
    using CPlaneManeuver::CPlaneManeuver;
    int32_t status() override;
    void update(double dt) override;
    EManeuverKind getKind() const override { return EManeuverKind::BRAKING; }
};

// Out of a spin (the roll and yaw rates both past their stall limits):
// roll and yaw errors against the rotation, the nose down, and while the
// spin lasts the airframe turned toward a steeper attitude, until the
// rotation has stopped and the nose is near the horizon.
class CPlaneSpinRecovery : public CPlaneManeuver
{
public:
    using CPlaneManeuver::CPlaneManeuver;
    int32_t status() override;
    void update(double dt) override;
    EManeuverKind getKind() const override { return EManeuverKind::SPIN_RECOVERY; }

    // How hard the aircraft spins: 0 calm .. 2 both rates at or past their
    // limits; calm rates at or below half the limits.
    static float spinMeasure(float rollRate, float yawRate, float stallRollRate, float stallYawRate, float* rollCalm,
                             float* yawCalm);
};

// The name the trace gives an emergency maneuver's kind.
const char* emergencyName(EManeuverKind kind);
} // namespace AI
