// The gun and rocket runs: the aim point of rockets (their own impact
// prediction steered onto the target), of guns against ground targets and
// aerostats and against aircraft, the bursts and the salvos, and the gun
// chores (the safety locks, the reload with every burst).
#include "ai/plane/attack/AttackStaticTarget.h"

#include "ai/plane/attack/AttackTick.h"

#include "ai/plane/pilot/FlightPicture.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "aircraft/Plane.h"

#include "objects/MathHelpers.h"

#include "platform/math/Angles.h"
#include "platform/physics/Kestrin.h"

#include <algorithm>
#include <cmath>

using namespace SimulationSystem;

namespace AI
{
using namespace attack;

namespace
{
// Rockets are taken to fly at 300 m/s, bullets at 800 m/s.
constexpr float kRocketSpeed = 300;
// The inverse of 800 m/s, used to seed the flight time before the solver has run: a target 400 m
// away gives 400 * 0.00125 = 0.5 s.
constexpr double kBulletTimePerMetre = 0.00125;
// The bullet drop per metre squared of the approach's height correction.
constexpr float kApproachDrop = 5.4500004e-05f;
// The aim solver's time limit for a range: bullets slow down, so twice the
// time an 800 m/s round would need.
constexpr double kSolverTimePerMetre = 2 * kBulletTimePerMetre;

float distance3(const float a[3], const float b[3])
{
    float d[3];
    sub3(d, a, b);
    return length3(d);
}

// The solver's answer as the run reads it: the correction R (the solved
// aim point less the point at its distance on the present bullet line) and
// the aim direction X.
bool solveGunAim(CPlane& aircraft, float range, const float target[3], const float velocity[3],
                 const float acceleration[3], double& flightTime, const float Vm[3], float R[3], float X[3])
{
    const double at[3] = {target[0], target[1], target[2]};
    double aim[3] = {0, 0, 0};
    double start[3] = {0, 0, 0};
    // The time limit grows with the range: 400 m allows 400 * 0.0025 = 1 s. On failure R and X
    // stay unwritten, so a caller must take its fallback branch without reading them.
    if (!aircraft.aimGunsAtTarget(range * kSolverTimePerMetre, aim, start, at, velocity, flightTime, acceleration))
        return false;
    float line[3];
    normalizedCopy3f(Vm, line);
    // The bullet line is stretched to the solved point's own distance before the subtraction, so R
    // holds only the change of direction still needed. It is zero when the guns already point
    // along X.
    const float distance = static_cast<float>(std::sqrt(aim[0] * aim[0] + aim[1] * aim[1] + aim[2] * aim[2]));
    for (int i = 0; i < 3; ++i)
    {
        X[i] = static_cast<float>(aim[i]);
        R[i] = X[i] - distance * line[i];
    }
    return true;
}
} // namespace

// Each branch clamps to at least one request, even for a count of zero. With salvo4, 6 rockets
// give 4 requests and 3 rockets give 3. When no flag applies, the defaults of one request and a
// 0.1 s hold stand. The order of the tests makes the whole load win over the salvo flags.
CPlaneAttackStaticTarget::SRocketSalvo CPlaneAttackStaticTarget::rocketSalvo(int32_t rockets, bool wholeLoad,
                                                                             bool salvo2, bool salvo4)
{
    SRocketSalvo salvo;
    if (wholeLoad)
        salvo = {std::max(rockets - 1, 0) + 1, 0.5f};
    else if (salvo2)
        salvo = {std::clamp(rockets - 1, 0, 1) + 1, 0.5f};
    else if (salvo4)
        salvo = {std::clamp(rockets - 1, 0, 3) + 1, 0.5f};
    // Set after the branches because it depends on the final request count: 3 rockets against 3
    // requests is spent, 6 against 4 is not.
    salvo.spent = rockets <= salvo.requests;
    return salvo;
}

void CPlaneAttackStaticTarget::gunSafetyRequest(const CPlane& aircraft)
{
    CPlaneAI* ai = getAI();
    if (!ai || !aircraft.isGunSafetyLockMoving())
        return;
    const std::deque<SFireRequest>& requests = ai->getFireRequests();
    // The entire queue is searched, not just its front, because this runs every tick and would
    // otherwise pile up a request per tick while the lock moves.
    const bool queued = std::any_of(requests.begin(), requests.end(),
                                    [](const SFireRequest& r) { return r.kind == FIRE_GUN_SAFETY; });
    if (!queued)
        ai->addFireRequest(FIRE_GUN_SAFETY, 1);
}

void CPlaneAttackStaticTarget::rocketAimPoint(CPlane& aircraft, STick& t, float dt)
{
    const SPlaneAIProfile& profile = *t.profile;
    // The target is led by the rocket's flight time: at 600 m that is 2 s, so a target doing 10
    // m/s is aimed at 20 m ahead. The shift is written into t.T itself, so the distance below and
    // the later steps of the tick work with the led position.
    const float lead = distance3(t.T, t.P) / kRocketSpeed;
    for (int i = 0; i < 3; ++i)
        t.T[i] += t.Vt[i] * lead;
    const float Dp = distance3(t.T, t.P);
    copy3(t.A, t.T);
    copy3(t.B, t.T);
    t.fireReady = false;
    // Against a moving aircraft, or beyond the engage distance plus 150 m, the run just steers at
    // the led target. fireReady stays false, so launchRockets queues nothing.
    if (t.movingAircraft || Dp >= t.E + 150)
        return;
    double impact[3];
    double time = 0;
    // Without a prediction delta stays zero, which would look like a perfect hit. That is why the
    // firing test below also demands predicted.
    const bool predicted = aircraft.getBombTargetingResult(impact, time, false);
    double delta[3] = {0, 0, 0};
    if (predicted)
        for (int i = 0; i < 3; ++i)
            delta[i] = t.T[i] - impact[i];
    double change[3];
    for (int i = 0; i < 3; ++i)
    {
        change[i] = delta[i] - m_vPrevRocketMiss[i];
        m_vPrevRocketMiss[i] = delta[i];
    }
    // k blends the near and far tolerances between 300 m and 600 m; at 450 m it is 0.5 and gives
    // their mean. Target speed then widens the result by a fifth per m/s, so 5 m/s doubles it, and
    // a point target doubles it again.
    const float k = clamp01((Dp - 300) / 300);
    float tolerance = (1 - k) * profile.nearRocketAimError + k * profile.farRocketAimError;
    tolerance += 0.2f * t.speedT * tolerance;
    if (m_nTargetID == -1)
        tolerance *= 2;
    const float miss = static_cast<float>(std::sqrt(delta[0] * delta[0] + delta[1] * delta[1] + delta[2] * delta[2]));
    const float missChange =
        static_cast<float>(std::sqrt(change[0] * change[0] + change[1] * change[1] + change[2] * change[2]));
    // A small miss alone is not enough: the impact point must also have moved less than three
    // tolerances since the last prediction, so a rocket is not loosed while the impact merely
    // sweeps across the target.
    t.fireReady = predicted && miss < tolerance && missChange < 3 * tolerance;
    // Against a target slower than 3 m/s the aircraft must be steady as well, with pitch, roll and
    // yaw rates each below 0.5.
    if (t.fireReady && t.speedT * t.speedT < 9)
        t.fireReady = std::fabs(aircraft.getPitchRate()) < 0.5f && std::fabs(aircraft.getRollRate()) < 0.5f &&
                      std::fabs(aircraft.getYawRate()) < 0.5f;
    // The impact miss less the present pointing offset at the target's
    // distance, scaled.
    float heading[3];
    normalizedCopy3f(t.h, heading);
    const float Di = distance3(t.T, t.P);
    for (int i = 0; i < 3; ++i)
    {
        const float offset = (t.T[i] - t.P[i]) - Di * heading[i];
        // With the nose exactly on the target the offset is zero and only the impact miss counts:
        // rockets predicted to land 10 m short push the aim point 10 m * rocketAimSmooth further
        // on.
        t.A[i] = t.T[i] + (static_cast<float>(delta[i]) - offset) * profile.rocketAimSmooth;
    }
    // The held point is refreshed every tick until launchRockets starts the timer. From then on
    // the stored point replaces the live one, so the steering does not chase a changing prediction
    // while the salvo leaves.
    if (m_fAimHoldTimer <= 0)
        copy3(m_vHeldAimPoint, t.A);
    else
    {
        copy3(t.A, m_vHeldAimPoint);
        m_fAimHoldTimer -= dt;
    }
    copy3(t.B, t.A);
}

void CPlaneAttackStaticTarget::gunAimPoint(CPlane& aircraft, STick& t)
{
    const SPlaneAIProfile& profile = *t.profile;
    const float D = distance3(t.T, t.P);
    float n[3];
    normalizedCopy3f(t.Vm, n);
    const float near = t.E + 150;
    const float far = 1.2f * t.E + 150;
    if (D >= near)
    {
        // Outside gun range the target height is shifted by the bullet's predicted height error,
        // fading to nothing at far. If E is 1000 m, near is 1150 and far 1350, so at 1250 m half
        // the correction applies. D can lie between the two only when E is positive, so the
        // divisor is never zero.
        if (D < far)
        {
            float dz = (D * n[1] + t.M[1]) - kApproachDrop * D * D - t.T[1];
            if (D > near)
                dz *= (far - D) / (far - near);
            t.T[1] -= dz;
        }
        copy3(t.A, t.T);
        copy3(t.B, t.T);
        return;
    }
    // The member starts negative, so the first tick in range gets a straight-line estimate. Later
    // ticks pass on the value already held.
    if (m_dFlightTime <= 0)
        m_dFlightTime = D * kBulletTimePerMetre;
    const float zero[3] = {0, 0, 0};
    float R[3], X[3];
    if (!solveGunAim(aircraft, t.E, t.T, t.Vt, zero, m_dFlightTime, t.Vm, R, X))
    {
        const float time = static_cast<float>(m_dFlightTime);
        for (int i = 0; i < 3; ++i)
            t.A[i] = t.T[i] + t.Vt[i] * time;
        // Fallback drop from half of g times the time squared. The aim point is raised by as much
        // as the bullet would pass below it: a bullet at height 97 against a target at 100 puts
        // the aim at 103.
        t.A[1] = t.A[1] - ((D * n[1] + t.M[1] - 4.905f * time * time) - t.A[1]);
        copy3(t.B, t.A);
        return;
    }
    // A lies on the present bullet line plus the correction. computeAimGeometry measures from the
    // same muzzle against the same line, so the angle it finds comes from R alone.
    const float Dm = distance3(t.T, t.M);
    for (int i = 0; i < 3; ++i)
        t.A[i] = t.M[i] + Dm * n[i] + R[i];
    // The gun line's point: ahead by the closing motion over the damper's
    // compensation time, and the solver's correction smoothed.
    const TVec3f own = aircraft.getAbsVelocity();
    float w[3] = {t.Vt[0] - own[0], t.Vt[1] - own[1], t.Vt[2] - own[2]};
    float u1[3], u2[3], toT[3], Xh[3];
    normalizedCopy3f(w, u1);
    sub3(toT, t.T, t.M);
    normalizedCopy3f(toT, u2);
    const float s = -dot(u2, w);
    normalizedCopy3f(X, Xh);
    const float along = dot(Xh, u2);
    const float Xp[3] = {Xh[0] - along * u2[0], Xh[1] - along * u2[1], Xh[2] - along * u2[2]};
    // d is near -1 when flying straight at a still target, as the relative velocity then points
    // back at the aircraft. Values close to zero are replaced by -0.1 to keep the division below
    // bounded.
    float d = dot(u1, Xh);
    if (std::fabs(d) < 0.1f)
        d = -0.1f;
    const float closing = length3(w);
    // The compensation time is capped at a quarter of the time left to close the distance: 400 m
    // at 100 m/s allows at most 1 s. Without relative motion the profile's value is used, which
    // avoids a division by zero.
    const float tau = closing > 0 ? std::min(0.25f * D / closing, profile.aimDamperCompensationTime)
                                  : profile.aimDamperCompensationTime;
    for (int i = 0; i < 3; ++i)
        t.B[i] = t.P[i] + Dm * t.h[i] + tau * (w[i] - s * Xp[i] / d) + profile.gunAimSmooth * R[i];
}

void CPlaneAttackStaticTarget::aircraftGunAimPoint(CPlane& aircraft, STick& t, float dt)
{
    const SPlaneAIProfile& profile = *t.profile;
    float alpha[3];
    for (int i = 0; i < 3; ++i)
    {
        // The target's acceleration is the change of its velocity since the previous call; a step
        // of zero length yields zero instead of a division by zero.
        alpha[i] = dt > 0 ? static_cast<float>((t.Vt[i] - m_vPrevTargetVel[i]) / dt) : 0.0f;
        m_vPrevTargetVel[i] = t.Vt[i];
    }
    if (m_dFlightTime <= 0)
        m_dFlightTime = distance3(t.T, t.P) * kBulletTimePerMetre;
    const float time = static_cast<float>(m_dFlightTime);
    for (int i = 0; i < 3; ++i)
        t.A[i] = t.T[i] + t.Vt[i] * time;
    const float reach = distance3(t.A, t.P);
    // Too far to shoot: the plain lead point serves for both A and B, and the wobble phases stand
    // still.
    if (reach >= profile.attackDistance + 150)
    {
        copy3(t.B, t.A);
        return;
    }
    // Adding the object's id spreads the updates of different aircraft over different ticks. The
    // three steps are unequal, so the axes drift apart instead of repeating one common swing.
    const uint32_t phase = static_cast<uint32_t>(aircraft.getBodyTicks()) + static_cast<uint32_t>(aircraft.getGID());
    if (phase % 5 == 0)
    {
        m_afWobblePhase[0] += 0.018479958f;
        m_afWobblePhase[1] += 0.0165347f;
        m_afWobblePhase[2] += 0.019634955f;
    }
    float amplitude = 0;
    switch (t.ai->getSkillLevel())
    {
    case 1: amplitude = 3.6f; break;
    case 2: amplitude = 2.4f; break;
    case 3: amplitude = 1.2f; break;
    default: break;
    }
    // The wobble shrinks as the target nears: at level 1 its peak per axis is 3.6 m from 300 m
    // outward but 0.36 m at 20 m and closer. Levels outside 1 to 3 have no wobble.
    const float fade = ramp(reach, 20, 0.1f, 300, 1);
    for (int i = 0; i < 3; ++i)
        t.A[i] += std::sin(m_afWobblePhase[i]) * amplitude * fade;
    float R[3], X[3];
    if (!solveGunAim(aircraft, profile.attackDistance + 190, t.A, t.Vt, alpha, m_dFlightTime, t.Vm, R, X))
    {
        const float again = static_cast<float>(m_dFlightTime);
        for (int i = 0; i < 3; ++i)
            t.A[i] += t.Vt[i] * again;
        t.A[1] += 1.5f;
        copy3(t.B, t.A);
        return;
    }
    // Dm must be taken before the loop overwrites t.A. Both points share the correction R, but A
    // is built on the bullet line and B on the nose direction.
    const float Dm = distance3(t.A, t.M);
    float line[3], heading[3];
    normalizedCopy3f(t.Vm, line);
    normalizedCopy3f(t.h, heading);
    for (int i = 0; i < 3; ++i)
    {
        t.B[i] = t.M[i] + Dm * heading[i] + R[i];
        t.A[i] = t.M[i] + Dm * line[i] + R[i];
    }
}

bool CPlaneAttackStaticTarget::isLineOfFireBlocked(float range)
{
    CPlaneAI* ai = getAI();
    CPlane* aircraft = getAircraft();
    // Between checks the last answer is returned whatever range is passed in. The check tick
    // starts at -1, so the first call with an aircraft does ask the picture.
    if (!aircraft || aircraft->getBodyTicks() < m_nLineCheckTick)
        return m_bLineBlocked;
    float heading[3];
    aircraft->getHeadingVector(heading);
    // Without a flight picture nobody is known to be in the way.
    IFlightTacticalPicture* picture = ai->getFlightTacticalPicture();
    m_bLineBlocked = picture && !picture->isLineOfFireClear(heading, range, 2);
    m_nLineCheckTick = aircraft->getBodyTicks() + kLineCheckTicks;
    return m_bLineBlocked;
}

void CPlaneAttackStaticTarget::fireWeapons(CPlane& aircraft, STick& t)
{
    if (m_bRocketMode)
        launchRockets(aircraft, t);
    else
        fireGuns(aircraft, t);
}

void CPlaneAttackStaticTarget::launchRockets(CPlane& aircraft, STick& t)
{
    // A salvo still at the front of the queue blocks the next one, so requests are not stacked
    // tick after tick.
    if (hasPendingRequest() || !t.fireReady)
        return;
    const int32_t rockets = aircraft.getRocketsCount();
    const bool wholeLoad = m_nTargetID == -1 || !t.body || t.shipOrTank || m_bSalvoAll;
    const SRocketSalvo salvo = rocketSalvo(rockets, wholeLoad, m_bSalvo2, m_bSalvo4);
    // One duration feeds two timers: the hold timer can keep status() from finishing the run on a
    // destroyed target, and the aim hold timer freezes the point in rocketAimPoint.
    m_fHoldTimer = m_fAimHoldTimer = salvo.hold;
    for (int32_t i = 0; i < salvo.requests; ++i)
        t.ai->addFireRequest(FIRE_LAUNCH_ROCKETS, 0);
    if (salvo.spent)
        m_bRocketsSpent = true;
}

void CPlaneAttackStaticTarget::fireGuns(CPlane& aircraft, STick& t)
{
    const SPlaneAIProfile& profile = *t.profile;
    const float minF = t.p * profile.minFireDistance;
    float maxF = t.p * profile.maxFireDistance;
    // For ground targets the reach comes from the engage distance and replaces the
    // precision-scaled value, so p affects only minF there.
    if (!t.movingAircraft && !t.aerostat)
        maxF = t.E * profile.gndAttackGunFireDistanceK;
    if (t.D >= maxF)
        return;
    // The profile angles are halved because they are compared with the aim's deviation to one
    // side: a value of 6 opens fire within 3. When t.low is set, the opening angle also serves as
    // the stopping angle.
    const float open = ramp(t.D, minF, profile.minOpenFireAngle, maxF, profile.maxOpenFireAngle) * 0.5f;
    const float stop =
        t.low ? open : ramp(t.D, minF, profile.minStopFireAngle, maxF, profile.maxStopFireAngle) * 0.5f;
    const float angle = std::fabs(t.aimAngle);
    CPlaneAI& ai = *t.ai;
    IFlightTacticalPicture* picture = ai.getFlightTacticalPicture();

    // No new burst starts while a request is pending or the burst timer runs. If the pending one
    // is a gun burst, it is watched each tick and cut when the aim leaves the stop angle or a
    // friend comes into the cone or the line. The cone is asked every tick, the line through its
    // cache.
    if (hasPendingRequest() || m_dBurstTimer > 0.01)
    {
        if (!hasPendingRequest() || ai.getFireRequests().front().kind != FIRE_GUN_TRIGGERS)
            return;
        const bool coneClear = !picture || picture->isFireConeClear(maxF, profile.maxStopFireAngle, 1);
        if (angle > stop || !coneClear || isLineOfFireBlocked(maxF))
            ai.cancelGunBurst();
        return;
    }
    float reachFactor = 1;
    if (t.targetPlane)
    {
        float heading[3];
        t.targetPlane->getHeadingVector(heading);
        if (aircraft.getBodyTicks() % 50 == 0)
        {
            float axis[3] = {m_vTargetHeadingSample[1] * heading[2] - m_vTargetHeadingSample[2] * heading[1],
                             m_vTargetHeadingSample[2] * heading[0] - m_vTargetHeadingSample[0] * heading[2],
                             m_vTargetHeadingSample[0] * heading[1] - m_vTargetHeadingSample[1] * heading[0]};
            normalize3f(axis);
            const float turn = std::fabs(signedAngleDeg(m_vTargetHeadingSample, heading, axis));
            if (turn * Math::kDegreesPerRadianF < 10)
                reachFactor = 2;
        }
        copy3(m_vTargetHeadingSample, heading);
    }
    if (angle < open && t.D <= reachFactor * maxF)
    {
        const double r = Kestrin::CRandomizer::instance().getRandom();
        // The timer outlasts the trigger time by one second, which leaves a gap between bursts: r
        // = 0.4 gives 1.4 s of trigger and 2.4 s of waiting. It is set before the line check, so a
        // blocked line also costs the full wait.
        m_dBurstTimer = r + 2;
        if (!isLineOfFireBlocked(maxF))
        {
            ai.addFireRequest(FIRE_GUN_TRIGGERS, static_cast<float>(r + 1));
            ai.requestGunReload();
        }
    }
}
} // namespace AI
