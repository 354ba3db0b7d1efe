#include "ai/plane/pilot/EmergencyManeuvers.h"

#include "ai/plane/pilot/PilotMath.h"
#include "ai/plane/pilot/PlaneAI.h"
#include "ai/plane/pilot/PlaneAIProfile.h"

#include "ai/regulator/Curves.h"

#include "aircraft/Plane.h"

#include "platform/math/Transform.h"

#include <algorithm>
#include <cmath>

namespace AI
{
using namespace SimulationSystem;

namespace
{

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
// Collision evasion: the forecast asked at construction and every step (s).
constexpr float kEvasionFirstRefresh = 0.02f;
constexpr float kEvasionRefresh = 0.05f;
// From this height above the terrain (m) the evasion banks 45 degrees, below 30.
constexpr double kEvasionSteepHeight = 700;
constexpr float kEvasionSteepBank = 45, kEvasionBank = 30;
constexpr float kEvasionRollLimit = 10;
constexpr float kEvasionPitch = 15, kEvasionGentlePitch = 5;

using Math::cross;
using Math::dot;
using Math::normalise3;
} // namespace

CPlaneCollisionEvasion::CPlaneCollisionEvasion(CController* owner, int32_t priority) : CPlaneManeuver(owner, priority)
{
    CPlaneAI* ai = getAI();
    if (!ai || !ai->getAircraft())
        return;
    if (askForecast(kEvasionFirstRefresh, true))
        m_iLastThreatId = m_threat.object.getId();
    // The guns cease fire and are reloaded.
    std::deque<SFireRequest>& requests = ai->getFireRequests();
    if (!requests.empty() && requests.front().kind == FIRE_GUN_TRIGGERS)
    {
        if (requests.front().timeLeft > 0)
            requests.front().timeLeft = 0;
        SFireRequest reload;
        reload.kind = FIRE_GUN_RELOAD;
        reload.timeLeft = 0.1f;
        requests.push_back(reload);
    }
}

bool CPlaneCollisionEvasion::askForecast(float refreshPeriod, bool afresh)
{
    IFlightTacticalPicture* picture = getAI()->getFlightTacticalPicture(true);
    if (!picture)
        return false;
    if (afresh)
        picture->reset();
    m_threat = picture->getNearestAirCollision(refreshPeriod);
    return true;
}

int32_t CPlaneCollisionEvasion::status()
{
    CPlaneAI* ai = getAI();
    if (!ai || !ai->getAircraft())
        return MANEUVER_CANNOT_RUN;
    return !m_threat.namesObject() && m_fTimeLeft <= 0 ? MANEUVER_FINISHED : MANEUVER_RUNNING;
}

void CPlaneCollisionEvasion::chooseSense(const CPlane& aircraft, const CObjectRef& threat, const float d[3],
                                         const float velocity[3])
{
    // The wing axis, and from it the normal and lateral axes about the heading.
    const double* m = aircraft.getWorldTransform();
    float wing[3] = {static_cast<float>(m[8]), static_cast<float>(m[9]), static_cast<float>(m[10])};
    normalise3(wing);
    float h[3], normal[3], lateral[3];
    aircraft.getHeadingVectorHorizontal(h);
    cross(wing, h, normal);
    normalise3(normal);
    cross(h, normal, lateral);
    normalise3(lateral);

    float line[3] = {d[0], d[1], d[2]};
    normalise3(line);
    m_fSide = dot(lateral, line);
    m_fVertical = dot(normal, line);
    if (std::fabs(m_fVertical) < 0.00001f)
        m_fVertical = 1;
    if (d[1] > 0)
        m_fVertical = std::fabs(m_fVertical);
    else if (d[1] < 0)
        m_fVertical = -std::fabs(m_fVertical);

    float w[3];
    threat.getVelocity(w);
    float wHat[3] = {w[0], w[1], w[2]};
    normalise3(wHat);
    float vHat[3] = {velocity[0], velocity[1], velocity[2]};
    normalise3(vHat);
    if (std::clamp(dot(line, wHat), -1.0f, 1.0f) > 0.95f && line[1] < 0.05f)
    {
        // It flies away along the line of sight, not above: pull up.
        m_fVertical = -1;
        m_fSide = 0;
    }
    else if (dot(wHat, vHat) > 0)
    {
        // Both fly the same way: under it when closing from below, over it
        // when there is height to spare.
        float closing[3] = {velocity[0] - w[0], velocity[1] - w[1], velocity[2] - w[2]};
        normalise3(closing);
        if (closing[1] > line[1])
            m_fVertical = -std::fabs(m_fVertical);
        else if (aircraft.getTrueAltitude() > getAI()->getProfile()->maxSafeAltitude45)
            m_fVertical = std::fabs(m_fVertical);
    }
    if (vHat[1] < -0.7f)
    {
        // In a steep dive: level the wings and pull up.
        m_fVertical = -1;
        m_fSide = 0;
    }
}

void CPlaneCollisionEvasion::update(double dt)
{
    const auto [ai, aircraft, p] = getAIPilot();
    if (!aircraft || !p)
        return;
    const float step = static_cast<float>(dt);
    float velocity[3];
    aircraft->getVelocity_wcs(velocity);

    if (askForecast(kEvasionRefresh, false) && m_threat.namesObject())
        m_iLastThreatId = m_threat.object.getId();
    if (!m_threat.namesObject())
        m_fTimeLeft -= step;
    else if (!m_threat.object.isInAir())
        m_threat = SCollisionForecast{};

    // The threat itself, or the last one the forecast named.
    CObjectRef reference;
    bool fromForecast = false;
    if (m_threat.namesObject())
        reference = m_threat.object, fromForecast = true;
    else if (m_iLastThreatId != kNoObject && CObjectRef(aircraft->getOwner(), m_iLastThreatId).isInAir())
        reference = CObjectRef(aircraft->getOwner(), m_iLastThreatId);
    else
    {
        m_iLastThreatId = kNoObject;
        m_fTimeLeft = 0;
    }

    if (reference.getId() != kNoObject)
    {
        float at[3], d[3];
        reference.getPosition(at);
        const double* own = aircraft->getPosition();
        for (int k = 0; k < 3; ++k)
            d[k] = at[k] - static_cast<float>(own[k]);
        float u[3] = {d[0], d[1], d[2]};
        normalise3(u);
        float heading[3];
        aircraft->getHeadingVector(heading);
        if (dot(u, heading) <= 0)
            m_fTimeLeft = 0; // behind
        if (!m_bStarted)
        {
            m_fTimeLeft = fromForecast ? m_threat.time : 0;
            m_bStarted = true;
            chooseSense(*aircraft, reference, d, velocity);
        }
    }

    const bool high = aircraft->getTrueAltitude() >= kEvasionSteepHeight;
    const float bank = -signOf(m_fSide) * (high ? kEvasionSteepBank : kEvasionBank);
    float eRoll = clampWithin(bank - aircraft->getRoll(), kEvasionRollLimit);

    float vHat[3] = {velocity[0], velocity[1], velocity[2]};
    normalise3(vHat);
    const float pull = m_fVertical > 0 && vHat[1] < 0.1f ? kEvasionGentlePitch : kEvasionPitch;
    const float demand = -signOf(m_fVertical) * pull;
    const float limit = ai->limitByAttackAngle(kEvasionPitch) * loadFade(ai->getLoadFactor(), p->structureAlertNy);
    float ePitch = ai->limitByAttackAngle(clampWithin(demand, std::fabs(limit)));
    if (!m_threat.namesObject())
        eRoll = ePitch = 0;

    const float eYaw = kYawDamping * aircraft->getYawRate();
    ai->setVerticalSpeedMode(true);
    aircraft->setDesiredPoint(false, nullptr);
    ai->updateFlightRegulators(eRoll, ePitch, eYaw, kSpeedError, step);
}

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
    const auto [ai, aircraft, p] = getAIPilot();
    if (!aircraft || !p)
        return;
    aircraft->setDesiredPoint(false, nullptr);
    const float roll = ai->predictRoll();
    const float eRoll = clampWithin(-roll, 5 * clamp01(std::fabs(roll) / 15));
    const float pitch = ai->predictPitch();
    float f = aircraft->getTrueAltitude() < kBrakingClimbHeight ? kBrakingClimbPitch - pitch : -pitch;
    const float limit = 15 * clamp01(std::fabs(f) / 15) * loadFade(ai->getLoadFactor(), p->structureAlertNy);
    f = clampWithin(f, limit);
    if (std::fabs(roll) > 90 && f > 0)
        f = -f; // inverted: the same pull is the other way
    f = ai->limitByAttackAngle(f);
    const float eYaw = kYawDamping * aircraft->getYawRate();
    const float step = static_cast<float>(dt);
    ai->updateFlightRegulators(eRoll, f, eYaw, kSpeedError, step);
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
    const auto [ai, aircraft, p] = getAIPilot();
    if (!aircraft || !p)
        return MANEUVER_FINISHED;
    float a = 0, b = 0;
    spinMeasure(aircraft->getRollRate(), aircraft->getYawRate(), p->stallRollRate, p->stallYawRate, &a, &b);
    return std::max(1 - a, 1 - b) < kSpinCalm && std::fabs(ai->predictPitch()) < kSpinLevelPitch ? MANEUVER_FINISHED
                                                                                                 : MANEUVER_RUNNING;
}

