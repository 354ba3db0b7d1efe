/*
 * Adds to the vehicle AI what a ship needs from the mission's landscape: routes over water, a look
 * at the shore and the handling of a landing apron. init, control and avoidObstacles run the base
 * version first and build on its result, while buildPath falls back to it when there is no
 * landscape. The waypoint and the under-way flag carry over between control steps.
 */
#include "ai/ground/ship/ShipAI.h"

#include "ai/ground/paths/LandingApron.h"
#include "ai/ground/paths/WaterRoute.h"

#include "vehicles/CommObjProperties.h"

#include "objects/Controlled.h"
#include "objects/Damage.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/mission/Mission.h"

namespace AI
{
bool CShipAI::init(CFGREADER* reader, const SimulationSystem::SObjectAttr& attributes)
{
    const bool done = CVehicleAI::init(reader, attributes);
    // Set whatever the base init answers; the caller still gets that answer.
    setNaval(true);
    return done;
}

const MissionManagerSpace::DBLandscape* CShipAI::getLandscape() const
{
    SimulationSystem::ISimulationHost* host = getOwner();
    // Either the host or its mission manager may be null, so callers must check the result.
    MissionManagerSpace::MissionManager* missions = host ? host->getMissionManager() : nullptr;
    return missions ? missions->getDBLandscape() : nullptr;
}

bool CShipAI::isObstacleType(const SimulationSystem::CPhysicsBody* object) const
{
    return object && (object->getType() == GOT_SHIP || object->getType() == GOT_SUBMARINE);
}

void CShipAI::buildPath(MissionManagerSpace::CPathAgent& agent, const MissionManagerSpace::TPathPoint& start,
                        const MissionManagerSpace::TPathPoint& end)
{
    const MissionManagerSpace::DBLandscape* landscape = getLandscape();
    if (!landscape)
    {
        CVehicleAI::buildPath(agent, start, end);
        return;
    }
    const CLandscapeWaterDepth depth(*landscape);
    buildWaterRoute(agent, CPathCreateWater(depth), fromAgentPoint(start), fromAgentPoint(end));
}

uint8_t CShipAI::avoidObstacles(const double position[3], const double heading[3], double lookAhead, bool filter,
                                SAvoidance& out)
{
    // Runs first because it fills out, whose flags are the starting point for the shore test.
    const uint8_t vehicles = CVehicleAI::avoidObstacles(position, heading, lookAhead, filter, out);
    CShoreTest::SFlags flags;
    flags.avoiding = vehicles != 0;
    flags.wayOpen = out.wayOpen != 0;
    flags.unobstructed = out.unobstructed != 0;
    flags.blocked = out.blocked != 0;
    const MissionManagerSpace::DBLandscape* landscape = getLandscape();
    // The shore is looked at only while the search timer is exactly zero and no vehicle is being
    // avoided. Otherwise the flags from the vehicle search pass through.
    if (landscape && getSearchTimer() == 0.0f && !flags.avoiding)
    {
        const double* w = getWaypoint();
        CShoreTest::SLook look;
        look.position = TVec3(position[0], 0.0, position[2]);
        look.direction = unitHorizontal(TVec3(heading[0], 0.0, heading[2]));
        look.lookAhead = lookAhead;
        look.waypoint = TVec3(w[0], w[1], w[2]);
        m_Shore.look(CLandscapeWaterDepth(*landscape), look, flags);
        if (flags.clearProgress)
            resetAvoidance();
    }
    // Replaces the side from the vehicle search on every call, even when the shore was not looked
    // at.
    out.side = m_Shore.getTurnSign();
    out.wayOpen = flags.wayOpen;
    out.unobstructed = flags.unobstructed;
    out.blocked = flags.blocked;
    out.avoiding = flags.avoiding;
    return flags.avoiding;
}

void CShipAI::control(float timeStep)
{
    // Must come before the hold below, which overrides the brake and throttle of this step.
    CVehicleAI::control(timeStep);
    SimulationSystem::CControlled* ship = getVehicle();
    auto* craft = dynamic_cast<ILandingCraft*>(ship);
    const MissionManagerSpace::DBLandscape* landscape = getLandscape();
    // A ship that does not implement ILandingCraft is done here, as is one without a landscape.
    if (!ship || !craft || !landscape)
        return;
    const double* w = getWaypoint();
    SApronSituation situation;
    situation.pathSearched = getPathAgent() && getPathAgent()->isPathSearched();
    const auto* properties = dynamic_cast<const SimulationSystem::CCommObjProperties*>(ship);
    // Health must exceed the movement minimum, or zero when the ship has no such properties.
    situation.healthy = SimulationSystem::CDamage::getBodyHealth(ship) >
                        (properties ? properties->getMinMovementHealth() : 0.0f);
    situation.waypoint = TVec3(w[0], w[1], w[2]);
    // Cleared before the speed test, so a ship already moving when its waypoint changes counts as
    // under way again in the same step.
    if (!(situation.waypoint == m_ApronWaypoint))
    {
        m_ApronWaypoint = situation.waypoint;
        m_bUnderway = false;
    }
    // Compares the squared speed, here 1 m/s or more if speeds are in metres per second. The flag
    // then stays set while the ship slows down, until the waypoint changes.
    if (craft->getSpeedSquared() >= 1.0)
        m_bUnderway = true;
    situation.underway = m_bUnderway;
    situation.waypointDepth = landscape->getWaterDepth(w[0], w[2]);
    // Stepped on every call that gets this far, whether or not it asks the ship to hold.
    if (stepLandingApron(*craft, situation, timeStep).hold)
    {
        getCurrentInputs().brake.setValue(1);
        getCurrentInputs().throttle.setValue(0);
    }
}
} // namespace AI
