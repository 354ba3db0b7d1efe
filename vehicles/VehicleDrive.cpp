/*
 * Turns control input into engine and steering state, publishes that state as body commands and
 * sounds, and works out parking, footprints and dust for a vehicle. SDriveState holds both the raw
 * inputs and the values that trail them: setInput stores the former, followThrottle and
 * followSteering move the latter by a limited step. updateEngineState writes the running and load
 * commands from the trailing engine value, and readEngineCommands hands them on to
 * updateEngineSounds and engineLoadArg. SObservedMotion goes the other way, deriving velocity, yaw
 * rate and wheel angle from successive positions, and needs reset before its first observe.
 */
#include "vehicles/VehicleDrive.h"

#include "vehicles/Vehicle.h"

#include "objects/MathHelpers.h"
#include "objects/PhysicsBody.h"
#include "objects/MissionLookup.h"
#include "objects/SimulationHost.h"
#include "objects/StepRandom.h"

#include "platform/input/ControlValue.h"
#include "platform/mission/Mission.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace SimulationSystem
{
namespace
{
// Engine values up to this size count as zero; the same limit serves the idle timer and the
// running command.
constexpr float kEngineOn = 0.001f;
constexpr float kEngineReturn = 5; // back towards zero this much faster
constexpr float kIdleTime = 120;   // two decreases a step: 60 s
constexpr float kSoundPitch = 0.75f;
constexpr float kSoundSpread = 3.0517579e-6f;
constexpr float kRunningCommand = 0.01f;
constexpr float kLeastIdleLoad = 0.1f;
constexpr uint16_t kRunningFlags = 2;
constexpr uint16_t kLoadFlags = 8;
constexpr uint16_t kSoundFlags = 0x102;
constexpr uint16_t kLevelFlags = 4;
constexpr double kMovingSpeed = 0.1;
constexpr float kMaxLevel = 0.99f;
constexpr double kKmh = 3.6;

float soundPitch() { return kSoundPitch + static_cast<float>(effectRand()) * kSoundSpread; }
} // namespace

// The result lies within 0.1 .. 0.99. The finite test comes first because clamp would hand a NaN
// straight back.
float limitThreshold(float value)
{
    constexpr float kLeast = 0.1f, kMost = 0.99f;
    return std::isfinite(value) ? std::clamp(value, kLeast, kMost) : kLeast;
}

// The radius carries the sign of the angle, which is in radians: a wheel base of 4 at pi/6 gives
// 8. A result of 0 stands for driving straight, not for a turn on the spot, so callers must test
// for it before dividing.
float turningRadiusOf(float wheelBase, float angle)
{
    constexpr float kLeastTurn = 0.001f;
    return std::fabs(angle) > kLeastTurn ? wheelBase / std::sin(angle) : 0.0f;
}

// Runs before updateEngineState, which takes dt off the idle timer a second time while the engine
// is at rest; that is why 120 lasts 60 s. A dead vehicle loses throttle, steering and idle time at
// once, but its brake is forced only when no crew is left.
void SDriveState::beginStep(bool dead, bool hasCrew, float dt)
{
    constexpr float kDeadBrake = 4;
    if (dead)
    {
        throttle = steering = 0;
        idleTimer = 0;
        if (!hasCrew)
            brake = kDeadBrake;
    }
    else
        idleTimer = std::max(0.0f, idleTimer - dt);
}

void SDriveState::setInput(int32_t control, float value)
{
    // A NaN or infinite input leaves the former value standing; once stored it would spread
    // through approach into the engine and steering values.
    if (!std::isfinite(value))
        return;
    if (control == CONTROL_THROTTLE)
        throttle = value;
    else if (control == CONTROL_STEERING)
        steering = value;
    else if (control == CONTROL_BRAKE)
        brake = value;
}

// Moves by at most step and stops on the target: from 0.2 towards 1, a step of 0.3 gives 0.5 and a
// step of 0.9 gives 1. The step must not be negative, or the value would move away.
float approach(float value, float target, float step)
{
    if (value < target)
        return std::min(value + step, target);
    return std::max(value - step, target);
}

void SDriveState::followSteering(float dt) { steer = approach(steer, steering, turnShift * dt); }

void SDriveState::followThrottle(float dt)
{
    const float t = throttle;
    const float k = engineShift;
    // Towards a target's side of zero at k; back towards zero, and to a
    // zero target from either side, at 5 k.
    const bool away = (t > 0 && engine < t) || (t < 0 && engine > t);
    // With k 0.5 and dt 0.1, throttle 1 raises the engine by 0.05 a step, and easing from 1 to 0.4
    // lowers it by 0.25. A throttle of -1 counts as away even while the engine is still positive,
    // so a reversal runs at the slow rate all the way.
    engine = approach(engine, t, (away ? k : kEngineReturn * k) * dt);
}

// Falls in a straight line from k at standstill to 1 at priority times threshold. With k 3,
// threshold 10 and priority 0.5 the limit is 5, and a speed of 2.5 gives 2. A zero priority leaves
// early, before the limit is used as a divisor.
float transmissionFactor(float k, float threshold, float speed, float priority)
{
    const float limit = priority * threshold;
    if (priority == 0 || !(speed < limit))
        return 1;
    return k - (k - 1) * speed / limit;
}

// The start force is added in full as soon as the engine leaves the dead zone, and the rest grows
// with the engine. With start 200, maximum 1000 and factor 1, an engine of 0.5 gives 400 + 200 =
// 600, -0.5 gives -600, and 1 reaches the maximum.
float engineForce(float engine, float startForce, float maxForce, float factor)
{
    float force = (maxForce - startForce) * engine * factor;
    if (std::fabs(engine) > kEngineOn)
        force += (engine > 0 ? 1.0f : -1.0f) * startForce * factor;
    return force;
}

float wrapInto(float value, float period)
{
    // A period that is not positive, or a value that is not finite, gives 0, as fmod has no useful
    // remainder for them.
    if (!(period > 0) || !std::isfinite(value))
        return 0;
    // Already within the period (as a wheel's angle is on most ticks): the
    // remainder is exact, so it would give the value back unchanged.
    if (value >= 0 && value < period)
        return value;
    value = std::fmod(value, period);
    // fmod keeps the sign of the value: -30 in a period of 360 stays -30 and is shifted to 330.
    return value < 0 ? value + period : value;
}

void updateEngineState(CPhysicsBody& body, CCommandSlots& engineSlots, CCommandSlots& soundSlots, SDriveState& drive,
                       bool keepRunning, float dt)
{
    if (std::fabs(drive.engine) > kEngineOn || keepRunning)
    {
        // A spent timer means the engine was off, so the start sound is sent on that change and
        // not on each running step, as the timer is refilled right after.
        if (drive.idleTimer <= 0)
            body.setCommand(CMD_SOUND_ENGINE_START, soundPitch(), 0);
        drive.idleTimer = kIdleTime;
    }
    else if (drive.idleTimer >= 0)
    {
        drive.idleTimer -= dt;
        if (!(drive.idleTimer > 0))
        {
            float running = 0;
            // The command still holds the value of the step before, since it is rewritten only
            // below. That makes the stop sound play once: on the next step the timer is 0 again,
            // but running reads 0.
            if (commandFloat(body, engineSlots, CMD_ENGINE_RUNNING, running) && running > kRunningCommand)
                setSlotCommand(body, soundSlots, CMD_SOUND_ENGINE_STOP, soundPitch(), 0);
            drive.idleTimer = 0;
        }
    }
    // Running follows the timer and not the engine value, so the engine goes on idling for a while
    // after the throttle is released.
    setSlotCommand(body, engineSlots, CMD_ENGINE_RUNNING, std::fabs(drive.idleTimer) > kEngineOn ? 1.0f : 0.0f,
                   kRunningFlags);
    float load = std::fabs(drive.engine);
    // An idling engine shows a load of at least 0.1, and one that has stopped shows its bare
    // engine value.
    if (drive.idleTimer > 0)
        load = std::max(load, kLeastIdleLoad);
    setSlotCommand(body, engineSlots, CMD_ENGINE_LOAD, std::min(1.0f, load), kLoadFlags);
}

SEngineCommands readEngineCommands(const CPhysicsBody& body)
{
    SEngineCommands engine;
    engine.hasRunning = commandFloat(body, CMD_ENGINE_RUNNING, engine.running);
    engine.hasLoad = commandFloat(body, CMD_ENGINE_LOAD, engine.load);
    return engine;
}

// Reads the same two commands as the overload above, but through the slots, so both must fill the
// result alike.
SEngineCommands readEngineCommands(const CPhysicsBody& body, CCommandSlots& engineSlots)
{
    SEngineCommands engine;
    engine.hasRunning = commandFloat(body, engineSlots, CMD_ENGINE_RUNNING, engine.running);
    engine.hasLoad = commandFloat(body, engineSlots, CMD_ENGINE_LOAD, engine.load);
    return engine;
}

void updateEngineSounds(CPhysicsBody& body, CCommandSlots& soundSlots, double speed, const SEngineCommands& engine)
{
    // Without a load command no sound is touched at all, whereas a missing running command just
    // counts as 0.
    if (!engine.hasLoad)
        return;
    const float running = engine.hasRunning ? engine.running : 0.0f;
    setSlotCommand(body, soundSlots, CMD_SOUND_ENGINE_ON, std::fabs(running) > kEngineOn ? kSoundOn : kSoundOff, 0);
    setSlotCommand(body, soundSlots, CMD_SOUND_MOVING, speed > kMovingSpeed ? kSoundOn : kSoundOff, 0);
    setSlotCommand(body, soundSlots, CMD_SOUND_ENGINE_LOAD, std::min(std::fabs(engine.load), kMaxLevel), 0);
    // The speed command is in km/h: 10 m/s is sent as 36.
    setSlotCommand(body, soundSlots, CMD_SOUND_SPEED, static_cast<float>(speed * kKmh), 0);
}

// Sets each sound command to 0 with its flags; the later writes of these ids pass 0 for flags, so
// a new sound command needs its entry here.
void registerEngineSounds(CPhysicsBody& body)
{
    for (int32_t id : {CMD_SOUND_ENGINE_ON, CMD_SOUND_MOVING, CMD_SOUND_ENGINE_START, CMD_SOUND_ENGINE_STOP})
        body.setCommand(id, 0, kSoundFlags);
    for (int32_t id : {CMD_SOUND_ENGINE_LOAD, CMD_SOUND_SPEED})
        body.setCommand(id, 0, kLevelFlags);
}

float engineLoadArg(const CPhysicsBody& body) { return engineLoadArg(readEngineCommands(body)); }

// The load counts only while the engine runs, so a load left in the commands of a stopped engine
// gives 0. The sign is dropped, and reverse looks like forward.
float engineLoadArg(const SEngineCommands& engine)
{
    if (engine.hasRunning && engine.running > kRunningCommand && engine.hasLoad)
        return std::fabs(engine.load);
    return 0;
}
} // namespace SimulationSystem

