/*
 * Turns a wished direction, altitude and speed into four errors for the flight regulators, once
 * per tick. update first asks assessFormation how closely the wingmen hold their slots, and two
 * smoothed factors kept between ticks then cap bank and climb. Bank follows from the heading error
 * and climb from the altitude error, and near the ground the climb error can take bank away again.
 * evadeCollision and slipError are static helpers without state. The errors go to
 * updateFlightRegulators last, once the vertical-speed mode is set and the test mode has had its
 * chance to replace them.
 */
#include "ai/plane/pilot/FlyInDirection.h"

#include "ai/plane/pilot/FlightPicture.h"
#include "ai/plane/pilot/ObjectRef.h"
#include "ai/plane/pilot/PilotMath.h"
#include "ai/plane/pilot/PlaneAI.h"
#include "ai/plane/pilot/PlaneAISettings.h"
#include "ai/plane/pilot/PlaneAIVision.h"

#include "ai/regulator/Curves.h"

#include "aircraft/Plane.h"

#include "objects/MathHelpers.h"
#include "objects/ObjectGroup.h"

#include <algorithm>
#include <cmath>

namespace AI
{
using namespace SimulationSystem;

namespace
{
constexpr float kDefaultRadius = 5;
// Below this height above the terrain (m) the bank is limited to kLowBank.
constexpr double kLowHeight = 250;
constexpr float kLowBank = 40;
constexpr float kFormationBank = 15;
// Above this altitude the reference climb rate comes from the climb-time table.
constexpr float kHighAltitude = 5000;
// The terrain ahead is passed this high.
constexpr float kTerrainMargin = 100;
// A leader waits for wingmen lagging more than this (m), high enough (m)
// and near its altitude (m).
constexpr float kLagLimit = 500;
constexpr double kWaitHeight = 500;
constexpr float kWaitAltitudeError = 100;
constexpr float kCloseWingman = 2500; // m², 50 m
// A collision forecast nearer than this (s) banks the aircraft away, at up
// to kEvasiveBank degrees; the forecast is asked for at most this often (s).
constexpr float kCollisionHorizon = 10;
constexpr float kEvasiveBank = 30;
constexpr float kCollisionRefresh = 0.5f;

// The weave's amplitude (degrees) by skill level.
float weaveAmplitude(int32_t skill)
{
    switch (skill)
    {
    case 0:
        return 60;
    case 1:
        return 30;
    case 2:
        return 45;
    case 3:
    case 4:
        return 60;
    default:
        return 0;
    }
}

// Turns (x, z) of a direction about the vertical by degrees, normalised.
void turnAboutVertical(float d[3], float degrees)
{
    const float a = degrees * kDegToRad, c = std::cos(a), s = std::sin(a);
    const float x = d[0] * c - d[2] * s, z = d[0] * s + d[2] * c;
    d[0] = x, d[2] = z;
    normalize3f(d);
}
} // namespace

float CPlaneFlyInDirection::evadeCollision(const CPlaneAI& ai, const CPlane& aircraft, float predictedRoll,
                                           float rollError)
{
    IFlightTacticalPicture* picture = ai.getFlightTacticalPicture();
    if (!picture)
        return rollError;
    const SCollisionForecast threat = picture->getNearestAirCollision(kCollisionRefresh);
    // The negated comparison makes a time that is not a number count as no threat too.
    if (!threat.namesObject() || !(threat.time < kCollisionHorizon))
        return rollError;
    // Bank away from the side the threat is on, harder the nearer it is.
    const float w = clamp01(threat.time * 0.1f);
    float at[3], to[3];
    threat.object.getPosition(at);
    const double* own = aircraft.getPosition();
    for (int k = 0; k < 3; ++k)
        to[k] = at[k] - static_cast<float>(own[k]);
    normalize3f(to);
    const double* m = aircraft.getWorldTransform();
    float lateral[3] = {static_cast<float>(m[8]), static_cast<float>(m[9]), static_cast<float>(m[10])};
    normalize3f(lateral);
    const float side = signOf(to[0] * lateral[0] + to[1] * lateral[1] + to[2] * lateral[2]);
    const float evasive = -side * ((1 - w) * kEvasiveBank + w * (predictedRoll + rollError));
    return w * rollError + (1 - w) * (evasive - predictedRoll);
}

CPlaneFlyInDirection::CPlaneFlyInDirection(CController* owner, int32_t priority)
    : CPlaneIgnitionController(owner, priority)
{
}

// Returns zeros when pickLeaderOrTarget yields something or there is no group; the smoothed
// factors in update then fade out and no lag is seen.
CPlaneFlyInDirection::SFormationAssessment CPlaneFlyInDirection::assessFormation(const CPlaneAI& ai,
                                                                                 const CPlane& aircraft)
{
    SFormationAssessment out;
    const IObjectGroup* group = getPlaneSharedGroup(&aircraft);
    if (ai.pickLeaderOrTarget() || !group)
        return out;
    float h[3];
    aircraft.getHeadingVectorHorizontal(h);
    float pSum = 0, qSum = 0, aheadSum = 0, lagSum = 0;
    int32_t pCount = 0, qCount = 0, close = 0;
    for (int32_t slot = 0; slot < group->getGroupSize(); ++slot)
    {
        const CPlane* member = ai.getGroupPlane(slot);
        const int32_t place = member && member != &aircraft ? ai.getPositionInGroupOf(member) : 0;
        // Place 0 stands for an empty slot, this aircraft itself or a member without a place, none
        // of which may enter the sums.
        if (place == 0)
            continue;
        double point[3];
        ai.getFormationSlotPoint(place, point);
        const double* at = member->getPosition();
        const float dx = static_cast<float>(point[0] - at[0]), dy = static_cast<float>(point[1] - at[1]),
                    dz = static_cast<float>(point[2] - at[2]);
        // The offset runs from member to slot, so a positive projection on this aircraft's heading
        // means the member is behind; members ahead add nothing rather than cancel another's lag.
        lagSum += std::max(0.0f, dx * h[0] + dz * h[2]);
        const float horizontal = dx * dx + dz * dz;
        if (horizontal <= kCloseWingman)
        {
            float m[3];
            member->getHeadingVectorHorizontal(m);
            // Measured along the member's own heading, where a negative value means it has
            // overshot its slot.
            const float a = dx * m[0] + dz * m[2];
            aheadSum += a < 0 ? -a : 0;
            ++close;
        }
        if (horizontal < kCloseWingman)
        {
            // Despite its name this grows with distance: 0 in the slot, 1 at 50 m. A wingman 10 m
            // off gives 0.2 and adds 0.8 * 0.95 = 0.76 to p.
            const float closeness = clamp01(std::sqrt(horizontal) * 0.02f);
            pSum += (1 - closeness) * 0.95f;
            ++pCount;
            if (std::fabs(dy) < 50)
            {
                qSum += (1 - closeness) * (1 - clamp01(std::fabs(dy) * 0.02f)) * 0.95f;
                ++qCount;
            }
        }
    }
    out.p = pCount ? pSum / pCount : pSum;
    out.q = qCount ? qSum / qCount : qSum;
    out.ahead = close ? aheadSum / close : aheadSum;
    // Divides by the whole group, this aircraft and skipped slots included: one wingman 400 m
    // behind in a group of four gives a lag of 100.
    out.lag = group->getGroupSize() ? lagSum / group->getGroupSize() : lagSum;
    return out;
}

void CPlaneFlyInDirection::update(double dt)
{
    CPlaneIgnitionController::update(dt);
    const auto [ai, aircraft, p] = getAIPilot();
    // The aircraft is null whenever the AI pilot is, so this test also covers ai. The ignition
    // timer has already been counted down by then.
    if (!aircraft || !p)
        return;
    const float step = static_cast<float>(dt);
    m_fTestClock -= step;

    float d[3];
    getTargetDirection(d);
    float wanted = getTargetSpeed();

    // A leader flattens its turns and climbs while its wingmen are out of place.
    const SFormationAssessment formation = assessFormation(*ai, *aircraft);
    const float pp = std::pow(formation.p, 0.75f), qq = std::pow(formation.q, 0.75f);
    // The larger the jump, the more of the old value stays: from 0 towards 0.8, s is 0.8 and the
    // factor moves only to 0.2 * 0.8 = 0.16. Small differences are followed almost at once.
    float s = std::min(std::fabs(m_fFormationTurn - pp), 1.0f);
    m_fFormationTurn = (1 - s) * pp + s * m_fFormationTurn;
    s = std::min(std::fabs(m_fFormationClimb - qq), 1.0f);
    m_fFormationClimb = (1 - s) * qq + s * m_fFormationClimb;
    float heading[3];
    aircraft->getHeadingVectorHorizontal(heading);
    // This is 0 when already heading along the wish and reaches 1 at 90 degrees or more, so the
    // formation caps act only during a turn. The product is stored and becomes the next tick's
    // starting value.
    const float noTurn = clamp01(1 - (d[0] * heading[0] + d[1] * heading[1] + d[2] * heading[2]));
    m_fFormationTurn *= noTurn;
    m_fFormationClimb *= noTurn;
    const float c = clamp01(m_fFormationTurn);

    float air[3];
    aircraft->getTrueAirSpeed_wcs(air);
    const float climbRate = air[1];
    const float a = clamp01(climbRate / p->maxRollClimb);
    // A faster climb moves the limit from refRoll to maxRoll, and c then pulls it towards 15
    // degrees: with c = 0.5 and 60 degrees allowed, 30 + 7.5 = 37.5.
    const float bankLimit = (1 - c) * ((1 - a) * p->refRoll + a * p->maxRoll) + c * kFormationBank;

    const bool landing = ai->isLanding();
    if (m_bWeave)
    {
        m_fWeaveClock += step;
        float amplitude = weaveAmplitude(ai->getSkillLevel());
        if (landing)
            amplitude *= 0.3f;
        // Done after the formation factors were scaled, so the weave itself never counts as a turn
        // there. At 0.5 rad/s a full swing takes about 12.6 s.
        turnAboutVertical(d, std::sin(0.5f * m_fWeaveClock) * m_fWeaveFactor * amplitude);
        if (!landing)
        {
            // Weaving lengthens the way, so the speed rises towards maxSpeed, but an average lag
            // of 50 m or more cancels the increase.
            const float f = clamp01(m_fWeaveFactor), w = clamp01(formation.lag * 0.02f);
            wanted = (1 - f) * wanted + f * ((1 - w) * p->maxSpeed + w * wanted);
        }
    }

    // The turn angle between the horizontal flight path and the wish.
    float path[3];
    aircraft->getVelocity_wcs(path);
    if (path[0] == 0 && path[1] == 0 && path[2] == 0)
        aircraft->getHeadingVector(path);
    path[1] = 0;
    // In purely vertical flight nothing is left after dropping y, and normalising a zero vector
    // would give no direction, so the horizontal heading stands in.
    if (path[0] == 0 && path[2] == 0)
        std::copy(heading, heading + 3, path);
    normalize3f(path);
    const float up[3] = {0, 1, 0};
    const float alpha = signedAngleDeg(path, d, up);

    const double height = ai->getOwnHeight();
    const float lowLimit = height >= kLowHeight ? p->maxRoll : kLowBank;
    // The square root term reaches 1 at 5 degrees and softens the bank below that: an angle of
    // 1.25 degrees gives a factor of 0.5.
    float bank = signOf(alpha) * std::sqrt(clamp01(std::fabs(alpha) * 0.2f)) *
                 std::pow(clamp01(std::fabs(alpha) / p->refAngle), p->refRollFactor) * bankLimit;
    bank = clampWithin(bank, lowLimit);

    const float altitude = static_cast<float>(aircraft->getPosition()[1]);
    float climb = p->refClimb;
    if (altitude > kHighAltitude)
    {
        float probe = altitude;
        float delta = aircraft->getClimbTime(probe) - aircraft->getClimbTime(probe - 1000);
        // Where the table shows no growing climb time, the 1000 m window slides down until it
        // does. If it never does, refClimb stays; a window taking 80 s gives 12.5 m/s.
        while (delta <= 0 && probe >= 0)
        {
            probe -= 1001;
            delta = aircraft->getClimbTime(probe) - aircraft->getClimbTime(probe - 1000);
        }
        if (delta > 0)
            climb = 1000 / delta;
    }

    float target = getTargetAltitude();
    // Above 30 s the held altitude applies in full, then it fades linearly: 1000 m held over a
    // target of 400 m with 15 s left gives 700 m. The time is only read here, so whoever sets it
    // must also count it down.
    if (m_fHoldAltitudeTime > 0 && m_fHoldAltitude > target)
        target = m_fHoldAltitudeTime > 30 ? m_fHoldAltitude
                                          : target + (m_fHoldAltitude - target) * m_fHoldAltitudeTime / 30;
    float error = target - altitude;

    float wantedClimb;
    const CPlaneAI::CVision* vision = ai->getVision();
    if (error > 0 && vision && vision->getHighestHeight() > altitude)
    {
        // Pass the highest terrain ahead this high, in the time to reach it.
        const double* at = aircraft->getPosition();
        const float* top = vision->getHighestPoint();
        const float dx = top[0] - static_cast<float>(at[0]), dy = top[1] - altitude, dz = top[2] - static_cast<float>(at[2]);
        const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        const float* v = aircraft->getVelocity();
        const float speed = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        const float time = speed > 0 ? distance / speed : 0;
        // A peak 300 m higher and 8 km away at 100 m/s leaves 80 s, hence (300 + 100) / 80 = 5
        // m/s. This replaces the altitude-error curve altogether; without speed there is no time
        // to divide by and refClimb is used.
        wantedClimb = time > 0 ? (vision->getHighestHeight() - altitude + kTerrainMargin) / time : p->refClimb;
    }
    else if (error > 0)
    {
        // Small errors are enlarged: +10 m counts as +18 m.
        target += (1 - clamp01(error * 0.02f)) * error;
        // The enlarged error is kept, because the power and waiting decisions further down read it
        // too.
        error = target - altitude;
        wantedClimb = climb * std::pow(clamp01(error / p->refAltError), p->refClimbFactor);
    }
    else
        wantedClimb = -p->refDive * std::pow(clamp01(-error / p->refAltError), p->refDiveFactor);

    // No climb unless 10 km/h faster than the climb speed.
    const float climbSpeed = std::min(aircraft->getMaxClimbCAS(), wanted);
    const float cas = ai->getCAS();
    if (wantedClimb > 0)
        wantedClimb *= std::sqrt(clamp01((cas - climbSpeed) / 10));
    wantedClimb *= 1 - m_fFormationClimb;
    // The radius (a walk over the aircraft's parts) only divides a wingman's
    // lead: none ahead leaves the climb as it is whatever the radius.
    if (wantedClimb > 0 && formation.ahead != 0)
    {
        float radius = aircraft->getRadius(false);
        if (!(radius > 0))
            radius = kDefaultRadius;
        wantedClimb *= 1 - clamp01(formation.ahead / radius);
    }

    const float pitchLead = p->pitchLead;
    // Compares the wish with the climb rate expected pitchLead ahead, which damps overshoot.
    const float rawPitch = wantedClimb - (climbRate + ai->getOwnPitchRate() * pitchLead);
    const float alert = p->structureAlertNy;
    const double ny = ai->getLoadFactor();
    float pitchLimit = ai->limitByAttackAngle(5 * clamp01(std::fabs(rawPitch) * 0.1f));
    // Fades the pitch authority out as the load factor nears the structural alert: with an alert
    // of 8 it is full up to 7.2, half at 7.6 and zero from 8.
    pitchLimit *= 1 - clamp01(static_cast<float>((ny - 0.9 * alert) / (alert - 0.9 * alert)));
    const float ePitch = ai->limitByAttackAngle(clampWithin(rawPitch, std::fabs(pitchLimit)));
    // Tells the pitch regulator that its error is a vertical speed; it has to precede
    // applyTestMode, which may choose another mode.
    ai->setVerticalSpeedMode(true);

    // Near the ground a large vertical-speed error takes the bank away.
    const float g = clamp01(static_cast<float>((height - 50) * 0.01));
    bank *= (1 - g) * (1 - clamp01(std::fabs(rawPitch) * 0.2f)) + g;
    bank = clampWithin(bank, lowLimit);
    const float predictedRoll = ai->predictRoll();
    float eRoll = bank - predictedRoll;
    eRoll = evadeCollision(*ai, *aircraft, predictedRoll, eRoll);
    // Applied after the evasion, so that is limited as well. With c = 0 an error of 6 gives 2, and
    // 15 or more gives 5; with c = 1 no more than 1 passes.
    eRoll = clampWithin(eRoll, (1 - c) * 5 * clamp01(std::fabs(eRoll) / 15) + c);

    const float eYaw = slipError(*ai);

    // Faster in a bank, full power for a large climb, slower for lagging wingmen.
    const float b = std::pow(clamp01(predictedRoll / 45), 2.0f);
    const float w1 = (1 - b) * wanted + b * std::max(p->minCruiseCAS + 30, wanted);
    const float k = clamp01(error * 0.005f);
    const float w2 = (1 - k) * w1 + k * p->maxSpeed;
    const float waited = m_bWaitForWingmen && height > kWaitHeight && error < kWaitAltitudeError &&
                                 formation.lag > kLagLimit
                             ? p->minCruiseCAS
                             : w2;
    // The profile's factor sets how much of the slowdown is obeyed: from 400 towards a minimum
    // cruise of 250 with 0.5, the target is 325. When not waiting both values are equal and the
    // factor has no effect.
    const float speedTarget = w2 + (waited - w2) * p->wingLeaderLagCorrectionK;
    const float eSpeed = speedTarget - cas;

    // Engine 1 kept running; cut to bleed speed when asked.
    const bool running = aircraft->getEngineState(1) == 1;
    const bool noAutoStart = aircraft->getEngineAECSStartMode(1) == 0;
    if (m_bIgnitionControl)
    {
        if (eSpeed < p->turnOffError && running)
            pulseIgnition();
        else if ((eSpeed > p->turnOnError || aircraft->getEngineParameter(1) <= p->minRPM) && !running && noAutoStart)
            pulseIgnition();
    }
    // If the block above has just pulsed, this call does nothing, since the ignition timer was
    // restarted.
    if (!running && noAutoStart)
        pulseIgnition();

    SErrors e{eRoll, ePitch, eYaw, eSpeed};
    if (SPlaneAISettings::s_bShowAIDebugInfo)
        applyTestMode(*ai, *aircraft, *p, step, e);
    ai->updateFlightRegulators(e.roll, e.pitch, e.yaw, e.speed, step);
}

// Answers with a third of the slip, opposite in sign, until the cap: a slip of 9 gives -3, and 15
// or more gives -5, before limitBySlipAngle has its say.
float CPlaneFlyInDirection::slipError(const CPlaneAI& ai)
{
    const float slip = ai.predictSlipAngle();
    return ai.limitBySlipAngle(clampWithin(-slip, 5 * clamp01(std::fabs(slip) / 15)), slip);
}
} // namespace AI
