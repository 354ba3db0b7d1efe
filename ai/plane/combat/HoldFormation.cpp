/*
 * Flies a wingman onto its moving formation point and keeps it there. Each update() predicts the
 * point, turns the offset into a wanted track, and derives roll, climb and speed demands that end
 * as errors for the flight regulators. Rates are averaged over recent steps, and the previous
 * point, distances and heading error are kept for the next step, so the method relies on being
 * called steadily with a positive dt. The leader's recent turn centres, stored at the end of a
 * step, tell the next one whether the leader is circling. An ordered spiral climb takes over the
 * whole step until it is finished or high enough.
 */
#include "ai/plane/combat/HoldFormation.h"

#include "ai/plane/combat/FigureFrame.h"
#include "ai/plane/controller/FlightMessages.h"
#include "ai/plane/pilot/FlyInDirection.h"
#include "ai/plane/pilot/HorizontalMath.h"
#include "ai/plane/pilot/PilotMath.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "ai/regulator/Curves.h"

#include "aircraft/Plane.h"

#include "platform/math/Transform.h"
#include "platform/physics/Aeroplane.h"

#include <algorithm>
#include <cmath>

namespace AI
{
using namespace SimulationSystem;

namespace
{
constexpr float kHalfPi = 1.5707963f;

// Only x and z count; the height component is ignored.
float dot2(const float a[3], const float b[3]) { return a[0] * b[0] + a[2] * b[2]; }
using Math::length3;

using figure::horizontalLength;

void blend(float g, const float a[3], const float b[3], float out[3])
{
    for (int k = 0; k < 3; ++k)
        out[k] = g * a[k] + (1 - g) * b[k];
}

// From (x0, y0) to (x1, y1) along clamp01(t)^p.
float curve(float x, float x0, float y0, float x1, float y1, float p)
{
    // Outside x0 to x1 the end values hold. From 400 at 0 to 440 at 45 with power 2, the midpoint
    // 22.5 gives 410. The two x values must differ.
    return lerp(y0, y1, std::pow(clamp01((x - x0) / (x1 - x0)), p));
}

float forwardSpeed(const CPlane& aircraft, const float velocity[3])
{
    const double* m = aircraft.getWorldTransform();
    return static_cast<float>(velocity[0] * m[0] + velocity[1] * m[1] + velocity[2] * m[2]) * kMsToKmhF;
}
} // namespace

float CPlaneHoldFormation::CAverage::push(float value)
{
    // Once the ring is full, m_iNext is the oldest sample. It must leave the sum before it is
    // overwritten, or the mean would drift.
    if (m_iCount == kSamples)
        m_fSum -= m_afValues[m_iNext];
    else
        ++m_iCount;
    m_afValues[m_iNext] = value;
    m_fSum += value;
    m_iNext = (m_iNext + 1) % kSamples;
    return mean();
}

CPlaneHoldFormation::CPlaneHoldFormation(CController* owner, int32_t id) : CPlaneIgnitionController(owner, id) {}

CPlaneHoldFormation::~CPlaneHoldFormation() = default;

int32_t CPlaneHoldFormation::status()
{
    const CPlaneAI* ai = getAI();
    const CPlane* leader = ai ? ai->pickLeaderOrTarget() : nullptr;
    if (!leader)
        return MANEUVER_RUNNING;
    float v[3];
    leader->getVelocity_wcs(v);
    // The task ends only when the leader is down and standing still; with no leader at all it goes
    // on running.
    return leader->getTrueAltitude() < 10 && length3(v) < 1 ? MANEUVER_FINISHED : MANEUVER_RUNNING;
}

void CPlaneHoldFormation::handleEvent(uint32_t senderId, const SAIEvent& event)
{
    (void)senderId;
    if (event.m_uKind != FLIGHT_TASK_SPIRAL_CLIMB)
        return;
    // The order carries the height in whole metres.
    m_fStopHeight = static_cast<float>(event.m_iParam2);
    // A new order drops the climb in progress even if no new one can be made.
    m_pClimb.reset();
    CPlaneAI* ai = getAI();
    // The side is a sign: any other number would multiply the spiral's bank.
    const int32_t side = event.m_iParam1 < 0 ? -1 : 1;
    if (ai && ai->getAircraft())
        m_pClimb = std::make_unique<CPlaneSpiralUp>(ai, getPriority(), side);
}

float CPlaneHoldFormation::climbRateAt(const CPlane& aircraft, float altitude)
{
    // Takes the time for the 1000 m below y: 80 seconds give 12.5 m/s. Where the climb time does
    // not grow, it tries a lower slice, and 0 tells the caller that none was usable.
    for (float y = altitude; y >= 0; y -= 1001)
    {
        const float span = aircraft.getClimbTime(y) - aircraft.getClimbTime(y - 1000);
        if (span > 0)
            return 1000 / span;
    }
    return 0;
}

// From 2700 m the wingman heads straight for the point. Nearer, it flies mostly parallel to the
// formation with a smaller share toward the point, so that it slides in at a shallow angle instead
// of cutting across.
void CPlaneHoldFormation::desiredTrack(const STrackInputs& in, float out[3])
{
    const float pursue = in.pursueDistance;
    if (in.distance > 500 && in.distance < 2700)
    {
        const float a = clamp01((in.horizontal - 0.2f * pursue) / (0.8f * pursue));
        // With a pursue distance of 1000 and 600 m to go, a is 0.5, which mixes 0.75 of the
        // formation's direction with 0.25 toward the point.
        blend(lerp(0.9f, 0.6f, a), in.formation, in.toPoint, out);
    }
    else if (in.distance >= 2700)
        std::copy(in.toPoint, in.toPoint + 3, out);
    else if (in.circling)
    {
        if (in.centreApproach < 3.4f)
            blend(0.9f, in.formation, in.ahead, out);
        else
            std::copy(in.toPoint, in.toPoint + 3, out);
    }
    else
        blend(lerp(0.9f, 0.6f, clamp01((in.horizontal - 50) * 0.005f)), in.formation, in.ahead, out);
}

float CPlaneHoldFormation::overshootSlowing(int32_t formationType, float forDistance)
{
    // At 10 m ahead, type 4 slows by 1 km/h and the others by 20. Type 4 reaches its full 20 at
    // 200 m, the others their 40 at 20 m.
    return formationType == 4 ? clamp01(forDistance * 0.005f) * 20 : clamp01(forDistance * 0.05f) * 40;
}

bool CPlaneHoldFormation::leaderCircling(const double own[3], float& centreDistance) const
{
    centreDistance = 0;
    // A zero slot marks a step without a usable turn, so a single straight sample among those
    // stored denies the circling.
    for (const auto& slot : m_aafCentres)
        if (slot[0] * slot[0] + slot[1] * slot[1] + slot[2] * slot[2] < 0.0001f)
            return false;
    // The running sum holds the 24 newest centres.
    const float centre[3] = {m_afCentreSum[0] / 24, m_afCentreSum[1] / 24, m_afCentreSum[2] / 24};
    const float d[3] = {centre[0] - static_cast<float>(own[0]), centre[1] - static_cast<float>(own[1]),
                        centre[2] - static_cast<float>(own[2])};
    centreDistance = length3(d);
    return centreDistance < kCirclingRange;
}

void CPlaneHoldFormation::keepTurnCentre(const CPlane& leader, double dt)
{
    float heading[3], velocity[3];
    leader.getHeadingVectorHorizontal(heading);
    leader.getVelocity_wcs(velocity);
    const float omega = leader.getAngularVelocity()[1];
    const float perTick = std::fabs(omega * static_cast<float>(dt));
    float* slot = m_aafCentres[m_iCentreSlot];
    // Cleared first, so that a step failing the tests below leaves the zero mark that
    // leaderCircling() looks for.
    std::fill(slot, slot + 3, 0.0f);
    if (perTick > 1e-7f && perTick < kHalfPi && horizontalLength(m_afLeaderHeading) > 0)
    {
        // From the previous heading toward the turn, in the horizontal plane.
        const float along = dot2(heading, m_afLeaderHeading);
        // Taking the old direction out of the new heading leaves the part that points into the
        // turn. From (1, 0, 0) to (0.995, 0, 0.1) only the z part remains.
        float inward[3] = {heading[0] - along * m_afLeaderHeading[0], 0, heading[2] - along * m_afLeaderHeading[2]};
        horizontal::unit(inward, inward);
        // Speed over yaw rate: 150 m/s at 0.1 rad/s gives a radius of 1500 m.
        const float radius = length3(velocity) / std::fabs(omega);
        // A turn wider than twice the circling range is no circle the
        // wingman could be near the centre of: taken for straight flight
        // (the yaw rate's small wobble would otherwise put centres far out
        // on both sides, whose mean lies on the track).
        if (horizontalLength(inward) > 0 && radius < 2 * kCirclingRange)
            for (int k = 0; k < 3; ++k)
                slot[k] = static_cast<float>(m_adLeaderPosition[k]) + inward[k] * radius;
    }
    for (int k = 0; k < 3; ++k)
        m_afCentreSum[k] += slot[k];
    m_iCentreSlot = (m_iCentreSlot + 1) % kSamples;
    // The slot to be overwritten next leaves the sum now, while its value is still there. The next
    // call can then simply add its new centre.
    for (int k = 0; k < 3; ++k)
        m_afCentreSum[k] -= m_aafCentres[m_iCentreSlot][k];
    // Heading and position are replaced only after the centre was computed, since that centre
    // belongs to the previous pair.
    std::copy(heading, heading + 3, m_afLeaderHeading);
    const double* at = leader.getPosition();
    std::copy(at, at + 3, m_adLeaderPosition);
}

void CPlaneHoldFormation::update(double dt)
{
    CPlaneIgnitionController::update(dt);
    const auto [ai, own, profile] = getAIPilot();
    // Written as a negation so that a NaN dt is refused too; the rates below divide by it.
    if (!own || !profile || !(dt > 0))
        return;
    const SPlaneAIProfile& p = *profile;
    float velocity[3];
    own->getVelocity_wcs(velocity);
    const float h = static_cast<float>(own->getTrueAltitude());
    // Below 10 m/s and under 10 m, as when standing on the ground, nothing is commanded.
    if (!(length3(velocity) >= 10 || h >= 10))
        return;
    const double* at = own->getPosition();

    // The leader's spiral climb flies until past its height.
    if (m_pClimb)
    {
        if (m_pClimb->status() == MANEUVER_RUNNING && at[1] <= m_fStopHeight)
        {
            m_pClimb->update(dt);
            return;
        }
        m_pClimb.reset();
        m_fStopHeight = 0;
    }
    CPlane* leader = ai->pickLeaderOrTarget();
    if (!leader)
        return;
    const float step = static_cast<float>(dt);

    float refClimb = p.refClimb;
    // Above 5000 m the aircraft's own climb performance replaces the profile's reference, unless
    // no rate could be found.
    if (at[1] > 5000)
        if (const float rate = climbRateAt(*own, static_cast<float>(at[1])); rate > 0)
            refClimb = rate;
    float radius = own->getRadius(false);
    // The radius serves as a divisor further down, so it must be positive.
    if (!(radius > 0))
        radius = 5;

    // The formation point, kept above the safe height.
    double point[3];
    ai->getFormationPoint(point);
    const float roll = own->getRoll(), pitch = own->getPitch();
    // Bank raises the height floor, fully from 45 degrees, and a nose-down pitch moves it on
    // toward the dive value.
    float safe = lerp(p.maxSafeAltitude0, p.maxSafeAltitude45, clamp01(std::fabs(roll) / 45));
    if (pitch < 0)
        safe = lerp(safe, p.maxSafeAltitudeVP, clamp01(std::fabs(pitch) / 90));
    const double ground = at[1] - h;
    // With ground at 200 and a floor of 100, a point at 250 is lifted to 300. While the wingman
    // itself is below the floor, the point is set to exactly 300, even if it was higher.
    point[1] = h >= safe ? std::max(point[1], ground + safe) : ground + safe;

    // The formation's motion.
    float leaderVelocity[3];
    leader->getVelocity_wcs(leaderVelocity);
    // Moves the point one step ahead with the leader, to where it will be when the commands take
    // effect.
    for (int k = 0; k < 3; ++k)
        point[k] += leaderVelocity[k] * dt;
    float formation[3];
    float wlTAS;
    // There is no previous point on the first step, so the leader's own speed and track stand in.
    // Later the point's own motion counts, which in a turn differs from the leader's.
    if (m_bFirst)
    {
        wlTAS = leader->getEAS() * kMsToKmhF;
        horizontal::unit(leaderVelocity, formation);
    }
    else
    {
        const float motion[3] = {static_cast<float>((point[0] - m_adPrevious[0]) / dt),
                                 static_cast<float>((point[1] - m_adPrevious[1]) / dt),
                                 static_cast<float>((point[2] - m_adPrevious[2]) / dt)};
        horizontal::unit(motion, formation);
        wlTAS = length3(motion) * kMsToKmhF;
    }

    // Geometry.
    const float d[3] = {static_cast<float>(point[0] - at[0]), static_cast<float>(point[1] - at[1]),
                        static_cast<float>(point[2] - at[2])};
    const float vDist = d[1], bDist = horizontalLength(d), distance = length3(d);
    float toPoint[3], ahead[3], ownDirection[3], airDirection[3], heading[3];
    horizontal::unit(d, toPoint);
    const float later[3] = {d[0] + 0.1f * leaderVelocity[0], 0, d[2] + 0.1f * leaderVelocity[2]};
    horizontal::unit(later, ahead);
    horizontal::unit(velocity, ownDirection);
    float air[3];
    own->getTrueAirSpeed_wcs(air);
    horizontal::unit(air, airDirection);
    own->getHeadingVectorHorizontal(heading);

    float centreDistance = 0;
    m_bCircling = leaderCircling(at, centreDistance);
    // The centre distance is scaled by the cosine between the air track and the direction to the
    // point, so it turns small or negative when the point lies abeam or behind.
    STrackInputs track{distance, bDist, {}, {}, {}, m_bCircling, centreDistance * dot2(airDirection, toPoint),
                       p.pursueWingmanDist};
    std::copy(formation, formation + 3, track.formation);
    std::copy(toPoint, toPoint + 3, track.toPoint);
    std::copy(ahead, ahead + 3, track.ahead);
    float wanted[3];
    desiredTrack(track, wanted);
    horizontal::unit(wanted, m_afTrack);

    float g = figure::signedAngle(ownDirection, m_afTrack, figure::kUp);
    // An error of 120 degrees folds to 60 and one of 180 to 0, so a track directly behind does not
    // ask the wingman to turn round.
    if (std::fabs(g) > 90)
        g = signOf(g) * 180 - g;

    const float tas = forwardSpeed(*own, velocity);
    const float tasRate = m_fPrevTAS > 0 ? (tas - m_fPrevTAS) / step : 0.0f;
    const float headingRate = (g - m_fPrevHeadingError) / step;
    float avgAngle = 0, avgDist = 0, avgTAS = 0, avgAlt = 0;
    // The first step has no earlier values to difference, so the averages stay empty and count as
    // 0.
    if (!m_bFirst)
    {
        avgAngle = m_HeadingRate.push(headingRate);
        avgDist = m_DistanceRate.push((bDist - m_fPrevDistance) / step);
        avgTAS = m_SpeedRate.push(tasRate);
        avgAlt = m_HeightRate.push((vDist - m_fPrevHeight) / step);
    }
    m_fPrevTAS = tas, m_fPrevHeight = vDist, m_fPrevDistance = bDist;

    // Ahead of the point: the wingman overshoots.
    m_bOvershoot = dot2(toPoint, formation) < 0;
    float forDist = 0;
    if (m_bOvershoot)
    {
        // Ahead of the point the sign is turned, so a shrinking distance counts as positive.
        avgDist = -avgDist;
        forDist = std::fabs(d[0] * ownDirection[0] + d[2] * ownDirection[2]);
    }
    // The distance expected in one second: 200 m closing at 10 m/s counts as 190.
    const float dist = bDist + avgDist;

    // Roll.
    const float verticalSpeed = velocity[1];
    const float rollLimit = lerp(30, p.maxRoll, clamp01((h - 50) * 0.02f));
    const float rref = lerp(p.refRoll, p.maxRoll, clamp01(verticalSpeed / p.maxRollClimb));
    float k = g + avgAngle * clamp01(std::fabs(headingRate) * 2 / 3);
    const float s = signOf(k);
    // While the leader circles, heading corrections fade out close to the point, which keeps the
    // bank from hunting there.
    if (m_bCircling)
        k *= clamp01(distance / (radius * p.holdFormationSupressDistInPlaneRadiuses));
    const float q0 = clamp01(std::fabs(k) * 0.2f);
    float rollDemand =
        clampTo(s * q0 * q0 * std::pow(clamp01(std::fabs(k) / p.refAngle), p.refRollFactor) * rref, rollLimit);
    // Descending below the safe height takes bank away: at three quarters of it 0.6 remains, at
    // half or lower 0.2.
    if (pitch < -3 && h < safe)
        rollDemand *= 0.2f + 0.8f * clamp01((h - safe / 2) / (safe / 2));

    // Height.
    const float e = vDist - avgAlt;
    // Larger height errors weigh more, up to double from 25 m: 25 m counts as 50.
    float altErr = e * (1 + std::pow(clamp01(std::fabs(e) * 0.04f), 0.25f));
    const float a = clamp01((altErr + 25) * 0.02f), m = clamp01(0.5f * forDist / radius);
    // Without an overshoot m is 0 and this changes nothing. Ahead of the point it enlarges a wish
    // to climb and weakens a wish to descend, since climbing sheds the surplus speed.
    altErr *= a * (1 + m) + (1 - a) * (1 - m);
    if (m_bOvershoot)
    {
        // Lower positions in the group get a larger factor, so members overshooting together aim
        // for different heights. In a group of 4, position 2 has factor 4, and 20 m ahead adds 80
        // m.
        const float behind = static_cast<float>(ai->getGroupSize() + 2 - ai->getPositionInGroup());
        altErr += std::clamp(behind * forDist, 0.0f, 100.0f);
    }

    // Climb rate.
    const float cas = ai->getCAS();
    const float climbCAS = own->getMaxClimbCAS();
    float tcr;
    // From 50 m of error the exponent is 0.5, so 50 m against a reference of 200 already asks for
    // half the reference rate.
    if (altErr > 0)
        tcr = std::pow(clamp01(altErr / p.refAltError), lerp(p.refClimbFactor, 0.5f, clamp01(altErr * 0.02f))) *
              refClimb;
    else
        tcr = -std::pow(clamp01(-altErr / p.refAltError), lerp(p.refDiveFactor, 0.5f, clamp01(-altErr * 0.02f))) *
              p.refDive;
    // Climbing needs speed in hand: none at or below climbCAS, half the rate at 2.5 above it, the
    // full rate at 10 above.
    if (tcr > 0)
        tcr *= std::sqrt(clamp01((cas - climbCAS) / 10));
    else if (tcr < 0)
        tcr *= 1 - clamp01((dist - 100) / 300);
    // Too low, sinking and losing speed, the wingman regains speed first: 20 below climbCAS asks
    // for a sink of 2 m/s.
    if (altErr > 20 && tcr <= 0 && verticalSpeed < 0 && avgTAS < 0)
        tcr = (cas - climbCAS) * 0.1f;
    float hold = clamp01(std::fabs(vDist) * 0.1f) * 2 * (1 - clamp01(std::fabs(avgDist) / 3));
    // Close to the ground a wanted descent turns into a climb of 1 m/s, complete at 37.5 m. The
    // hold term is dropped because it could still push downward.
    if (h < 75 && tcr < 0)
        tcr = lerp(tcr, 1, clamp01((75 - h) / 37.5f)), hold = 0;

    // Pitch: a vertical-speed error.
    const float n = tcr - verticalSpeed;
    const float qs = 1 - 0.34f * clamp01((cas - climbCAS) / (p.maxSpeed - climbCAS));
    const float x = signOf(vDist) * hold + n;
    float ePitch = tcr > 0 ? x * qs : x / qs;
    float pitchLimit = clamp01(std::fabs(ePitch) * 0.1f) * 5;
    ePitch = ai->limitByAttackAngle(clampTo(ePitch, pitchLimit));
    ai->setVerticalSpeedMode(true);

    // Roll error.
    const float predictedRoll = ai->predictRoll();
    // Below 50 m a vertical-speed error of 5 removes the bank altogether; from 150 m it has no
    // effect.
    rollDemand *= lerp(1 - clamp01(std::fabs(n) * 0.2f), 1, clamp01((h - 50) * 0.01f));
    float eRoll = clampTo(rollDemand, rollLimit) - predictedRoll;
    // Small roll errors are softened: 6 degrees are cut to 2, and 15 or more to 5.
    eRoll = clampTo(eRoll, 5 * clamp01(std::fabs(eRoll) / 15));
    const float eYaw = CPlaneFlyInDirection::slipError(*ai);

    // Speed.
    const float pursue = p.pursueWingmanDist;
    const float longFactor = p.wingmanLongDistSpeedFactor;
    float v1 = curve(dist, 0, wlTAS + p.holdFormationParamA, longFactor * pursue,
                     wlTAS + longFactor * p.holdFormationParamB + 20, 0.5f);
    const float aH = clamp01((std::fabs(k) - 15) / 30), aG = clamp01(1 - dot2(toPoint, heading));
    const float aF = clamp01(2 * dist / pursue);
    const float aE = clamp01(1 - (0.5f * (1 - aF) * clamp01((avgDist + 20) / 19) + aF));
    // The closing speed falls back to the formation's when the heading is far off, when the point
    // is away from the nose, or when the wingman is near and closing fast.
    v1 = lerp(lerp(lerp(v1, wlTAS, aH), wlTAS, aG), wlTAS, aE);
    const float v2 = lerp(v1, 1000, clamp01((wlTAS + 5 - tas) / 10));
    const float v3 = lerp(v1, v2, clamp01(tcr / refClimb));
    float speed = lerp(v1, v3, clamp01((dist - radius) / (0.5f * pursue - radius)));
    if (tcr > 2 && avgDist > 0 && dist > 0.5f * pursue)
        speed = 1000;
    // An overshoot discards the speed worked out so far and flies slower than the formation until
    // the point catches up.
    if (m_bOvershoot)
        speed = wlTAS - overshootSlowing(ai->getFormation().type, forDist);
    speed = curve(predictedRoll, 0, speed, 45, speed + std::max(p.minCruiseCAS - cas, 0.0f), 2);
    if (!m_bOvershoot && std::fabs(predictedRoll) < 30 && dist > 0.5f * pursue)
        speed = lerp(speed, 1000, clamp01((altErr - radius) / (200 - radius))) +
                clamp01((dist - radius) / (50 - radius)) * 15;
    float wind[3];
    own->getWindSpeed_wcs(wind);
    const float airAlong = speed / kMsToKmhF - wind[0];
    if (p.minWingmanCAS - airAlong * kMsToKmhF > 0)
        speed += p.minWingmanCAS - airAlong * kMsToKmhF;
    // When the side index and the turn demand share a sign, the wingman is on the inside, where
    // the circle is shorter.
    if (m_bCircling)
        speed *= static_cast<float>(ai->getFormationSideIndex()) * s > 0 ? p.holdFormationInnerCircleSpeedFactor
                                                                         : p.holdFormationOuterCircleSpeedFactor;
    if (speed < p.minCruiseCAS)
    {
        const float groundSpeed = std::hypot(airAlong, -wind[2]) * kMsToKmhF;
        if (groundSpeed < p.minCruiseCAS)
        {
            if (m_bOvershoot)
                speed = std::max(speed, wlTAS - std::clamp(forDist + 1, 1.0f, 10.0f));
            else
            {
                // The speed that makes "MinCruiseCAS" over the ground, in km/h.
                const float f = groundSpeed > 0 ? p.minCruiseCAS / groundSpeed : 0.0f;
                const float wanted3[3] = {wind[1], f * airAlong + wind[0], f * -wind[2] + wind[2]};
                speed = length3(wanted3) * kMsToKmhF;
            }
        }
    }
    m_fSpeedDemand = speed;

    // Throttle.
    float eThrottle = speed - tas - avgTAS * p.speedLead;
    // When the speed is already changing the right way, more of that rate is taken off, all of it
    // within the aircraft's radius and nothing at the pursue distance, so the throttle eases
    // before arrival.
    if (signOf(eThrottle) == signOf(avgTAS))
        eThrottle += (clamp01((dist - radius) / (pursue - radius)) - 1) * avgTAS;
    float leaderAir[3], ownAirUnit[3], leaderAirUnit[3];
    leader->getTrueAirSpeed_wcs(leaderAir);
    for (int i = 0; i < 3; ++i)
    {
        const float la = length3(leaderAir), oa = length3(air);
        leaderAirUnit[i] = la > 0 ? leaderAir[i] / la : 0;
        ownAirUnit[i] = oa > 0 ? air[i] / oa : 0;
    }
    // Adds the leader's airspeed along the wingman's own air path, less the wingman's own, so
    // leader speed in a different direction counts for less.
    eThrottle += leader->getEAS() * (ownAirUnit[0] * leaderAirUnit[0] + ownAirUnit[1] * leaderAirUnit[1] +
                                     ownAirUnit[2] * leaderAirUnit[2]) -
                 own->getEAS();

    // The pitch limit by the load at the pilot.
    const Kestrin::CAeroplane* aeroplane = own->getAeroplane();
    const double pilotNy = aeroplane ? aeroplane->getPilotNy() : ai->getLoadFactor();
    const float alert = p.structureAlertNy;
    // The pitch authority fades over the last tenth before the alert load. With an alert of 8,
    // half is left at 7.6 and none at 8.
    pitchLimit = ai->limitByAttackAngle(pitchLimit) *
                 (1 - clamp01(static_cast<float>((pilotNy - 0.9 * alert) / (0.1 * alert))));
    ePitch = ai->limitByAttackAngle(clampTo(ePitch, pitchLimit));

    // Away from a flight member about to collide.
    eRoll = CPlaneFlyInDirection::evadeCollision(*ai, *own, predictedRoll, eRoll);

    std::copy(point, point + 3, m_adPrevious);
    m_fPrevHeadingError = g;
    m_bFirst = false;
    // Runs after leaderCircling() was asked, so the circling test rests on centres from earlier
    // steps.
    keepTurnCentre(*leader, dt);

    ai->updateFlightRegulators(eRoll, ePitch, eYaw, eThrottle, step);
}
} // namespace AI
