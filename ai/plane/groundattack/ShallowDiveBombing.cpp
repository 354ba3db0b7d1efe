/*
 * Flies a shallow bombing run in one of two ways, chosen by the profile's dive angle: below
 * kTurnInAngle it heads for the target and pushes over, from there on it passes beside the target
 * and rolls in. Each step works out the aim point, sight and course, then the phase, then the
 * roll, pitch, yaw and speed for that phase, and last the doors and the release. The last miss,
 * the exit altitude and the release timer carry over between ticks.
 */
#include "ai/plane/groundattack/ShallowDiveBombing.h"

#include "ai/plane/controller/FlightMessages.h"
#include "ai/plane/pilot/ObjectRef.h"
#include "ai/plane/pilot/PilotMath.h"
#include "ai/plane/pilot/PlaneAI.h"
#include "ai/plane/pilot/PlaneAIProfile.h"

#include "ai/plane/pilot/HorizontalMath.h"

#include "aircraft/Plane.h"

#include <algorithm>
#include <cmath>

using namespace SimulationSystem;

namespace AI
{
using namespace dive;

namespace
{
float ratioPow(const SPlaneAIProfile& p, float x)
{
    const float ratio = p.refAngle > 0 ? std::min(std::fabs(x) / p.refAngle, 1.0f) : 1.0f;
    return std::pow(ratio, p.refRollFactor);
}

// The bank of the turn-in from 41 degrees on.
float turnInBank(float k)
{
    // k = 0.5 gives 59.5 degrees and k = 1 gives 119; at k = 2 the other line has taken over with
    // 45 * 2 + 30 = 120.
    return k >= 1 ? std::max(45 * k + 30, 119.0f) : 119 * k;
}
} // namespace

float CPlaneAttackShallowDiveBombing::slopeFactor(float theta)
{
    float s = theta < 85 ? std::tan(theta * kDegToRad) : std::tan(85 * kDegToRad);
    // Slopes under 1 are raised: 30 degrees gives 0.577 * 1.423 = 0.82. The floor of 0.1 matters
    // because pushOverDistance divides by the result.
    s *= 2 - clamp01(s);
    return std::max(s, 0.1f);
}

float CPlaneAttackShallowDiveBombing::pushOverDistance(float theta, float gs, float h, float slope, float enterKoef)
{
    // Ground covered in theta / 18 seconds plus that of the descent. 30 degrees, 100 m/s, 1000 m
    // and a slope of 0.82 give 167 + 1220 = 1387 m before enterKoef.
    return (theta / 18 * gs + h / slope) * enterKoef;
}

CPlaneAttackShallowDiveBombing::CPlaneAttackShallowDiveBombing(CController* owner, int32_t priority,
                                                               int32_t targetId, bool salvoAll, bool salvo2,
                                                               bool salvo4)
    : CPlaneDiveBombing(owner, priority, targetId, salvoAll, salvo2, salvo4)
{
    CPlaneAI* ai = getAI();
    const SPlaneAIProfile* profile = ai ? ai->getProfile() : nullptr;
    if (profile)
        m_fSlopeFactor = slopeFactor(profile->shallowDiveAngle);
    if (const CPlane* aircraft = getAircraft())
    {
        float v[3];
        aircraft->getVelocity_wcs(v);
        hor(v, m_vCourse);
        // The approach holds this altitude, and the course starts on the present ground track.
        m_fStartAltitude = static_cast<float>(aircraft->getPosition()[1]);
    }
}

void CPlaneAttackShallowDiveBombing::update(double dt)
{
    CPlaneAI* ai = getAI();
    if (!ai || !ai->getAircraft())
        return;
    if (m_fReleaseTimer >= 0)
        m_fReleaseTimer -= static_cast<float>(dt);
    CPlaneDiveBombing::update(dt);
}

void CPlaneAttackShallowDiveBombing::changePhase(const SDiveInputs& in, float hd, float gs, float h, float ah,
                                                 float hA, float plTA, const float hD[3], float c)
{
    const SPlaneAIProfile& p = *in.profile;
    const float theta = p.shallowDiveAngle;
    const bool turnIn = theta >= kTurnInAngle;
    const float alt = in.h;
    switch (m_nPhase)
    {
    case APPROACH:
        if (turnIn ? std::fabs(ah) > theta + 5
                   : hd < pushOverDistance(theta, gs, h, m_fSlopeFactor, p.shallowDiveEnterKoef))
            m_nPhase = ENTRY;
        break;
    case ENTRY:
        // The push-over goes straight to the dive. The turn-in goes through ALIGNMENT, once the
        // bearing left is less than the present yaw rate covers in a second.
        if (!turnIn && in.P < -theta)
            m_nPhase = DIVE;
        else if (turnIn && std::fabs(ah) < std::fabs(in.yawRate))
            m_nPhase = ALIGNMENT;
        break;
    case ALIGNMENT:
        if (std::fabs(sAng(m_vCourse, hD, kUp) - c) < 2 && std::fabs(in.rollRate) < 3)
            m_nPhase = DIVE;
        break;
    case DIVE:
        if (alt <= m_fExitAltitude || h <= m_fExitAltitude)
            m_nPhase = PULL_OUT;
        break;
    case PULL_OUT:
        if (in.tasVy >= -3)
            m_nPhase = CLIMB_OUT;
        break;
    case CLIMB_OUT:
        if ((alt >= m_fExitAltitude + 100 && h >= m_fExitAltitude + 100) || in.tasVy >= 3)
            m_nPhase = DONE;
        break;
    default:
        break;
    }
    // Comes after the switch and so overrides it: a run that is too fast, too low or, in the dive,
    // more than 25 degrees off in both angles is broken off, with or without a drop.
    if (m_nPhase < PULL_OUT &&
        (in.cas > p.structureAlertTAS || alt <= m_fExitAltitude || h <= m_fExitAltitude ||
         (m_nPhase == DIVE && std::fabs(plTA) > 25 && std::fabs(hA) > 25)))
        m_nPhase = PULL_OUT;
}

void CPlaneAttackShallowDiveBombing::fly(const SDiveInputs& in, double dt)
{
    const SPlaneAIProfile& p = *in.profile;
    // Without a target nothing is fed this tick, and the last miss and demands stay as they were.
    if (!in.target.found)
        return;
    const float step = static_cast<float>(dt);
    const float theta = p.shallowDiveAngle;
    const bool turnIn = theta >= kTurnInAngle;
    const float* T = in.target.position;
    const float* vT = in.target.velocity;
    const float P[3] = {static_cast<float>(in.position[0]), static_cast<float>(in.position[1]),
                        static_cast<float>(in.position[2])};
    float gs = std::hypot(in.velocity[0], in.velocity[2]);
    if (gs < 0.00001f)
        gs = 1;
    float Vh[3];
    hor(in.velocity, Vh);
    const float alt = in.h;
    const float h = P[1] - T[1];
    const float vy = in.velocity[1];

    // The aim point leads a moving target by the bomb's fall and 2 s.
    aimAt(in, (fallTime(vy, h) + 2) * length3(vT));
    const float* A = m_vAim;
    const SDiveSight sight = diveSight(in, A, m_vLastMiss, step);
    const float* m = sight.miss;
    const float missH = sight.missH, missRate = sight.missRate;
    m_fMiss = missH;
    // The miss expected next tick if it goes on changing evenly: 30 m, then 20 m, gives 2 * 20 -
    // 30 = 10 m.
    const float m2[3] = {2 * m[0] - m_vLastMiss[0], 0, 2 * m[2] - m_vLastMiss[2]};
    // The starting value of -100 marks an exit altitude not yet taken from the profile. Later
    // steps must leave it alone, since a drop can raise it.
    if (m_fExitAltitude < -10)
        m_fExitAltitude = p.shallowExitAltitude;

    const bool near = sight.near;
    const float* hD = sight.hD;
    const float hd = sight.hd;
    float hA = sight.hA;
    float pTA = sight.pTA;
    float plTA = sight.plTA;
    const float c = clampTo(sAng(hD, sight.hIP, kUp), 10);
    if (near && m_nPhase < DIVE && !turnIn)
        hA += 1.5f * c;

    // The course turns toward the aim point, faster when near.
    const float a = sAng(m_vCourse, hD, kUp) - c;
    const float rate = lin(400, 60, 5000, 5, hd);
    // At 5 km a tick of 0.02 s turns the course by 5 * 0.02 = 0.1 degrees, at 400 m by 1.2. Inside
    // the last degree the step shrinks with the error, so the course settles.
    horizontal::turn(m_vCourse, signOf(a) * rate * step * std::min(std::fabs(a), 1.0f));

    float ta = sAng(Vh, m_vCourse, kUp);
    float hF[3];
    hor(in.F, hF);
    const float ah = sAng(hF, hD, kUp);

    // The entry point beside the target, once.
    if (turnIn && length3(m_vEntryOffset) < 0.1f)
    {
        // v2 is the approach speed in m/s, squared. With 45 degrees, 360 km/h, an exit altitude of
        // 500 m and alt 3000 m, v2 is 10000, dh about 178 and e about 2980 m, laid off at right
        // angles to the sight line.
        const float th = theta * kDegToRad;
        const float v2 = p.approachCAS * p.approachCAS / 12.96f;
        const float dh = v2 * (1 - std::cos(th)) / (9.81f * (std::cos(th) + 0.969619513f));
        const float e = p.shallowExitAltitude / std::tan(th) + std::cos(th) * (alt - p.shallowExitAltitude + dh) +
                        0.0588532384495f * v2;
        const float side[3] = {ah >= 0 ? hD[2] : -hD[2], 0, ah >= 0 ? -hD[0] : hD[0]};
        for (int i = 0; i < 3; ++i)
            m_vEntryOffset[i] = side[i] * e;
    }

    // Chosen before the demands, so a new phase is flown from this tick on, and with plTA still
    // free of the softness added below.
    changePhase(in, hd, gs, h, ah, hA, plTA, hD, c);

    if (!turnIn)
        plTA -= p.diveSoftness;
    else if (m_nPhase == DIVE)
        plTA += 0.5f * p.diveSoftness;

    float s = signOf(ta);
    if (theta > kTurnInAngle && m_nPhase == APPROACH)
    {
        const float toEntry[3] = {A[0] + m_vEntryOffset[0] - P[0], 0, A[2] + m_vEntryOffset[2] - P[2]};
        float e[3];
        hor(toEntry, e);
        ta = sAng(Vh, e, kUp);
        s = signOf(ta);
    }

    // Roll.
    const float rr = in.rollRate;
    const float bankDefault =
        clampTo(s * (0.5f + 0.5f * std::sqrt(clamp01(0.2f * std::fabs(ta)))) * p.refRoll * ratioPow(p, ta), 60);
    const float errDefault = bankDefault - in.R;
    const float K = p.pushDiveEntranceK;
    const float B = turnInBank(K);
    float err = errDefault;
    switch (m_nPhase)
    {
    case APPROACH:
        if (std::fabs(ta) < 45)
        {
            const float bank = clampTo(s * std::sqrt(clamp01(std::fabs(ta) / 5)) * p.refRoll * ratioPow(p, ta), 60);
            err = bank - in.R;
            // With the wings level and the track on course the error is cut to a tenth, which
            // calms the approach; ta = 1.5 with level wings gives 0.55.
            if (turnIn)
                err *= lin(0, lin(0, 0.1f, 3, 1, std::fabs(ta)), 3, 1, std::fabs(in.R));
        }
        break;
    case ENTRY:
        err = turnIn ? signOf(bankDefault) * B - in.R : -in.R;
        break;
    case ALIGNMENT:
        err = errDefault - c;
        break;
    case DIVE:
        // After the drop only the roll rate is damped. Before it the gain grows as the error
        // shrinks: ta = 0.25 gives 4 - 3 * 0.5 = 2.5, which is then reduced to 0.3 of that at 1000
        // m.
        err = m_bReleased ? rollDamping(rr, 18)
                          : powBlend(0, 4, 1, 1, std::fabs(ta), 0.5f) * errDefault * lin(1000, 0.3f, 10, 1, hd);
        break;
    case PULL_OUT:
        // Near the vertical the bank angle loses its meaning, so from 60 degrees of pitch on only
        // the roll rate is damped.
        err = std::fabs(in.P) >= 60 ? rollDamping(rr, 8) : -in.R;
        break;
    case CLIMB_OUT:
        err = -in.R;
        break;
    default:
        break;
    }
    SDiveDemands out;
    out.roll = clampTo(err, softLimit(err));

    // Pitch.
    if (near)
        m_fTargAngleOffset = pTA - plTA;
    else
        pTA = plTA + m_fTargAngleOffset;
    const float aoa = in.A(step);
    const float na = p.structureAlertNy;
    const float ny = static_cast<float>(in.ny);
    float demand = 0;
    bool limited = false; // by the soft limit below
    switch (m_nPhase)
    {
    case APPROACH:
    {
        out.verticalSpeed = true;
        const float dy = m_fStartAltitude - P[1];
        const float climb = dy > 0 ? powBlend(0, 0, p.refAltError, p.refClimb, dy, p.refClimbFactor)
                                   : -powBlend(0, 0, p.refAltError, p.refDive, -dy, p.refDiveFactor);
        demand = climb - vy;
        limited = true;
        break;
    }
    case ENTRY:
    {
        out.verticalSpeed = true;
        // The turn-in pulls by load: with K = 1 the wanted load rises from 1 at 45 degrees of bank
        // to na at 119. The push-over aims 5 degrees steeper than -theta, so that the pitch passes
        // the -theta changePhase waits for.
        const float e = turnIn ? lin(45 * K, 1, B, na, std::fabs(in.R)) - ny : -theta - in.P - 5;
        demand = clampTo(e, in.ai->limitByAttackAngle(lin(0, 0, 15, 10, std::fabs(e))));
        break;
    }
    case ALIGNMENT:
    {
        const float rd = std::fabs(out.roll);
        // While much roll is still demanded the pitch rate is only damped; the nose goes to the
        // line as the roll settles. A roll demand of 2.75 gives half of each.
        const float g = lin(0.5f, 0, 5, 1, rd);
        demand = (1 - g) * (plTA - lin(0.5f, 0.3f, 3, 3, rd)) + g * -in.pitchRate;
        limited = true;
        break;
    }
    case DIVE:
        if (!turnIn)
        {
            const float e = -theta - in.P;
            demand = clampTo(e, in.ai->limitByAttackAngle(lin(0, 0, 15, 10, std::fabs(e))));
        }
        else
        {
            // The impact counts more as the nose nears the line: plTA = 1 and pTA = -2.5 give w =
            // 1 and a demand of -1.5. Without a near prediction the nose angle counts alone.
            const float w = near ? lin(1, 1, 15, 0, plTA) * lin(2, 0, -7, 2, pTA) : 0.0f;
            demand = plTA + w * pTA;
            if (m_bReleased)
            {
                out.verticalSpeed = true;
                // The timer hands over from damping the pitch rate to taking out the vertical
                // speed; at 1 s each counts half.
                const float q = lin(0, 0, 2, 1, m_fReleaseTimer);
                demand = (1 - q) * (-0.1f * vy) - q * in.pitchRate;
            }
            float l = in.ai->limitByAttackAngle(lin(0, 0, 15, 5, std::fabs(demand)));
            // The pull dies out as the load nears its limit: with na = 6 a load of 5.7 halves it.
            l = lin(0.9f * na, l, na, 0, ny);
            demand = clampTo(demand, l);
        }
        break;
    case PULL_OUT:
        // Full strength at diveBombExitAltitude above the target, about half 150 m higher and next
        // to nothing at 300 m. It uses the profile's height, not m_fExitAltitude, which a drop may
        // have raised.
        demand = (p.minAttackAngle - aoa) *
                 lin(0, 1, 300, lin(p.minAttackAngle, 0.01f, 0, 0.0000001f, aoa), h - p.diveBombExitAltitude);
        limited = true;
        break;
    case CLIMB_OUT:
        out.verticalSpeed = true;
        demand = 2 * lin(p.minWingmanCAS, 0, p.minCruiseCAS + 10, 1, in.cas) - vy;
        limited = true;
        break;
    default:
        out.verticalSpeed = true;
        demand = -vy;
        limited = true;
        break;
    }
    if (limited)
    {
        float l = in.ai->limitByAttackAngle(softLimit(demand));
        l *= 1 - clamp01((ny - 0.9f * na) / (0.1f * na));
        demand = in.ai->limitByAttackAngle(clampTo(demand, l));
    }
    out.pitch = demand;

    // Yaw.
    const float base = -0.25f * in.S;
    float yaw = base;
    const bool steer = turnIn ? (m_nPhase == ALIGNMENT || m_nPhase == DIVE)
                              : (m_nPhase == APPROACH || m_nPhase == ENTRY || m_nPhase == DIVE);
    if (steer)
    {
        const float x = lineYaw(in, sight) - (1 - clamp01(std::fabs(ta) / 15)) * ta;
        const float raw = clampTo(x, 3 * clamp01(std::fabs(x) / 15));
        float q = turnIn ? 0.5f * (1 - clamp01(std::fabs(ta) / 90)) : 1 - clamp01(std::fabs(ta) / 45);
        if (pTA < -0.5f)
            q = 0;
        yaw = (1 - q) * base + q * raw;
    }
    out.yaw = in.ai->limitBySlipAngle(yaw);

    // Speed.
    float wanted = 0;
    if (m_nPhase == APPROACH)
    {
        wanted = (p.minWingmanCAS + p.maxSpeed) / 2;
        if (turnIn)
        {
            const float o = length3(m_vEntryOffset);
            // From three offsets out the full speed is wanted, at one offset approachCAS, the
            // speed the offset was worked out for.
            const float t = clamp01((hd - o) / (2 * o));
            wanted = t * wanted + (1 - t) * p.approachCAS;
        }
    }
    else if (m_nPhase != ENTRY)
        wanted = lin(-15, p.minWingmanCAS, 15, p.maxSpeed, in.P);
    float speed = wanted - in.cas;
    if (in.P > 0 && m_nPhase != ENTRY)
    {
        // Nose up in a steep bank the speed would bleed away, so the error is driven toward 1000,
        // half way there at 60 degrees of bank.
        const float r = clamp01((std::fabs(in.R) - 30) / 60);
        speed = (1 - r) * speed + 1000 * r;
    }
    // Against a point the formation's pace replaces the speed worked out above, in every phase.
    if (m_nTargetID == -1)
        speed = formationSpeedError(*in.ai, in.cas);
    out.speed = speed;

    // The bay opens on the entry; the flight opens with the leader.
    if (in.hasBombDoors && fireListFree(*in.ai) && m_nPhase == ENTRY && !in.bombDoorsOpen)
    {
        in.ai->addFireRequest(FIRE_BOMB_DOORS, 2);
        if (!in.ai->pickLeaderOrTarget())
            tellFlight(*in.ai, FLIGHT_TASK_BOMB_DOORS, 1, 0);
    }

    // Release tolerance and the salvo's spread.
    const float tolerance = (10 + 10 * clamp01((h - 500) / 2000)) * (3 - 2 * clamp01((theta - 10) / 35)) *
                            (1 + 3 * clamp01(0.1f * length3(vT)));
    // A 27.5 degree dive from 1500 m on a standing target has a tolerance of 15 * 2 = 30 m.
    float tol = tolerance;
    float spread = 0;
    if (m_bSalvoAll || m_bSalvo2 || m_bSalvo4)
    {
        int32_t n = in.bombs;
        if (m_bSalvo2 && in.bombs > 1)
            n = 2;
        else if (m_bSalvo4 && in.bombs > 3)
            n = 4;
        // Four bombs at 432 km/h give a spread of 12 m. It replaces the tolerance only while the
        // miss is hardly growing or shrinking.
        spread = static_cast<float>(n) * in.cas / 144;
        if (missRate < 0.1f)
            tol = spread;
    }
    float um2[3];
    unit(m2, um2);
    const float along = dot(um2, Vh);
    const bool lowEnough = alt < m_fExitAltitude + 10 || h < m_fExitAltitude + 10;
    // The impact must be within tol, or near the spread when almost at the exit altitude, and a
    // bay with doors must be open. With a small spread the drop also waits until the miss grows
    // fast enough or the next impact lies past the aim point. fireListFree keeps another drop from
    // being queued while the presses of the first still lead the list.
    if (in.predictionValid && m_nPhase >= DIVE && fireListFree(*in.ai) &&
        (missH <= tol || (lowEnough && missH < spread + 10)) && !(in.hasBombDoors && !in.bombDoorsOpen) &&
        (spread > 2 || missRate > lin(15, 5, 50, 10, tolerance) || along > 0))
    {
        releaseBombs(in);
        in.ai->addFireRequest(FIRE_BOMB_DOORS, 0.1f);
        if (alt - 100 > m_fExitAltitude && h - 100 > m_fExitAltitude)
        {
            // Has to come before the exit altitude is overwritten. With an exit altitude of 300
            // and both heights at 500 the timer gets 2 * 0.5 = 1 s and the new exit altitude is
            // 400, so the dive runs on for 100 m after the drop.
            m_fReleaseTimer = 2 * clamp01((h - m_fExitAltitude - 100) * 0.005f);
            m_fExitAltitude = alt - 100;
        }
        notifyFlightOfRelease(*in.ai, m_nTargetID);
    }

    // Stored last, because the sight and the extrapolated miss above need the previous tick's
    // value.
    std::copy(m, m + 3, m_vLastMiss);
    m_Demands = out;
    feedDive(in, m_Demands, step);
}
} // namespace AI
