/*
 * Works out the roll, pitch, yaw and throttle errors of several hard manoeuvres one time step at a
 * time, and decides when each is over. A fly() step updates the figure's own state, builds a bank
 * demand and a pitch error, limits them by height, load factor and angle of attack, and hands them
 * to feed(). The phase, timer or reference direction lives in members from one step to the next,
 * so steps must come in order with the true dt. The status() methods end a figure from that state,
 * or from speed, distance and bearing read afresh from the aircraft.
 */
#include "ai/plane/combat/HardTurns.h"

#include "ai/plane/pilot/ObjectRef.h"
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


// The bank toward a heading error: sgn clamp01(0.2 |a|)^power
// clamp01(|a| / "RefAngle")^"RefRollFactor", of a scale.
float bankDemand(const SPlaneAIProfile& p, float alpha, float scale, bool squareRoot)
{
    const float k = clamp01(0.2f * std::fabs(alpha));
    // The factor saturates at 5 degrees of error. At 2.5 degrees k is 0.5, so the square gives
    // 0.25 for a soft approach and the root about 0.71 for a firm one.
    const float near = squareRoot ? std::sqrt(k) : k * k;
    return signOf(alpha) * near * std::pow(clamp01(std::fabs(alpha) / p.refAngle), p.refRollFactor) * scale;
}

float optimalTurnSpeed(const SFigureInputs& in) { return in.aircraft->getTurnOptimalCAS(in.altitude()); }
} // namespace

// --- Maximum-load turn ---

int32_t CPlaneForceTurn::status()
{
    const CPlaneAI* ai = getAI();
    const CPlane* aircraft = getAircraft();
    if (!aircraft || !aircraft->getInstruments())
        return MANEUVER_CANNOT_RUN;
    // m_fEndSpeed stays 0 until the first fly() step sets it, so a turn that has not begun keeps
    // running.
    return ai->getCAS() < m_fEndSpeed ? MANEUVER_FINISHED : MANEUVER_RUNNING;
}

