#include "ai/plane/pilot/EmergencyManeuvers.h"

#include "ai/plane/pilot/PlaneAI.h"

#include "ai/regulator/Curves.h"

#include "aircraft/Plane.h"

#include <algorithm>
#include <cmath>

namespace AI
{
using namespace SimulationSystem;

namespace
{
float clampTo(float x, float limit) { return std::clamp(x, -limit, limit); }

// Both maneuvers close the throttle.
constexpr float kSpeedError = -1;
// Below this height (m) the braking climbs at 45 degrees.
constexpr double kBrakingClimbHeight = 500;
constexpr float kBrakingClimbPitch = 45;
constexpr float kYawDamping = -0.125f;
// Spin recovery ends with both rates below this share of their excess and
// the nose within this many degrees of level.
constexpr float kSpinCalm = 0.05f;
constexpr float kSpinLevelPitch = 15;
// The airframe turns toward the steeper axis at up to this rate (deg/s).
constexpr float kSpinTurnRate = 30;
constexpr float kSpinTurnThreshold = 0.001f;

// The load fade: 1 up to 90 % of the alert load factor, 0 from it on.
float loadFade(double ny, float alert)
{
    return 1 - clamp01(static_cast<float>((ny - 0.9 * alert) / (alert - 0.9 * alert)));
}
} // namespace

const char* emergencyName(EManeuverKind kind)
{
    switch (kind)
    {
    case EManeuverKind::BRAKING:
        return "braking";
    case EManeuverKind::SPIN_RECOVERY:
        return "spin recovery";
    case EManeuverKind::COLLISION_EVASION:
        return "collision evasion";
    default:
        return "emergency maneuver";
    }
}

int32_t CPlaneBraking::status()
{
    CPlaneAI* ai = getAI();
    if (!ai || !ai->getAircraft())
        return MANEUVER_FINISHED;
    const SPlaneAIProfile* p = ai->getProfile();
    if (!p)
        return MANEUVER_FINISHED;
    // The Mach number, which can start a braking, plays no part in ending it.
    const bool loaded = ai->getLoadFactor() >= 0.9 * p->structureAlertNy;
    const bool fast = ai->getCAS() >= 0.9f * p->structureAlertTAS;
    return loaded || fast ? MANEUVER_RUNNING : MANEUVER_FINISHED;
}

void CPlaneBraking::update(double dt)
{
    CPlaneAI* ai = getAI();
    CPlane* aircraft = ai ? ai->getAircraft() : nullptr;
    const SPlaneAIProfile* p = ai ? ai->getProfile() : nullptr;
    if (!aircraft || !p)
        return;
    aircraft->setDesiredPoint(false, nullptr);
    const float roll = ai->predictRoll();
    const float eRoll = clampTo(-roll, 5 * clamp01(std::fabs(roll) / 15));
    const float pitch = ai->predictPitch();
    float f = aircraft->getTrueAltitude() < kBrakingClimbHeight ? kBrakingClimbPitch - pitch : -pitch;
    const float limit = 15 * clamp01(std::fabs(f) / 15) * loadFade(ai->getLoadFactor(), p->structureAlertNy);
    f = clampTo(f, limit);
    if (std::fabs(roll) > 90 && f > 0)
        f = -f; // inverted: the same pull is the other way
    f = ai->limitByAttackAngle(f);
    const float eYaw = kYawDamping * aircraft->getYawRate();
    const float step = static_cast<float>(dt);
    ai->getRollRegulator().update(eRoll, step);
    ai->getPitchRegulator().update(f, step);
    ai->getYawRegulator().update(eYaw, step);
    ai->getSpeedRegulator().update(kSpeedError, step);
}

float CPlaneSpinRecovery::spinMeasure(float rollRate, float yawRate, float stallRollRate, float stallYawRate,
                                      float* rollCalm, float* yawCalm)
{
    const float a = clamp01((std::fabs(rollRate) - stallRollRate) / (0.5f * stallRollRate - stallRollRate));
    const float b = clamp01((std::fabs(yawRate) - stallYawRate) / (0.5f * stallYawRate - stallYawRate));
    if (rollCalm)
        *rollCalm = a;
    if (yawCalm)
        *yawCalm = b;
    return (1 - a) + (1 - b);
}

int32_t CPlaneSpinRecovery::status()
{
    CPlaneAI* ai = getAI();
    const CPlane* aircraft = ai ? ai->getAircraft() : nullptr;
    const SPlaneAIProfile* p = ai ? ai->getProfile() : nullptr;
    if (!aircraft || !p)
        return MANEUVER_FINISHED;
    float a = 0, b = 0;
    spinMeasure(aircraft->getRollRate(), aircraft->getYawRate(), p->stallRollRate, p->stallYawRate, &a, &b);
    return std::max(1 - a, 1 - b) < kSpinCalm && std::fabs(ai->predictPitch()) < kSpinLevelPitch ? MANEUVER_FINISHED
                                                                                                 : MANEUVER_RUNNING;
}

void CPlaneSpinRecovery::update(double dt)
{
    CPlaneAI* ai = getAI();
    CPlane* aircraft = ai ? ai->getAircraft() : nullptr;
    const SPlaneAIProfile* p = ai ? ai->getProfile() : nullptr;
    if (!aircraft || !p)
        return;
    const float wr = aircraft->getRollRate(), wy = aircraft->getYawRate();
    const float m = spinMeasure(wr, wy, p->stallRollRate, p->stallYawRate, nullptr, nullptr);

    const float delta = m * wr - wr;
    const float eRoll = clampTo(delta, 5 * clamp01(std::fabs(delta) / 15));

    // Straight down from m = 0.75 on, level at m = 0.
    const float target = (1 - clamp01((0.75f - m) / 0.75f)) * -90;
    const float w = target - ai->predictPitch();
    float limit = 5 * clamp01(std::fabs(w) / 15);
    float ePitch = clampTo(w, limit);
    const float e = clamp01(std::fabs(wr - m * wr) / 15), g = clamp01(std::fabs(wr) / 15);
    ePitch *= (1 - e) + e * g;
    limit = ai->limitByAttackAngle(limit) * loadFade(ai->getLoadFactor(), p->structureAlertNy);
    ePitch = ai->limitByAttackAngle(clampTo(ePitch, std::fabs(limit)));

    // The wanted yaw rate lies on the negative side whatever the rotation.
    const float k = -std::fabs(wy) * m - wy;
    const float eYaw = clampTo(k, 5 * clamp01(std::fabs(k) / 90));

    // A steeper line in the sense the nose points: the horizontal part halved.
    float f[3];
    aircraft->getHeadingVector(f);
    float axis[3] = {0.5f * f[0], f[1], 0.5f * f[2]};
    const float length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    const float angle = clamp01(2 * m - 1) * kSpinTurnRate * static_cast<float>(dt);
    if (length > 0 && angle > kSpinTurnThreshold)
    {
        for (float& c : axis)
            c /= length;
        ai->turnAircraftTowards(axis, angle);
    }
    const float step = static_cast<float>(dt);
    ai->getRollRegulator().update(eRoll, step);
    ai->getPitchRegulator().update(ePitch, step);
    ai->getYawRegulator().update(eYaw, step);
    ai->getSpeedRegulator().update(kSpeedError, step);
}
} // namespace AI
