/*
 * Steers an aircraft through vertical manoeuvres one simulation step at a time. fly() does its
 * setup on the first step it flies, moves the phase forward where the figure has phases, derives
 * roll, pitch and yaw errors from the step's inputs and hands them to feed() with full throttle.
 * status() judges the end of the figure from the phase or distances that fly() left behind, or
 * from the aircraft's own speed and pitch. The climb toward a target feeds nothing while its
 * target cannot be found.
 */
#include "ai/plane/combat/VerticalFigures.h"

#include "ai/plane/pilot/PlaneAI.h"

#include "ai/regulator/Curves.h"

#include "aircraft/Plane.h"
#include "aircraft/SpeedUnits.h"

#include <algorithm>
#include <cmath>

namespace AI
{
using namespace SimulationSystem;

namespace
{

// The candle's and the hammerhead's climb: 80 degrees, less while banked
// below 45 degrees of pitch.
float climbPitchTarget(const SFigureInputs& in)
{
    // Wings within 5 degrees of level ask for the full 80, a bank of 12.5 for 40 and a bank of 20
    // or more for 0, so the wings come level before the nose goes up. From 45 degrees of pitch on
    // the bank no longer counts.
    return in.P >= 45 ? 80.0f : 80 * (1 - clamp01((std::fabs(in.R) - 5) / 15));
}

// 1 - D: closes a pull from 90 % of "StructureAlertNy" on.
float structureFade(const SFigureInputs& in)
{
    const float n = in.profile->structureAlertNy;
    // With an alert load of 10 the factor is 1 up to 9, 0.5 at 9.5 and 0 from 10 on. The alert
    // value is a divisor and must be positive.
    return 1 - clamp01(static_cast<float>((in.ny - 0.9 * n) / (0.1 * n)));
}

// Only damps the roll rate.
float rollDamping(float rollRate)
{
    // The squared share leaves slow rolls almost alone: a rate of 4 gives -1, a rate of 8 gives
    // -8, and beyond 8 the full rate is opposed.
    const float k = clamp01(std::fabs(rollRate) / 8);
    return -rollRate * k * k;
}

float standardGroundAvoidance(const SFigureInputs& in, float e)
{
    return figure::groundAvoidance(e, in.vp, in.h, in.cas, in.P, in.standardBand());
}
} // namespace

void CPlaneVerticalFigure::start(const SFigureInputs& in)
{
    m_bStarted = true;
    raiseGear(in);
    const CPlane* target = findAircraft(in, m_iTargetId);
    // This first reference points from the target to the aircraft, the opposite of what
    // aimAtTarget() stores. It holds until the steep part begins, and longer when the target is
    // gone by then.
    if (target)
        figure::horizontalDirection(target->getPosition(), in.position, m_afReference);
    else
        for (int i = 0; i < 3; ++i)
            m_afReference[i] = -in.heading[i];
}

void CPlaneVerticalFigure::aimAtTarget(const SFigureInputs& in)
{
    // A target gone keeps the direction last taken.
    if (const CPlane* target = findAircraft(in, m_iTargetId))
        figure::horizontalDirection(in.position, target->getPosition(), m_afReference);
}

void CPlaneCourseReversal::startReversal(const SFigureInputs& in)
{
    start(in);
    m_iPhase = 0;
    m_fReversal = figure::reverseHeading(in.yaw);
}

// --- Candle ---

int32_t CPlaneCandle::status()
{
    if (missingStatus() == MANEUVER_CANNOT_RUN)
        return MANEUVER_CANNOT_RUN;
    return getAI()->getAircraft()->getMaxClimbCAS() > getAI()->getCAS() ? MANEUVER_FINISHED : MANEUVER_RUNNING;
}

void CPlaneCandle::fly(const SFigureInputs& in, double dt)
{
    if (!m_bStarted)
        start(in);
    float f;
    // Close to vertical the bank angle says little, so above 70 degrees the roll error comes from
    // the angle between the body's up axis and the reference direction. Below that the wings are
    // brought level. Both ways use a quarter of the angle.
    if (in.P > 70)
    {
        aimAtTarget(in);
        f = 0.25f * figure::subtractingFold(figure::signedAngle(m_afReference, in.bodyUp, figure::kUp));
    }
    else
        f = -0.25f * in.R;
    const float eRoll = figure::limitRoll(f, 15, in.rollRate, in.profile->stallRollRate);
    const float target = climbPitchTarget(in);
    // Below 10 degrees of pitch the error grows from the last one by one degree per second, which
    // eases the aircraft into the pull. From 10 on it is the whole distance to the target pitch.
    float ePitch = in.P >= 10 ? target - in.P : in.lastPitchError() + static_cast<float>(dt);
    const float limit = 5 * structureFade(in) * attackFade(in, 10);
    ePitch = in.ai->limitByAttackAngle(clampTo(ePitch, limit));
    feed(in, eRoll, ePitch, coordinatedYaw(in, -in.S, 5), kFullThrottle, dt);
}

// --- Hammerhead ---

int32_t CPlaneHammerHead::status()
{
    if (missingStatus() == MANEUVER_CANNOT_RUN)
        return MANEUVER_CANNOT_RUN;
    return getAI()->predictPitch() < -60 ? MANEUVER_FINISHED : MANEUVER_RUNNING;
}

void CPlaneHammerHead::fly(const SFigureInputs& in, double dt)
{
    const SPlaneAIProfile& p = *in.profile;
    if (!m_bStarted)
    {
        m_bStarted = true;
        raiseGear(in);
        // The side is taken once from the yaw rate at entry and kept, so the turn at the top does
        // not change sides with later yaw.
        m_iYawDirection = static_cast<int32_t>(signOf(in.yawRate));
    }
    if (m_iPhase == 0 && in.cas < in.aircraft->getMaxClimbCAS())
        m_iPhase = 1;
    const float eRoll = figure::limitRoll(-in.rollRate * (p.rollLead + 1), 15, in.rollRate, p.stallRollRate);
    float ePitch = m_iPhase == 0 ? climbPitchTarget(in) - in.P : 2 - in.A(0.1f) * (p.pitchLead + 1);
    ePitch = in.ai->limitByAttackAngle(clampTo(ePitch, 15));
    float eYaw = m_iPhase == 0
                     ? -in.S
                     : static_cast<float>(m_iYawDirection) * 0.5f * p.stallYawRate - in.yawRate * (p.yawLead + 1);
    // The limit shrinks with a small error and with speed. An error of 6 at a speed of 150 gives
    // 0.4 * 7.5 = 3. From an error of 15 on it is 10 up to a speed of 100 and 5 from 200.
    const float limit = clamp01(std::fabs(eYaw) / 15) * lerp(10, 5, clamp01((in.cas - 100) / 100));
    eYaw = in.ai->limitBySlipAngle(clampTo(eYaw, limit));
    feed(in, eRoll, ePitch, eYaw, kFullThrottle, dt);
}

// --- Half loop ---

void CPlaneHalfLoop::fly(const SFigureInputs& in, double dt)
{
    const SPlaneAIProfile& p = *in.profile;
    if (!m_bStarted)
        startReversal(in);
    const float absR = std::fabs(in.R);
    // At most one phase is passed per step: 0 waits for level wings, 1 for the vertical, 2 for the
    // nose to come down inverted, 3 for the roll back upright, 4 for a bank under 5 degrees. Phase
    // 5 is what status() reports as finished.
    switch (m_iPhase)
    {
    case 0:
        if (absR < 10)
            m_iPhase = 1;
        break;
    case 1:
        if (in.P > 85 && absR > 20)
            m_iPhase = 2;
        break;
    case 2:
        if (in.P < 5 && absR > 100)
            m_iPhase = 3;
        break;
    case 3:
        if (in.P < 5 && absR < 10)
            m_iPhase = 4;
        break;
    case 4:
        if (absR < 5)
            m_iPhase = 5;
        break;
    default:
        break;
    }
    if (m_iPhase == 4 && in.aircraft->getEAS() * kMsToKmhF > p.cruiseCAS)
        m_fReversal = figure::reverseHeading(in.yaw);

    float g;
    if (in.P > 75 || m_iPhase == 4)
    {
        aimAtTarget(in);
        g = figure::subtractingFold(figure::signedAngle(m_afReference, in.bodyUp, figure::kUp));
        g = std::fabs(g) >= 20 ? rollDamping(in.rollRate) : 0.35f * g;
    }
    else
        g = (m_iPhase == 2 ? signOf(in.R) * 180 : 0.0f) - in.R;
    if (m_iPhase >= 3)
        g += (m_iPhase == 4 ? 2.0f : 1.0f) * figure::headingError(m_fReversal, in.Y);
    const float eRoll = figure::limitRoll(g, figure::rollBase(g, 5), in.rollRate, p.stallRollRate);

    float ePitch = -in.P;
    const float step = static_cast<float>(dt);
    switch (m_iPhase)
    {
    case 0:
    case 1:
        // The pull grows by 1.325 per second until the attack angle reaches 10 degrees; from there
        // the error is taken from the angle itself.
        ePitch = in.A(step) >= 10 ? p.minAttackAngle - in.A(step) : in.lastPitchError() + 1.325f * step;
        break;
    case 2:
        ePitch = 45;
        break;
    case 3:
        ePitch = 25;
        break;
    case 4:
        ePitch = 0;
        break;
    default:
        break;
    }
    ePitch = standardGroundAvoidance(in, ePitch) * figure::loadFade(in.ny, 0.75f, in.na);
    ePitch = in.ai->limitByAttackAngle(ePitch);
    feed(in, eRoll, ePitch, coordinatedYaw(in, -in.S, 5), kFullThrottle, dt);
}

// --- Split ---

int32_t CPlaneSplit::status()
{
    if (missingStatus() == MANEUVER_CANNOT_RUN)
        return MANEUVER_CANNOT_RUN;
    return m_iPhase == 3 && std::fabs(getAI()->getAircraft()->getPitch()) <= 5 ? MANEUVER_FINISHED
                                                                               : MANEUVER_RUNNING;
}

void CPlaneSplit::fly(const SFigureInputs& in, double dt)
{
    const SPlaneAIProfile& p = *in.profile;
    if (!m_bStarted)
        startReversal(in);
    const float absR = std::fabs(in.R);
    if (m_iPhase == 0 && (absR > 175 || in.P < -20))
        m_iPhase = 1;
    // Inverted the pull raises the body pitch rate while the nose falls, so
    // the predicted pitch lags the attitude by the pitch lead and may turn
    // back before it passes -75 degrees; the attitude itself is taken too.
    else if (m_iPhase == 1 && ((in.P < -75 && absR > 100) || (in.pitch < -75 && std::fabs(in.roll) > 100)))
        m_iPhase = 2;
    else if (m_iPhase == 2 && in.P > -10 && absR < 5)
        m_iPhase = 3;

    float o;
    if (in.P >= -75 && m_iPhase <= 1)
        o = signOf(in.R) * 180 - in.R;
    else
    {
        aimAtTarget(in);
        o = figure::subtractingFold(figure::signedAngle(m_afReference, in.bodyUp, figure::kDown));
        if (std::fabs(o) >= 30)
            o = m_iPhase <= 1 ? rollDamping(in.rollRate) : figure::headingError(m_fReversal, in.Y) - in.R;
        else
        {
            // Once the lift vector is within 30 degrees of the reference, the present yaw becomes
            // the heading to keep, in place of the reversed entry heading.
            m_fReversal = in.yaw;
            o *= 0.25f;
        }
    }
    const float limit = figure::rollErrorLimit(o, 5 + figure::rollBase(o, 5), in.rollRate, p.stallRollRate);
    const float eRoll = clampTo(o, 2.5f * limit);

    float ePitch = 0;
    if (m_iPhase == 1 || m_iPhase == 2)
    {
        const float pull = p.minAttackAngle - in.A(0.1f), last = in.lastPitchError();
        // With the last error at 2 and a pull of 5 the result is 2.1; the 0.1 is added per call,
        // not per second. A last error at or below zero, or not below the pull, takes the pull as
        // it is.
        ePitch = last > 0 && last < pull ? last + 0.1f : pull;
    }
    else if (m_iPhase == 3)
        ePitch = -in.vp;
    const float pitchLimit = in.ai->limitByAttackAngle(10) * figure::loadFade(in.ny, 0.9f, in.na);
    ePitch = in.ai->limitByAttackAngle(clampTo(ePitch, 2.5f * std::fabs(pitchLimit)));
    feed(in, eRoll, ePitch, coordinatedYaw(in, -in.S, 5), kFullThrottle, dt);
}

// --- Climb at up to 45 degrees ---

int32_t CPlaneClimb45::status()
{
    // Reads only what fly() stored. Before the first step the defaults, 100000 away and no
    // advantage against a goal of 1000, keep the figure running.
    return m_fDistance < 200 || m_fAdvantage > m_fAdvantageGoal ? MANEUVER_FINISHED : MANEUVER_RUNNING;
}

void CPlaneClimb45::fly(const SFigureInputs& in, double dt)
{
    const CPlane* target = findAircraft(in, m_iTargetId);
    if (!target)
        return;
    const SPlaneAIProfile& p = *in.profile;
    if (!m_bStarted)
    {
        m_bStarted = true;
        raiseGear(in);
        m_fAdvantageGoal = p.approachAltitude;
    }
    const double* t = target->getPosition();
    const double* o = in.position;
    const double dx = t[0] - o[0], dy = t[1] - o[1], dz = t[2] - o[2];
    const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    m_fDistance = static_cast<float>(distance);
    m_fAdvantage = static_cast<float>(o[1] - t[1]);
    const double dh = std::sqrt(dx * dx + dz * dz);
    float w[3];
    if (dh > 1000)
    {
        float vOwn[3], vTarget[3], targetHeading[3];
        in.aircraft->getVelocity_wcs(vOwn);
        target->getVelocity_wcs(vTarget);
        target->getHeadingVectorHorizontal(targetHeading);
        const double rx = vOwn[0] - vTarget[0], ry = vOwn[1] - vTarget[1], rz = vOwn[2] - vTarget[2];
        const double closing = std::sqrt(rx * rx + ry * ry + rz * rz);
        // With no relative speed the predicted point is the target itself.
        const double time = closing > 0 ? dh / closing : 0;
        const double predicted[3] = {t[0] + vTarget[0] * time, t[1] + vTarget[1] * time, t[2] + vTarget[2] * time};
        const float* a = in.heading;
        // n is 0 when both headings agree and 1 when they are at right angles or further apart. m
        // falls from 1 with the target on the nose to 0 about 45 degrees off it (cosine 0.707).
        // With n 0.5 and m 0.2 the weight is 0.6: the aim is 60 % the target, 40 % the predicted
        // point.
        const float n = clamp01(1 - (a[0] * targetHeading[0] + a[1] * targetHeading[1] + a[2] * targetHeading[2]));
        const float au = static_cast<float>((a[0] * dx + a[1] * dy + a[2] * dz) / distance);
        const float m = 1 - clamp01((1 - au) * 3.4129696f);
        const double weight = 1 - n + n * m;
        double aim[3];
        for (int i = 0; i < 3; ++i)
            aim[i] = weight * t[i] + (1 - weight) * predicted[i];
        figure::horizontalDirection(o, aim, w);
    }
    else
    {
        float d[3];
        figure::horizontalDirection(o, t, d);
        if (figure::signedAngle(in.heading, d, figure::kUp) >= 0)
            figure::cross(figure::kUp, d, w);
        else
            figure::cross(d, figure::kUp, w);
    }
    const float alpha = headingError(figure::signedAngle(in.heading, w, figure::kUp));
    const float k = clamp01(0.2f * std::fabs(alpha));
    // The squared k softens corrections under 5 degrees: at 2.5 degrees a quarter of the bank is
    // left. Beyond refAngle the bank grows no further, and maxRollClimb caps it.
    float bank = signOf(alpha) * k * k * std::pow(clamp01(std::fabs(alpha) / p.refAngle), p.refRollFactor) * p.refRoll;
    bank = clampTo(bank, p.maxRollClimb);
    const float eRoll = figure::limitRoll(bank - in.R, figure::rollBase(bank - in.R, 5), in.rollRate, p.stallRollRate);
    // Excess speed buys pitch: 54 above the maximum-climb speed gives 22.5 degrees, 108 or more
    // gives 45, none gives 0.
    const float pitchTarget = 45 * clamp01((in.cas - in.aircraft->getMaxClimbCAS()) / 108);
    float ePitch = std::fabs(in.R) < 90 ? pitchTarget - in.P : 0.0f;
    ePitch = in.ai->limitByAttackAngle(clampTo(ePitch, 5 * structureFade(in) * attackFade(in, 12)));
    feed(in, eRoll, ePitch, coordinatedYaw(in, -in.S, 5), kFullThrottle, dt);
}
} // namespace AI