namespace SimulationSystem
{
namespace
{
constexpr float kParkBrake = 0.99f;
constexpr double kParkSpeed = 0.5;
constexpr double kDustScale = 0.1;
constexpr double kMaxDust = 0.99;
constexpr float kDustRoughness = 0.1f;
constexpr double kDustStep = 2; // probe heights this far apart: no dust
constexpr int32_t kRain = 1;     // the precipitation type of rain

// One coordinate of a footprint's four corners (front left, front right,
// rear right, rear left): the position's p plus (or less) the forward
// term f, then plus (or less) the side term s.
void cornerCoordinates(double p, double f, double s, double out[4])
{
    const double ahead = p + f, behind = p - f;
    out[0] = ahead - s;
    out[1] = ahead + s;
    out[2] = behind + s;
    out[3] = behind - s;
}
} // namespace

bool CVehicle::isRaining() const
{
    // Without a running mission there is no weather to ask, and the answer is false.
    ISimulationHost* host = getOwner();
    const MissionManagerSpace::Mission* mission = runningMissionOf(host);
    return mission && mission->getAtmosphereProperties().precipitationType == kRain;
}

void CVehicle::readDriveInputs(SDriveState& drive)
{
    // Only the axes: a button of the same number (the player's brake) comes
    // through the controller's setDriveInput and must not read as 0 here.
    // Each control is looked up once and read through its curve.
    for (int32_t control : {CONTROL_THROTTLE, CONTROL_STEERING, CONTROL_BRAKE})
        if (const inputinterface::AxisValue* axis = inputinterface::asAxis(getControlValue(control)))
            drive.setInput(control, static_cast<float>(axis->getCurvedValue()));
}

// The order of the tests decides. Engine or motion releases the vehicle, then a firm brake below
// speed 0.5 parks it and zeroes its velocity, so 0.3 with brake 1 parks while 0.6 does not. An
// external force releases it again even in the same call, but a wreck set to freeze on the ground
// is parked last and overrides that force.
void CVehicle::updateParking(float engine, float brake)
{
    const bool moving = m_Velocity[0] != 0 || m_Velocity[1] != 0 || m_Velocity[2] != 0;
    if (engine != 0 || moving)
        m_bParked = 0;
    if (engine == 0 && brake > kParkBrake && landSpeed() < kParkSpeed)
    {
        m_bParked = 1;
        std::fill(m_Velocity, m_Velocity + 3, 0.0);
    }
    if (m_ExternalForce[0] != 0 || m_ExternalForce[1] != 0 || m_ExternalForce[2] != 0)
        m_bParked = 0;
    if (m_bOnGround && m_bDead && m_bFreezeOnDestroy && m_bDestroyedEffectsDone)
    {
        m_bParked = 1;
        std::fill(m_Velocity, m_Velocity + 3, 0.0);
    }
}

void CVehicle::setReplicaDustArgs(TArgTable& table, double speed, int32_t wheelSmokeArg) const
{
    // A tenth of the speed, at most 0.99: speed 5 gives 0.5, and from 9.9 upwards the value no
    // longer grows.
    const float t = static_cast<float>(std::clamp(speed * kDustScale, 0.0, kMaxDust));
    const bool step = std::fabs(m_Probes[0].height - m_dSecondGroundHeight) >= kDustStep;
    // Rain holds down the dust alone, while a height step holds down both arguments.
    setArg(table, ARG_DUST, step || isRaining() ? 0.0f : t, 0);
    setArg(table, wheelSmokeArg, step ? 0.0f : t, 0);
}

// The axes are worked out anew only when one of the six orientation values they depend on changes.
// Should footprintAxes come to read other values, they must join rows, or old axes would be
// returned. Position is not part of the memo and is added afresh by the callers.
const CVehicle::SFootprintMemo& CVehicle::footprintAxesNow() const
{
    const double* m = m_Orientation;
    const double rows[6] = {m[0], m[1], m[2], m[4], m[5], m[6]};
    SFootprintMemo& memo = m_Footprint;
    if (!memo.valid || std::memcmp(memo.rows, rows, sizeof rows) != 0)
    {
        footprintAxes(memo.forward, memo.side);
        std::memcpy(memo.rows, rows, sizeof rows);
        memo.valid = true;
    }
    return memo;
}

void CVehicle::footprintCorners(double length, double width, double corners[4][3]) const
{
    const SFootprintMemo& memo = footprintAxesNow();
    placeFootprint(length, width, memo.forward, memo.side, corners);
}

// Yields just the y coordinate of the corners, in the same order and by the same arithmetic as
// footprintCorners, so the two agree.
void CVehicle::footprintHeights(double length, double width, double heights[4]) const
{
    const SFootprintMemo& memo = footprintAxesNow();
    cornerCoordinates(m_Position[1], length / 2 * memo.forward[1], width / 2 * memo.side[1], heights);
}

void CVehicle::footprintAxes(double forward[3], double side[3]) const
{
    double u[3] = {m_Orientation[4], m_Orientation[5], m_Orientation[6]};
    std::copy(m_Orientation, m_Orientation + 3, forward);
    normalize3d(forward);
    normalize3d(u);
    cross3d(forward, u, side);
    // The cross product of two unit vectors is shorter than 1 unless they are perpendicular, so it
    // is normalized again to keep the width true.
    normalize3d(side);
}

void CVehicle::placeFootprint(double length, double width, const double* forward, const double* side,
                              double corners[4][3]) const
{
    // Each corner is the position plus (or less) half the length along the
    // forward axis, then plus (or less) half the width along the side axis:
    // a negated product is exact, so the two products serve all four
    // corners. All is read into locals first, as the corners may lie
    // anywhere.
    const double l = length / 2, w = width / 2;
    const double p[3] = {m_Position[0], m_Position[1], m_Position[2]};
    const double f[3] = {l * forward[0], l * forward[1], l * forward[2]};
    const double s[3] = {w * side[0], w * side[1], w * side[2]};
    // At the origin with length 6, width 2, forward (1, 0, 0) and side (0, 0, 1) the corners are
    // (3, 0, -1), (3, 0, 1), (-3, 0, 1) and (-3, 0, -1).
    for (int i = 0; i < 3; ++i)
    {
        double c[4];
        cornerCoordinates(p[i], f[i], s[i], c);
        for (int k = 0; k < 4; ++k)
            corners[k][i] = c[k];
    }
}

// Compares directions in the x-z plane only. The answer is true when they are more than a right
// angle apart; a standing vehicle, or one pointing straight up, gives false.
bool CVehicle::headsAgainst(const double* velocity) const
{
    double f[2] = {m_Orientation[0], m_Orientation[2]}, v[2] = {velocity[0], velocity[2]};
    const double lf = std::hypot(f[0], f[1]), lv = std::hypot(v[0], v[1]);
    if (!(lf > 0) || !(lv > 0))
        return false;
    return (f[0] * v[0] + f[1] * v[1]) / (lf * lv) < 0;
}

void CVehicle::dustArgValues(double speed, float out[2]) const
{
    out[0] = out[1] = 0;
    // Near water, off the ground or across a height step both values stay at the 0 set above.
    if (m_bWaterNearby || !m_bOnGround || std::fabs(m_Probes[0].height - m_dSecondGroundHeight) >= kDustStep)
        return;
    const float t = static_cast<float>(std::clamp(speed * kDustScale, 0.0, kMaxDust));
    out[0] = isRaining() ? 0.0f : t;
    // The second value also needs a rough surface and motion that does not go against the heading,
    // but it ignores rain.
    out[1] = m_fRoughness >= kDustRoughness && !headsAgainst(m_Velocity) ? t : 0.0f;
}
} // namespace SimulationSystem

