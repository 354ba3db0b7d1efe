// How the attack run flies: from the aim point a heading error, a bank, a
// wanted altitude and climb rate, an attack pitch, a sideslip and an
// airspeed error; the protection near the ground; the approach legs (a
// spiral descent from far too high, a repositioning against aerostats);
// and the feed of the four regulators.
#include "ai/plane/attack/AttackStaticTarget.h"

#include "ai/plane/attack/AttackTick.h"

#include "ai/plane/combat/EvasiveFigures.h"
#include "ai/plane/maneuvers/FlyTo.h"
#include "ai/plane/pilot/ObjectRef.h"
#include "ai/plane/pilot/PilotMath.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "aircraft/Plane.h"

#include "objects/MathHelpers.h"

#include "platform/physics/Aeroplane.h"

#include <algorithm>
#include <cmath>

using namespace SimulationSystem;

namespace AI
{
using namespace attack;

namespace
{
// Turns the geometry held in STick into four errors, t.ephi, t.ep, t.esig and t.es, for the
// pilot's regulators. The stages of steer share that one STick and depend on their order: the turn
// blend t.c scales both the bank and the attack pitch, and t.psiA has to exist before
// airspeedError reads it. protectFromGround comes after the bank and pitch demands are formed, so
// that it can cut them back. When steer returns false a spiral descent is in charge and the errors
// were not renewed. feedRegulators passes the errors on, or replaces or withholds them while the
// hold timer runs.
constexpr float kUp[3] = {0, 1, 0};

// A larger factor makes the pilot ease out of a turn farther from the target, so low skills give
// up tight turns earlier. With t.E at 200, outside rocket mode, skill 1 blends between 1000 and
// 2000, the default between 400 and 800.
float turnBlendFactor(uint8_t skill)
{
    switch (skill)
    {
    case 1: return 10;
    case 2: return 8;
    case 3: return 6;
    default: return 4;
    }
}

} // namespace

bool CPlaneAttackStaticTarget::steer(CPlane& aircraft, STick& t)
{
    const SPlaneAIProfile& profile = *t.profile;
    CPlaneAI& ai = *t.ai;
    const float Aa = t.approachAltitude;
    const bool objectTarget = m_nTargetID != -1;

    // 1. Heading error.
    float reference[3];
    if (m_bBombMode)
    {
        float toImpact[3];
        sub3(toImpact, t.I, t.P);
        horizontal::unit(toImpact, reference);
    }
    else
        copy3(reference, t.hh);
    t.TA = signedAngleDeg(t.u, reference, kUp);
    if (m_bBombMode)
    {
        // Small errors are amplified when close, because a bomb run leaves little time to correct
        // them. At t.Dh 3000 k1 is 2, so an error of 1.5 degrees is multiplied by 1.5 and becomes
        // 2.25. The second factor then fades errors under 0.3 degrees toward zero, which keeps the
        // aircraft from hunting around the line.
        const float k1 = ramp(t.Dh, 1000, 4, 5000, 0);
        t.TA *= ramp(std::fabs(t.TA), 0, k1, 3, 1);
        t.TA *= ramp(std::fabs(t.TA), 0, 0, 0.3f, 1);
    }
    float unitVt[3];
    normalizedCopy3f(t.Vt, unitVt);
    // Applies only to a target that moves in roughly the aircraft's own direction. The offset to
    // the aim point is split along the target's track, and the part across it shifts the heading
    // error by up to 30 degrees, reached at 100 across. The distance ramps take the shift away
    // both near the attack distance and far out.
    if (t.speedT > 0.5f && dot(unitVt, t.vhat) > 0)
    {
        const float d[3] = {t.A[0] - t.P[0], t.A[1] - t.P[1], t.A[2] - t.P[2]};
        const float along = t.dT[0] * d[0] + t.dT[2] * d[2];
        const float lateral[3] = {d[0] - along * t.dT[0], 0, d[2] - along * t.dT[2]};
        const float side = signOf(dot(lateral, t.z));
        const float Da = std::hypot(d[0], d[2]);
        t.TA -= ramp(length3(lateral), 0, 0, 100, 30) * ramp(Da, 1500, 1, 2500, 0) * side *
                ramp(Da, t.p * profile.attackDistance, 0, t.p * profile.engageDistance, 1);
    }
    if (m_bBombMode)
        t.aimAngle = t.TA;

    // 2. Spiral approach from far too high.
    const bool spiralCase = objectTarget && !m_bBombMode && profile.spiralAttackApproach;
    if (spiralCase)
    {
        const float horizontalSpeed = std::hypot(t.v[0], t.v[2]);
        // Ha is the height the aircraft would have on arrival if it kept its present path. At
        // height 3000, sinking at 50 with 100 of horizontal speed and 4000 to go, it would lose
        // 2000 and arrive at 1000. Without horizontal speed the current height is used, which
        // avoids a division by zero.
        const float Ha = horizontalSpeed > 0 ? t.P[1] + t.Vy * t.Dh / horizontalSpeed : t.P[1];
        t.TA += ramp(Ha - t.T0, 0.5f * Aa, 0, 2 * Aa, 90) * ramp(t.P[1] - t.T0, 1.5f * Aa, 0, 3 * Aa, 1);
        // The spiral starts on the predicted height but ends on the current one, below. An
        // existing sub-maneuver is left alone rather than replaced.
        if (!m_pSubManeuver && Ha - t.T0 > 2 * Aa)
        {
            m_pSubManeuver = std::make_unique<CPlaneSpiralDown>(getOwner(), 0, 1, true, -1.0f);
            m_bExclusiveSub = false;
        }
    }
    if (dynamic_cast<CPlaneSpiralDown*>(m_pSubManeuver.get()))
    {
        // Leaving here skips every later stage, so the bank, pitch and speed errors keep their
        // previous contents while the spiral flies. Once the height over t.T0 falls below 1.8
        // times the approach altitude, or the spiral case no longer holds, the spiral is dropped
        // and normal steering resumes in the same call.
        if (spiralCase && t.P[1] - t.T0 >= 1.8f * Aa)
            return false;
        m_bExclusiveSub = false;
        m_pSubManeuver.reset();
    }

    // 3. Bank demand.
    const float absTA = std::fabs(t.TA);
    // A positive heading error asks for a negative bank. The second factor softens the response
    // within the first 5 degrees, so that the wings do not rock around the aim heading.
    t.phi = -signOf(t.TA) * rampPow(absTA, 0, 0, profile.refAngle, profile.refRoll, profile.refRollFactor) *
            rampPow(absTA, 0, 0, 5, 1, 2);
    t.phi = std::clamp(t.phi, -60.0f, 60.0f);

    // 4. Turn blend: 0 when close with the target far off the heading.
    const float F = turnBlendFactor(ai.getSkillLevel());
    // a rises from 0 at 45 degrees of heading error to 1 at 90, and b from 0 to 1 with distance.
    // With F 6 and t.E 200, b runs from 600 to 1200: at t.Dh 750 it is 0.25, and an error of 72
    // degrees gives a = 0.6, so t.c is 0.65. Only a close target at 90 degrees or more brings t.c
    // to 0, which flattens the bank and lets the aircraft fly out before turning back.
    const float a = clamp01((absTA - 45) / 45);
    float b = clamp01((t.Dh - F * t.E / 2) / (F * t.E - F * t.E / 2));
    if (m_bRocketMode)
        b = clamp01((t.Dh - t.E) / (F * t.E / 2 - t.E));
    t.c = clamp01(b + 1 - a);

    // 5. Against an aerostat: reposition for a new pass.
    if (t.c == 0 && t.aerostat && !targetDestroyed())
        repositionAgainstAerostat(aircraft, t);
    t.phi *= t.c;

    // 6. Close-range bank, against aircraft only: on a fixed target, whose
    // line the aircraft flies along, it would throw the bank from one
    // limit to the other at every crossing of that line.
    if (!m_bBombMode && t.D < 2 * profile.attackDistance && t.movingAircraft)
    {
        float line[3];
        normalizedCopy3f(t.Vm, line);
        const float a2 = signedAngleDeg(line, t.toAim, kUp);
        float Phi = a2 < 0 ? profile.hbtNegativeRoll : profile.hbtPositiveBTRoll;
        // Within 5 degrees of the line the bank shrinks toward a third of its value, so that
        // crossing the line does not swap two full banks.
        if (std::fabs(a2) < 5)
            Phi = ramp(std::fabs(a2), 0, 0.333f * Phi, 5, Phi);
        const float theta = aircraft.getPitch();
        float minSafe = profile.minSafeAltitude0, maxSafe = profile.maxSafeAltitude0;
        if (theta < -45)
        {
            minSafe = ramp(theta, -45, profile.minSafeAltitude45, -90, profile.minSafeAltitudeVP);
            maxSafe = ramp(theta, -45, profile.maxSafeAltitude45, -90, profile.maxSafeAltitudeVP);
        }
        else if (theta < 0)
        {
            minSafe = ramp(theta, 0, profile.minSafeAltitude0, -45, profile.minSafeAltitude45);
            maxSafe = ramp(theta, 0, profile.maxSafeAltitude0, -45, profile.maxSafeAltitude45);
        }
        // No bank is allowed at the lower safe altitude and up to 60 degrees at the upper one.
        // Both limits follow the pitch, using the profile's values for 0, 45 and 90 degrees of
        // dive; at -22.5 they lie midway between the first two.
        const float L = ramp(t.H, minSafe, 0, maxSafe, 60);
        t.phi = clampTo(Phi, L) * t.c;
    }

    // 7. Wanted altitude.
    const float gad = profile.groundAttackDistance;
    // The height over the target shrinks from the full approach altitude at t.p * t.E to a third
    // of it at t.p * gad. With an approach altitude of 300 and t.k at 0.5 it is 199.5.
    t.k = clamp01((t.Dh - t.p * gad) / (t.p * t.E - t.p * gad));
    float over = (1 - t.k) * 0.33f * Aa + t.k * Aa;
    // A bomber already more than 20 above the approach altitude keeps its present height, because
    // the term cancels against t.T[1] below.
    if (m_bBombMode)
        over = t.H > Aa + 20 ? t.P[1] - t.T[1] : Aa;
    // This replaces the choices above. An aim point 50 or more above the ground needs no margin,
    // so the aircraft flies at its level; at 25 half the approach altitude remains.
    if (t.movingAircraft)
        over = (1 - clamp01(std::max(0.0f, static_cast<float>(aircraft.getTrueAltitude(t.A))) * 0.02f)) * Aa;
    float wanted = t.T[1] + over;
    if (!objectTarget && !m_bRocketMode)
        wanted = m_fAttackAltitude;
    const float e = commandedAltitude(wanted, t.P[1], t.H) - t.P[1];

    // 8. Vertical speed.
    float w = e > 0 ? rampPow(e, 0, 0, profile.refAltError, profile.refClimb, profile.refClimbFactor)
                    : -rampPow(-e, 0, 0, profile.refAltError, profile.refDive, profile.refDiveFactor);
    if (w > 0)
    {
        // Climbing is withheld up to the best climb speed and fully granted only 40 above it, so a
        // slow aircraft gathers speed first.
        const float m = aircraft.getMaxClimbCAS();
        w *= rampPow(t.cas, m, 0, m + 40, 1, 0.5f);
    }
    t.thetaP = ai.predictPitch();
    t.phiP = ai.predictRoll();
    t.sigmaP = ai.predictSlipAngle();
    t.lambdaP = profile.pitchLead;
    if (!m_bBombMode && (objectTarget || m_bRocketMode) && e >= -Aa && e < 0)
    {
        // Steepens a shallow descent toward the full dive rate when the target lies well off in
        // the pitch plane. The nested ramps grant this only with the nose on the target and the
        // wings near level; at 15 degrees of bank the plain rate is back.
        const float w1 = ramp(std::fabs(t.pitchPlaneAngle), 7.5f, w, 15, -profile.refDive);
        const float w2 = ramp(dot(t.u, t.hh), 1, w1, 0, w);
        w = ramp(std::fabs(t.phiP), 0, w2, 15, w);
    }
    // The pitch rate, scaled by the profile's lead, counts as vertical speed already gained, which
    // damps the pull before it overshoots.
    t.ev0 = w - (t.Vy + aircraft.getPitchRate() * t.lambdaP);

    // 9. Attack pitch, blended in near the target.
    float kNose = t.k;
    if (m_bRocketMode)
        kNose = clamp01((t.Dh - 0.5f * t.E) / (t.p * t.E - 0.5f * t.E));
    const float nose = (1 - kNose) * profile.vfAngle + kNose * (-0.5f * profile.refNoseAngle);
    float ea = (1 - clamp01(absTA / 45)) * (t.pitchPlaneAngle - nose);
    // The limit itself shrinks with the error. For guns an error of 6 has a limit of 2, and 15 or
    // more gives 5; for rockets an error up to 15 passes unchanged.
    ea = clampTo(ea, (m_bRocketMode ? 15 : 5) * clamp01(std::fabs(ea) / 15));
    const float w1 = clamp01((absTA - 15) / 30);
    float x0 = 0.25f * t.p * gad, x1 = 0.33f * t.p * gad;
    if (t.aerostat)
        x0 = 0.07f * t.p * profile.attackDistance, x1 = 0.25f * t.p * profile.attackDistance;
    if (t.targetPlane && t.targetPlane->getTrueAltitude() > 10 && t.speedT > 1)
        x0 = 0, x1 = 10;
    const float f1 = clamp01((t.Dh - x0) / (x1 - x0));
    const float f2 = clamp01((t.H - 30) * 0.2f);
    const bool guns = !m_bBombMode && !m_bRocketMode;
    const float dy = t.A[1] - (guns ? t.M[1] : t.P[1]);
    const float f3 = Aa != 0 ? clamp01((dy + 2 * Aa) / Aa) : 0.0f;
    const float f4 = Aa != 0 ? clamp01((2 * Aa - dy) / Aa) : 0.0f;
    // Every factor can switch the attack pitch off alone, leaving the vertical speed error in
    // charge: a heading error of 45 degrees, a height of 30 or less, or an aim point twice the
    // approach altitude above or below. The zero checks above guard the divisions by Aa.
    const float weight = m_bBombMode ? 0.0f : clamp01((1 - w1) * (1 - t.k) * f1 * f2 * f3 * f4 * t.c);
    t.ep = (1 - weight) * t.ev0 + weight * ea;

    // 10. Ground protection.
    protectFromGround(aircraft, t);

    // 11. Bank shaping.
    const float g = clamp01((t.H - 50) * 0.01f);
    // Below 150 the bank gives way to a needed climb. At height 100 with t.ev0 at 2.5, g is 0.5
    // and three quarters of the bank remain; at 50 and t.ev0 of 5 none does.
    t.phi *= (1 - g) * (1 - clamp01(t.ev0 * 0.2f)) + g;
    {
        float toA[3], unit[3];
        sub3(toA, t.A, t.P);
        horizontal::unit(toA, unit);
        // With the aim point behind, the wings are levelled.
        if (dot(unit, t.hh) < 0)
            t.phi = 0;
    }
    t.ephi = t.phi - t.phiP;

    // 12. Sideslip, and the angle to the aim point in the wings' plane.
    t.esig = -0.25f * t.sigmaP;
    t.esig = ai.limitBySlipAngle(clampTo(t.esig, 5 * clamp01(std::fabs(t.esig) / 15)));
    {
        float toA[3];
        sub3(toA, t.A, t.P);
        if (m_bBombMode)
            horizontal::unit(toA, toA);
        else
            normalize3f(toA);
        const float c1 = dot(toA, t.ha), c2 = dot(toA, t.z);
        // Drops the part of the aim direction outside the plane of t.ha and t.z, so the angle
        // measures sideways error only.
        float projection[3] = {t.ha[0] * c1 + t.z[0] * c2, t.ha[1] * c1 + t.z[1] * c2, t.ha[2] * c1 + t.z[2] * c2};
        normalize3f(projection);
        t.psiA = signedAngleDeg(projection, t.ha, t.y) + (1 - clamp01(absTA / 15)) * t.TA;
    }

    // 13. Airspeed.
    airspeedError(aircraft, t);
    return true;
}

bool CPlaneAttackStaticTarget::targetDestroyed() const
{
    SimulationSystem::CController* owner = getOwner();
    return CObjectRef(owner ? owner->getOwner() : nullptr, static_cast<uint32_t>(m_nTargetID)).isDestroyed();
}

void CPlaneAttackStaticTarget::repositionAgainstAerostat(CPlane& aircraft, STick& t)
{
    const SPlaneAIProfile& profile = *t.profile;
    const float Aa = t.approachAltitude;
    float wind[3];
    aircraft.getWindSpeed_wcs(wind);
    float u[3];
    if (dot(wind, wind) >= 1)
    {
        // The vertical part is removed after normalizing, so u can be shorter than 1 and the point
        // correspondingly nearer.
        normalizedCopy3f(wind, u);
        u[1] = 0;
    }
    else
    {
        const float horizontal = std::hypot(t.A[0] - t.P[0], t.A[2] - t.P[2]);
        // Nothing is started if the aircraft is already near the approach height and far enough
        // out.
        if (std::fabs(t.P[1] - t.T0 - Aa) <= 75 && horizontal + 150 >= profile.approachDistance)
            return;
        float air[3], unit[3];
        aircraft.getTrueAirSpeed_wcs(air);
        normalizedCopy3f(air, unit);
        // In weak wind u points from the aim point toward the place the aircraft would reach by
        // flying straight on for the approach distance, so the new leg continues its present
        // motion.
        for (int i = 0; i < 3; ++i)
            u[i] = profile.approachDistance * unit[i];
        u[0] -= t.A[0] - t.P[0];
        u[2] -= t.A[2] - t.P[2];
        normalize3f(u);
        u[1] = 0;
    }
    const float beyond = profile.approachDistance + 100;
    const float point[3] = {t.A[0] + u[0] * beyond, t.T0 + Aa, t.A[2] + u[2] * beyond};
    // The old sub-maneuver is destroyed before the new one is constructed; assignment alone would
    // do it the other way round.
    m_pSubManeuver.reset();
    m_pSubManeuver = std::make_unique<CPlaneFlyTo>(getOwner(), getPriority(), point, aircraft.getMaxClimbCAS(),
                                                   profile.approachRadius);
    m_bExclusiveSub = true;
}

void CPlaneAttackStaticTarget::protectFromGround(CPlane& aircraft, STick& t)
{
    const SPlaneAIProfile& profile = *t.profile;
    const float absPitch = std::fabs(t.thetaP);
    if (t.thetaP > -45)
    {
        // Bank raises the limits from the level values to the 45 degree ones, and a dive beyond 15
        // degrees blends them on toward the vertical ones.
        const float r = clamp01(std::fabs(t.phiP) / 45);
        t.Smin = (1 - r) * profile.minSafeAltitude0 + r * profile.minSafeAltitude45;
        t.Smax = (1 - r) * profile.maxSafeAltitude0 + r * profile.maxSafeAltitude45;
        if (t.thetaP < -15)
        {
            t.Smin = ramp(absPitch, 15, t.Smin, 45, profile.minSafeAltitudeVP);
            t.Smax = ramp(absPitch, 15, t.Smax, 45, profile.maxSafeAltitudeVP);
        }
    }
    else
    {
        t.Smin = profile.minSafeAltitudeVP;
        t.Smax = profile.maxSafeAltitudeVP;
    }
    t.low = t.H < t.Smax;
    if (t.low)
    {
        const float a = clamp01((t.H - t.Smin) / (t.Smax - t.Smin));
        const float allowance = (1 - a) * 10 + a * 90;
        const float kS = ramp(t.H, t.Smin, 1, t.Smax, 0);
        // Midway between the limits the allowance is 50, so a predicted bank of 30 gives phiB =
        // 40.
        const float phiB = ramp(t.H, t.Smin, signOf(t.phiP) * allowance, t.Smax, t.phiP);
        t.phi = clampTo(t.phi, phiB);
        const float dPhi = std::fabs(phiB - t.phiP);
        // A fast sink widens the protected band, up to double at -150. The bank limit and kS above
        // used the unscaled band; the pitch demands below use this one.
        const float c0 = ramp(t.Vy, -150, 2, -40, 1);
        t.Smin = c0 * ramp(t.Vy, -40, profile.minSafeAltitudeVP, 0, t.Smin);
        t.Smax = c0 * ramp(t.Vy, -40, profile.maxSafeAltitudeVP, 0, t.Smax);
        const float theta1 = ramp(t.cas, 150, 0, 300, 15);
        const float q1 = ramp(t.H, t.Smin, theta1, t.Smax, t.thetaP + t.ep);
        // Applying the ramp twice makes the pull-up begin gently: midway through the band only a
        // quarter of the way to theta1 is taken.
        const float q2 = ramp(t.H, t.Smin, q1, t.Smax, t.thetaP + t.ep);
        const float dTheta = std::clamp(q2 - t.thetaP, -5.0f, 5.0f);
        // The larger the bank still to be removed, the less pitch correction is mixed in, since
        // pulling while banked tightens the turn more than it lifts the aircraft.
        const float m3 = ramp(dPhi, 0, kS, 60, 0);
        t.ep = (1 - m3) * t.ep + m3 * dTheta;
        float air[3];
        aircraft.getTrueAirSpeed_wcs(air);
        const float climb = air[1] + aircraft.getPitchRate() * t.lambdaP;
        // Below the lower limit a sinking aircraft gets an extra pull on top of the blend.
        t.ep += ramp(climb, -100, 1, 1, 0) * ramp(t.H, 30, q1, t.Smin, 0);
    }
    t.ep = t.ai->limitByAttackAngle(t.ep);
    t.ai->setVerticalSpeedMode(true);
}

void CPlaneAttackStaticTarget::airspeedError(CPlane& aircraft, STick& t)
{
    const SPlaneAIProfile& profile = *t.profile;
    const float k = clamp01((t.thetaP + 15) / 30);
    float es = (1 - k) * profile.minWingmanCAS + k * profile.maxSpeed - t.cas;
    if (es > 0)
        es = ramp(std::fabs(t.psiA), 0, es, 15, 5 * es);
    if (t.thetaP > 0)
        es = ramp(std::fabs(t.phiP), 0, es, 45, 1000);
    if (profile.attackIgnitionControl)
    {
        // With the nose lined up and a descent demanded, the error tends to -1, just negative
        // enough to let the ignition logic below act on a running engine.
        const float es1 = ramp(t.TA, 0, -1, 15, es);
        es = ramp(t.ev0, -10, es1, 0, es);
    }
    const bool running = aircraft.getEngineState(1) != 0;
    const bool idleStart = aircraft.getEngineAECSStartMode(1) == 0;
    bool pulse = false;
    if (profile.attackIgnitionControl)
    {
        // The pulse serves both ways: on a running engine when speed is too high, and on a stopped
        // one unless it still turns above minRPM with no speed needed. Only engine 1 is consulted.
        if (running && idleStart && es < 0)
            pulse = true;
        else if (!(aircraft.getEngineParameter(1) > profile.minRPM && es <= 0))
            pulse = !running && idleStart;
    }
    else
        pulse = !running && idleStart;
    if (pulse)
        m_pIgnition->pulseIgnition();

    bool keep = false;
    if (t.targetPlane)
    {
        float heading[3], own[3];
        t.targetPlane->getHeadingVector(heading);
        // Despite its name, own receives the target's velocity here.
        t.targetPlane->getVelocity_wcs(own);
        const float difference = std::fabs(length3(own) - length3(t.v));
        keep = signedAngleDeg(heading, t.ha, t.z) < 8 && difference < 30 && t.Dh > 100 && t.Dh < 500;
    }
    // The computed error reaches the throttle only when trailing a plane at similar speed between
    // 100 and 500; otherwise the dive speed is held. The ignition logic above has used the
    // computed one in either case.
    t.es = keep ? es : profile.diveCAS - t.cas;
}

void CPlaneAttackStaticTarget::feedRegulators(CPlane& aircraft, STick& t, float dt)
{
    const SPlaneAIProfile& profile = *t.profile;
    CPlaneAI& ai = *t.ai;
    // Under guns and rockets the aircraft hands its stick to the pilot's
    // steering toward the gun line point. A bomb run keeps it off: the
    // point lies on the ground, and steering the nose at it would dive the
    // bomber at its target instead of holding the height it bombs from.
    if (m_bBombMode)
        aircraft.setDesiredPoint(false, nullptr);
    else
    {
        const double toB[3] = {t.toB[0], t.toB[1], t.toB[2]};
        aircraft.setDesiredPoint(true, toB);
    }
    const bool pointBombing = m_bBombMode && m_nTargetID == -1;
    if (m_fHoldTimer > 0)
    {
        // Without a regulator update the last control positions persist.
        if (!pointBombing)
            return; // the controls stay where they are
        float air[3];
        aircraft.getTrueAirSpeed_wcs(air);
        const float climb = air[1];
        // Damps any climb or sink, with more gain near level flight: a climb of 1.5 doubles to a
        // demand of -3.
        const float eh = ramp(std::fabs(climb), 0, 3, 3, 1) * -climb;
        const float L15 = ai.limitByAttackAngle(15);
        const Kestrin::CAeroplane* aeroplane = aircraft.getAeroplane();
        const float ny = aeroplane ? static_cast<float>(aeroplane->getPilotNy()) : 1.0f;
        // The pitch demand fades to zero as the load reaches the structural alert value, starting
        // at nine tenths of it.
        const float L = ramp(ny, 0.9f * profile.structureAlertNy, L15, profile.structureAlertNy, 0);
        ai.getPitchRegulator().update(clampTo(eh, L), dt);
        ai.getRollRegulator().update(-t.phiP, dt);
        return;
    }
    // With all stores gone, a release timer of 60 or more suppresses the roll correction and 45
    // leaves a quarter of it, so the aircraft does not bank sharply right after the drop.
    if (pointBombing && m_fReleaseTimer > 0 && t.stores == 0)
        t.ephi *= (60 - std::min(m_fReleaseTimer, 60.0f)) / 60;
    ai.updateFlightRegulators(t.ephi, t.ep, t.esig, t.es, dt);
}
} // namespace AI