// Phase 0 levels the wings, 1 rolls toward the nominal bank while holding vertical speed near
// zero, 2 adds the pull as the bank builds, and 3 holds the turn with the bank steering the
// altitude.
void CPlaneForceTurn::fly(const SFigureInputs& in, double dt)
{
    const SPlaneAIProfile& p = *in.profile;
    m_fClock += static_cast<float>(dt);
    if (!m_bStarted)
    {
        m_bStarted = true;
        m_iPhase = 0;
        m_fClock = 0;
        m_fPhaseAltitude = in.altitude();
        m_fEndSpeed = optimalTurnSpeed(in);
        // Only a nose at 45 degrees or higher needs the wings levelled first; otherwise the
        // roll-in starts in this same step.
        if (in.pitch < 45)
            m_iPhase = 1;
        m_fNominalBank = static_cast<float>(m_iDirection) * 90;
    }
    const float absR = std::fabs(in.R);
    // The chain advances at most one phase a step. Phase 3 is therefore out of reach in the first
    // step, and the previous vertical speed and load it uses have been recorded by then.
    if (m_iPhase == 0 && absR < 5)
        m_iPhase = 1;
    else if (m_iPhase == 1 && absR > 40)
    {
        m_iPhase = 2;
        // The altitude to hold and the best turn speed are taken again here, because both may have
        // shifted since the first step.
        m_fPhaseAltitude = in.altitude();
        m_fEndSpeed = optimalTurnSpeed(in);
        m_fClock = 0;
    }
    else if (m_iPhase == 2 && std::fabs(in.R - m_fNominalBank) < 15)
    {
        m_iPhase = 3;
        m_fClock = 0;
    }
    const float dVp = in.vp - m_fPreviousVp;
    const float dAlt = in.altitude() - m_fPhaseAltitude;
    const figure::SSafeBand band = in.standardBand();
    const float rollLimit = figure::bandRollLimit(in.h, band);
    const float dir = static_cast<float>(m_iDirection);

    float t;
    if (m_iPhase == 0)
        t = -in.R;
    else
    {
        float bank = m_fNominalBank, u = 0;
        if (m_iPhase == 3)
        {
            // In a level turn the load is 1/cos(bank), so a load of 2 gives 60 degrees. At a load
            // of 1 or less there is no such bank and the nominal one stays.
            if (m_fPreviousNy > 1)
                bank = dir * std::acos(1 / m_fPreviousNy) * kRadToDeg;
            const float k = clamp01(std::fabs(dAlt) / 10);
            // Being high or climbing adds bank, which tilts the lift away from the vertical and
            // brings the aircraft down. At 10 m too high and climbing at 2, k is 1 and u is 24
            // degrees; at 5 m with no vertical motion it is 7.5.
            u = (dAlt + in.vp) * (1 + k) - (1 - k) * dVp;
        }
        t = clampTo(dir * u + bank, rollLimit) - in.R;
        // Against the turn the correction at most levels the wings.
        if (signOf(t) != dir)
        {
            // With direction 1 and a bank of 60, a correction of -80 is cut to -60, so height
            // keeping cannot roll the aircraft into the opposite turn.
            if (m_iDirection == 1)
                t = t < -in.R ? -in.R : std::min(t, 0.0f);
            else
                t = t < 0 ? 0.0f : std::min(t, -in.R);
        }
    }
    const float eRoll = figure::limitRoll(t, figure::rollBase(t, 5), in.rollRate, p.stallRollRate);
    m_fPreviousVp = in.vp;

    float e;
    if (m_iPhase <= 1)
        e = -in.vp;
    else if (m_iPhase == 2)
    {
        // The load for level flight grows without bound toward 90 degrees and turns negative past
        // it, so from 89 degrees the structural alert load takes its place.
        const float level = absR >= 89 ? p.structureAlertNy : 1 / std::cos(in.R * kDegToRad);
        // The pull fades in with the bank: nothing up to 30 degrees, half of the load error at 60,
        // all of it at 90.
        e = (level - static_cast<float>(in.ny)) * clamp01((absR - 30) / (std::fabs(m_fNominalBank) - 30));
    }
    else
        e = in.lastPitchError() >= 10 ? 10.0f : p.structureAlertNy - static_cast<float>(in.ny);
    const float a = in.A(0.1f), low = p.minAttackAngle - 3;
    e = clampTo(e, (1 - clamp01((a - low) / 3)) * 25);
    if (m_iPhase <= 1)
    {
        const float g = clamp01((a - low) / (in.aMax() - low));
        e *= 0.1f * g + (1 - g);
    }
    e *= figure::loadFade(in.ny, 0.75f, in.na);
    // Stored after the bank was computed, so phase 3 works from the load of the step before.
    m_fPreviousNy = static_cast<float>(in.ny);
    e = in.ai->limitByAttackAngle(figure::groundAvoidance(e, in.vp, in.h, in.cas, in.P, band));
    const float eYaw = coordinatedYaw(in, m_iPhase >= 2 ? -in.S : -0.125f * eRoll, 5);
    feed(in, eRoll, e, eYaw, kFullThrottle, dt);
}

// --- Climbing reversal ---

int32_t CPlaneMilTurn::status()
{
    if (missingStatus() == MANEUVER_CANNOT_RUN)
        return MANEUVER_CANNOT_RUN;
    // Phase 4 begins once the pitch has dropped below 2 degrees after the climb, and the figure
    // counts as done from there, although fly() can still steer through the later phases.
    if (m_iPhase == 4)
        return MANEUVER_FINISHED;
    const CPlane* aircraft = getAI()->getAircraft();
    const CPlane* target =
        m_iTargetId >= 0 ? CObjectRef(aircraft->getOwner(), static_cast<uint32_t>(m_iTargetId)).getPlane() : nullptr;
    if (target)
    {
        float heading[3], d[3];
        aircraft->getHeadingVectorHorizontal(heading);
        figure::horizontalDirection(aircraft->getPosition(), target->getPosition(), d);
        // Pointing within 5 degrees of the target in the horizontal plane ends the figure early,
        // whatever the phase.
        if (std::fabs(figure::signedAngle(heading, d, figure::kUp)) < 5)
            return MANEUVER_FINISHED;
    }
    return MANEUVER_RUNNING;
}