namespace SimulationSystem
{
// Drops the height and scales the rest to length 1: (3, 5, 4) becomes (0.6, 0, 0.8). A vertical
// forward gives the zero vector instead of a division by zero.
void horizontalHeading(const double* forward, float out[3])
{
    const double l = std::hypot(forward[0], forward[2]);
    out[0] = l > 0 ? static_cast<float>(forward[0] / l) : 0.0f;
    out[1] = 0;
    out[2] = l > 0 ? static_cast<float>(forward[2] / l) : 0.0f;
}

// The angle is signed about the y axis, so left and right turns differ in sign.
float headingChange(const float from[3], const float to[3])
{
    double a[4] = {from[0], from[1], from[2], 0}, b[4] = {to[0], to[1], to[2], 0};
    const double up[3] = {0, 1, 0};
    return static_cast<float>(signedAngle4d(a, b, up));
}

// Seeds the previous pose so that the first observe does not measure a jump from an unrelated
// position; velocity and yaw rate are left as they were.
void SObservedMotion::reset(const double* position, const double* forward)
{
    std::copy(position, position + 3, previousPosition);
    horizontalHeading(forward, previousHeading);
}

void SObservedMotion::observe(const double* position, const double* forward, float dt, float axleBase,
                              bool turnOnlyMoving)
{
    constexpr float kYawSmoothing = 0.3f;
    // dt must be above zero, as both the velocity and the yaw rate divide by it.
    for (int i = 0; i < 3; ++i)
        velocity[i] = static_cast<float>((position[i] - previousPosition[i]) / dt);
    horizontalHeading(forward, heading);
    const float speed = std::sqrt(velocity[0] * velocity[0] + velocity[1] * velocity[1] + velocity[2] * velocity[2]);
    // Each call closes 30 % of the gap to the measured rate: from 0 towards 1 it gives 0.3, then
    // 0.51. The smoothing thus depends on the number of calls, not on dt. With turnOnlyMoving the
    // rate is frozen at standstill.
    if (speed > 0 || !turnOnlyMoving)
        yawRate += (headingChange(previousHeading, heading) / dt - yawRate) * kYawSmoothing;
    if (speed > 0)
        visualSteer = std::atan(yawRate * axleBase / speed);
    // Stored last, since the differences above need the pose of the call before.
    std::copy(heading, heading + 3, previousHeading);
    std::copy(position, position + 3, previousPosition);
}

bool headingAgainst(const float heading[3], const float* velocity)
{
    const double lv = std::hypot(velocity[0], velocity[2]);
    if (!(lv > 0))
        return false;
    // Only the velocity is divided by its length, as the heading is expected to be horizontal and
    // of length 1 already; a zero heading gives false.
    return (heading[0] * velocity[0] + heading[2] * velocity[2]) / lv < 0;
}
} // namespace SimulationSystem