void CPlaneSpinRecovery::update(double dt)
{
    const auto [ai, aircraft, p] = getAIPilot();
    if (!aircraft || !p)
        return;
    const float wr = aircraft->getRollRate(), wy = aircraft->getYawRate();
    const float m = spinMeasure(wr, wy, p->stallRollRate, p->stallYawRate, nullptr, nullptr);

    const float delta = m * wr - wr;
    const float eRoll = clampWithin(delta, 5 * clamp01(std::fabs(delta) / 15));

    // Straight down from m = 0.75 on, level at m = 0.
    const float target = (1 - clamp01((0.75f - m) / 0.75f)) * -90;
    const float w = target - ai->predictPitch();
    float limit = 5 * clamp01(std::fabs(w) / 15);
    float ePitch = clampWithin(w, limit);
    const float e = clamp01(std::fabs(wr - m * wr) / 15), g = clamp01(std::fabs(wr) / 15);
    ePitch *= (1 - e) + e * g;
    limit = ai->limitByAttackAngle(limit) * loadFade(ai->getLoadFactor(), p->structureAlertNy);
    ePitch = ai->limitByAttackAngle(clampWithin(ePitch, std::fabs(limit)));

    // The wanted yaw rate lies on the negative side whatever the rotation.
    const float k = -std::fabs(wy) * m - wy;
    const float eYaw = clampWithin(k, 5 * clamp01(std::fabs(k) / 90));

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
    ai->updateFlightRegulators(eRoll, ePitch, eYaw, kSpeedError, step);
}
} // namespace AI
