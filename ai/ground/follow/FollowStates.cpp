/*
 * Drives a vehicle to its waypoint, either over a path built across open ground or along a
 * searched road route, and registers these two follow states with the column and formation ones.
 * Entering a state lays the path in the AI's path agent, updates steer for a point ahead on it,
 * and leaving clears it. Both updates turn the wished speed and angle into values for the turn and
 * force regulators and a brake demand. Arrival is remembered, so a vehicle that has reached the
 * end stays stopped until the state is entered again or, on a road, a new route is searched.
 */
#include "ai/ground/follow/FollowStates.h"

#include "ai/ground/follow/ColumnStates.h"
#include "ai/ground/follow/FollowVehicle.h"
#include "ai/ground/paths/ColumnLaw.h"
#include "ai/ground/paths/RoadSteering.h"

#include "vehicles/MovingObjProperties.h"

#include "objects/Controlled.h"
#include "objects/TypeCodes.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace AI
{
namespace
{
// The height is dropped, since paths and distances here are horizontal.
TVec3 waypointOf(const CVehicleAI& ai)
{
    const double* w = ai.getWaypoint();
    return TVec3(w[0], 0.0, w[2]);
}
} // namespace

void addFollowStates(CVehicleStateMoveTo& moveTo)
{
    addVehicleStates<CVehicleStateFollow, CVehicleStateFollowRoad, CVehicleStateFollowColumn,
                     CVehicleStateFollowFormation>(moveTo, moveTo.getOwner());
}

// --- Follow ---

void CVehicleStateFollow::enter(int32_t)
{
    // The path has two legs: a straight one from the vehicle, then one built to the waypoint.
    // After losing a leader the first leg ends at a rejoin point and the own formation offset
    // becomes zero. Otherwise it runs the search distance along the travel direction, so the
    // vehicle does not start with a sharp turn. Without an agent or a readable vehicle the path
    // and the rejoin flag stay as they were.
    CVehicleAI& ai = *getOwner();
    MissionManagerSpace::CPathAgent* agent = ai.getPathAgent();
    SFollowVehicle vehicle;
    m_bArrived = false;
    m_dLastDistance = kFollowFarDistance;
    if (!agent || !vehicle.read(ai))
        return;
    agent->clearPath();
    const TVec3 p = vehicle.position, W = waypointOf(ai);
    const double S = ai.getSearchDist();
    if (const SimulationSystem::CControlled* leader = ai.getLastLeader())
    {
        const double* l = leader->getPosition();
        m_RejoinPoint = rejoinPoint(TVec3(l[0], 0.0, l[2]), W, p, S);
        agent->addSegment(toAgentPoint(p), toAgentPoint(m_RejoinPoint));
        ai.buildPath(*agent, toAgentPoint(m_RejoinPoint), toAgentPoint(W));
        const float lead[2] = {0.0f, 0.0f};
        ai.setOwnOffset(lead);
        m_bRejoinPending = true;
        return;
    }
    const TVec3 ahead = p + (ai.isReverse() ? -vehicle.heading : vehicle.heading) * S;
    agent->addSegment(toAgentPoint(p), toAgentPoint(ahead));
    ai.buildPath(*agent, toAgentPoint(ahead), toAgentPoint(W));
    m_bRejoinPending = false;
}

void CVehicleStateFollow::exit(int32_t)
{
    if (MissionManagerSpace::CPathAgent* agent = getOwner()->getPathAgent())
        agent->clearPath();
}

int32_t CVehicleStateFollow::getNextStateId()
{
    // Rejoining ends within the search distance of the rejoin point. If the vehicle cannot be read
    // the flag stays set, and with it the group's pacing stays off in update.
    if (m_bRejoinPending)
    {
        SFollowVehicle vehicle;
        if (vehicle.read(*getOwner()) &&
            horizontalDistance(vehicle.position, m_RejoinPoint) < getOwner()->getSearchDist())
            m_bRejoinPending = false;
    }
    return takeFollowRequest(m_iRequested, VEHICLE_STATE_FOLLOW);
}

void CVehicleStateFollow::update(double dt)
{
    CVehicleAI& ai = *getOwner();
    MissionManagerSpace::CPathAgent* agent = ai.getPathAgent();
    SFollowVehicle vehicle;
    if (!vehicle.readStep(ai, dt, agent != nullptr))
        return;
    const double S = ai.getSearchDist(), k = ai.getCoeff(), r = ai.getWaypointRadius();
    const bool reverse = ai.isReverse();
    const TVec3 p = vehicle.position, h = vehicle.heading;
    double v = ai.getCruiseSpeed();

    MissionManagerSpace::TPathPoint ahead{}, direction{};
    TVec3 A = p;
    // With no point ahead the speed is 0, which also skips the avoidance below.
    if (agent->getPointAhead(S, toAgentPoint(p), 1.0, ahead, direction, false, true))
        A = fromAgentPoint(ahead);
    else
        v = 0.0;

    if (m_bArrived)
    {
        ai.resetAvoidance();
        ai.setManeuvering(false);
        v = 0.0;
    }
    else
    {
        MissionManagerSpace::TPathPoint end{};
        agent->getPathEnd(end);
        const double D = horizontalDistance(fromAgentPoint(end), p);
        // Arrival is judged from this tick's distance and the last one together, so the last one
        // may be overwritten only after the test.
        if (isFollowArrival(D, m_dLastDistance, r))
        {
            ai.resetAvoidance();
            m_bArrived = true;
            v = 0.0;
        }
        m_dLastDistance = D;
    }

    TVec3 steer = A;
    SAvoidance avoidance;
    if (v > 0.0)
    {
        const TVec3 look = reverse ? -h : h;
        const double position[3] = {p.x(), p.y(), p.z()}, heading[3] = {look.x(), 0.0, look.z()};
        if (ai.avoidObstacles(position, heading, S, false, avoidance))
        {
            // The side of the point ahead matters only to an avoidance.
            double B = -signedTurnAngle(h, unitHorizontal(A - p));
            if (!applyAvoidanceSide(B, avoidance.side, avoidance.unobstructed, avoidance.wayOpen))
            {
                stopForTick(ai, dt, kBrakeSlow);
                return;
            }
            if (ai.isNaval())
                steer = p + h + turnAboutVertical(h, signOf(B) * kAvoidSideTurn) * S;
            else
            {
                // Only naval vehicles swerve by a fixed angle to the side of B. The others take
                // the heading the avoidance itself has worked out.
                const float* away = ai.getAvoidanceHeading();
                steer = p + TVec3(away[0], 0.0, away[2]) * S;
            }
        }
    }
    const TVec3 s = unitHorizontal(steer - p);
    const bool blocked = avoidance.blocked != 0;

    // While rejoining the vehicle leads on its own: the group's pacing is
    // not asked.
    const bool waiting = !m_bRejoinPending && ai.updateDriveSpeed();
    if (waiting)
        v *= ai.getDriveSpeedFactor();
    if (blocked)
        v *= 0.5;
    // A pacing factor below 0 makes v negative, and only a fifth of that is kept: cruise speed 10
    // with factor -0.5 gives -5, then -1.
    if (waiting && v < 0.0)
        v *= 0.2;
    if (blocked || !avoidance.unobstructed || avoidance.avoiding)
        v = std::min(v, 3.0);

    const bool eligible = vehicle.slowsForTurns();
    double t = 0.0, e = 0.0;
    if (!reverse)
    {
        const double a = waypointTurnAngle(h, s);
        t = std::clamp(a * k, -kFollowMaxTurn, kFollowMaxTurn);
        if (eligible && !blocked)
            v *= vehicle.turnSpeedFactor(a);
        if (!blocked)
        {
            // After more than 8 stuck counts, or attempts when the stuck counter is not above 0,
            // the turn is doubled within the limit to help the vehicle get free.
            const int32_t count = ai.getStuckCounter() > 0 ? ai.getStuckCounter() : ai.getAttemptCounter();
            if (count > 8 && std::fabs(t) < kFollowMaxTurn)
                t = std::clamp(2.0 * t, -kFollowMaxTurn, kFollowMaxTurn);
        }
        const double u = vehicle.signedSpeed(h);
        // Unblocked, the drive only adds speed, and a vehicle that is too fast gets 0. Blocked, it
        // only pushes back: v = 3 at u = 1 gives -2. In reverse the signs are mirrored, so there
        // -2 is the normal drive.
        e = blocked ? std::min(-(v - u), 0.0) : std::max(v - u, 0.0);
    }
    else
    {
        t = std::clamp(-waypointTurnAngle(-h, s) * k, -kFollowMaxTurn, kFollowMaxTurn);
        const double u = vehicle.signedSpeed(-h);
        e = blocked ? std::max(-(u - v), 0.0) : std::min(u - v, 0.0);
    }

    double turn = 0.0;
    // In reverse the steering sense depends on the real motion, so the turn is flipped while the
    // vehicle still moves the wrong way.
    if (!blocked && !m_bArrived)
        turn = reverse && ai.isMovingWrongWay() ? -t : t;
    const double i = m_bArrived ? 0.0 : std::clamp(e, -1.0, 1.0);
    ai.getTurnRegulator().update(static_cast<float>(turn), static_cast<float>(dt));
    ai.getForceRegulator().update(static_cast<float>(i), static_cast<float>(dt));

    const double along = horizontal(vehicle.velocity).dot(h);
    // Holds after arrival, when rolling against the drive direction, or when nearly stopped on a
    // slope. Reversing tolerates up to 0.5 of forward speed before it holds.
    const bool hold = m_bArrived || (!reverse && along < 0.0) || (reverse && along > 0.5) ||
                      (std::fabs(v) < 0.1 && !vehicle.isLevel());
    const bool slowing = reverse ? (i > 0.0 || (blocked && i < 0.0)) : (i < 0.0 || (blocked && i > 0.0));
    // The slowing brake grows with the drive value, from just over 0.1 up to 1: an i of 0.5 gives
    // 0.55. Since an unblocked i never opposes the drive direction, this case arises on blocked
    // ticks only.
    ai.getBrakeDemand() = hold ? kBrakeHold : (slowing ? 0.9 * std::fabs(i) + 0.1 : kBrakeRelease);
}

// --- FollowRoad ---

void CVehicleStateFollowRoad::searchRoute(const TVec3& from)
{
    // The agent is used without a null test, so callers check it first. A failed search clears the
    // path again so that no partial route is left to follow; getNextStateId watches for a missing
    // road path.
    MissionManagerSpace::CPathAgent* agent = getOwner()->getPathAgent();
    agent->clearPath();
    if (!agent->searchRoadPath(toAgentPoint(from), toAgentPoint(waypointOf(*getOwner()))))
        agent->clearPath();
}

void CVehicleStateFollowRoad::enter(int32_t)
{
    MissionManagerSpace::CPathAgent* agent = getOwner()->getPathAgent();
    SFollowVehicle vehicle;
    if (isAgentRegistered(agent) && vehicle.read(*getOwner()))
        searchRoute(vehicle.position);
    m_bArrived = false;
}

void CVehicleStateFollowRoad::exit(int32_t)
{
    clearRoadPath(getOwner()->getPathAgent());
}

int32_t CVehicleStateFollowRoad::getNextStateId()
{
    // Tested before the request is taken, so a stored request is not consumed on the way to Idle.
    if (!hasRoadPath(getOwner()->getPathAgent()))
        return VEHICLE_STATE_IDLE;
    return takeFollowRequest(m_iRequested, VEHICLE_STATE_FOLLOW_ROAD);
}

void CVehicleStateFollowRoad::update(double dt)
{
    CVehicleAI& ai = *getOwner();
    MissionManagerSpace::CPathAgent* agent = ai.getPathAgent();
    SFollowVehicle vehicle;
    if (!vehicle.readStep(ai, dt, isAgentRegistered(agent)))
        return;
    const double S = ai.getSearchDist(), k = ai.getCoeff(), r = ai.getWaypointRadius();
    const bool reverse = ai.isReverse();
    const TVec3 p = vehicle.position, h = vehicle.heading;
    double v = ai.getCruiseSpeedRoad();

    TVec3 A = p, dA = h;
    roadPointAhead(*agent, S, p, A, dA);

    // The timer is advanced first so that it runs on every tick; the costlier position test
    // follows only when it is due. A new route also revokes the arrival. A and dA were read before
    // it, so this tick still steers by the old route.
    if (m_Reroute.advance(static_cast<float>(dt), m_bArrived) &&
        !agent->isPosInPath(toAgentPoint(p), r * 0.5, r * 2.0))
    {
        searchRoute(p);
        m_bArrived = false;
    }

    MissionManagerSpace::TPathPoint end{};
    agent->getPathEnd(end);
    TVec3 steer = A;
    SAvoidance avoidance;
    // An earlier arrival keeps the vehicle in the stopping branch even if it drifts away from the
    // route's end.
    if (!isRoadArrival(horizontalDistance(fromAgentPoint(end), p), r) && !m_bArrived)
    {
        const double position[3] = {p.x(), p.y(), p.z()}, heading[3] = {h.x(), 0.0, h.z()};
        if (v > 0.0 && ai.avoidObstacles(position, heading, 2.0 * S, false, avoidance))
        {
            double B = wrapSide(-signedTurnAngle(h, unitHorizontal(A - p)));
            if (!applyAvoidanceSide(B, avoidance.side, avoidance.unobstructed, avoidance.wayOpen))
            {
                stopForTick(ai, dt, kBrakeSlow);
                return;
            }
            steer = p + dA + turnAboutVertical(h, signOf(B) * kAvoidSideTurn) * S;
        }
    }
    else
    {
        ai.setManeuvering(false);
        ai.resetAvoidance();
        m_bArrived = true;
        v = 0.0;
    }
    const TVec3 s = unitHorizontal(steer - p);
    const bool blocked = avoidance.blocked != 0;

    if (ai.updateDriveSpeed())
        v *= ai.getDriveSpeedFactor();
    if (blocked)
        v *= 0.5;
    // Stricter than in Follow: a side value beyond 0.1 alone is enough for the cap.
    if (avoidance.avoiding || blocked || !avoidance.unobstructed || std::fabs(avoidance.side) > 0.1f)
        v = std::min(v, 3.0);

    const bool eligible = vehicle.slowsForTurns();
    const double speed = ai.getVehicleSpeed();
    double limit = kRoadSteerLimit, t = 0.0, n = 0.0, o = 0.0;
    if (reverse)
    {
        const double a = waypointTurnAngle(-h, s);
        if (eligible && !blocked)
            v *= vehicle.turnSpeedFactor(a);
        // A negative n drives backwards: v = 4 at speed 1 gives -3. The value o is the opposite
        // push used when blocked, here 3, and is 0 if the vehicle is already too fast.
        n = speed - v;
        t = -a * k;
        o = std::max(-n, 0.0);
    }
    else
    {
        const double a = -waypointTurnAngle(h, s);
        const double x = -a * k;
        n = v;
        if (vehicle.moving)
        {
            const double top = vehicle.moving->getPrioritySpeedRoad();
            // Without moving-object properties the limit stays at kRoadSteerLimit and the speed is
            // not reduced for the turn.
            limit = roadSteerLimit(top, speed, vehicle.type == GOT_PHYS_PLATFORM);
            n = roadTurnSpeed(v, x, limit, top);
        }
        if (eligible && !blocked)
        {
            // Limits the size of n whatever its sign: for v = 10 and a factor of 0.4, an n of 8
            // becomes 4.
            const double cap = std::fabs(v) * vehicle.turnSpeedFactor(a);
            n = std::clamp(n, -cap, cap);
        }
        // From here n is a speed error instead of a speed: a wished 8 at speed 5 gives 3, and the
        // push for a blocked vehicle is -3.
        n -= speed;
        t = x;
        o = std::min(-n, 0.0);
    }
    if (blocked)
    {
        t = 0.0;
        n = o;
    }
    const double i = std::clamp(n, -1.0, 1.0);
    const bool slowing = reverse ? i > 0.0 : i < 0.0;
    ai.getTurnRegulator().update(static_cast<float>(std::clamp(t, -limit, limit)), static_cast<float>(dt));
    // Slowing down is left to the brake, so the force is 0 then. On a blocked tick the backing
    // push goes through, and any nonzero push also sets the slow brake.
    ai.getForceRegulator().update(static_cast<float>(!blocked && slowing ? 0.0 : i), static_cast<float>(dt));
    const bool brake = reverse ? (i > 0.0 || (blocked && i < 0.0)) : (i < 0.0 || (blocked && i > 0.0));
    ai.getBrakeDemand() = brake ? kBrakeSlow : kBrakeRelease;
}
} // namespace AI