// Phase 0 levels out, 1 banks 30 degrees to the chosen side, 2 pulls up past 30 degrees of pitch,
// 3 keeps pulling until the nose is down again, 4 turns to the reversal heading, and 5 levels and
// regains speed before starting over.
void CPlaneMilTurn::fly(const SFigureInputs& in, double dt)
{
    const SPlaneAIProfile& p = *in.profile;
    if (!m_bStarted)
    {
        m_bStarted = true;
        if (m_fSpeedThreshold < 0)
            m_fSpeedThreshold = 1.3f * optimalTurnSpeed(in);
        // Enough speed skips the levelling phase. Slower entries must first bring the bank within
        // 5 degrees and the pitch within 10.
        m_iPhase = in.cas > m_fSpeedThreshold ? 1 : 0;
        if (m_iDirection == 0)
            m_iDirection = static_cast<int32_t>(signOf(in.roll));
        m_fRollTarget = static_cast<float>(m_iDirection) * 30;
        m_fReversal = figure::reverseHeading(in.yaw);
    }
    if (const CPlane* target = findAircraft(in, m_iTargetId))
    {
        // The heading toward the target: the yaw plus its bearing off the nose.
        float d[3];
        figure::horizontalDirection(in.position, target->getPosition(), d);
        // A live target replaces the plain reversal heading on every step; if it disappears, the
        // last heading toward it stays in force.
        m_fReversal = figure::wrapHeading(in.yaw + figure::signedAngle(d, in.heading, figure::kUp));
    }
    const float absR = std::fabs(in.R), absP = std::fabs(in.P);
    const float headingOff = std::fabs(figure::headingError(m_fReversal, in.Y));
    switch (m_iPhase)
    {
    case 0:
        if (absR < 5 && absP < 10)
            m_iPhase = 1;
        break;
    case 1:
        if (std::fabs(in.R - m_fRollTarget) < 2 && absP < 10)
            m_iPhase = 2;
        break;
    case 2:
        if (in.P > 30)
            m_iPhase = 3;
        break;
    case 3:
        if (in.P < 2)
            m_iPhase = 4;
        break;
    case 4:
        if (headingOff < 10)
            m_iPhase = 5;
        break;
    case 5:
        if (absR < 5 && absP < 10 && in.cas > 1.3f * optimalTurnSpeed(in))
        {
            m_iPhase = 0;
            m_fReversal = figure::reverseHeading(in.yaw);
        }
        break;
    default:
        break;
    }

    float eRoll = -in.R;
    if (m_iPhase == 3)
    {
        // No bank angle is held while pulling over, only the roll rate is damped. The square
        // leaves slow rolls nearly alone: a rate of 4 gives -1, a rate of 8 gives -8.
        const float k = clamp01(std::fabs(in.rollRate) / 8);
        eRoll = -in.rollRate * k * k;
    }
    else if (m_iPhase == 1 || m_iPhase == 2)
        eRoll = m_fRollTarget - in.R;
    else if (m_iPhase == 4 && absR < 80)
    {
        const float u = clamp01(std::fabs(figure::headingError(m_fReversal, in.Y)) / 45);
        // The bank eases off as the heading comes round: 80 degrees when 45 or more off, 55 at
        // 22.5, and 30 when aligned. At 80 degrees of bank or more this branch is skipped and the
        // default -R rolls toward level first.
        eRoll = (1 - u) * m_fRollTarget + u * signOf(m_fRollTarget) * 80 - in.R;
    }

    const float step = static_cast<float>(dt);
    float e = -2 - in.vp;
    if (m_iPhase == 2 || m_iPhase == 3)
    {
        const float last = in.lastPitchError();
        // The pull builds up by one unit a second from the last pitch error. At 10 degrees of
        // attack, or after a negative error, the step aims at minAttackAngle instead.
        e = in.A(step) >= 10 || last < 0 ? p.minAttackAngle - in.A(step) : last + step;
    }
    else
    {
        if (m_iPhase == 4 && in.cas < p.minCruiseCAS)
            e = (p.minCruiseCAS - in.cas) * 0.1f;
        const float low = 0.6f * in.aMin();
        e *= 1 - clamp01((in.A(0.1f) - low) / (in.aMax() - low));
    }
    e = in.ai->limitByAttackAngle(e * figure::loadFade(in.ny, 0.75f, in.na));
    feed(in, eRoll, e, coordinatedYaw(in, -in.S, 5), kFullThrottle, dt);
}

