/*
 * Copies the state of a vehicle's body into a snapshot and supplies the small operations the
 * follow states share around it. readStep lets a requested hull aim go first and then fills the
 * snapshot through read; the speed and turn queries work from those stored fields. The free
 * functions cover other vehicles, the rejoin after a leader change, the road agent's path, a
 * stopped tick and the hand-over to another state. Positions are flattened to y 0 to suit the
 * plane geometry.
 */
#include "ai/ground/follow/FollowVehicle.h"

#include "ai/ground/paths/FollowRules.h"

#include "vehicles/MovingObjProperties.h"

#include "objects/Controlled.h"
#include "objects/PhysicsBody.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/mission/PathAgents.h"

namespace AI
{
bool SFollowVehicle::read(const CVehicleAI& ai)
{
    const SimulationSystem::CPhysicsBody* body = ai.getVehicleBody();
    // On failure the fields keep their defaults or the values of an earlier read, so the result
    // must be checked before they are used.
    if (!body)
        return false;
    const double* p = body->getPosition();
    position = TVec3(p[0], 0.0, p[2]);
    double forward[3];
    ai.getHorizontalForward(forward);
    heading = TVec3(forward[0], 0.0, forward[2]);
    const auto v = body->getAbsVelocity();
    velocity = TVec3(v[0], v[1], v[2]);
    // The y component of the body's up axis: 1 upright, falling with tilt. The 0.98 of isLevel
    // allows about 11 degrees.
    upY = body->getWorldTransform()[5];
    type = body->getType();
    moving = ai.getMovingProperties();
    return true;
}

bool SFollowVehicle::readStep(CVehicleAI& ai, double dt, bool pathReady)
{
    // The aim is updated before pathReady is looked at, so the hull keeps turning while a path is
    // still awaited.
    if (ai.isHullAimRequested() && ai.updateHullAim(static_cast<float>(dt)))
        return false;
    return pathReady && read(ai);
}

TVec3 flatPosition(const SimulationSystem::CControlled& body)
{
    const double* p = body.getPosition();
    return TVec3(p[0], 0.0, p[2]);
}

TVec3 headingOf(const SimulationSystem::CControlled& body)
{
    const double* m = body.getWorldTransform();
    // Dropping y shortens the forward axis of a pitched body, so it is made unit length again.
    return unitHorizontal(TVec3(m[0], 0.0, m[2]));
}

TVec3 velocityOf(const SimulationSystem::CControlled& body)
{
    const auto v = body.getAbsVelocity();
    return TVec3(v[0], v[1], v[2]);
}

SimulationSystem::CControlled* vehicleById(const CVehicleAI& ai, int32_t id)
{
    SimulationSystem::ISimulationHost* host = ai.getOwner();
    return host && id >= 0 ? SimulationSystem::controlledOf(host->getObjectByGID(id)) : nullptr;
}

bool formationRejoin(CVehicleAI& ai, TVec3& point)
{
    const SimulationSystem::CControlled* last = ai.getLastLeader();
    const SimulationSystem::CControlled* current = ai.getLeader();
    // A change needs both leaders present; on false, point is left untouched.
    if (!last || !current || last == current)
        return false;
    const double* w = ai.getWaypoint();
    point = rejoinPoint(flatPosition(*last), TVec3(w[0], 0.0, w[2]), flatPosition(*current), ai.getSearchDist());
    return true;
}

bool isRejoinStillPending(const CVehicleAI& ai, const TVec3& point)
{
    const SimulationSystem::CControlled* leader = ai.getLeader();
    return leader && horizontalDistance(flatPosition(*leader), point) >= ai.getSearchDist();
}

double SFollowVehicle::signedSpeed(const TVec3& along) const
{
    const TVec3 flat = horizontal(velocity);
    // The full horizontal speed with a sign, not the projection: velocity (-3, 2, 4) with along
    // (1, 0, 0) gives -5, not -3.
    return flat.dot(along) < 0.0 ? -flat.length() : flat.length();
}

bool SFollowVehicle::slowsForTurns() const
{
    if (!moving)
        return true;
    return (type == GOT_TANK || type == GOT_PHYS_PLATFORM) && moving->getVehicleKind() != 2;
}

double SFollowVehicle::turnSpeedFactor(double angle) const
{
    return moving ? moving->getTurnSpeedFactor(static_cast<float>(angle)) : 1.0;
}

void stopForTick(CVehicleAI& ai, double dt, double brake)
{
    ai.getTurnRegulator().update(0.0f, static_cast<float>(dt));
    ai.getForceRegulator().update(0.0f, static_cast<float>(dt));
    ai.getBrakeDemand() = brake;
}

bool isAgentRegistered(const MissionManagerSpace::CPathAgent* agent)
{
    return agent && agent->isRegistered();
}

void clearRoadPath(MissionManagerSpace::CPathAgent* agent)
{
    if (isAgentRegistered(agent))
        agent->clearPath();
}

bool hasRoadPath(const MissionManagerSpace::CPathAgent* agent)
{
    return agent && agent->isPathSearched();
}

void roadPointAhead(const MissionManagerSpace::CPathAgent& agent, double distance, const TVec3& p, TVec3& A,
                    TVec3& dA)
{
    MissionManagerSpace::TPathPoint ahead{}, direction{};
    if (agent.getPointAhead(distance, toAgentPoint(p), 1.0, ahead, direction, true, false))
    {
        A = fromAgentPoint(ahead);
        dA = unitHorizontal(fromAgentPoint(direction));
    }
}

int32_t takeFollowRequest(int32_t& requested, int32_t ownId)
{
    const int32_t next = requested == DriveRequest::kSubIdle ? VEHICLE_STATE_IDLE : followStateOfRequest(requested);
    // A negative state marks a code the table does not list; it stays in requested. A listed one
    // is cleared below, so it is taken only once.
    if (next < 0)
        return ownId;
    requested = DriveRequest::kNone;
    return next;
}
} // namespace AI
