// The commander MoveTo's followers of a point and of an object, across
// country and along roads.
#include "ai/ground/commander/CommanderFollowStates.h"

#include "ai/ground/commander/CommanderStates.h"

#include "objects/PhysicsBody.h"
#include "objects/SimulationHost.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace AI
{
using namespace SimulationSystem;

namespace
{
// Carries out a move order through four followers that plan in the one commander path agent.
// Entering a follower fixes the planned goal and fills the agent with a path or road route. Each
// update reads the vehicle, tests for arrival, and then leaves a steer target, speed cap and
// commander brake, or, for the road point follower, feeds the commander regulators. The road
// followers pass the middle of their tick to driveAlongRoute, which relies on them having checked
// the agent and the vehicle first. Leaving a follower gives up its path.
TVec3 flatTarget(const CVehicleAI& ai)
{
    const double* t = ai.getCommanderTarget();
    return TVec3(t[0], 0.0, t[2]);
}

// The commander brake of a road tick: off while blocked or while the force
// drives the vehicle the way it goes, else full.
void brakeAgainstForce(CVehicleAI& ai, bool blocked, double force)
{
    // Reverse drive uses negative force, so the sign test flips with the direction. A force of
    // exactly zero counts as driving both ways and leaves the brake off.
    const bool driving = ai.isReverse() ? force <= 0 : force >= 0;
    ai.getCommanderBrakeDemand() = blocked || driving ? 0.0 : 1.0;
}
} // namespace

void addCommanderFollowStates(CVehicleMachine& moveTo, CVehicleAI& owner)
{
    addVehicleStates<CVehicleCommanderStateFollowPoint, CVehicleCommanderStateFollowPointRoad,
                     CVehicleCommanderStateFollowObject, CVehicleCommanderStateFollowObjectRoad>(moveTo, &owner);
}

// Unlike nextCommanderState, this table has no test for the state already being active: a request
// for the follower's own id is consumed and returns own.
int32_t nextCommanderFollowState(int32_t& code, int32_t own, const CVehicleAI& ai)
{
    using namespace CommanderRequest;
    int32_t next = own;
    switch (code)
    {
    case kMoveTo:
        next = VEHICLE_COMMANDER_STATE_MOVETO;
        break;
    case kFollowPoint:
    case kFollowPointRoad:
    case kFollowObject:
    case kFollowObjectRoad:
    case kFollowDirection:
    case kEngineOff:
        next = code;
        break;
    case kFollowFormation:
        // Without a leader the request is still consumed below, so it does not wait for a leader
        // to appear.
        next = ai.getLeader() ? VEHICLE_COMMANDER_STATE_FOLLOW_FORMATION : own;
        break;
    default:
        // An unlisted code stays stored, because only the path through the end of the function
        // clears it.
        return own;
    }
    code = kNone;
    return next;
}

// With S = 10 the range is 80: at l = 40 the factor is 0.5, and at l = 10 the ratio 0.125 is
// raised to 0.25. A search distance of 0 gives 1 for any l of 0 or more, without dividing by zero.
double followObjectSpeedFactor(double l, double searchDist)
{
    const double range = 8 * searchDist;
    return l < range ? std::clamp(l / range, 0.25, 1.0) : 1.0;
}

// On false, out is left untouched. Callers rely on this: they load it with a fallback point first
// and ignore the result.
bool followedObjectPosition(const CVehicleAI& ai, bool withOffset, TVec3& out)
{
    const int32_t id = ai.getCommanderTargetId();
    ISimulationHost* host = ai.getOwner();
    const auto* body = id >= 0 && host ? dynamic_cast<const CPhysicsBody*>(host->getObjectByGID(id)) : nullptr;
    if (!body)
        return false;
    const double* p = body->getPosition();
    const double* offset = ai.getCommanderTargetOffset();
    // The offset pair is horizontal, so its second element goes to z. Height is dropped, as in
    // flatTarget.
    out = TVec3(p[0] + (withOffset ? offset[0] : 0.0), 0.0, p[2] + (withOffset ? offset[1] : 0.0));
    return true;
}

void CCommanderFollowState::exit(int32_t)
{
    if (MissionManagerSpace::CPathAgent* agent = getOwner()->getCommanderPathAgent())
        agent->clearPath();
}

void CCommanderFollowState::searchRoute(const TVec3& p, const TVec3& T)
{
    MissionManagerSpace::CPathAgent* agent = getOwner()->getCommanderPathAgent();
    if (!agent)
        return;
    agent->clearPath();
    // A failed search clears the agent again, so nothing it may have added is taken for a route.
    if (!agent->searchRoadPath(toAgentPoint(p), toAgentPoint(T)))
        agent->clearPath();
}

void CCommanderFollowState::searchRouteFromVehicle(const TVec3& T)
{
    CVehicleAI& ai = *getOwner();
    const MissionManagerSpace::CPathAgent* agent = ai.getCommanderPathAgent();
    SFollowVehicle vehicle;
    if (isAgentRegistered(agent) && vehicle.read(ai))
        searchRoute(vehicle.position, T);
}

// --- FollowPoint ---

template <> void CVehicleCommanderStateFollowPoint::enter(int32_t)
{
    CVehicleAI& ai = *getOwner();
    // The goal is stored before the early return, so update can steer to it even when no path
    // could be planned. It is not read again until the state is entered anew.
    m_Planned = flatTarget(ai);
    MissionManagerSpace::CVehiclePathAgent* agent = ai.getCommanderPathAgent();
    SFollowVehicle vehicle;
    if (!agent || !vehicle.read(ai))
        return;
    agent->clearPath();
    ai.setSpeedCap(ai.getCruiseSpeed());
    const TVec3 p = vehicle.position;
    // The path begins with one search distance in the direction of travel, and only the rest is
    // built towards the goal, so it does not start with a turn on the spot.
    const TVec3 ahead = p + (ai.isReverse() ? -vehicle.heading : vehicle.heading) * ai.getSearchDist();
    agent->addSegment(toAgentPoint(p), toAgentPoint(ahead));
    ai.buildPath(*agent, toAgentPoint(ahead), toAgentPoint(m_Planned));
    // searchRoute clears the agent first, so on a road the route replaces the cross-country path
    // just built.
    if (ai.isOnRoad() && agent->isRegistered())
        searchRoute(p, m_Planned);
}

template <> void CVehicleCommanderStateFollowPoint::update(double)
{
    CVehicleAI& ai = *getOwner();
    SFollowVehicle vehicle;
    if (!vehicle.read(ai))
        return;
    const TVec3 p = vehicle.position;
    // Arrival is within one search distance. It is tested before the speed cap is set, because
    // standAtGoal sets the cap to 0 and the brake to full.
    if (horizontalDistance(m_Planned, p) < ai.getSearchDist())
    {
        standAtGoal(ai);
        return;
    }
    ai.setSpeedCap(ai.getCruiseSpeed());
    ai.getCommanderBrakeDemand() = 0;
    const TVec3 d = unitHorizontal(m_Planned - p);
    // Driving backwards, the nose points away from the goal, so the steer direction is negated.
    steerAlong(ai, ai.isReverse() ? -d : d);
}

// --- the road states ---

void CCommanderRoadState::exit(int32_t)
{
    clearRoadPath(getOwner()->getCommanderPathAgent());
}

int32_t CCommanderRoadState::getNextStateId()
{
    // This test comes first, so without a route a stored request is neither read nor consumed.
    if (!hasRoadPath(getOwner()->getCommanderPathAgent()))
        return VEHICLE_COMMANDER_STATE_IDLE;
    return CCommanderFollowState::getNextStateId();
}

// The caller must have found the agent registered and the vehicle readable, as neither is tested
// again here. On false, out is not written and the controls are already set, so the caller just
// returns.
bool CCommanderRoadState::driveAlongRoute(double dt, const TVec3& routeTarget, double v, double aheadShare,
                                          double speedFactor, SRoadTick& out)
{
    CVehicleAI& ai = *getOwner();
    MissionManagerSpace::CPathAgent* agent = ai.getCommanderPathAgent();
    SFollowVehicle vehicle;
    vehicle.read(ai);
    const double S = ai.getSearchDist(), k = ai.getCoeff(), r = ai.getWaypointRadius();
    const TVec3 p = vehicle.position, h = vehicle.heading;

    MissionManagerSpace::TPathPoint ahead{}, direction{}, unused{}, unusedDirection{};
    agent->getPointAhead(S, toAgentPoint(p), 1.0, ahead, direction, true, false);
    agent->getPointAhead(S * aheadShare, toAgentPoint(p), 1.0, unused, unusedDirection, false, false);
    const TVec3 A = fromAgentPoint(ahead), dA = unitHorizontal(fromAgentPoint(direction));

    // The position is compared with the path only when the timer fires. The look-ahead point was
    // taken before this, so a new route steers the vehicle from the next tick on, while the end
    // test below already uses it.
    if (m_Reroute.advance(static_cast<float>(dt), false) && !agent->isPosInPath(toAgentPoint(p), r * 0.5, r * 2.0))
        searchRoute(p, routeTarget);

    MissionManagerSpace::TPathPoint end{};
    agent->getPathEnd(end);
    TVec3 steer = A;
    SAvoidance avoidance;
    // The arrival radius is the waypoint radius but at least 2, so a waypoint radius of 1.5 still
    // ends the drive at 2. The wanted speed then becomes 0 and any detour is forgotten.
    if (horizontalDistance(fromAgentPoint(end), p) < std::max(r, 2.0))
    {
        ai.resetAvoidance();
        v = 0;
    }
    else
    {
        v *= speedFactor;
        const double position[3] = {p.x(), 0.0, p.z()}, heading[3] = {h.x(), 0.0, h.z()};
        // Obstacles are looked for only while some speed is wanted.
        if (v > 0 && ai.avoidObstacles(position, heading, 2 * S, false, avoidance))
        {
            double B = wrapSide(-signedTurnAngle(h, A - p));
            if (!applyAvoidanceSide(B, avoidance.side, avoidance.unobstructed, avoidance.wayOpen))
            {
                ai.getCommanderTurnRegulator().update(0.0f, static_cast<float>(dt));
                ai.getCommanderForceRegulator().update(0.0f, static_cast<float>(dt));
                ai.getCommanderBrakeDemand() = 1;
                return false;
            }
            // The detour adds the route direction, with weight 1, to the same direction turned
            // aside, with weight S. With S = 10 the turned part outweighs the other ten to one.
            steer = p + dA + turnAboutVertical(dA, signOf(B) * kAvoidSideTurn) * S;
        }
    }
    out.steer = unitHorizontal(steer - p);
    out.blocked = avoidance.blocked != 0;
    if (ai.updateDriveSpeed())
        v *= ai.getDriveSpeedFactor();
    // This halving comes after the drive speed factor, so the two multiply.
    if (out.blocked)
        v *= 0.5;

    const double speed = ai.getVehicleSpeed();
    // A blocked vehicle already drives at half speed and is not slowed for turns as well.
    const bool eligible = vehicle.slowsForTurns() && !out.blocked;
    double n;
    if (!ai.isReverse())
    {
        const double a = signedTurnAngle(h, out.steer);
        out.turn = std::clamp(a * k, -kFollowMaxTurn, kFollowMaxTurn);
        if (eligible)
            v *= vehicle.turnSpeedFactor(a);
        n = v - speed;
        // The force is the missing speed and not below 0: 8 wanted at 5 gives 3, and 8 wanted at
        // 10 gives 0. While blocked the sign is flipped, so 4 wanted at standstill gives -4, which
        // backs the vehicle off.
        out.force = out.blocked ? -n : std::max(n, 0.0);
    }
    else
    {
        const double a = signedTurnAngle(-h, out.steer);
        // In reverse the angle is measured from the tail, and the turn input changes sign. The
        // turn slowdown below still takes the unchanged angle.
        out.turn = std::clamp(-a * k, -kFollowMaxTurn, kFollowMaxTurn);
        if (eligible)
            v *= vehicle.turnSpeedFactor(a);
        n = speed - v;
        // This mirrors the forward case with negative force: 8 wanted at 5 gives -3, and 8 wanted
        // at 10 gives 0.
        out.force = out.blocked ? -n : std::min(n, 0.0);
    }
    out.speed = v;
    return true;
}

// --- FollowPointRoad ---

template <> void CVehicleCommanderStateFollowPointRoad::enter(int32_t)
{
    CVehicleAI& ai = *getOwner();
    m_Planned = flatTarget(ai);
    searchRouteFromVehicle(m_Planned);
}

template <> void CVehicleCommanderStateFollowPointRoad::update(double dt)
{
    CVehicleAI& ai = *getOwner();
    SFollowVehicle vehicle;
    if (!vehicle.read(ai))
        return;
    const MissionManagerSpace::CPathAgent* agent = ai.getCommanderPathAgent();
    const TVec3 p = vehicle.position, current = flatTarget(ai);
    const double S = ai.getSearchDist();
    // Shifts of the ordered point up to one search distance keep the present route, so a slightly
    // moving order does not start a search every tick.
    if (horizontalDistance(current, m_Planned) > S)
    {
        m_Planned = current;
        if (isAgentRegistered(agent))
            searchRoute(p, m_Planned);
    }
    // Arrival is measured to the point as ordered now, not to the planned one, which may lag
    // behind it by up to S.
    if (horizontalDistance(current, p) < S)
    {
        holdCommanderStill(ai, dt);
        return;
    }
    if (!isAgentRegistered(agent))
        return;
    SRoadTick tick;
    if (!driveAlongRoute(dt, m_Planned, ai.getCruiseSpeedRoad(), 0.25, 1.0, tick))
        return;
    const double i = std::clamp(tick.force, -1.0, 1.0);
    // A blocked vehicle gets no turn input, so it backs off straight.
    ai.getCommanderTurnRegulator().update(static_cast<float>(tick.blocked ? 0.0 : tick.turn), static_cast<float>(dt));
    ai.getCommanderForceRegulator().update(static_cast<float>(i), static_cast<float>(dt));
    brakeAgainstForce(ai, tick.blocked, i);
}

// --- FollowObject ---

template <> void CVehicleCommanderStateFollowObject::enter(int32_t)
{
    CVehicleAI& ai = *getOwner();
    TVec3 T = flatTarget(ai);
    followedObjectPosition(ai, false, T);
    // The origin marks that nothing is planned yet: a road update that gets as far as the distance
    // test below searches again if the object is more than 2 S from the origin.
    m_Planned = TVec3(0.0, 0.0, 0.0);
    ai.setSpeedCap(ai.getCruiseSpeed());
    if (ai.isOnRoad())
        searchRouteFromVehicle(T);
}

template <> void CVehicleCommanderStateFollowObject::update(double)
{
    CVehicleAI& ai = *getOwner();
    SFollowVehicle vehicle;
    if (!vehicle.read(ai))
        return;
    const double S = ai.getSearchDist();
    const TVec3 p = vehicle.position;
    TVec3 T = flatTarget(ai);
    followedObjectPosition(ai, true, T);
    const double l = horizontalDistance(T, p);
    if (l < S)
    {
        standAtGoal(ai);
        return;
    }
    ai.setSpeedCap(ai.getCruiseSpeed());
    ai.getCommanderBrakeDemand() = 0;
    if (ai.isOnRoad())
    {
        const MissionManagerSpace::CPathAgent* agent = ai.getCommanderPathAgent();
        if (!isAgentRegistered(agent))
            return;
        // The nearer of the last planned place and the object counts. With S = 10 the vehicle
        // stands below 20, and at 40 it drives at half the road cruise speed.
        const double u = std::min(horizontalDistance(m_Planned, p), l);
        if (u < 2 * S)
        {
            standAtGoal(ai);
            return;
        }
        ai.setSpeedCap(static_cast<float>(ai.getCruiseSpeedRoad() * followObjectSpeedFactor(u, S)));
        // The route is renewed only after the object has moved more than 2 S from where it was
        // last planned to.
        if (horizontalDistance(T, m_Planned) > 2 * S)
        {
            searchRoute(p, T);
            m_Planned = T;
        }
    }
    // The steer direction leads straight to the object on a road too, not along the route.
    const TVec3 d = unitHorizontal(T - p);
    steerAlong(ai, ai.isReverse() ? -d : d);
}

// --- FollowObjectRoad ---

template <> void CVehicleCommanderStateFollowObjectRoad::enter(int32_t)
{
    CVehicleAI& ai = *getOwner();
    TVec3 T = flatTarget(ai);
    followedObjectPosition(ai, false, T);
    m_Planned = TVec3(T.x(), 0.0, T.z());
    searchRouteFromVehicle(T);
}

template <> void CVehicleCommanderStateFollowObjectRoad::update(double dt)
{
    CVehicleAI& ai = *getOwner();
    SFollowVehicle vehicle;
    if (!vehicle.read(ai))
        return;
    const double S = ai.getSearchDist();
    const TVec3 p = vehicle.position;
    // If the object is gone, the last planned place serves as the goal, whereas FollowObject falls
    // back on the ordered point.
    TVec3 T = m_Planned;
    followedObjectPosition(ai, true, T);
    const double l = std::min(horizontalDistance(m_Planned, p), horizontalDistance(T, p));
    if (l < 2 * S)
    {
        holdCommanderStill(ai, dt);
        return;
    }
    const double f = followObjectSpeedFactor(l, S);
    const MissionManagerSpace::CPathAgent* agent = ai.getCommanderPathAgent();
    if (!isAgentRegistered(agent))
        return;
    if (horizontalDistance(T, m_Planned) > 2 * S)
    {
        searchRoute(p, T);
        m_Planned = T;
    }
    SRoadTick tick;
    if (!driveAlongRoute(dt, T, ai.getCruiseSpeedRoad(), 0.5, f, tick))
        return;
    steerAlong(ai, tick.steer);
    // The speed already contains the factor f, which went into driveAlongRoute, so it is not
    // scaled again.
    ai.setSpeedCap(static_cast<float>(tick.speed));
    brakeAgainstForce(ai, tick.blocked, std::clamp(tick.force, -1.0, 1.0));
}
} // namespace AI
