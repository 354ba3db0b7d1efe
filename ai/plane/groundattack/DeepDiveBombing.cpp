/*
 * Flies a steep bombing attack as a sequence of phases, from the approach through the dive and
 * pull-out to a short climb. On every step with a target found, fly() sets the aim point, measures
 * the sight geometry, advances the phase, and only then derives roll, pitch, yaw and speed
 * demands, so that they belong to the new phase. The profile picks one of two entries: rolling
 * inverted and pulling through, or pushing the nose down. The last miss, the last pitch angle and
 * the exit altitude carry over between steps.
 */
#include "ai/plane/groundattack/DeepDiveBombing.h"

#include "ai/plane/pilot/ObjectRef.h"
#include "ai/plane/pilot/PlaneAI.h"
#include "ai/plane/pilot/PlaneAIProfile.h"

#include "aircraft/Plane.h"

#include "platform/physics/Aeroplane.h"

#include <algorithm>
#include <cmath>
#include <numeric>

using namespace SimulationSystem;

namespace AI
{
using namespace dive;

namespace
{
// The bank wanted for a bearing error x, within 60 degrees.
float shapedBank(const SPlaneAIProfile& p, float x)
{
    // The square softens small errors: below 5 degrees the bank shrinks quadratically, so x = 2.5
    // gives q = 0.5 and a quarter of the bank. The sign is reversed, a positive error asking for
    // negative bank.
    const float q = std::min(0.2f * std::fabs(x), 1.0f);
    const float ratio = p.refAngle > 0 ? std::min(std::fabs(x) / p.refAngle, 1.0f) : 1.0f;
    return clampTo(-signOf(x) * q * q * p.refRoll * std::pow(ratio, p.refRollFactor), 60);
}

// The air brakes and the attack siren of an aircraft to a wanted state.
void setDiveDevices(CPlane& aircraft, bool on)
{
    // Both commands are toggles, so each is sent only when the present state differs from the
    // wanted one; repeating a call with the same state changes nothing.
    Kestrin::CAeroplane* aeroplane = aircraft.getAeroplane();
    if (!aeroplane)
        return;
    if (aircraft.getAirBrakesCommand() != on)
        aeroplane->switchAirBrakesCommand();
    // The siren's own state: the aircraft's query answers the pilot's switch.
    if ((aeroplane->getAttackSirenState() != 0) != on)
        aeroplane->switchAttackSirenCommand();
}
} // namespace

CPlaneAttackDeepDiveBombing::CPlaneAttackDeepDiveBombing(CController* owner, int32_t priority, int32_t targetId,
                                                         bool salvoAll, bool salvo2, bool salvo4)
    : CPlaneDiveBombing(owner, priority, targetId, salvoAll, salvo2, salvo4)
{
}

CPlaneAttackDeepDiveBombing::~CPlaneAttackDeepDiveBombing()
{
    // The maneuver can be destroyed in mid-dive, before the phase change that retracts the
    // devices, so they are switched off here as well.
    if (CPlane* aircraft = getAircraft())
        setDiveDevices(*aircraft, false);
}

void CPlaneAttackDeepDiveBombing::switchDiveDevices(const SDiveInputs& in, bool on)
{
    m_bDiveDevices = on;
    if (in.aircraft)
        setDiveDevices(*in.aircraft, on);
}

void CPlaneAttackDeepDiveBombing::changePhase(const SDiveInputs& in, float hd, float gs, float hA, float plTA)
{
    const SPlaneAIProfile& p = *in.profile;
    const bool overWing = p.owerWingDive;
    switch (m_nPhase)
    {
    case APPROACH:
        // The over-wing entry measures by time, seven seconds of flight at the present ground
        // speed (1050 m at 150 m/s); the push entry uses a fixed distance.
        if (overWing ? hd < 7 * gs : hd < p.pushDiveEntranceDistance + 700)
        {
            m_nPhase = RUN_IN;
            switchDiveDevices(in, true);
        }
        break;
    case RUN_IN:
    {
        // This is the distance at which the push demand of ROLL_IN in pitchDemand() changes sign.
        // With K = 0.1 and the nose 5 degrees up, the roll-in starts 50 m before the entrance
        // distance.
        const float perDegree = p.pushDiveEntranceK > 0.0001f ? 1 / p.pushDiveEntranceK : 0.1f;
        if (overWing ? (hd < gs || hA < -160) : hd < p.pushDiveEntranceDistance + in.P * perDegree)
            m_nPhase = ROLL_IN;
        break;
    }
    case ROLL_IN:
        if (overWing && std::fabs(in.R) > 175)
            m_nPhase = PULL_THROUGH;
        else if (!overWing && plTA > 0)
            m_nPhase = DIVE;
        break;
    case PULL_THROUGH:
        if (std::fabs(in.P) > 75)
            m_nPhase = DIVE;
        break;
    case DIVE:
        // A release can raise m_fExitAltitude in fly(), which brings this transition forward.
        if (in.h <= m_fExitAltitude)
            m_nPhase = PULL_OUT;
        break;
    case PULL_OUT:
        if (in.tasVy >= -3)
        {
            m_nPhase = CLIMB_OUT;
            switchDiveDevices(in, false);
        }
        break;
    case CLIMB_OUT:
        if (in.h >= m_fExitAltitude + 100)
            m_nPhase = DONE;
        break;
    default:
        break;
    }
    // Relies on the phase values being ordered, with every entry phase below DIVE. An aircraft
    // already at the exit altitude skips the dive and goes straight to the pull-out.
    if (m_nPhase < DIVE && in.h <= m_fExitAltitude)
        m_nPhase = PULL_OUT;
}

float CPlaneAttackDeepDiveBombing::rollDemand(const SDiveInputs& in, const SDiveSight& s, float hA) const
{
    const float hd = s.hd, pTA = s.pTA;
    const float* A = m_vAim;
    const float* hD = s.hD;
    const bool near = s.near;
    const SPlaneAIProfile& p = *in.profile;
    float bank = shapedBank(p, hA);
    const float skill = in.skillLevel == 1 ? 10.0f : in.skillLevel == 2 ? 8.0f : in.skillLevel == 3 ? 6.0f : 4.0f;
    const float E = skill * p.groundEngageDistance;
    // Bank is full up to 45 degrees off the nose and fades to none at 90, but distance restores it
    // between half of E and E. With E = 4000, a target abeam at 3000 m still gets half the bank.
    bank = clampTo(bank * clamp01((1 - clamp01((std::fabs(hA) - 45) / 45)) + clamp01((hd - 0.5f * E) / (0.5f * E))),
                   60);
    const float damping = rollDamping(in.rollRate, 8);
    float err = 0;
    switch (m_nPhase)
    {
    case ROLL_IN:
        // Rolls to inverted by the shorter way: a bank of 30 asks for +150, a bank of -30 for
        // -150.
        if (p.owerWingDive)
            err = signOf(in.R) * 180 - in.R;
        else
            err = std::fabs(in.P) > 60 ? damping : -in.R;
        break;
    case PULL_THROUGH:
        // Near the vertical the bank angle is poorly defined, so from 60 degrees of pitch only the
        // roll rate is damped.
        err = std::fabs(in.P) >= 60 ? damping : signOf(in.R) * 180 - in.R;
        break;
    case DIVE:
        if (m_bReleased)
            err = damping;
        else
        {
            const float missLine[3] = {A[0] - in.impact[0], 0, A[2] - in.impact[2]};
            float m[3], up[3];
            hor(missLine, m);
            hor(in.U, up);
            const float b1 = sAng(m, up, kUp), b2 = sAng(hD, up, kUp);
            // Close in, a pTA of 3 or more steers by the miss line and 0.5 or less by the target
            // direction; 1.75 mixes them equally. Farther out only the target direction counts.
            const float g = near ? 1 - clamp01((pTA - 0.5f) * 0.4f) : 1.0f;
            err = shapedBank(p, (1 - g) * b1 + g * b2);
        }
        break;
    case PULL_OUT:
        err = std::fabs(in.P) >= 60 ? damping : -in.R;
        break;
    case CLIMB_OUT:
        err = -in.R;
        break;
    default: // approach, run-in, done
        err = bank - in.R;
        break;
    }
    return clampTo(err, softLimit(err));
}

float CPlaneAttackDeepDiveBombing::pitchDemand(const SDiveInputs& in, const SDiveSight& s, float pTA, float plTA,
                                               float avgRate, bool& vs)
{
    // vs is only ever set to true here, marking a demand in vertical speed; in the other phases it
    // keeps the value passed in.
    const float hd = s.hd;
    const bool near = s.near;
    const SPlaneAIProfile& p = *in.profile;
    const float vy = in.velocity[1];
    const float dtAoA = in.A(m_fStep);
    // The angle-of-attack and load fades of a limit.
    auto fadeLimit = [&](float l) {
        // Takes the limit to zero over the last 3 degrees below minAttackAngle, then again between
        // 90 and 100 percent of the alert load. With a minAttackAngle of 12, an angle of 10.5
        // halves the limit.
        l = lin(p.minAttackAngle - 3, l, p.minAttackAngle, 0, in.A(0.1f));
        return lin(0.9f * p.structureAlertNy, l, p.structureAlertNy, 0, static_cast<float>(in.ny));
    };
    float demand = 0;
    switch (m_nPhase)
    {
    case APPROACH:
    {
        vs = true;
        const float top = m_vAim[1] + p.diveBombAltitude;
        // Above the wanted height the aircraft only levels off; it does not descend to it.
        if (in.altitude() >= top)
            demand = -vy;
        else
        {
            float climb = powBlend(0, 0, p.refAltError, p.refClimb, top - in.altitude(), p.refClimbFactor);
            if (climb > 0)
                climb *= lin(in.maxClimbCAS, 0, in.maxClimbCAS + 40, 1, in.cas);
            demand = climb - (vy + in.pitchRate * p.pitchLead);
        }
        break;
    }
    case RUN_IN:
        vs = true;
        demand = -vy;
        break;
    case ROLL_IN:
        if (p.owerWingDive)
            return 0;
        else
        {
            // The wanted pitch grows with the distance flown past the entrance: 300 m inside it
            // with K = 0.05 asks for 15 degrees nose down.
            const float err = (hd - p.pushDiveEntranceDistance) * p.pushDiveEntranceK - in.P;
            return clampTo(err, fadeLimit(lin(0, 0, 15, 10, std::fabs(err))));
        }
    case PULL_THROUGH:
        demand = p.minAttackAngle - dtAoA;
        break;
    case DIVE:
    {
        const float f1 = near ? lin(1, 1, 15, 0, plTA) : 0.0f;
        const float f2 = lin(0, 0, 3, 1, pTA);
        // f3 is the rate at which pTA should shrink, faster for larger angles: -2.75 per second at
        // 4 degrees. Closing more slowly than that adds to the pull, closing faster takes some
        // away.
        const float f3 = lin(1, -0.5f, 7, -5, pTA);
        demand = f2 * plTA + f1 * pTA - 0.2f * (f3 - (p.pitchLead + 1) * avgRate);
        const float top = demand < 0 ? lin(200, 10, p.structureAlertTAS, 15, in.cas) : 5.0f;
        return clampTo(demand, fadeLimit(lin(0, 0, 15, top, std::fabs(demand))));
    }
    case PULL_OUT:
    {
        const float r = lin(0, 0.5f, 5, 0.0000001f, in.pitchRate);
        const float g = lin(p.minAttackAngle, 0.01f, 0, r, dtAoA);
        // The pull is at full strength at the profile's exit altitude and eased toward g 300 m
        // above it, so a pull-out begun high after an early release is gentler.
        demand = (p.minAttackAngle - dtAoA) * lin(0, 1, 300, g, in.h - p.diveBombExitAltitude);
        break;
    }
    case CLIMB_OUT:
        vs = true;
        demand = 10 * lin(p.minWingmanCAS, 0, p.minCruiseCAS + 10, 1, in.cas) - vy;
        break;
    default:
        demand = 0;
        break;
    }
    // ROLL_IN and DIVE have already returned with their own limits. For the rest the load fade
    // works as above: with an alert load of 8, a load of 7.6 halves the limit.
    float l = in.ai->limitByAttackAngle(softLimit(demand));
    l *= 1 - clamp01((static_cast<float>(in.ny) - 0.9f * p.structureAlertNy) / (0.1f * p.structureAlertNy));
    return in.ai->limitByAttackAngle(clampTo(demand, l));
}

void CPlaneAttackDeepDiveBombing::fly(const SDiveInputs& in, double dt)
{
    const SPlaneAIProfile& p = *in.profile;
    if (!in.target.found)
        return;
    const float step = static_cast<float>(dt);
    m_fStep = step;
    const float* T = in.target.position;
    const float gs = std::hypot(in.velocity[0], in.velocity[2]);
    // A negative value means not yet set; a later release may raise it.
    if (m_fExitAltitude < 0)
        m_fExitAltitude = p.diveBombExitAltitude;

    // The aim point leads a moving target by its track over the fall time
    // and 2 s more, fading out from 2500 to 3500 m.
    const float k = clamp01((std::hypot(static_cast<float>(in.position[0]) - T[0],
                                        static_cast<float>(in.position[2]) - T[2]) -
                             2500) *
                            0.001f);
    // A target moving at 10 m/s with 8 s of fall is led by 100 m inside 2500 m and by 50 m at 3000
    // m. This must come before diveSight(), which takes the aim point.
    aimAt(in, length3(in.target.velocity) * (in.fallTime + 2) * (1 - k));
    const float* A = m_vAim;
    const SDiveSight sight = diveSight(in, A, m_vLastMiss, step);
    const bool near = sight.near;
    const float* hD = sight.hD;
    const float hd = sight.hd;
    m_fMiss = sight.missH;
    float hA = sight.hA;
    float pTA = sight.pTA;
    float plTA = sight.plTA;
    const float a = sAng(hD, sight.hIP, kUp);
    const float c = clampTo(a * std::min(std::fabs(a), 1.0f), 10);
    if (near)
    {
        if (m_nPhase < DIVE)
            hA += 1.5f * c;
        // No rate before a first angle is known.
        if (m_fLastPitchTargAngle != FLT_MAX)
        {
            m_lPitchTargRates.push_back((pTA - m_fLastPitchTargAngle) / step);
            if (m_lPitchTargRates.size() > static_cast<size_t>(kPitchRates))
                m_lPitchTargRates.pop_front();
        }
    }
    const float avgRate = m_lPitchTargRates.empty()
                              ? 0.0f
                              : std::accumulate(m_lPitchTargRates.begin(), m_lPitchTargRates.end(), 0.0f) /
                                    static_cast<float>(m_lPitchTargRates.size());

    // Wind aim-off.
    const float kw = clamp01((in.wind - 1) / 9);
    // At a wind of 5.5 kw is 0.5, giving 5 times the softness over the wing and 0.625 times for
    // the push. Done before changePhase(), so it also shifts the start of the pushed dive.
    if (p.owerWingDive)
        plTA -= p.diveSoftness * (9 * kw + (1 - kw));
    else
        plTA += p.diveSoftness * 0.5f * (2 * kw + 0.5f * (1 - kw));

    changePhase(in, hd, gs, hA, plTA);

    SDiveDemands out;
    out.roll = rollDemand(in, sight, hA);
    // Close in, the gap between the two angles is remembered; farther out pTA is rebuilt from it.
    // A pTA of 4 over a plTA of 3 stores 1, so a later plTA of 2 yields 3.
    if (near)
        m_fTargAngleOffset = pTA - plTA;
    else
        pTA = plTA + m_fTargAngleOffset;
    out.pitch = pitchDemand(in, sight, pTA, plTA, avgRate, out.verticalSpeed);

    // Yaw: the sideslip, or toward the line in the approach and the dive.
    const float base = -0.25f * in.S;
    float yaw = base;
    if (m_nPhase == APPROACH || m_nPhase == RUN_IN)
    {
        // Line-up by rudder counts fully dead ahead and gives way to plain sideslip correction at
        // 45 degrees off.
        const float x = (1 - clamp01(std::fabs(hA) / 15)) * hA + lineYaw(in, sight);
        const float raw = clampTo(x, 5 * clamp01(std::fabs(x) / 15));
        const float q = 1 - clamp01(std::fabs(hA) / 45);
        yaw = (1 - q) * base + q * raw;
    }
    else if (m_nPhase == DIVE && near && !m_bReleased)
    {
        const float missLine[3] = {A[0] - in.impact[0], 0, A[2] - in.impact[2]};
        float ml[3], up[3];
        hor(missLine, ml);
        hor(in.U, up);
        const float x = sAng(ml, up, kUp) * 0.1f * (1 - clamp01(pTA / 3));
        const float raw = clampTo(x, 5 * clamp01(std::fabs(x) / 15));
        const float q = 0.5f * (1 - clamp01(std::fabs(hA) / 30));
        yaw = (1 - q) * base + q * raw;
    }
    out.yaw = in.ai->limitBySlipAngle(yaw);

    // Speed: power in the approach and the climb, throttle back in the dive.
    const float wanted =
        m_nPhase == APPROACH || m_nPhase == CLIMB_OUT || m_nPhase == DONE ? lin(-15, p.minWingmanCAS, 15, p.maxSpeed, in.P)
                                                                          : 0.0f;
    // Outside the powered phases wanted is 0, so the error is minus the whole airspeed and calls
    // for the throttle to close.
    float speed = wanted - in.cas;
    if (in.P > 0)
    {
        // With the nose up, bank pushes the demand toward a large fixed surplus, reached at 45
        // degrees, whatever the phase wanted.
        const float r = clamp01(std::fabs(in.R) / 45);
        speed = (1 - r) * speed + 1000 * r;
    }
    if (m_nTargetID == -1)
        speed = formationSpeedError(*in.ai, in.cas);
    out.speed = speed;

    // Release once the predicted impact has passed the aim point and moves
    // away from it, within the tolerance.
    const float tolerance = (5 + 15 * clamp01((in.h - 500) / 2000)) * (in.wind > 10 ? 2.0f : 1.0f);
    // The tolerance runs from 5 m at a height of 500 to 20 m at 2500, doubled in wind above 10:
    // 12.5 m at 1500, or 25. Within 50 m of the profile's exit altitude, a miss below 50 m is
    // accepted as a last chance.
    if (in.predictionValid && m_nPhase == DIVE && fireListFree(*in.ai) &&
        (sight.missH <= tolerance || (in.h < p.diveBombExitAltitude + 50 && sight.missH < 50)) && sight.missRate > 5)
    {
        releaseBombs(in);
        // Released at 1200 with a profile exit of 700, the pull-out starts at 1100 instead of 700.
        if (in.h - 100 > p.diveBombExitAltitude)
            m_fExitAltitude = in.h - 100;
        notifyFlightOfRelease(*in.ai, m_nTargetID);
    }

    // Stored last, because the next step compares its own miss and pitch angle with these.
    std::copy(sight.miss, sight.miss + 3, m_vLastMiss);
    m_fLastPitchTargAngle = pTA;
    m_Demands = out;
    feedDive(in, m_Demands, step);
}
} // namespace AI
