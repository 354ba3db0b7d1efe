/*
 * Flies and shoots a close air fight. Each update predicts where the target will be when the
 * bullets arrive, turns that aim point into roll, pitch, yaw and speed errors, bounds them by
 * height, slip, speed and angle of attack, and hands them to the AI pilot's regulators; the aim
 * error also opens and cuts gun bursts. The order matters, as each stage reads the results of the
 * one before. Target velocity, flight time and wing angle carry over between updates, for
 * differences and first guesses. An evasion, once started, takes over whole updates until it
 * finishes.
 */
#include "ai/plane/airattack/ShortRangeInterception.h"

#include "ai/plane/airattack/AttackAngles.h"
#include "ai/plane/airattack/AttackMath.h"
#include "ai/plane/airattack/DefensiveManeuvers.h"
#include "ai/plane/combat/HardTurns.h"
#include "ai/plane/maneuvers/KeepDirection.h"
#include "ai/plane/pilot/FlightPicture.h"
#include "ai/plane/pilot/ObjectRef.h"
#include "ai/plane/pilot/PlaneAI.h"
#include "ai/plane/pilot/PlaneReadings.h"

#include "aircraft/Plane.h"
#include "aircraft/SpeedUnits.h"
#include "aircraft/PlaneGuns.h"
#include "characters/BotCharacter.h"
#include "objects/MathHelpers.h"

#include "platform/physics/Kestrin.h"

#include <algorithm>
#include <cmath>

using SimulationSystem::CPlane;

