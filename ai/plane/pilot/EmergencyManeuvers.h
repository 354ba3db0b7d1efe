#pragma once
// The emergency maneuvers the AI pilot runs in place of its schedules: each
// computes its own roll, pitch, yaw and speed errors and finishes by its
// status alone.
#include "ai/plane/pilot/Maneuver.h"

namespace AI
{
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
