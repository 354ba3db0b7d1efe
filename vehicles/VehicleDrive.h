#pragma once
// The drive frame the tank and the truck share: the driver's three inputs,
// the smoothed steering and engine values, the transmission stages, the
// engine's running state and its sounds. Each class keeps one SDriveState
// and runs these steps from its own drive step.
#include "objects/PhysicsBody.h"

#include <cmath>
#include <cstdint>

namespace SimulationSystem
{

// Drive inputs (control ids of the driver's controls).
constexpr int32_t CONTROL_THROTTLE = 331;
constexpr int32_t CONTROL_STEERING = 332;
constexpr int32_t CONTROL_BRAKE = 334;
// Engine sounds and sound variables (commands).
constexpr int32_t CMD_SOUND_ENGINE_START = 5022;
constexpr int32_t CMD_SOUND_ENGINE_STOP = 5356;
constexpr int32_t CMD_SOUND_ENGINE_ON = 5364;
constexpr int32_t CMD_SOUND_ENGINE_LOAD = 5365;
constexpr int32_t CMD_SOUND_MOVING = 5373;
constexpr int32_t CMD_SOUND_SPEED = 5374;
// Animation arguments of the drive.
constexpr int32_t ARG_WHEELS = 601;
constexpr int32_t ARG_WHEELS_RIGHT = 602;
constexpr int32_t ARG_STEERING = 631;
constexpr int32_t ARG_TRACK_LEFT = 651;
constexpr int32_t ARG_TRACK_RIGHT = 652;
constexpr int32_t ARG_DUST = 61000;
constexpr int32_t ARG_ENGINE_LOAD = 63000;

// Flags of the owner's cyclic wheel and track arguments, and of a copy's.
constexpr uint16_t kCyclicArgFlags = 0x80;
constexpr uint16_t kReplicaCyclicArgFlags = 0x280;

inline float length3f(const float* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }
// A transmission threshold from the configuration, limited to 0.1 .. 0.99.
float limitThreshold(float value);
// The turning radius of a wheelbase at an angle: 0 within 0.001 of straight.
float turningRadiusOf(float wheelBase, float angle);

struct SDriveState
{
    float throttle = 0;
    float steering = 0;
    float brake = 0;
    float steer = 0;
    float engine = 0;
    float engineShift = 0.2f;
    float turnShift = 1.3f;
    float idleTimer = 0;

    // The start of a drive step: a dead vehicle loses throttle, steering
    // and its engine's run-on, and without a crew member its brake goes to
    // 4; a live one's run-on counts down.
    void beginStep(bool dead, bool hasCrew, float dt);
    // Control 331, 332 or 334 sets throttle, steering or brake; others
    // are ignored.
    void setInput(int32_t control, float value);
    // steer towards the steering input by turnShift x dt, not past it.
    void followSteering(float dt);
    // engine towards the throttle: towards the target's side of zero at
    // engineShift per second, back towards zero (and to a zero target
    // from either side) at five times that; never past it.
    void followThrottle(float dt);
};

// value moved towards target by at most step.
float approach(float value, float target, float step);
// transmission factor of one stage: k at standstill falling linearly to 1
// at priority x threshold; 1 without a priority speed.
float transmissionFactor(float k, float threshold, float speed, float priority);
// The engine force: (max - start) x engine x factor, plus sign(engine) x
// start x factor once the engine value is above 0.001 either way.
float engineForce(float engine, float startForce, float maxForce, float factor);
// value brought into 0 .. period by whole periods.
float wrapInto(float value, float period);
// The engine's running state at the end of the drive step: it starts with
// the first throttle (or when kept running), runs on for 60 s after the
// last one and stops with its stop sound; commands 100 and 101 through
// the engine slots (their run), the stop sound through the sound slots.
void updateEngineState(CPhysicsBody& body, CCommandSlots& engineSlots, CCommandSlots& soundSlots, SDriveState& drive,
                       bool keepRunning, float dt);
// Commands 100 (running) and 101 (load) as read once, and whether the body
// has them.
struct SEngineCommands
{
    float running = 0;
    float load = 0;
    bool hasRunning = false;
    bool hasLoad = false;
};
SEngineCommands readEngineCommands(const CPhysicsBody& body);
SEngineCommands readEngineCommands(const CPhysicsBody& body, CCommandSlots& engineSlots);
// Sound variables 5364, 5365, 5373 and 5374 from commands 100 and 101 and
// the speed, written through the sound slots.
void updateEngineSounds(CPhysicsBody& body, CCommandSlots& soundSlots, double speed, const SEngineCommands& engine);
// Registers the engine's sound commands at 0.
void registerEngineSounds(CPhysicsBody& body);
// The engine load argument: |command 101| while command 100 is above
// 0.01, else 0.
float engineLoadArg(const CPhysicsBody& body);
float engineLoadArg(const SEngineCommands& engine);
} // namespace SimulationSystem

namespace SimulationSystem
{
// The horizontal part of a forward row, normalised (zero when vertical).
void horizontalHeading(const double* forward, float out[3]);
// The signed turn from one horizontal heading to the next about the up
// axis, with the sign of the drive integrator's turn.
float headingChange(const float from[3], const float to[3]);
// What a network copy derives from the motion it sees: the velocity from
// its position track, the yaw rate from its heading and the steering angle
// that turns it so.
struct SObservedMotion
{
    double previousPosition[3] = {0, 0, 0};
    float previousHeading[3] = {1, 0, 0};
    float yawRate = 0;
    float visualSteer = 0;
    float velocity[3] = {0, 0, 0}; // of the last step
    float heading[3] = {1, 0, 0};  // horizontal, of the last step

    // Starts the track at a position and forward row.
    void reset(const double* position, const double* forward);
    // One step: velocity and heading from the position and forward row;
    // the yaw rate smoothed by 0.3 a step and the steering angle over the
    // axle base, only while the copy moves when turnOnlyMoving.
    void observe(const double* position, const double* forward, float dt, float axleBase, bool turnOnlyMoving);
};

// Whether a horizontal heading and the horizontal part of a velocity are
// more than pi / 2 apart (false for a zero velocity).
bool headingAgainst(const float heading[3], const float* velocity);
} // namespace SimulationSystem