// --- Defensive turn ---

float CPlaneDefTurn::targetClimbRate(float timer) { return (std::fabs(timer) - 1) * 10; }

void CPlaneDefTurn::fly(const SFigureInputs& in, double dt)
{
    const CPlane* attacker = findAircraft(in, m_iAttackerId);
    // With no attacker nothing is fed to the regulators and the weave timer stands still.
    if (!attacker)
        return;
    const SPlaneAIProfile& p = *in.profile;
    if (!m_bStarted)
    {
        m_bStarted = true;
        m_fTimer = 5;
    }
    m_fTimer -= static_cast<float>(dt);
    // After the opening 5 seconds the timer cycles from 2 to -2. The wanted climb starts at 40
    // m/s, then swings between 10 and -10; 2 and -2 both give 10, so the wrap causes no jump.
    if (m_fTimer <= -2)
        m_fTimer = 2;
    float d[3], w[3];
    figure::horizontalDirection(in.position, attacker->getPosition(), d);
    if (figure::signedAngle(in.heading, d, figure::kUp) >= 0)
        figure::cross(figure::kUp, d, w);
    else
        figure::cross(d, figure::kUp, w);
    const float alpha = figure::mirroringFold(figure::signedAngle(in.heading, w, figure::kUp));
    const float climb = targetClimbRate(m_fTimer) - in.groundVy;

    float ePitch = clamp01(std::fabs(climb) / 10) * climb;
    in.ai->setVerticalSpeedMode(true);
    ePitch = clampTo(ePitch, 5 * figure::loadFade(in.ny, 0.9f, in.na) * attackFade(in, 12));
    ePitch = in.ai->limitByAttackAngle(ePitch);

    const figure::SSafeBand band = in.standardBand();
    const float h = clamp01((in.h - band.hMin) / (band.hMax - band.hMin));
    const float l = clamp01((in.h - band.hMax) / (0.1f * band.hMax));
    // With a band of 100 to 500 m the limit is 45 degrees at 300 m and 90 at 500, then eases to 85
    // by 550. At or below hMin no bank is allowed.
    const float limit = (1 - l) * h * 90 + l * 85;
    // A missing 5 m/s of climb takes 15 degrees off the bank, which frees lift for the climb; an
    // excess of climb adds bank.
    float bank = bankDemand(p, alpha, p.refRoll, false) - signOf(alpha) * 3 * climb;
    bank = clampTo(bank, limit);
    const float e = bank - in.R;
    const float eRoll = figure::limitRoll(e, figure::rollBase(e, 5), in.rollRate, p.stallRollRate);
    feed(in, eRoll, ePitch, coordinatedYaw(in, -in.S, 5), kFullThrottle, dt);
}

// --- Break-away ---

CPlaneBreakDistance::CPlaneBreakDistance(CController* owner, int32_t id, uint32_t targetId, float extensionSpeed)
    : CPlaneFigure(owner, id), m_uTargetId(targetId), m_fExtensionSpeed(extensionSpeed)
{
    const CPlane* aircraft = getAircraft();
    const CPlane* target = aircraft ? CObjectRef(aircraft->getOwner(), targetId).getPlane() : nullptr;
    if (!target)
        return;
    m_iStartTick = aircraft->getTickCount();
    // A separate flag is needed because tick 0 would be a valid start.
    m_bHasStart = true;
    takeReference(*aircraft, *target);
}

void CPlaneBreakDistance::takeReference(const CPlane& aircraft, const CPlane& target)
{
    figure::horizontalDirection(target.getPosition(), aircraft.getPosition(), m_afReference);
}

