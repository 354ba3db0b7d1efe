#pragma once
// What every follow state reads of its vehicle each tick, in the plane
// geometry of the paths library, and the table of request codes they all
// answer with.
#include "ai/ground/paths/FollowGeometry.h"
#include "ai/ground/vehicle/VehicleAI.h"

#include <cstdint>
#include <numbers>

namespace MissionManagerSpace
{
class CPathAgent;
}

namespace SimulationSystem
{
class CControlled;
class CMovingObjProperties;
} // namespace SimulationSystem

namespace AI
{
struct SFollowVehicle
{
    TVec3 position; // y 0
    TVec3 heading;  // horizontal unit forward
    TVec3 velocity; // world, m/s
    double upY = 1.0;
    int32_t type = 0;
    const SimulationSystem::CMovingObjProperties* moving = nullptr;

    // False without a vehicle body.
    bool read(const CVehicleAI& ai);
    // The start of a follow state's step: while the vehicle turns its hull
    // to the aim it was asked for, the aim takes the tick (false); else the
    // read, false too when the state's path is not ready.
    bool readStep(CVehicleAI& ai, double dt, bool pathReady = true);
    // Horizontal speed, negative when the velocity points against along.
    double signedSpeed(const TVec3& along) const;
    // Tanks and physical platforms slow down for turns, unless wheeled
    // (movement kind 2); a vehicle without moving properties does too.
    bool slowsForTurns() const;
    // The turn slow-down of its moving properties (1 without them).
    double turnSpeedFactor(double angle) const;
    bool isLevel() const { return upY >= 0.98; }
};

// What the states read of another vehicle: its position (y 0), its
// horizontal unit heading, its world velocity; a controlled vehicle of the
// world by id (null for none or a negative id).
TVec3 flatPosition(const SimulationSystem::CControlled& body);
TVec3 headingOf(const SimulationSystem::CControlled& body);
TVec3 velocityOf(const SimulationSystem::CControlled& body);
SimulationSystem::CControlled* vehicleById(const CVehicleAI& ai, int32_t id);

// The formation member's rejoin: when its leader changed (the last and
// the current leader differ), the point on the old leader's way to the
// waypoint where it waits (true); false without a change.
bool formationRejoin(CVehicleAI& ai, TVec3& point);
// A pending rejoin ends when the new leader is within "SearchDist" of the
// point, or gone.
bool isRejoinStillPending(const CVehicleAI& ai, const TVec3& point);

// The turn regulator input of a follower stays within this (radians); an
// avoidance that keeps the side steers a quarter turn aside.
constexpr double kFollowMaxTurn = 1.5;
constexpr double kAvoidSideTurn = std::numbers::pi / 2.0;

// -1, 0 or +1.
inline double signOf(double x) { return x > 0.0 ? 1.0 : (x < 0.0 ? -1.0 : 0.0); }

// A tick the vehicle stops in: both regulators fed 0, that brake demand.
void stopForTick(CVehicleAI& ai, double dt, double brake);

// The road states' path agent: it is there and registered with the path
// service; leaving a road state clears the path of a registered agent; a
// road state goes on only while its agent has searched a path.
bool isAgentRegistered(const MissionManagerSpace::CPathAgent* agent);
void clearRoadPath(MissionManagerSpace::CPathAgent* agent);
bool hasRoadPath(const MissionManagerSpace::CPathAgent* agent);
// The road states' look-ahead: the point one distance ahead of p along the
// agent's path and the path's horizontal unit direction there; A and dA
// are left as they are when the agent has no path.
void roadPointAhead(const MissionManagerSpace::CPathAgent& agent, double distance, const TVec3& p, TVec3& A,
                    TVec3& dA);

// The state a follow state hands over to: the state a listed request code
// names (the code is consumed, also when it names the state itself), the
// own id for none or any other code (kept).
int32_t takeFollowRequest(int32_t& requested, int32_t ownId);
} // namespace AI
