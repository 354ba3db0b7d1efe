#pragma once
// The numbers the vehicle AI and its states share: the state ids of the
// drive machine and of the MoveTo machine inside it, the request codes the
// controller sends them, the input table indices it plugs its values into,
// and the fields of the mission command record it reads.
#include "aircraft/SpeedUnits.h"

#include <cstddef>
#include <cstdint>

namespace AI
{
// Drive machine, top level.
constexpr int32_t VEHICLE_STATE_MOVETO = 1;
constexpr int32_t VEHICLE_STATE_IDLE = 2;
constexpr int32_t VEHICLE_STATE_STOP = 3;
// Inside MoveTo (beside a second Idle, id 2).
constexpr int32_t VEHICLE_STATE_FOLLOW = 4;
constexpr int32_t VEHICLE_STATE_FOLLOW_ROAD = 5;
constexpr int32_t VEHICLE_STATE_FOLLOW_COLUMN = 6;
constexpr int32_t VEHICLE_STATE_FOLLOW_FORMATION = 7;
// Commander machine, top level (its states come from the commander
// library, ai/ground/commander/).
constexpr int32_t VEHICLE_COMMANDER_STATE_IDLE = 2;
constexpr int32_t VEHICLE_COMMANDER_STATE_MOVETO = 8;
constexpr int32_t VEHICLE_COMMANDER_STATE_FOLLOW_DIRECTION = 13;
constexpr int32_t VEHICLE_COMMANDER_STATE_TURN = 14;
constexpr int32_t VEHICLE_COMMANDER_STATE_FOLLOW_FORMATION = 15;
constexpr int32_t VEHICLE_COMMANDER_STATE_ENGINE_OFF = 16;
// Inside the commander's MoveTo (beside a second Idle and a second FollowFormation).
constexpr int32_t VEHICLE_COMMANDER_STATE_FOLLOW_POINT = 9;
constexpr int32_t VEHICLE_COMMANDER_STATE_FOLLOW_POINT_ROAD = 10;
constexpr int32_t VEHICLE_COMMANDER_STATE_FOLLOW_OBJECT = 11;
constexpr int32_t VEHICLE_COMMANDER_STATE_FOLLOW_OBJECT_ROAD = 12;

// Request codes handed to the commander machine's current state.
namespace CommanderRequest
{
constexpr int32_t kNone = -1;
constexpr int32_t kMoveTo = 1;
constexpr int32_t kRelease = 2;
constexpr int32_t kStop = 3;
constexpr int32_t kFollowPoint = 9;
constexpr int32_t kFollowPointRoad = 10;
constexpr int32_t kFollowObject = 11;
constexpr int32_t kFollowObjectRoad = 12;
constexpr int32_t kFollowDirection = 13;
constexpr int32_t kTurn = 14;
constexpr int32_t kFollowFormation = 15;
constexpr int32_t kEngineOff = 16;
constexpr int32_t kEngineStart = 17;
} // namespace CommanderRequest

// The crew's and the commander's object messages to the vehicle AI.
namespace VehicleMessage
{
constexpr uint32_t kTimedSpeedLimit = 0xBABA0001u; // first int: mm/s
constexpr uint32_t kHullAim = 0xBABA0003u;         // first int: degrees, second: target id
constexpr uint32_t kRelease = 0xBABA0004u;
constexpr uint32_t kEngineSwitch = 0xBABA0005u;
// Bit value of the platform status word (body command 20011) that puts a
// tank out of its group's orders.
constexpr int32_t kStatusCommand = 20011;
constexpr int32_t kStatusOutOfAction = 8;
} // namespace VehicleMessage

// Request codes handed to the drive machine's current state.
namespace DriveRequest
{
constexpr int32_t kNone = -1;
constexpr int32_t kMoveTo = 1;
constexpr int32_t kIdle = 2;
constexpr int32_t kStop = 3;
constexpr int32_t kResume = 4;
// Inside MoveTo: the sub-states 2, 4, 5, 6, 7.
constexpr int32_t kSubIdle = 2;
constexpr int32_t kFollow = 5;
constexpr int32_t kFollowRoad = 6;
constexpr int32_t kFollowColumn = 7;
constexpr int32_t kFollowFormation = 8;
} // namespace DriveRequest

// The follow state a request code names (5 to 8 give the follow states 4
// to 7), -1 for any other code.
constexpr int32_t followStateOfRequest(int32_t code)
{
    static_assert(DriveRequest::kFollowFormation - DriveRequest::kFollow ==
                  VEHICLE_STATE_FOLLOW_FORMATION - VEHICLE_STATE_FOLLOW);
    if (code < DriveRequest::kFollow || code > DriveRequest::kFollowFormation)
        return -1;
    return VEHICLE_STATE_FOLLOW + (code - DriveRequest::kFollow);
}

// Where the vehicle reads the driver's demands (the input table).
namespace VehicleInput
{
constexpr int32_t kBrake = 28;
constexpr int32_t kBrakeVehicle = 334;
constexpr int32_t kThrottle = 52;
constexpr int32_t kThrottleVehicle = 331;
constexpr int32_t kSteering = 332;
constexpr int32_t kEngineStart = 41;
constexpr int32_t kEngineStartVehicle = 333;
constexpr int32_t kLights = 167;
constexpr int32_t kCrewAction = 285;
// The value of a pressed button, and the crew action that lets the crew out.
constexpr char kPressed = 127;
constexpr char kBailOut = static_cast<char>(136);
} // namespace VehicleInput

// A device-driven platform's engine runs while this bit of body command 3 is set.
constexpr int32_t PLATFORM_ENGINE_COMMAND = 3;
constexpr int32_t PLATFORM_ENGINE_RUNNING = 2;

// Movement modes (which follow state MoveTo takes).
constexpr int32_t MOVEMENT_COLUMN_CROSS_COUNTRY = 1;
constexpr int32_t MOVEMENT_COLUMN_ROAD = 2;
constexpr int32_t MOVEMENT_FORMATION = 3;

// Stop kinds.
constexpr int32_t STOP_AT_ONCE = 1;
constexpr int32_t STOP_ON_HEADING = 2;
constexpr int32_t STOP_NEAR_HEADING = 3;

// Lights modes.
constexpr int32_t LIGHTS_ON = 0;
constexpr int32_t LIGHTS_OFF = 1;
constexpr int32_t LIGHTS_AUTO = 2;

// The mission command record (152 bytes, little-endian, unaligned).
namespace VehicleCommand
{
constexpr uint32_t kTimedSpeedLimit = 0xBABA0001u; // a command code of its own
constexpr size_t kSpeedLimit = 12;                 // i32: mm/s (timed speed limit)
constexpr size_t kWaypoint = 21;                   // f64 x3: way-to point
constexpr size_t kOrder = 21;                      // i32: formation command's order
constexpr size_t kSkill = 21;                      // byte: skill level
constexpr size_t kDensity = 25;                    // i32: 0 dense, 1 safe, 2 loose
constexpr size_t kStopHeading = 33;                // f32: radians (order 12)
constexpr size_t kWaypointRadius = 89;             // f32: metres
constexpr size_t kWaypointSpeed = 93;              // f32: km/h
constexpr float kKmhToMs = SimulationSystem::kKmhToMsF;
} // namespace VehicleCommand

// Orders of the formation command (13).
namespace FormationOrder
{
constexpr int32_t kColumnRoad = 4;
constexpr int32_t kColumnCrossCountry = 5;
constexpr int32_t kFormation = 6;
constexpr int32_t kForward = 7;
constexpr int32_t kReverse = 8;
constexpr int32_t kStopAtOnce = 9;
constexpr int32_t kStopNearHeading = 10;
constexpr int32_t kResume = 11;
constexpr int32_t kStopOnHeading = 12;
constexpr int32_t kCapture = 13;
constexpr int32_t kFirstLayout = 14;
constexpr int32_t kLastLayout = 17;
} // namespace FormationOrder
} // namespace AI