int32_t CPlaneBreakDistance::status()
{
    const CPlane* aircraft = getAircraft();
    if (!aircraft)
        return MANEUVER_CANNOT_RUN;
    const int32_t ticks = aircraft->getTickCount();
    // The end conditions are looked at only on ticks divisible by 20, so even a lost target goes
    // unnoticed in between.
    if (ticks % kExamineTicks != 0)
        return MANEUVER_RUNNING;
    const CPlane* target = CObjectRef(aircraft->getOwner(), m_uTargetId).getPlane();
    // Without a start tick (no target when it was made) it ends here.
    if (!target || !m_bHasStart)
        return MANEUVER_FINISHED;
    const int32_t elapsed = ticks - m_iStartTick;
    if (elapsed > kLongestTicks)
        return MANEUVER_FINISHED;
    if (elapsed > kOpeningTicks)
    {
        const TVec3f own = aircraft->getAbsVelocity(), other = target->getAbsVelocity();
        const float speed = std::sqrt(own[0] * own[0] + own[1] * own[1] + own[2] * own[2]);
        float closing = 0;
        for (int i = 0; i < 3; ++i)
            closing += (own[i] - other[i]) * own[i];
        // This is the relative velocity along the own track, positive when pulling away from a
        // target behind. Flying at 250 m/s with the target following at 200 gives 50, enough for
        // an extension speed of 300, which asks for 30. Standing still counts as 0 and avoids the
        // division.
        const float opening = speed > 0 ? closing / speed : 0.0f;
        if (opening < 0.1f * m_fExtensionSpeed)
            return MANEUVER_FINISHED;
    }
    const double* a = aircraft->getPosition();
    const double* b = target->getPosition();
    const double dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
    const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (distance > 3100)
        return MANEUVER_FINISHED;
    if (distance > 1500 && aircraft->getPlaneType() != kLongRunType)
        return MANEUVER_FINISHED;
    return MANEUVER_RUNNING;
}

void CPlaneBreakDistance::fly(const SFigureInputs& in, double dt)
{
    const CPlane* target = CObjectRef(in.aircraft->getOwner(), m_uTargetId).getPlane();
    if (!target)
        return;
    const SPlaneAIProfile& p = *in.profile;
    // The escape direction is renewed every fifth tick and held in between, starting from the one
    // the constructor took.
    if (in.aircraft->getTickCount() % 5 == 0)
        takeReference(*in.aircraft, *target);
    float v[3];
    in.aircraft->getVelocity_wcs(v);
    float u[3];
    figure::horizontalTrack(v, in.heading, u);
    const float g = figure::signedAngle(u, m_afReference, figure::kUp);
    const float bankLimit = in.h >= 250 ? p.maxRoll : 40.0f;
    const float scale = lerp(p.refRoll, p.maxRoll, clamp01(in.groundVy / p.maxRollClimb));
    float bank = clampTo(bankDemand(p, g, scale, true), bankLimit);

    const bool longRun = in.aircraft->getPlaneType() == kLongRunType;
    float m = (longRun ? 0.05f : 6.2f) - (in.pitchRate * p.pitchLead + in.groundVy);
    // The limit shrinks with the error itself: an error of 4 may command 2, and from 10 upward it
    // is 5 before the load fade.
    const float limit = in.ai->limitByAttackAngle(5 * clamp01(0.1f * std::fabs(m))) *
                        figure::loadFade(in.ny, 0.9f, in.na);
    m = in.ai->limitByAttackAngle(clampTo(m, limit));
    // Near the ground the bank gives way to the climb.
    const float high = clamp01((in.h - 50) / 100);
    // Below 50 m a climb error of 2.5 halves the bank and one of 5 removes it. From 150 m the full
    // bank stays.
    bank *= (1 - high) * (1 - clamp01(0.2f * std::fabs(m))) + high;
    in.ai->setVerticalSpeedMode(true);
    feed(in, clampTo(bank, bankLimit) - in.R, m, 0, 999, dt);
}
} // namespace AI