namespace AI
{
using namespace attack;

namespace
{
constexpr float kHalfG = 4.905f;          // m/s², the bullet drop's half gravity
constexpr float kDefaultBulletSpeed = 800; // m/s along the nose when the gun reports none
constexpr float kNearZero = 0.0001f;       // a squared length below it counts as none


// The bullet flight time the gun gives for a distance, 0.002 s a metre without one.
double gunFlightTime(const CPlane& own, float d)
{
    double t = 0;
    return own.getGunBulletFlightTime(d, t) && t > 0 ? t : 0.002 * d;
}
// The speed (km/h) the own aircraft must have over the target's, and the
// angle off the target's course, for the extension, by skill 1 to 4.
float extensionMargin(int32_t skill)
{
    static constexpr float kMargins[] = {50, 40, 35, 30};
    return kMargins[std::clamp(skill, 1, 4) - 1];
}
float extensionAngle(int32_t skill)
{
    static constexpr float kAngles[] = {10, 20, 30, 45};
    return kAngles[std::clamp(skill, 1, 4) - 1];
}
void lerp3(const float a[3], const float b[3], float t, float out[3])
{
    for (int i = 0; i < 3; ++i)
        out[i] = a[i] + (b[i] - a[i]) * t;
}
// S flattened toward the horizontal when the attack is not facing or low.
void flatten(float S[3], float cA)
{
    // An aim within 45 degrees of the nose stays as it is. The fourth root makes the flattening
    // set in fast beyond that: at 60 degrees off k is already 0.59, at 90 degrees 0.80.
    const float k = std::pow(ramp(cA, -1, 1, 0.707f, 0), 0.25f);
    float flat[3];
    horizontalUnit(S, flat);
    for (int i = 0; i < 3; ++i)
        S[i] = k * flat[i] + (1 - k) * S[i];
    normalise3(S);
}
} // namespace

struct CPlaneShortRangeInterception::SReadings
{
    CPlaneAI* ai = nullptr;
    CPlane* own = nullptr;
    const CPlane* target = nullptr;
    float d = 0;
};

CPlaneShortRangeInterception::CPlaneShortRangeInterception(SimulationSystem::CController* owner, int32_t priority,
                                                           uint32_t targetId, bool leadBlend)
    : CPlaneManeuver(owner, priority), m_nTargetID(targetId), m_bLeadBlend(leadBlend),
      m_pIgnition(std::make_unique<CPlaneIgnitionController>(owner, priority))
{
    CPlaneAI* ai = getAI();
    const CPlane* own = getAircraft();
    // Seeds the velocity that the first update differences; without it the first acceleration
    // would be taken against a velocity never read from the target.
    if (const CPlane* target = own ? CObjectRef(own->getOwner(), m_nTargetID).getPlane() : nullptr)
        target->getVelocity_wcs(m_vLastTargetVelocity);
    if (IFlightTacticalPicture* picture = ai ? ai->getFlightTacticalPicture() : nullptr)
        picture->reset();
}

CPlaneShortRangeInterception::~CPlaneShortRangeInterception()
{
    if (CPlaneAI* ai = getAI())
    {
        // The request queue belongs to the AI and outlives this maneuver, so a burst still running
        // is cut here; otherwise it would run on with nobody aiming.
        auto& requests = ai->getFireRequests();
        if (!requests.empty() && requests.front().kind == FIRE_GUN_TRIGGERS && requests.front().timeLeft > 0)
            requests.front().timeLeft = 0;
    }
    m_pEvasion.reset();
    m_pIgnition.reset();
    lookOff();
}

void CPlaneShortRangeInterception::lookOff()
{
    if (CPlane* own = getAI() ? getAI()->getAircraft() : nullptr)
        own->setDesiredPoint(false, nullptr);
}

CPlaneShortRangeInterception::SFireCones CPlaneShortRangeInterception::fireCones(const SPlaneAIProfile& p,
                                                                                 float distance)
{
    // The profile's angles span the whole cone, while the aim error is measured from its axis,
    // hence the half. With 10 degrees at 100 m and 4 at 400 m, 250 m gives 7, so fire opens within
    // 3.5.
    SFireCones cones;
    cones.open = 0.5f * ramp(distance, p.minFireDistance, p.minOpenFireAngle, p.maxFireDistance, p.maxOpenFireAngle);
    cones.stop = 0.5f * ramp(distance, p.minFireDistance, p.minStopFireAngle, p.maxFireDistance, p.maxStopFireAngle);
    return cones;
}

float CPlaneShortRangeInterception::burstLength(float aimError, float openAngle)
{
    // A dead-on aim gives 2, the edge of the cone 0.2; with a cone of 4 degrees an error of 2
    // gives 1.1.
    return ramp(aimError, 0, 2, openAngle, 0.2f);
}

float CPlaneShortRangeInterception::fatigueAfter(float fatigue, double n, float dt)
{
    // Load above 1.3 tires by a third of its excess over 1 per second: 4 g for 3 s adds 3.
    // Negative load counts double, -1.5 for 1 s adding 1. The recovery in between is a fixed 0.005
    // a call, whatever dt is.
    if (n > 1.3)
        fatigue += static_cast<float>((n - 1) * dt / 3);
    else if (n >= 0)
        fatigue -= 0.005f;
    else
        fatigue += static_cast<float>(2 * std::fabs(n) * dt / 3);
    return clampf(fatigue, 0, 100);
}

float CPlaneShortRangeInterception::noseAngle(const float S[3], const float B[3], const float W[3])
{
    // Seen along the wing axis: the whole angle signed by the wing axis
    // would change sign with a small vertical part of an aim lying mostly
    // abeam, and the pull with it.
    float s[3], b[3];
    const float ks = dot(S, W), kb = dot(B, W);
    for (int i = 0; i < 3; ++i)
        s[i] = S[i] - W[i] * ks, b[i] = B[i] - W[i] * kb;
    // A vector lying along the wing axis leaves nothing to measure once its wing part is taken
    // out, so the answer is no error rather than the angle of a rounding remnant.
    if (dot(s, s) < kNearZero || dot(b, b) < kNearZero)
        return 0;
    normalise3(s);
    normalise3(b);
    return signedAngleDeg(s, b, W);
}

float CPlaneShortRangeInterception::wingAngle(const float H[3], const float W[3], const float Q[3], const float Wt[3],
                                              float z)
{
    float Wd[3];
    // The wing axis that would put Q in the aircraft's plane of symmetry; z moves it toward the
    // target's own wing axis.
    cross(H, Q, Wd);
    normalise3(Wd);
    for (int i = 0; i < 3; ++i)
        Wd[i] = (1 - z) * Wd[i] + z * Wt[i];
    // The blend is shorter than a unit vector where the two axes differ;
    // read as it is, the shortening would count as bank to roll.
    normalise3(Wd);
    return signedAngleDeg(Wd, W, H);
}

// dt must be above 0, which update() checks first. Roll 20, wing angle 10 after 12, lead 0.1 and
// dt 0.02 give 20 + 10 - 4 = 26.
float CPlaneShortRangeInterception::turnRoll(float roll, float wingAngle, float lastWingAngle, float rollLead,
                                             float dt)
{
    // The wing angle is measured from the wings as they are. Added to the
    // predicted roll it would carry the roll rate into the bank asked for,
    // and the roll error, taken against the predicted roll, would lose the
    // rate's damping.
    return roll + wingAngle + 0.4f * rollLead * (wingAngle - lastWingAngle) / dt;
}

float CPlaneShortRangeInterception::fullPowerRatio(int32_t skill)
{
    // The own-to-target speed ratio above which update() asks for full speed. The 0 of skills 1
    // and 2 lets any forward speed pass.
    switch (skill)
    {
    case 3:
        return 1.6f;
    case 1:
    case 2:
        return 0;
    default:
        return 1.4f;
    }
}

// Goes by the kind of the front request: a gun burst can just be cut short, a request other than a
// pause is left alone, and an empty queue or a pause lets a new burst start. A burst is therefore
// not lengthened while it runs, even with a perfect aim.
void CPlaneShortRangeInterception::controlFire(const SReadings& r, const SPlaneAIProfile& p, float E)
{
    const SFireCones cones = fireCones(p, r.d);
    auto& requests = r.ai->getFireRequests();
    if (!requests.empty() && requests.front().kind == FIRE_GUN_TRIGGERS)
    {
        bool stop = E > cones.stop;
        if (!stop)
            if (IFlightTacticalPicture* picture = r.ai->getFlightTacticalPicture())
                stop = !picture->isFireConeClear(p.maxFireDistance, p.maxStopFireAngle, 1.0f);
        if (stop)
            requests.front().timeLeft = 0;
        return;
    }
    if (!requests.empty() && requests.front().kind != FIRE_PAUSE)
        return;
    if (E < cones.open && r.d >= p.minFireDistance && r.d <= p.maxFireDistance)
    {
        r.ai->addFireRequest(FIRE_GUN_TRIGGERS, burstLength(E, cones.open));
        r.ai->requestGunReload();
    }
}

void CPlaneShortRangeInterception::update(double dt)
{
    const float step = static_cast<float>(dt);
    // Runs before the returns below, so an engine start goes on during an evasion or without a
    // profile.
    if (m_pIgnition)
        m_pIgnition->update(dt);
    const auto [ai, own, profile] = getAIPilot();
    // step divides the velocity and wing-angle differences further down; written this way the test
    // turns away NaN as well as 0.
    if (!own || !profile || !(step > 0))
        return;
    const SPlaneAIProfile& p = *profile;
    const int32_t skill = ai->getSkillLevel();

    // g-fatigue.
    ai->setGFatigue(fatigueAfter(ai->getGFatigue(), ai->getLoadFactor(), step));
    const float F = ai->getGFatigue();

    // The evasion has the aircraft to itself, also on the update in which it finishes; aiming
    // resumes with the next. Fatigue was counted above, so it goes on changing meanwhile.
    if (m_pEvasion)
    {
        lookOff();
        m_pEvasion->update(dt);
        if (m_pEvasion->status() == MANEUVER_FINISHED)
            m_pEvasion.reset();
        return;
    }
    const CPlane* target = CObjectRef(own->getOwner(), m_nTargetID).getPlane();
    if (!target)
    {
        lookOff();
        return;
    }

    // Readings.
    float Ht[3], Vt[3], VtHat[3], At[3];
    target->getHeadingVector(Ht);
    target->getVelocity_wcs(Vt);
    std::copy(Vt, Vt + 3, VtHat);
    normalise3(VtHat);
    for (int i = 0; i < 3; ++i)
        At[i] = (Vt[i] - m_vLastTargetVelocity[i]) / step;
    std::copy(Vt, Vt + 3, m_vLastTargetVelocity);
    const double* PtD = target->getPosition();
    const double* PoD = own->getPosition();
    const float Pt[3] = {static_cast<float>(PtD[0]), static_cast<float>(PtD[1]), static_cast<float>(PtD[2])};
    const float Po[3] = {static_cast<float>(PoD[0]), static_cast<float>(PoD[1]), static_cast<float>(PoD[2])};
    const float rt = target->getRadius(false);
    float H[3], U[3], W[3], Ut[3], Wt[3], Vo[3], tas[3];
    own->getHeadingVector(H);
    transformRow(own->getWorldTransform(), 1, U);
    transformRow(own->getWorldTransform(), 2, W);
    transformRow(target->getWorldTransform(), 1, Ut);
    transformRow(target->getWorldTransform(), 2, Wt);
    own->getVelocity_wcs(Vo);
    own->getTrueAirSpeed_wcs(tas);
    float ownAxes[3];
    target->getVelocity_ocs(ownAxes);
    const float Vtf = ownAxes[0] * kMsToKmhF; // km/h
    own->getVelocity_ocs(ownAxes);
    const float Vof = ownAxes[0] * kMsToKmhF;
    const float cas = ai->getCAS();
    const float h = static_cast<float>(own->getTrueAltitude());
    const float thetaP = ai->predictPitch(), phiP = ai->predictRoll(), beta = ai->predictSlipAngle();
    SimulationSystem::SGunMuzzleState muzzle;
    own->getGunMuzzleState(muzzle);
    float M[3] = {static_cast<float>(muzzle.position[0]), static_cast<float>(muzzle.position[1]),
                  static_cast<float>(muzzle.position[2])};
    float Vb[3] = {static_cast<float>(muzzle.velocity[0]), static_cast<float>(muzzle.velocity[1]),
                   static_cast<float>(muzzle.velocity[2])};
    // An unset muzzle position would measure the aim from the world's origin, so the aircraft's
    // own position stands in.
    if (dot(M, M) < kNearZero)
        std::copy(Po, Po + 3, M);
    if (dot(Vb, Vb) < kNearZero)
        for (int i = 0; i < 3; ++i)
            Vb[i] = kDefaultBulletSpeed * H[i];
    float B[3] = {Vb[0], Vb[1], Vb[2]};
    normalise3(B);

    // Safe-height band.
    float a, b, c;
    // a and b are the lower and upper edge of the band in which the limits let go. Past 45 degrees
    // of bank with the nose low they move on to the VP values, reached at 180. How low counts
    // depends on the bank: below the horizon up to 90 degrees, below 10 degrees of pitch at 135.
    if (thetaP > -45)
    {
        const float r = std::fabs(phiP);
        a = ramp(r, 0, p.minSafeAltitude0, 45, p.minSafeAltitude45);
        b = ramp(r, 0, p.maxSafeAltitude0, 45, p.maxSafeAltitude45);
        if (thetaP < 20 * clamp01((r - 90) / 90))
        {
            const float k = clamp01((r - 45) / 135);
            a = ramp(k, 0, a, 1, p.minSafeAltitudeVP);
            b = ramp(k, 0, b, 1, p.maxSafeAltitudeVP);
        }
        c = p.minSafeAltitudeVP;
    }
    else
        a = c = p.minSafeAltitudeVP, b = p.maxSafeAltitudeVP;
    // 1 down to a sink rate of 40 m/s and 2 from 150 on; at 95 the whole band stands 1.5 times as
    // high.
    const float sink = 2 - clamp01((Vo[1] + 150) / 110);
    const float hmin = sink * ramp(Vo[1], -40, c, 0, a);
    float hmax = sink * ramp(Vo[1], -40, p.maxSafeAltitudeVP, 0, b);
    if (own->isFighter())
    {
        // For a fighter banked 90 degrees or less and not sinking f is 1, and hmax drops to hmin;
        // with f = 0.5 it lies 0.725 of the way up the band.
        const float f = (1 - clamp01((std::fabs(phiP) - 90) / 30)) * clamp01((Vo[1] + 5) / 5);
        hmax = (1 - f) * hmax + f * (hmin + 0.9f * (1 - f) * (hmax - hmin));
    }

    // Line of sight.
    float D[3] = {Pt[0] - Po[0], Pt[1] - Po[1], Pt[2] - Po[2]};
    const float d = length3(D);
    float L[3] = {D[0], D[1], D[2]};
    normalise3(L);
    const float cNose = dot(L, H);

    // Close head-on break.
    if (skill != 1 && skill != 2)
    {
        float Hh[3];
        own->getHeadingVectorHorizontal(Hh);
        const float roll = own->getRoll();
        // Needs, among other things, both aircraft nearly level within 350 m, headings over 90
        // degrees apart and the target more than 60 degrees off the nose. The new turn first flies
        // on the next update, so this one feeds no regulator.
        if (roll > -90 && roll < 90 && cNose < 0.5f && d < 350 && std::fabs(own->getPitch()) < 15 &&
            std::fabs(target->getPitch()) < 15 && signedAngleDeg(Hh, Ht, kUp) > 90 && length3(Vo) < 1.5f * length3(Vt))
        {
            m_pEvasion = std::make_unique<CPlaneMilTurn>(getOwner(), 0, -100.0f,
                                                         static_cast<int32_t>(signOf(target->getRoll())), -1);
            return;
        }
    }

    // Facing.
    float Ahat[3] = {-L[0], -L[1], -L[2]};
    const float aspect = dot(Ahat, Ht);
    const float span = p.engageDistance - p.attackDistance;
    // The cone off the target's nose that counts as facing narrows with range: 45 degrees at
    // attackDistance, about 31 halfway, practically nothing from engageDistance on.
    const float tau = 0.707f + 0.293f * (span > 0 ? clamp01((d - p.attackDistance) / span) : 1.0f);
    const bool facing = aspect >= tau;
    const bool low = h < p.minSafeAltitudeVP;
    const bool flatAim = !facing || low;
    const float headOn = clamp01(-dot(Ht, H));

    // Flight time and the two aim points.
    const float vbGround = [&] {
        const float s[3] = {Vo[0] + Vb[0], Vo[1] + Vb[1], Vo[2] + Vb[2]};
        return std::max(length3(s), 1.0f);
    }();
    float t = m_dFlightTime > 0 ? static_cast<float>(m_dFlightTime) : d / vbGround;
    // A differenced acceleration extrapolated over seconds runs far off, so it fades out between 3
    // and 4 s of flight.
    const float fade = 1 - clamp01(t - 3);
    for (float& x : At)
        x *= fade;
    // Entered only while no flight time is stored. It gets a first value from the distance to a
    // blend of two guesses, the lead on closing time and the predicted position, at 300 m/s;
    // without m_bLeadBlend w is 1 and the predicted position stands alone.
    if (m_dFlightTime <= 0)
    {
        const float rel[3] = {Vo[0] - Vt[0], Vo[1] - Vt[1], Vo[2] - Vt[2]};
        const float closing = dot(L, rel);
        float tc = std::fabs(closing) > 0 ? d / closing : 0;
        if (d > p.attackDistance && d > 0)
        {
            const float q = 100 + (p.attackDistance - 100) * (1 + dot(VtHat, L)) / 2;
            tc = tc * (d - q) / d + q / vbGround;
        }
        const float tl = std::max(tc, 0.0f) * (2 * clamp01(2 * cNose) - 1);
        const float n = 1 - (span > 0 ? clamp01((d - p.attackDistance) / span) : 1.0f);
        const float w = m_bLeadBlend ? clamp01(clamp01(2 * cNose) * n) * n : 1.0f;
        float mix[3];
        for (int i = 0; i < 3; ++i)
        {
            const float lead = Pt[i] + Vt[i] * tl;
            const float predicted = Pt[i] + Vt[i] * t + At[i] * t * t / 2;
            mix[i] = w * predicted + (1 - w) * lead - Po[i];
        }
        m_dFlightTime = length3(mix) / 300;
    }
    float P1[3], P2[3];
    // Takes 0.35 of the acceleration term where steady acceleration would give 0.5: 10 m/s² over 1
    // s shifts the point 3.5 m.
    auto predicted = [&](float time, float out[3]) {
        for (int i = 0; i < 3; ++i)
            out[i] = Pt[i] + (Vt[i] + 0.35f * time * At[i]) * time;
    };
    const float dropFold = 1.2f * p.attackDistance + 150;
    if (d >= p.attackDistance + 150)
    {
        t = static_cast<float>(gunFlightTime(*own, d));
        m_dFlightTime = t;
        predicted(t, P1);
        if (d < dropFold && p.attackDistance > 0)
        {
            // The height the bullet misses by at that range. For an attackDistance of 500 m it is
            // corrected in full at 650 m, by half at 700 and not at all from 750.
            const float miss = (M[1] + d * B[1] - kHalfG * t * t) - P1[1];
            P1[1] -= miss * (dropFold - d) / (0.2f * p.attackDistance);
        }
        std::copy(P1, P1 + 3, P2);
    }
    else
    {
        const double at[3] = {PtD[0], PtD[1], PtD[2]};
        double aim[3], bullet[3];
        double time = m_dFlightTime;
        if (own->aimGunsAtTarget(p.attackDistance + 180, aim, bullet, at, Vt, time, At))
        {
            m_dFlightTime = time;
            t = static_cast<float>(time);
            const float S = std::sqrt((Pt[0] - M[0]) * (Pt[0] - M[0]) + (Pt[1] - M[1]) * (Pt[1] - M[1]) +
                                      (Pt[2] - M[2]) * (Pt[2] - M[2]));
            // The solver's correction: its aim point off the bullet line at the target's range.
            float C[3], R[3];
            for (int i = 0; i < 3; ++i)
                C[i] = static_cast<float>(aim[i]) - B[i] * S, R[i] = VtHat[i] * rt;
            float toAim[3];
            for (int i = 0; i < 3; ++i)
                P1[i] = M[i] + B[i] * S + C[i] + R[i], toAim[i] = P1[i] - M[i];
            normalise3(toAim);
            // Aim and target travel on the same side of the bullet line mean lead is still to be
            // gained. P2 serves the look direction alone, so the factor 3.5 exaggerates where the
            // pilot looks, not where the guns are brought.
            const float k = signedAngleDeg(B, toAim, kUp) * signedAngleDeg(B, VtHat, kUp) > 0 ? 3.5f : 1.0f;
            for (int i = 0; i < 3; ++i)
                P2[i] = Po[i] + H[i] * S + k * C[i] + R[i];
            if (k > 1)
                for (int i = 0; i < 3; ++i)
                    P2[i] += 5 * R[i], P1[i] += R[i];
            const float edge = p.attackDistance + 150;
            if (p.maxFireDistance < edge && d > p.maxFireDistance)
            {
                const float u = clamp01((d - p.maxFireDistance) / (edge - p.maxFireDistance));
                float Pq[3];
                predicted(t, Pq);
                Pq[1] += kHalfG * t * t;
                lerp3(P2, P1, u, P2);
                lerp3(P1, Pq, u, P1);
            }
        }
        else
        {
            if (d > p.attackDistance)
                m_dFlightTime = ramp((d - p.attackDistance) / 150, 0, static_cast<float>(m_dFlightTime), 1,
                                     static_cast<float>(gunFlightTime(*own, d)));
            t = static_cast<float>(m_dFlightTime);
            predicted(t, P1);
            P1[1] -= (M[1] + d * B[1] - kHalfG * t * t) - P1[1];
            std::copy(P1, P1 + 3, P2);
        }
    }
    std::copy(P1, P1 + 3, m_vAimPoint);

    // Aim direction, from the muzzle: the rounds leave there, and at the
    // close range of a turning fight the muzzle's offset from the aircraft's
    // centre would put them over or beside the aim point.
    float S[3] = {P1[0] - M[0], P1[1] - M[1], P1[2] - M[2]};
    normalise3(S);
    const float cA = dot(S, H);
    // Weight of the target's motion across the nose: 0.5 for an aim abeam, falling to 0 dead
    // astern and within 45 degrees of the nose, where the true aim counts alone.
    const float wA = ramp(cA, -1, 0, 0, ramp(cA, 0, 0.5f, 0.707f, 0));
    float T[3];
    for (int i = 0; i < 3; ++i)
        T[i] = W[i] * dot(VtHat, W) + U[i] * dot(VtHat, U);
    normalise3(T);
    for (int i = 0; i < 3; ++i)
        S[i] = (1 - wA) * S[i] + wA * T[i];
    normalise3(S);
    if (flatAim)
        flatten(S, cA);

    // Aim errors.
    const float E = angleBetween(S, B);
    m_fAimError = E;
    const float noseA = noseAngle(S, B, W);
    const float eH = signedAngleDeg(B, S, kUp);

    // Wing angle.
    const float lift = ramp(std::fabs(noseA), 0, -d, p.refNoseAngle, 0);
    // With the aim on the nose the line starts a distance d below the aircraft, so Q points 45
    // degrees up and the wings already fit as they are; an aim a hair off the nose then asks for
    // little bank instead of a wild one. From refNoseAngle on the shift is gone.
    float Q[3] = {P1[0] - (Po[0] + U[0] * lift), P1[1] - (Po[1] + U[1] * lift), P1[2] - (Po[2] + U[2] * lift)};
    normalise3(Q);
    if (flatAim)
        flatten(Q, cA);
    float wingA = wingAngle(H, W, Q, Wt, std::max(0.0f, dot(Ut, H)));
    const float casLimit = p.casPitchLimit ? std::min(p.minPitchCAS, p.maxSpeed) : p.maxSpeed;
    const bool defensive = facing && cNose < 0 && cas < casLimit && thetaP > -45 && h > p.maxSafeAltitudeVP &&
                           d < p.attackDistance && healthOf(*own) > p.minStructureHealth;
    if (defensive)
    {
        // Slow, with height to spare and an enemy behind, the aircraft is asked to roll until its
        // up axis points at the ground, which gives up height; hence the demand above to be over
        // maxSafeAltitudeVP.
        float Fv[3] = {-U[2], 0, U[0]};
        normalise3(Fv);
        if (dot(Fv, H) < 0)
            Fv[0] = -Fv[0], Fv[2] = -Fv[2];
        const float down[3] = {0, -1, 0};
        wingA = signedAngleDeg(down, U, Fv);
    }

    // Roll target.
    const float tc = m_bLeadBlend
                         ? clamp01((dot(Ht, H) - 0.707f) * 3.4129696f) * clamp01((dot(H, S) - 0.707f) * 3.4129696f)
                         : 0.0f;
    // Bank limit: 15 degrees at hmin, 67.5 halfway, 120 at hmax and a full 180 from a tenth above
    // it.
    const float Rl = ramp(h, hmax, ramp(h, hmin, 15, hmax, 120), 1.1f * hmax, 180);
    const float Rt = turnRoll(own->getRoll(), wingA, m_fLastWingAngle, p.rollLead, step);
    m_fLastWingAngle = wingA;
    const float Rm = ramp(h, hmin, 0, hmax, 1) * target->getRoll();
    // Close behind a target on the same course its own bank is copied instead of worked out: with
    // fire distances of 100 and 400 m and tc = 1, half and half at 500 m.
    const float Bm = ramp(d, 2 * p.minFireDistance, 1, 2 * p.maxFireDistance, 0) * tc;
    float R0 = (1 - Bm) * Rt + Bm * Rm;
    float turnTR = eH >= 0 ? p.hbtPositiveBTRoll : p.hbtNegativeRoll;
    if (std::fabs(eH) < 5)
    {
        const float aT = signedAngleDeg(S, VtHat, kUp);
        const float g = ramp(std::fabs(aT), 0, 0, 25, 0.6f);
        // Near the nose the turn bank shrinks. A target moving further off in the direction of the
        // error keeps up to 0.933 of it, one coming back as little as 0.213.
        const float q = aT * eH > 0 ? g + 0.333f : 0.333f - 0.2f * g;
        turnTR = ramp(std::fabs(eH), 0, q * turnTR, 5, turnTR);
    }
    if (p.restrictPitchBySSA)
        R0 *= ramp(std::fabs(beta), p.minPitchSSA, 1, p.maxPitchSSA, 0);
    float RT = clampf(R0, -Rl, Rl);
    const float RTh = ramp(h, hmin, signOf(RT) * Rl, hmax, RT);
    const float eR = RTh - phiP;

    // Pitch demand.
    const float gp = ramp(std::fabs(noseA), 5, 2, 25, 20);
    float pd = clampf(noseA, -2.5f * gp, 2.5f * gp);
    // Slow flight: full at the slower of 120 km/h and "MinPitchCAS", none
    // from the faster on (a type whose "MinPitchCAS" is below 120 would
    // otherwise count as slow at every speed above it).
    const float slow = ramp(cas, std::min(120.0f, p.minPitchCAS), 1, std::max(120.0f, p.minPitchCAS), 0);
    pd = (1 - slow) * pd + slow * clampf(-tas[1], -5, 0);
    const bool turnRegime = !facing || std::fabs(phiP) < 45 || low;
    if (turnRegime)
    {
        const float m1 = ramp(d, p.maxFireDistance, -1, p.attackDistance, 0);
        const float m2 = ramp(d, p.maxFireDistance, 0, p.attackDistance, 0.707f);
        const float u = ramp(cNose, m1, 1, m2, 0);
        const float X = ramp(std::fabs(turnTR - phiP), 0, std::fabs(pd), std::fabs(turnTR), -thetaP);
        const float Y = ramp(thetaP, 0, std::fabs(pd), 15, X);
        pd = (1 - u) * pd + u * Y;
    }
    {
        // Ground avoidance on its own band.
        float hg1, hg2;
        const float r = std::fabs(phiP);
        if (thetaP > -45)
        {
            float ga = ramp(r, 0, p.minSafeAltitude0, 45, p.minSafeAltitude45);
            float gb = ramp(r, 0, p.maxSafeAltitude0, 45, p.maxSafeAltitude45);
            if (thetaP < -15)
            {
                const float k = clamp01((-thetaP - 15) / 30);
                ga = ramp(k, 0, ga, 1, p.minSafeAltitudeVP);
                gb = ramp(k, 0, gb, 1, p.maxSafeAltitudeVP);
            }
            hg1 = ramp(r, 45, ga, 180, p.minSafeAltitudeVP);
            hg2 = ramp(r, 45, gb, 180, p.maxSafeAltitudeVP);
        }
        else
            hg1 = p.minSafeAltitudeVP, hg2 = p.maxSafeAltitudeVP;
        if (h < 1.5f * hg2)
        {
            // Bank bound: 10 degrees at hg1, 90 at hg2, opening to 180 at 1.5 hg2. A dive tightens
            // it: halfway up the band the 50 of level flight falls to 30 at 11.25 degrees nose
            // down and to 10 from 22.5.
            float rA = ramp(h, hg1, 10, hg2, 90);
            const float rB = ramp(h, hg1, 0, hg2, 45);
            if (thetaP < 0)
                rA = ramp(-thetaP, 0, rA, rB, 10);
            const float rC = std::fabs(ramp(h, hg2, rA, 1.5f * hg2, 180));
            RT = clampf(RT, -rC, rC);
            const float k = ramp(Vo[1], -150, 2, -40, 1);
            const float lo = k * ramp(Vo[1], -40, p.minSafeAltitudeVP, 0, hg1);
            const float hi = k * ramp(Vo[1], -40, p.maxSafeAltitudeVP, 0, hg2);
            const float pc = ramp(cas, 150, 0, 300, 15);
            const float x1 = ramp(h, lo, pc, hi, thetaP + pd);
            // Blending twice squares the weight of pc, so it comes in gently: a quarter halfway
            // between hi and lo, all of it at lo.
            const float x2 = ramp(h, lo, x1, hi, thetaP + pd);
            const float pw = x2 - thetaP;
            const float l = ramp(h, hg1, 1, hg2, 0);
            const float gb = ramp(std::fabs(eR), 0, l, 60, 0.4f * l);
            // A recovery opposed to the demand wins outright. On the same side it is mixed in,
            // with less weight the further the bank is from its target, as a pull in a steep bank
            // turns more than it lifts.
            pd = pw * pd > 0 ? (1 - gb) * pd + gb * pw : pw;
            pd += ramp(tas[1] + own->getPitchRate() * p.pitchLead, -100, 1, 1, 0) * ramp(h, 30, x1, lo, 0);
            if (phiP > 90 && pd > 0)
                pd = -pd;
        }
    }
    if (p.restrictPitchBySSA && pd > 0)
        pd *= ramp(std::fabs(beta), p.minPitchSSA, 1, p.maxPitchSSA, 0);
    if (p.casPitchLimit)
    {
        const float k = ramp(cas, p.minPitchCAS, 0, p.maxPitchCAS, 1);
        pd = (1 - k) * pd + k * soft(std::max(pd + thetaP, 0.0f) - thetaP);
    }
    if (p.restrictAttackAngle)
    {
        const float alpha = ai->predictAttackAngle(p.pitchLead);
        const float lo = minAttackAngleFor(*ai, p, p.pitchLead), hi = maxAttackAngleFor(*ai, p, p.pitchLead);
        const float q = ramp(cas, 300, 1, 500, 0.5f) * ramp(std::fabs(beta), 0, 1, 5, 0.75f) *
                        ramp(std::fabs(own->getRollRate()), 0, 1, 30, 0.75f);
        const float g = soft(lo - alpha);
        // For a band of 10 to 14 and q = 1 the hold-back starts at 6, is half at 10 and full at
        // 14, where g is soft(-4) = -1.3. The test after it drops g wherever it would ask for more
        // than the demand, so the limit can only take away.
        float x = ramp(alpha, (2 * lo - hi) * q, 0, hi, 1);
        if ((alpha > 0 && g > pd) || (alpha <= 0 && g < pd))
            x = 0;
        pd = (1 - x) * pd + x * g;
    }
    pd = ai->limitByAttackAngle(pd);

    // Roll error and yaw.
    const float Re = soft(RT - phiP);
    float y = soft(-beta);
    if (turnRegime)
    {
        const float g = turnTR - phiP;
        const float r = signOf(Re) == signOf(g) ? -g : 0.0f;
        const float yt = soft(ramp(std::fabs(phiP), 0, 1, 90, 0) * r * ramp(E, 45, 0, 90, 1) *
                              ramp(std::fabs(beta), 0, 1, 30, 0));
        // As the bank is reached v goes to 1 and the rudder returns to cancelling slip.
        const float v = ramp(std::fabs(g), 0, 1, std::fabs(turnTR), 0);
        y = (1 - v) * yt + v * y;
    }
    {
        // Laid into the plane of nose and wings, since the rudder can close just that part of the
        // aim error.
        float Ay[3] = {P1[0] - M[0], P1[1] - M[1], P1[2] - M[2]};
        normalise3(Ay);
        const float aH = dot(Ay, H), aW = dot(Ay, W);
        for (int i = 0; i < 3; ++i)
            Ay[i] = H[i] * aH + W[i] * aW;
        normalise3(Ay);
        const float ya = soft(signedAngleDeg(Ay, H, U));
        const float fc = ramp(std::fabs(wingA), 0, ramp(cNose, 0.707f, 1, 1, 1 + 3 * headOn), 45, 1);
        const float wy = rampPow(d, fc * p.attackDistance, ramp(std::fabs(noseA), 0, 1, p.yawAimingAngle, 0),
                                 fc * p.engageDistance, 0, 0.5f);
        y = ai->limitBySlipAngle(soft((1 - wy) * y + wy * ya));
    }

    // Speed.
    const float wantedCAS = thetaP > 0 ? ramp(thetaP, 0, p.cruiseCAS, 45, p.climbCAS)
                                       : ramp(thetaP, -90, p.diveCAS, 0, p.cruiseCAS);
    // In a tail chase the overtake shrinks with range: 300 km/h more than the target at 400 m, 150
    // at 225 and none at 50.
    const float chaseBase = ramp(d, 50, Vtf, 400, Vtf + 300);
    const float chase = ramp(thetaP, 0, chaseBase, 45, chaseBase + 50);
    float es = (wantedCAS - cas) * (1 - tc) + (chase - Vof) * tc;
    const float ratio = fullPowerRatio(skill);
    // The test on Vtf keeps a standing target from dividing by 0. An error of 1000 overrides the
    // chase, also for an aim point over 300 m higher.
    if ((Vtf > 0 && (Vof / Vtf > ratio || defensive)) || P1[1] - Po[1] > 300)
        es = 1000;

    // Engine.
    if (own->getNumEngines() > 0 && own->getEngineState(1) == 0 && own->getEngineAECSStartMode(1) == 0 && m_pIgnition)
        m_pIgnition->pulseIgnition();

    SReadings readings;
    readings.ai = ai, readings.own = own, readings.target = target, readings.d = d;
    controlFire(readings, p, E);

    // Look direction.
    float k = ramp(d, p.attackDistance, 1, p.engageDistance, 0) * ramp(E, 0, 45, 30, 0);
    if (p.casPitchLimit)
        k *= 1 - ramp(cas, p.minPitchCAS, 0, p.maxPitchCAS, 1);
    const float p0 = ramp(cas, p.minCAS1, ramp(cas, 0, -60, p.minCAS1, 0), p.maxCAS2, 60);
    const auto* seated = dynamic_cast<const SimulationSystem::CBotCharacter*>(ai->getControlledBody());
    const float pilotHealth = seated ? seated->getHealth() : 0.0f;
    k *= ramp(thetaP, p0, 1, p0 + 30, 0) * ramp(U[1], 0, 1, -1, 0) * pilotHealth * step;
    if ((h > hmax || (h > hmin && thetaP > 3)) && std::fabs(k) > 0.1f)
    {
        double look[3] = {P2[0] - Po[0], P2[1] - Po[1], P2[2] - Po[2]};
        const double l = std::sqrt(look[0] * look[0] + look[1] * look[1] + look[2] * look[2]);
        if (l > 0)
            look[0] /= l, look[1] /= l, look[2] /= l;
        own->setDesiredPoint(true, look);
    }
    else
        lookOff();

    // Regulators.
    m_afErrors[0] = Re, m_afErrors[1] = pd, m_afErrors[2] = y, m_afErrors[3] = es;
    ai->updateFlightRegulators(Re, pd, y, es, step);
    ai->setGunAttack(true);

    // The extension from a slower aircraft that is no fighter, at short
    // range and off its course: it is asked for here, but its last test
    // wants the target to be a fighter, so it never starts; kept so.
    if (!target->isFighter() && d < 0.33f * p.attackDistance && Vof - Vtf > extensionMargin(skill) &&
        angleBetween(L, Ht) > extensionAngle(skill) && target->isFighter())
    {
        m_pEvasion = std::make_unique<CPlaneKeepDirection>(getOwner(), getPriority(), 2.0f, m_nTargetID, 30.0f,
                                                           Pt[1] + p.forestallingAltitude, own->getEAS());
        return;
    }

    // Escape from a fight gone bad.
    if (F > 10 && defensive && own->getTickCount() % 25 == 0)
    {
        Kestrin::CRandomizer& random = Kestrin::CRandomizer::instance();
        const float r = random.getRandom();
        // Drawn on every 25th tick: at fatigue 54, skill 1 breaks away in half the draws (r <
        // 0.5).
        if (skill == 1 && r + 0.1f < F / 90)
        {
            m_pEvasion = std::make_unique<CPlaneKeepDirection>(getOwner(), getPriority(), 10 * r, m_nTargetID, 10.0f,
                                                               Pt[1] + p.forestallingAltitude, own->getEAS());
            return;
        }
        if ((h > hmin && skill == 1) || (skill == 2 && r < 0.1f))
        {
            const float r2 = random.getRandom();
            // The weave starts to the other side of the present bank with at least 45 degrees: 20
            // becomes -45, -70 becomes 70.
            float phi0 = clampf(phiP, -85, 85);
            if (std::fabs(phi0) < 45)
                phi0 = 45 * (phi0 < 0 ? -1.0f : 1.0f);
            m_pEvasion = std::make_unique<CPlaneSinusDefence>(getOwner(), getPriority(), m_nTargetID,
                                                              r2 * static_cast<float>(5 - skill) * 10, -phi0);
            m_pEvasion->update(dt);
        }
    }
}
} // namespace AI
