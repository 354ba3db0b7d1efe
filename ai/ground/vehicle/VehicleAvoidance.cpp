// The vehicle AI's obstacle search, its watch over the vehicle's progress
// (stuck or not), and hull aiming on behalf of a turret.
#include "ai/ground/vehicle/VehicleAI.h"

#include "ai/ground/vehicle/VehicleMath.h"

#include "vehicles/Vehicle.h"

#include "objects/Controlled.h"
#include "objects/ExactCast.h"
#include "objects/GridSearch.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/math/Transform.h"
#include "platform/mission/Mission.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace AI
{
using namespace SimulationSystem;
using Math::distance3;
using VehicleMath::signedAngleUp;

namespace
{
// Angles in this code are in radians. The limits below are written in degrees and multiplied by
// this factor.
constexpr double kDegree = std::numbers::pi / 180;
// Goes into m_fHoldTimer. While that timer is above zero, writeAvoidance reports avoiding even if
// the latest search found nothing.
constexpr float kHoldTime = 10.0f;
constexpr double kDeepWater = 0.5;
// An aircraft this slow (m/s, squared) is in the way.
constexpr float kSlowAircraft2 = 900.0f;

// The free turn to one side grows with a blocked interval whose edge that
// way (`edge`) lies on that side, when its other edge (`other`) lies there
// too or the turn already reaches past it.
void widenFreeTurn(float& turn, float edge, float other)
{
    // An interval with both edges positive contains the heading itself, so it always counts. One
    // lying wholly to this side counts only once the turn runs into it. With turn 0.3 and edge
    // 0.8, an other of -0.2 gives 0.8, while an other of -0.5 leaves 0.3.
    if (edge > 0)
    {
        if (other > 0)
            turn = std::max(turn, edge);
        if (other < 0 && turn > -other)
            turn = std::max(turn, edge);
    }
}

// The signed angle from the heading to the horizontal direction of v (0 for
// a zero vector).
double angleTo(const double* heading, const double* v)
{
    // Only the horizontal part of v matters, so a purely vertical vector also gives 0.
    double unit[3];
    VehicleMath::horizontalUnit(v, unit);
    if (unit[0] == 0 && unit[2] == 0)
        return 0;
    return signedAngleUp(heading, unit);
}

} // namespace

// --- records ---

void CVehicleAI::clearProgressRecord()
{
    // Zeros carry meaning here. monitorProgress reads an all-zero stuck point as "none set", and a
    // zero last forward makes its next dot product 0, which counts as a turn and therefore as
    // progress.
    std::fill(m_LastPosition, m_LastPosition + 3, 0.0);
    std::fill(m_LastForward, m_LastForward + 3, 0.0);
    std::fill(m_StuckPoint, m_StuckPoint + 3, 0.0);
}

// Leaves the grace count, the hold timer and the position history as they are, so a pending hold
// outlasts the reset.
void CVehicleAI::resetAvoidance()
{
    clearProgressRecord();
    m_bBlocked = false;
    m_iStuckCounter = 0;
    m_iAttempts = 0;
}

// Projects the horizontal velocity on the hull's forward direction and compares the sign with the
// chosen gear. Moving forward at 2 m/s is wrong only with m_iReverse set. Standing still, or
// having no body, is never wrong.
bool CVehicleAI::isMovingWrongWay() const
{
    const CPhysicsBody* body = getVehicleBody();
    if (!body)
        return false;
    const TVec3f velocity = body->getAbsVelocity();
    double forward[3];
    getHorizontalForward(forward);
    const double along = velocity[0] * forward[0] + velocity[2] * forward[2];
    return m_iReverse ? along > 0 : along < 0;
}

bool CVehicleAI::isObstacleType(const CPhysicsBody* object) const
{
    if (!object)
        return false;
    switch (object->getType())
    {
    case GOT_VEHICLE:
    case GOT_TANK:
    case GOT_STATIC_VEHICLE:
    case GOT_TRACK:
    case GOT_PHYS_PLATFORM:
        return true;
    case GOT_PLANE:
    {
        // Climb and sink count too, because the full 3D speed is compared. The limit equals 30 m/s
        // and is inclusive.
        const float* v = object->getVelocity();
        return v[0] * v[0] + v[1] * v[1] + v[2] * v[2] <= kSlowAircraft2;
    }
    default:
        return false;
    }
}

// Keeps ids rather than pointers, because the list is used by several searches. scanObstacles
// looks each id up again and skips those that no longer resolve. The list is emptied first, so
// without a body or a grid it stays empty.
void CVehicleAI::collectNearbyObjects()
{
    m_Nearby.clear();
    const CPhysicsBody* body = getVehicleBody();
    // Asked of the host by its class: each driver refreshes every 0.5 s.
    auto* grid = castByClass<IGridSearch>(getOwner());
    if (!body || !grid)
        return;
    CQuickVector<CPhysicsBody*> found;
    grid->queryGridCellAt(body->getPosition()[0], body->getPosition()[2], found, ~0u);
    for (CPhysicsBody* other : found)
    {
        // Beyond the cap the rest of the query is dropped in the order the grid returned it, not
        // by distance.
        if (static_cast<int32_t>(m_Nearby.size()) >= kMaxNearbyObjects)
            break;
        if (other && !other->isMarkedForRemoval())
            m_Nearby.push_back(other->getGID());
    }
}

void CVehicleAI::writeAvoidance(SAvoidance& out) const
{
    out.side = m_fSide;
    out.wayOpen = m_bWayOpen;
    out.unobstructed = m_bUnobstructed;
    out.blocked = m_bBlocked;
    out.obstacleId = m_iClosestObstacle;
    out.avoiding = m_fHoldTimer > 0 ? 1 : m_bAvoiding;
}

// --- the search ---

uint8_t CVehicleAI::avoidObstacles(const double position[3], const double heading[3], double lookAhead, bool filter,
                                   SAvoidance& out)
{
    (void)filter; // no caller sets it
    // Between searches the steps below are skipped and the last result is handed out again.
    if (m_fSearchTimer > m_fSearchPeriod)
    {
        m_fSearchTimer = 0;
        // Starts from the wished heading at each search. scanObstacles then rotates this copy, so
        // the turns of successive searches do not add up.
        for (int i = 0; i < 3; ++i)
            m_AvoidHeading[i] = static_cast<float>(heading[i]);
        if (m_fNearbyTimer > m_fNearbyPeriod)
        {
            collectNearbyObjects();
            // The next refresh after a randomly shortened period.
            const auto r = static_cast<int32_t>(nextPhysicsRandom());
            // The signed cast puts r / 2^32 between -0.5 and 0.5, so the timer restarts somewhere
            // above 0 and up to 1 instead of at 0. For example, r = 2^30 gives 0.25, which
            // shortens the next wait by 0.25. Vehicles thereby drift apart in their refresh times.
            m_fNearbyTimer = static_cast<float>(0.5 - static_cast<double>(r) / 4294967296.0);
        }
        // The progress watch must come before the scan, as it judges the way-open, unobstructed
        // and blocked flags left by the previous search, which the scan resets. A vehicle that is
        // waiting or under a timed limit is slow on purpose and is not judged.
        const bool waiting = updateDriveSpeed();
        if (!waiting && !m_bTimedLimit && monitorProgress(position, heading, lookAhead, out))
            return 1;
        // True means that out was already filled by the water check, so writeAvoidance must not
        // run over it.
        if (scanObstacles(position, heading, lookAhead, out))
            return 1;
    }
    writeAvoidance(out);
    // This is the result of the search alone. During the hold time out.avoiding can be 1 while
    // this returns 0.
    return m_bAvoiding;
}

// Ends avoidance when deep water lies three look-ahead distances along the heading, for example 60
// m ahead for a look-ahead of 20 m. On true, out is complete and the caller must return without
// changing it.
bool CVehicleAI::giveUpOnWater(const double position[3], const double heading[3], double lookAhead, SAvoidance& out)
{
    if (!avoidsWater())
        return false;
    MissionManagerSpace::MissionManager* missions = getOwner() ? getOwner()->getMissionManager() : nullptr;
    if (!missions)
        return false;
    const double ahead[2] = {position[0] + 3 * lookAhead * heading[0], position[2] + 3 * lookAhead * heading[2]};
    if (!(missions->getDBLandscape()->getWaterDepth(ahead[0], ahead[1]) > kDeepWater))
        return false;
    m_fSide = 0;
    m_bAvoiding = true;
    m_bWayOpen = false;
    m_bUnobstructed = false;
    m_bBlocked = false;
    m_iClosestObstacle = -1;
    // Drops the progress record as well, so that the closed way is not later counted as being
    // stuck.
    resetAvoidance();
    out = SAvoidance{0, 0, 0, 0, -1, 1};
    m_fHoldTimer = kHoldTime;
    return true;
}

// Decides whether the vehicle is stuck, and returns true only when it has filled out with an
// answer. While the way is open, m_iStuckCounter climbs on each search without progress. At the
// limit a stuck point is set, after which the counter runs down and the attempts to leave that
// point are counted.
bool CVehicleAI::monitorProgress(const double position[3], const double heading[3], double lookAhead, SAvoidance& out)
{
    const CPhysicsBody* body = getVehicleBody();
    const double r = body ? body->getRadius(false) : 1.0;
    // Taken before m_LastPosition is overwritten below. The stuck handling at the end still needs
    // this movement to choose a side.
    const double moved[3] = {position[0] - m_LastPosition[0], position[1] - m_LastPosition[1],
                             position[2] - m_LastPosition[2]};
    const bool stuckPointSet = m_StuckPoint[0] != 0 || m_StuckPoint[1] != 0 || m_StuckPoint[2] != 0;
    bool stuck = false;
    if (m_bWayOpen)
    {
        std::copy(position, position + 3, m_LastPosition);
        // Ring buffer: the slot about to be overwritten holds the position from kPositionHistory
        // samples ago. Comparing with it exposes a vehicle that rocks to and fro without getting
        // anywhere.
        double* old = m_History[m_iHistoryIndex];
        const double farMoved = distance3(position, old);
        std::copy(position, position + 3, old);
        m_iHistoryIndex = (m_iHistoryIndex + 1) % kPositionHistory;
        double forward[3];
        getHorizontalForward(forward);
        const double turn = VehicleMath::dot3(forward, m_LastForward);
        std::copy(forward, forward + 3, m_LastForward);
        if (m_iGrace > 0)
            --m_iGrace;
        // Progress is 0.15 m since the last sample together with 1 m since the oldest, or a turn
        // of about 3 degrees (cosine 0.9985). The last two terms send a vehicle already being
        // freed into the same branch, where its countdown and attempts are handled.
        const bool progressing = (std::sqrt(VehicleMath::dot3(moved, moved)) >= 0.15 && farMoved >= 1) ||
                                 turn <= 0.9985 || m_bBlocked || (m_iAttempts != 0 && stuckPointSet);
        if (progressing)
        {
            // A blocked vehicle with a running counter and no attempts yet goes to the else
            // branch, which holds the stuck state until the counter reaches 0. Only then do
            // attempts begin.
            if (!m_bBlocked || m_iStuckCounter < 1 || m_iAttempts != 0)
            {
                // Attempts count only while leaving a stuck point.
                if (stuckPointSet)
                {
                    // After 20 attempts the stuck point is given up even if the vehicle is still
                    // beside it, and the grace count delays the next stuck verdict.
                    if (m_iAttempts > 19)
                        m_iGrace = 40;
                    else
                    {
                        ++m_iAttempts;
                        // Still stuck while within two radii of the stuck point.
                        stuck = distance3(position, m_StuckPoint) <= 2 * r;
                    }
                }
                if (!stuck)
                {
                    if (m_iAttempts > 5)
                        m_iGrace = 40;
                    // Remembered so that getting stuck again at nearly the same spot is given the
                    // longer limit below.
                    std::copy(m_StuckPoint, m_StuckPoint + 3, m_PreviousStuckPoint);
                    std::fill(m_StuckPoint, m_StuckPoint + 3, 0.0);
                    m_iStuckCounter = 0;
                    return false;
                }
            }
            else
            {
                --m_iStuckCounter;
                stuck = true;
            }
        }
        else
        {
            // The limit is 20 searches away from the previous stuck point with nothing in the way,
            // otherwise 40. Grace is added but shrinks by one per search while the counter grows
            // by one. With limit 20 and a counter of 0, the verdict falls on the 21st search, or
            // on the 31st if grace started at 40.
            int32_t limit = distance3(position, m_PreviousStuckPoint) >= 0.2 * r && m_bUnobstructed ? 20 : 40;
            limit += m_iGrace;
            if (m_iStuckCounter < limit)
            {
                ++m_iStuckCounter;
                return false;
            }
            // From here the distance to the stuck point is 0, so the check in the stuck handling
            // passes in this same call.
            std::copy(position, position + 3, m_StuckPoint);
            if (auto* vehicle = getDrivenVehicle())
                vehicle->forgetObstaclesNear(position, 0.7 * r); // within 0.7 r sqrt(0.5)
            stuck = true;
        }
    }
    else
    {
        // With the way closed, standing still is expected, so the counter only runs down. A
        // blocked state lasts until it reaches 0.
        if (m_iStuckCounter >= 1)
        {
            --m_iStuckCounter;
            stuck = m_bBlocked;
        }
        else
            m_bBlocked = false;
        if (!stuck)
            return false;
    }

    // Stuck handling.
    if (distance3(position, m_StuckPoint) > 2 * r)
    {
        // The vehicle has left the stuck point by more than two radii. Grace is granted only if
        // the counter or the attempts show that freeing it took a while.
        if (m_iStuckCounter > 1 || m_iAttempts > 1)
            m_iGrace = 40;
        m_iStuckCounter = 0;
        clearProgressRecord();
        return false;
    }
    m_bBlocked = true;
    out.blocked = 1;
    // Checked after out.blocked is set, because giving up rewrites the whole answer and clears the
    // blocked flag.
    if (giveUpOnWater(position, heading, lookAhead, out))
        return true;
    // The side follows the direction in which the vehicle really moved relative to the heading.
    // Within 1 cm that direction is noise, so the former side stays.
    if (std::sqrt(moved[0] * moved[0] + moved[2] * moved[2]) > 0.01)
        m_fSide = angleTo(heading, moved) >= 0 ? 1.0f : -1.0f;
    m_bAvoiding = true;
    m_iClosestObstacle = -1;
    m_bUnobstructed = false;
    // Marked open so that the next search takes the open-way branch, where the countdown and the
    // attempts go on.
    m_bWayOpen = true;
    out = SAvoidance{m_fSide, 1, 0, m_bBlocked, -1, 1};
    m_fHoldTimer = kHoldTime;
    return true;
}

// Turns the corner found among the vehicle's recorded obstacles into one more blocked interval.
// From afar or in passing it is treated as a circle around the corner. Close by, the interval is
// laid around the obstacle's track direction and also sets the side.
void CVehicleAI::addRecordedObstacle(CVehicle& vehicle, const double position[3], const double heading[3],
                                     double lookAhead, bool noNegativeDemand, bool negativePreferred,
                                     std::vector<SAvoidInterval>& intervals)
{
    bool any = false;
    for (int i = 0; i < CVehicle::kObstacles; ++i)
        any = any || vehicle.getObstacle(i).active;
    float k = 0;
    double reference[3], track[3], O[3];
    if (!any || !vehicle.findObstacleCorner(position, k, reference, track, O))
        return;
    double T[3];
    VehicleMath::horizontalUnit(track, T);
    const double* D = heading;
    const double toReference[3] = {reference[0] - position[0], 0, reference[2] - position[2]};
    const double b = VehicleMath::dot3(toReference, T);
    // Counts only if the reference point lies ahead along the track and the heading is less than
    // 90 degrees off it.
    if (!(b > 0) || !(VehicleMath::dot3(D, T) > 0))
        return;
    const double r = vehicle.getRadius(false);
    const double rel[3] = {O[0] - position[0], 0, O[2] - position[2]};
    const double v = VehicleMath::horizontalLength(rel);
    const double n[3] = {v > 0 ? rel[0] / v : 0, 0, v > 0 ? rel[2] / v : 0};
    const double c = VehicleMath::dot3(n, D);
    const double l = std::max(v - r, 1.0);
    const double along = VehicleMath::dot3(rel, D);
    const double lateral[3] = {rel[0] - along * D[0], 0, rel[2] - along * D[2]};
    // Passing means clear to the side by 1.5 r + k, for example 6.5 m for r = 3 and k = 2, or
    // within k of the corner with it almost straight behind (cosine -0.985, about 170 degrees).
    const bool passing = (v > k && VehicleMath::horizontalLength(lateral) >= 1.5 * r + k) || (v <= k && c < -0.985);
    const double a = std::max(c, 0.0) * lookAhead;
    // Speeds up the stuck verdict for a vehicle that already stands in front of a known obstacle:
    // three extra counts per search, unless grace or attempts are running.
    if (!passing && m_iStuckCounter > 1 && m_iGrace == 0 && m_iAttempts == 0)
        m_iStuckCounter += 3;
    if (l >= k + r + a || passing)
    {
        // The circle's edges are taken at right angles to the line of sight. A corner 10 m dead
        // ahead with w = 5 blocks about 26.6 degrees to each side.
        const double w = k + r;
        const double s1[3] = {rel[0] + w * n[2], 0, rel[2] - w * n[0]};
        const double s2[3] = {rel[0] - w * n[2], 0, rel[2] + w * n[0]};
        intervals.push_back({static_cast<float>(-angleTo(D, s1)), static_cast<float>(angleTo(D, s2))});
        return;
    }
    // The closer the obstacle, the sharper the turn: 90 degrees up to one radius, falling evenly
    // to 45 at three radii and staying there. At b = 2 r it is 67.5 degrees.
    const double turn = b <= r ? 90 * kDegree : (b <= 3 * r ? (45 + (3 - b / r) * 22.5) * kDegree : 0.7853981852531433);
    const double phi = signedAngleUp(D, T);
    // The interval is centred on the track, not on the heading. With turn 45 and phi 10 degrees
    // the edges are 35 and 55, so following the track is itself blocked.
    intervals.push_back({static_cast<float>(turn - phi), static_cast<float>(turn + phi)});
    if (phi < 0)
        m_fSide = negativePreferred ? -1.0f : 0.0f;
    else
        m_fSide = noNegativeDemand ? 1.0f : 0.0f;
    m_bAvoiding = true;
}

// Filters the nearby objects, picks a side for each that matters and collects the angles they
// block. The smallest allowed turn out of those angles is then applied to m_AvoidHeading, which
// must already hold the plain heading. Returns true only when the water check ended the search.
bool CVehicleAI::scanObstacles(const double position[3], const double heading[3], double lookAhead, SAvoidance& out)
{
    const CPhysicsBody* self = getVehicleBody();
    ISimulationHost* host = getOwner();
    m_bBlocked = false;
    const float* ownVelocity = self ? self->getVelocity() : nullptr;
    const double velocity[3] = {ownVelocity ? ownVelocity[0] : 0.0, 0.0, ownVelocity ? ownVelocity[2] : 0.0};
    const double s = VehicleMath::horizontalLength(velocity);
    const double u[3] = {s > 0 ? velocity[0] / s : velocity[0], 0, s > 0 ? velocity[2] / s : velocity[2]};
    const double r = self ? self->getRadius(false) : 1.0;
    m_bWayOpen = true;
    m_fSide = 0;
    m_bAvoiding = false;
    m_bUnobstructed = true;
    m_iClosestObstacle = -1;
    double nearest = 1e6, negativeNearest = 1e6, positiveNearest = 1e6;
    // These two gate the final turn: the first falls once an obstacle has demanded side -1, the
    // second once side 1 was chosen or a head-on meeting was found.
    bool noNegativeDemand = true, negativePreferred = true;
    std::vector<SAvoidInterval> intervals;
    const double* D = heading;
    const double L = lookAhead;

    for (const int32_t id : m_Nearby)
    {
        auto* other = host ? controlledOf(host->getObjectByGID(id)) : nullptr;
        if (!other || other == self || !isObstacleType(other))
            continue;
        // Geometry.
        const double* Q = other->getPosition();
        const double rel[3] = {Q[0] - position[0], 0, Q[2] - position[2]};
        const auto a = static_cast<float>(rel[0] * D[0] + rel[2] * D[2]);
        const double e[3] = {rel[0] - a * D[0], -a * D[1], rel[2] - a * D[2]};
        const double lambda = std::sqrt(VehicleMath::dot3(e, e));
        const double otherRadius = other->getRadius(false);
        const double R = otherRadius + r;
        double C[3];
        // C is the obstacle's edge nearest the heading line, widened by the own radius. If the
        // line already cuts that circle, C is the point on the line itself, which also avoids
        // dividing by a lambda of 0.
        for (int i = 0; i < 3; ++i)
            C[i] = lambda >= R ? Q[i] - R * e[i] / lambda : position[i] + a * D[i];
        const double S1[3] = {Q[0] + R * D[2], Q[1], Q[2] - R * D[0]};
        const double S2[3] = {Q[0] - R * D[2], Q[1], Q[2] + R * D[0]};
        // Gap to the obstacle's edge, never below 1 m, so an overlapping object still has a usable
        // distance.
        const double m = std::max(distance3(position, Q) - otherRadius, 1.0);
        // Filters.
        if (m >= L)
            continue;
        const double l = std::fabs(angleTo(D, rel));
        const double toC[3] = {C[0] - position[0], 0, C[2] - position[2]};
        const double h = angleTo(D, toC);
        // Objects within 35 degrees count, and those up to 90 only when closer than half the
        // look-ahead. With L = 40, one at 50 degrees counts at 15 m but not at 25 m.
        if (l >= 35 * kDegree && (l >= 90 * kDegree || m >= 0.5 * L))
            continue;
        const float* ov = other->getVelocity();
        const double W[3] = {ov[0], 0, ov[2]};
        const double w = VehicleMath::horizontalLength(W);
        const double wu[3] = {w > 0 ? W[0] / w : 0, 0, w > 0 ? W[2] / w : 0};
        const double along = VehicleMath::dot3(wu, u);
        // Something nearly standing matters only within 25 degrees and if the straight path would
        // touch it.
        if ((w < 0.5 || w < 0.1 * s) && (l > 25 * kDegree || R < lambda))
            continue;
        // Ignores traffic going the same way that is not being closed on quickly. At a gap of 20 m
        // the bound is -8, so with own speed 12 a vehicle doing 5 is left alone (-7), while one
        // doing 3 is not (-9).
        if (w - s > -1 - 0.35 * m && m > 0.3 * L && along > 0.7)
            continue;
        if (m > 0.5 * L)
        {
            const double crossing = w > 0 ? signedAngleUp(u, wu) : 0;
            // In the far half, a standing vehicle reacts to nothing. A faster object is ignored if
            // it goes the same way or is heading further out on the side where it already is.
            if (s < 0.5 || (w > s && (along > 0.7 || (h > 5 * kDegree && crossing > 5 * kDegree) ||
                                      (h < -5 * kDegree && crossing < -5 * kDegree))))
                continue;
        }
        // Head-on and the side.
        const bool headOn = s > 1 && w * w > 1 && l < 20 * kDegree && along < -0.87;
        // A head-on meeting always chooses side 1, whatever was preferred. Two vehicles that both
        // follow this rule swerve to the same hand and pass each other.
        const bool p = headOn ? false : negativePreferred;
        negativePreferred = p;
        if (m < nearest)
        {
            m_iClosestObstacle = id;
            nearest = m;
        }
        m_bAvoiding = true;
        m_fSearchTimer = 0;
        if (h > 0 && !headOn && (p || m < positiveNearest))
        {
            m_fSide = -1;
            noNegativeDemand = false;
            negativeNearest = std::min(negativeNearest, m);
        }
        else if (noNegativeDemand || m < negativeNearest || headOn)
        {
            m_fSide = 1;
            negativePreferred = false;
            positiveNearest = std::min(positiveNearest, m);
        }
        else
        {
            // Reached when a nearer or equally near obstacle has already demanded side -1 and this
            // one cannot be given its own side. The way is reported closed and the stuck count
            // starts afresh.
            double& group = h > 0 ? negativeNearest : positiveNearest;
            group = std::min(group, m);
            m_fSide = positiveNearest < negativeNearest ? -1.0f : 1.0f;
            negativePreferred = p;
            out.side = m_fSide;
            m_bUnobstructed = false;
            m_bWayOpen = false;
            m_bBlocked = false;
            m_iStuckCounter = 0;
            clearProgressRecord();
        }
        const double toS1[3] = {S1[0] - position[0], 0, S1[2] - position[2]};
        const double toS2[3] = {S2[0] - position[0], 0, S2[2] - position[2]};
        intervals.push_back({static_cast<float>(-angleTo(D, toS1)), static_cast<float>(angleTo(D, toS2))});
        // Water is looked at only once an obstacle has to be avoided. Giving up ends the scan, and
        // the collected intervals go unused.
        if (giveUpOnWater(position, heading, L, out))
            return true;
    }

    // The block obstacles the vehicle touched.
    if (auto* vehicle = getDrivenVehicle())
        addRecordedObstacle(*vehicle, position, heading, lookAhead, noNegativeDemand, negativePreferred, intervals);

    // The free turn to either side.
    float f = 0, g = 0;
    // Repeated because a widened turn can run into an interval listed earlier. With (0.8, -0.4)
    // before (0.5, 0.1), the first pass gives f = 0.5 and only the second reaches 0.8. One pass
    // per interval is enough for any chain.
    for (size_t round = 0; round < intervals.size(); ++round)
        for (const SAvoidInterval& iv : intervals)
        {
            widenFreeTurn(f, iv.p, iv.q);
            widenFreeTurn(g, iv.q, iv.p);
        }
    // Both are positive exactly when some interval contains the heading. Otherwise the heading is
    // free and stays unturned.
    if (f > 0 && g > 0)
    {
        // The smaller turn wins, provided no obstacle demanded the opposite side. With f = 0.6 and
        // g = 0.3 the heading turns by 0.3 and the side becomes 1.
        if (f >= g && noNegativeDemand)
        {
            VehicleMath::rotateAboutUp(m_AvoidHeading, g);
            m_fSide = 1;
            m_bAvoiding = true;
        }
        else if (f < g && negativePreferred)
        {
            VehicleMath::rotateAboutUp(m_AvoidHeading, -f);
            m_fSide = -1;
            m_bAvoiding = true;
        }
        else
        {
            // The shorter way round is on a side that was ruled out, so the way is reported closed
            // and the heading stays as it was.
            m_bAvoiding = true;
            m_bWayOpen = false;
            m_bBlocked = false;
            m_iStuckCounter = 0;
            clearProgressRecord();
        }
    }
    return false;
}

// --- hull aiming ---

void CVehicleAI::requestHullAimAtTarget(float heading, int32_t targetId, float coarse, float fine)
{
    // A running aim at one target is not taken over by a request for another. The same target may
    // renew it, and updateHullAim frees the slot when renewals stop.
    if (m_iHullAimTargetId >= 0 && m_iHullAimTargetId != targetId && m_bHullAimRequest)
        return;
    m_iHullAimTargetId = targetId;
    m_fHullHeading = heading;
    startHullAim(-1, true, coarse, fine);
}

void CVehicleAI::requestHullAim(int32_t targetIndex, bool forward, float coarse, float fine)
{
    startHullAim(targetIndex, forward, coarse, fine);
}

void CVehicleAI::startHullAim(int32_t targetIndex, bool forward, float coarse, float fine)
{
    const CPhysicsBody* body = getVehicleBody();
    m_iHullAimTargetIndex = targetIndex;
    // Time stamp of the request. updateHullAim measures its age from here, so each renewal has to
    // pass through this method.
    m_iHullAimTick = body ? body->getBodyTicks() : 0;
    m_bHullAimRequest = true;
    m_bHullFinePhase = true;
    m_bHullForward = forward;
    // Keeps the tolerances usable: coarse at most half a turn, fine at least one degree, so that
    // the hull can settle.
    m_fHullCoarse = std::min(coarse, std::numbers::pi_v<float>);
    m_fHullFine = std::max(fine, 0.017453293f);
}

// Returns true when it has set the driving demands for this step, whether aligned or still
// turning, and false when there is no valid aim.
bool CVehicleAI::updateHullAim(float dt)
{
    if (!m_bHullAimRequest)
        return false;
    CControlled* vehicle = getVehicle();
    // Clearing the target id as well lets a request for a different target in afterwards.
    const auto drop = [this] {
        m_iHullAimTargetId = -1;
        m_iHullAimTargetIndex = -1;
        m_bHullAimRequest = false;
        m_bHullAligned = false;
        return false;
    };
    // The requester renews its request: one older than 10 ticks, for a
    // target that is gone, or without a target is dropped.
    if (!vehicle || m_iHullAimTargetId < 0)
        return drop();
    ISimulationHost* host = getOwner();
    if (!host || !host->getObjectByGID(m_iHullAimTargetId) ||
        vehicle->getBodyTicks() - m_iHullAimTick > kHullAimRenewTicks)
        return drop();
    double forward[3];
    getHorizontalForward(forward);
    static const double x[3] = {1, 0, 0};
    double e = signedAngleUp(forward, x) - m_fHullHeading;
    // Brings the error into (-pi, pi] so that the hull turns the short way round. A raw error of
    // 6.0 becomes about -0.28.
    while (e > std::numbers::pi)
        e -= 2 * std::numbers::pi;
    while (e <= -std::numbers::pi)
        e += 2 * std::numbers::pi;
    // The aim must first come within the fine tolerance. After that the coarse one applies until
    // the next request, so small drifts do not set the hull moving again.
    const double tolerance = m_bHullFinePhase ? m_fHullFine : m_fHullCoarse;
    const auto step = static_cast<float>(dt);
    if (std::fabs(e) <= tolerance)
    {
        if (std::fabs(e) <= m_fHullFine)
            m_bHullFinePhase = false;
        // Both regulators are still stepped with a zero error while the brake holds the vehicle,
        // so they keep up with time.
        m_TurnRegulator.update(0, step);
        m_ForceRegulator.update(0, step);
        m_dBrakeDemand = 1;
        m_bHullAligned = true;
        return true;
    }
    // The start button is pressed only on every kEngineStartPeriod-th body tick, not held down.
    if (isPlatformEngineOff() && vehicle->getBodyTicks() % kEngineStartPeriod == 0)
        setButton(currentSet().engineStart, VehicleInput::kPressed);
    const double speed = getVehicleSpeed();
    // The hull is turned while driving slowly: 3 while the error is at least half the coarse
    // tolerance, 1.5 nearer the goal.
    const double t = std::fabs(e) >= 0.5 * m_fHullCoarse ? 3.0 : 1.5;
    m_TurnRegulator.update(static_cast<float>(std::clamp(e, -1.7, 1.7)), step);
    // Backwards the speed error is mirrored: at speed 1 with t = 3 it is 2 forward and -2 in
    // reverse.
    m_ForceRegulator.update(static_cast<float>(m_bHullForward ? t - speed : speed - t), step);
    m_dBrakeDemand = 0;
    clearTimedSpeedLimit();
    m_bHullAligned = false;
    return true;
}
} // namespace AI
