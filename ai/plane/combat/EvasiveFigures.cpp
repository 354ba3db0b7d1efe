/*
 * Turns the flight state of one tick into roll, pitch, yaw and throttle errors for six evasive
 * figures. Each fly takes its start state on the first step, moves its target or phase on, limits
 * the attitude errors and ends in feed, which passes them to the regulators. Targets, timers and
 * phases live in the figure object, so a step depends on the steps before it. The dive and the
 * spiral also decide when they are finished: the dive from values its last fly stored, the spiral
 * from the aircraft itself and the time left.
 */
#include "ai/plane/combat/EvasiveFigures.h"

#include "ai/plane/pilot/PlaneAI.h"

#include "ai/regulator/Curves.h"

#include "aircraft/Plane.h"

#include "platform/physics/Instruments.h"
#include "platform/physics/Kestrin.h"

#include <algorithm>
#include <cmath>

namespace AI
{
using namespace SimulationSystem;

namespace
{

// The bank of the standard safe band at the aircraft's state.
float standardRollLimit(const SFigureInputs& in)
{
    return figure::bandRollLimit(in.h, in.standardBand());
}

float rollError(const SFigureInputs& in, float e, float scale)
{
    // With a scale of 10, an error of 6 gets a base of 10 * 6 / 15 = 4 and is fed as 4; from 90
    // degrees on it passes whole, while the roll rate stays below 80 % of the stall roll rate.
    return figure::limitRoll(e, figure::rollBase(e, scale), in.rollRate, in.profile->stallRollRate);
}

// The altitude hold of the scissors and the swing: AH with its limit passed
// through the attack-angle limiter and faded by the load factor.
float heldPitch(const SFigureInputs& in, float e, float l0)
{
    const figure::SShapedError shaped = figure::altitudeHoldShape(e, l0, in.profile->refNoseAngle);
    const float limit = in.ai->limitByAttackAngle(shaped.limit) * figure::loadFade(in.ny, 0.9f, in.na);
    return in.ai->limitByAttackAngle(clampTo(clampTo(shaped.error, shaped.limit), limit));
}

bool levelledOff(const SFigureInputs& in) { return std::fabs(in.vy) < 0.5f; }

// 30 to 60 degrees on the side of the sign.
float randomBank(float side) { return (figureRandom() + 1) * 30 * side; }
} // namespace

float figureRandom() { return Kestrin::CRandomizer::instance().getRandom(); }

// --- Scissors ---

void CPlaneScissors::fly(const SFigureInputs& in, double dt)
{
    (void)dt;
    if (!m_bStarted)
    {
        m_bStarted = true;
        m_iPhase = 0;
        m_fBankTarget = randomBank(signOf(in.roll));
        m_fReferenceAltitude = in.altitude();
    }
    // The altitude to hold is taken again once the climb or descent has died out, so the figure
    // does not fly back to the height it was entered at.
    if (m_iPhase == 0 && levelledOff(in))
        m_iPhase = 1, m_fReferenceAltitude = in.altitude();
    // The error is measured to the limited target, so the reversal also comes when low height
    // keeps the bank short: target 50, limit 30 and bank 27 give 3, and the side changes.
    const float k = clampTo(m_fBankTarget, standardRollLimit(in)) - in.R;
    if (std::fabs(k) < 5)
        m_fBankTarget = (figureRandom() + 1) * 60 * -signOf(m_fBankTarget);
    const float eRoll = rollError(in, k, 10);
    const float ePitch = heldPitch(in, m_fReferenceAltitude - in.altitude() - in.vp, 5);
    const float eYaw = coordinatedYaw(in, -0.1f * eRoll - in.S, 10);
    feed(in, eRoll, ePitch, eYaw, in.profile->minCruiseCAS - in.cas, dt);
}

// --- Slip ---

float CPlaneSlip::headingError(float targetHeading, float yaw)
{
    // fmod keeps the sign and leaves less than a full turn, so one correction is enough: target
    // 350 and yaw 10 give 340, then -20.
    float e = std::fmod(targetHeading - yaw, 360.0f);
    if (e > 180)
        e -= 360;
    else if (e < -180)
        e += 360;
    return e;
}

void CPlaneSlip::fly(const SFigureInputs& in, double dt)
{
    if (!m_bStarted)
    {
        m_bStarted = true;
        m_fTargetHeading = in.yaw;
        m_fReferenceAltitude = in.altitude();
        m_fTargetSlip = figureRandom() > 0.5f ? 15.0f : -15.0f;
    }
    if (m_iPhase == 0 && levelledOff(in))
        m_iPhase = 1, m_fReferenceAltitude = in.altitude();
    const float eRoll = rollError(in, headingError(m_fTargetHeading, in.Y) - in.R, 10);
    const figure::SShapedError shaped =
        figure::altitudeHoldShape(m_fReferenceAltitude - in.altitude() - in.vp, 5, in.profile->refNoseAngle);
    const float limit = shaped.limit * attackFade(in, 12) * figure::loadFade(in.ny, 0.9f, in.na);
    const float ePitch = in.ai->limitByAttackAngle(clampTo(shaped.error, limit));
    float eYaw = -in.S;
    if (m_iPhase == 1)
    {
        // The rudder never pushes past the target sideslip.
        eYaw = m_fTargetSlip - in.S;
        // With a target of 15 and a slip of 18 the error is -3, of the other sign, so the yaw
        // channel gets 0 rather than a push back.
        if (signOf(eYaw) != signOf(m_fTargetSlip))
            eYaw = 0;
    }
    eYaw = in.ai->limitBySlipAngle(clampTo(eYaw, 15));
    feed(in, eRoll, ePitch, eYaw, kFullThrottle, dt);
}

// --- Swing ---

void CPlaneSwing::fly(const SFigureInputs& in, double dt)
{
    if (!m_bStarted)
    {
        m_bStarted = true;
        m_iPhase = 0;
        m_fPause = -20;
        m_fBankTarget = randomBank(signOf(in.roll));
    }
    if (m_iPhase == 0 && levelledOff(in))
        m_iPhase = 1;
    // A pause of 0 s (a draw of 0) ends at once rather than holding the
    // bank for good.
    if (m_fPause >= 0)
        m_fPause -= static_cast<float>(dt);
    // The timer has three readings: -20 means no pause drawn yet, 0 or more is a pause running,
    // and just below 0 is a pause that has run out. Reaching the bank first draws up to 3 s; the
    // next time here with the timer between -10 and 0 the bank reverses and the timer returns to
    // -20.
    if (std::fabs(m_fBankTarget - in.R) < 5 && m_fPause < 0)
    {
        if (m_fPause >= -10)
            m_fPause = -20, m_fBankTarget = randomBank(-signOf(m_fBankTarget));
        else
            m_fPause = 3 * figureRandom();
    }
    const float w = clampTo(m_fBankTarget, standardRollLimit(in)) - in.R;
    const float eRoll = rollError(in, w, 10);
    // The nose-up share is a tenth of the bank, given only near the target: settled at 50 degrees
    // it asks for 5 less vp, but 30 or more degrees away only -vp is left.
    const float climb = (1 - clamp01(std::fabs(m_fBankTarget - in.R) / 30)) * 0.1f * std::fabs(in.R) - in.vp;
    const float ePitch = heldPitch(in, climb, 10);
    const float eYaw = coordinatedYaw(in, -0.1f * eRoll - in.S, 10);
    feed(in, eRoll, ePitch, eYaw, in.profile->minCruiseCAS - in.cas, dt);
}

// --- Stall barrel ---

float CPlaneStallBarrel::stopRollAngle(float roll, int32_t direction)
{
    float a = std::fmod(roll - static_cast<float>(direction) * 45, 360.0f);
    if (a > 180)
        a -= 360;
    else if (a <= -180)
        a += 360;
    return a;
}

void CPlaneStallBarrel::fly(const SFigureInputs& in, double dt)
{
    const SPlaneAIProfile& p = *in.profile;
    if (!m_bStarted)
    {
        m_bStarted = true;
        m_iPhase = 0;
        m_fClock = 0;
        m_fStopRoll = in.roll;
        raiseGear(in);
    }
    m_fClock += static_cast<float>(dt);
    const float aMax = in.aMax();
    const float rate = std::fabs(in.rollRate);
    const Kestrin::SInstruments* instruments = in.aircraft->getInstruments();
    const float speed = instruments ? instruments->m_fIAS : 0.0f;
    // Phase 0 pulls for a second or up to the attack-angle bound, 1 snaps round, 2 stops the
    // rotation, 3 levels the wings and regains speed. The phase chosen here already steers this
    // step. A snap that ends with a rate below 15 skips phase 2.
    switch (m_iPhase)
    {
    case 0:
        if (m_fClock > 1 || aMax <= in.aoa)
        {
            m_iPhase = 1;
            m_iRollDirection = static_cast<int32_t>(signOf(in.rollRate));
            m_fStopRoll = stopRollAngle(in.roll, m_iRollDirection);
        }
        break;
    case 1:
        if (std::fabs(m_fStopRoll - in.R) < 5)
            m_iPhase = rate < 15 ? 3 : 2;
        break;
    case 2:
        if (rate < 15)
            m_iPhase = 3;
        break;
    default:
        if (speed > kRestartSpeed && rate < 5)
            m_iPhase = 0;
        break;
    }
    const float direction = static_cast<float>(m_iRollDirection);
    float h = 0;
    if (m_iPhase == 1)
        h = direction * 0.95f * p.stallRollRate - in.rollRate;
    else if (m_iPhase == 2)
    {
        const float k = clamp01(rate / 8);
        h = -in.rollRate * k * k;
    }
    else if (m_iPhase == 3)
        h = -in.R;
    const float q = clamp01(std::fabs(h) / 15), w = clamp01((std::fabs(h) - 15) / 75);
    // The same weighting as rollErrorLimit but without its roll-rate fade, which would leave a
    // quarter of the channel at the 95 % of the stall roll rate that phase 1 aims for. An error of
    // -30 gives 0.8 * 10 + 0.2 * 30, so -14.
    const float eRoll = clampTo(h, (1 - w) * q * 10 + w * std::fabs(h));

    float ePitch = in.lastPitchError() + 1;
    if (m_iPhase == 1 && aMax > in.aoa)
        ePitch = 15;
    else if (m_iPhase == 2)
        ePitch = -10;
    else if (m_iPhase == 3)
        ePitch = (-in.vp - in.P - in.A(0.1f)) * (1 - clamp01(in.A(0.1f) / aMax));
    ePitch = clampTo(ePitch, m_iPhase == 3 ? 5.0f : 20.0f);
    // The factor passes through zero shortly before the alert load factor and is -0.2 at it, so a
    // pull of 15 turns into a push of 3.
    ePitch *= 1 - 1.2f * clamp01(static_cast<float>((in.ny - 0.95 * in.na) / (0.05 * in.na)));
    ePitch = in.ai->limitByAttackAngle(ePitch);

    float eYaw = -in.S;
    // The sign is opposite to the roll direction because the yaw falls in a turn to the right,
    // which is a positive roll.
    if (m_iPhase == 1)
        eYaw = -0.85f * direction * p.stallYawRate - in.yawRate;
    else if (m_iPhase == 2)
        eYaw = -in.yawRate;
    else if (m_iPhase == 3)
        eYaw = -in.S - in.yawRate;
    eYaw = in.ai->limitBySlipAngle(clampTo(eYaw, 15));
    feed(in, eRoll, ePitch, eYaw, kFullThrottle, dt);
}

// --- Dive ---

int32_t CPlaneDive::status()
{
    if (missingStatus() == MANEUVER_CANNOT_RUN)
        return MANEUVER_CANNOT_RUN;
    // Both values come from the last fly. Before the first one they read 0 and 10000, so the dive
    // counts as running; without a target the distance stays 0 and only the height ends it.
    return m_fDistance > 1000 || m_fHeight < 1000 ? MANEUVER_FINISHED : MANEUVER_RUNNING;
}

void CPlaneDive::fly(const SFigureInputs& in, double dt)
{
    if (!m_bStarted)
    {
        m_bStarted = true;
        std::copy(in.heading, in.heading + 3, m_afHeading);
        m_fRollOffset = randomBank(signOf(in.roll));
    }
    m_fHeight = in.h;
    m_fDistance = 0;
    if (const CPlane* target = findAircraft(in, m_iTargetId))
    {
        const double* at = target->getPosition();
        const double dx = at[0] - in.position[0], dy = at[1] - in.position[1], dz = at[2] - in.position[2];
        m_fDistance = static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    const float e0 = -30 - in.P;
    const float k = clamp01(std::fabs(e0) * 2 / in.profile->refNoseAngle);
    const float c = ((1 - k) * 0.25f + 2 * k) * e0;
    // Nose-up corrections start only above a shaped error of 5 and reach their full 5 at 15, so a
    // dive slightly too steep is left alone, while nose-down ones get 5 at once.
    const float limit = c > 0 ? 5 * clamp01((std::fabs(c) - 5) / 10) : 5.0f;
    const float ePitch = in.ai->limitByAttackAngle(clampTo(c, limit));

    float g = figure::signedAngle(in.heading, m_afHeading, figure::kUp);
    // The weave waits until the nose is well down. A new offset drawn here takes effect on the
    // next step, as g already holds the old one.
    if (m_uRandomRolls && in.P < -20)
    {
        g += m_fRollOffset;
        // Past the offset: the next roll goes the other way.
        if ((g - in.R) * signOf(m_fRollOffset) < 0)
            m_fRollOffset = figureRandom() * 80 * -signOf(m_fRollOffset);
    }
    const float eRoll = rollError(in, g - in.R, 5);
    feed(in, eRoll, ePitch, in.ai->limitBySlipAngle(-in.S), kFullThrottle, dt);
}

// --- Spiral down ---

float CPlaneSpiralDown::bankMagnitude(bool gentle, double ny)
{
    if (!gentle)
        return 97;
    // The bank at which this load factor carries a level turn: 2 gives 60 degrees. At 1 or less
    // acos has no usable angle, so 60 is used.
    return ny > 1 ? static_cast<float>(std::acos(1 / ny)) * kRadToDeg : 60.0f;
}

int32_t CPlaneSpiralDown::status()
{
    const auto [ai, aircraft, p] = getAIPilot();
    if (!aircraft || !p)
        return MANEUVER_CANNOT_RUN;
    if (m_bTimed && m_fDuration <= 0)
        return MANEUVER_FINISHED;
    const float h = static_cast<float>(aircraft->getTrueAltitude());
    if (h < 200 || (m_bGentle && h < p->maxSafeAltitude45))
        return MANEUVER_FINISHED;
    float v[3];
    aircraft->getTrueAirSpeed_wcs(v);
    const float vp = aircraft->getPitchRate() * p->pitchLead + v[1];
    const figure::SSafeBand band =
        figure::safeBand(*p, figure::standardBankFactor(aircraft->getRoll()), figure::vpFactor(vp));
    return h < band.hMin ? MANEUVER_FINISHED : MANEUVER_RUNNING;
}

void CPlaneSpiralDown::fly(const SFigureInputs& in, double dt)
{
    // The time runs only in steps that are flown; a tick without a readable flight state does not
    // shorten the spiral.
    if (m_bTimed)
        m_fDuration -= static_cast<float>(dt);
    const float direction = static_cast<float>(m_iDirection);
    if (!m_bStarted)
    {
        m_bStarted = true;
        m_fRollTarget = direction * (m_bGentle ? 45.0f : 97.0f);
    }
    m_fRollTarget = direction * bankMagnitude(m_bGentle, in.ny);
    float c = in.P - (m_bGentle ? -20.0f : 20.0f);
    if (m_bGentle)
        c = clampTo(c, 45);
    const float v = direction * c + m_fRollTarget - in.R;
    // Between wings level and 160 degrees on the spiral's side.
    float eRoll = m_iDirection == 1 ? std::clamp(v, -in.R, 160 - in.R) : std::clamp(v, -160 - in.R, -in.R);
    if (m_bGentle)
        eRoll = rollError(in, eRoll, 5);
    const float aMin = in.aMin(), aMax = in.aMax();
    float ePitch = std::clamp(in.cas - in.aircraft->getTurnOptimalCAS(in.h), 0.0f, m_bGentle ? 5.0f : 25.0f);
    // Halfway between the two attack-angle bounds the pull is gone, and at the upper one it is
    // fully reversed, 25 becoming -25.
    ePitch *= 1 - 2 * clamp01((in.A(0.1f) - aMin) / (aMax - aMin));
    ePitch = in.ai->limitByAttackAngle(ePitch * figure::loadFade(in.ny, 0.75f, in.na));
    const float throttle = in.aircraft->getMaxClimbCAS() + 65 - in.cas;
    feed(in, eRoll, ePitch, coordinatedYaw(in, -in.S, 5), throttle, dt);
}
} // namespace AI
