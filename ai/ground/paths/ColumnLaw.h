#pragma once
// How a column follower keeps its interval c to the vehicle in front of it
// (its predecessor): the speed it commands from the distance H along the
// track and the predecessor's speed, and the brake it asks for. Speeds in
// m/s, distances in metres.
#include <cstdint>

namespace AI
{
// The column intervals of the three formation densities.
struct SColumnIntervals
{
    float dense = 30.0f;
    float safe = 50.0f;
    float loose = 80.0f;
};
// 1 dense, 2 safe, 3 loose; anything else the safe interval.
float columnInterval(int32_t density, const SColumnIntervals& intervals);

struct SColumnSituation
{
    double distance = 0.0;        // H, along the track
    double interval = 50.0;       // c
    double predecessorSpeed = 0.0; // P
    double topSpeed = 0.0;        // Vmax of the movement mode
    double cruiseSpeed = 0.0;     // R of the movement mode
    bool predecessorBehind = false; // behind along the look-ahead direction
    bool obstacleReported = false;  // the obstacle search found one
};

struct SColumnSpeed
{
    double speed = 0.0;
    // Close enough to drop the avoidance memory and the blocked mark.
    bool settle = false;
    // Close behind a standing predecessor: the vehicle is to hold.
    bool hold = false;
};

// The commanded speed: nothing within 0.9 c; the predecessor's speed up to
// c; beyond, a little faster the farther behind, (1 + 0.3 (sqrt(H/c) - 1))
// times its speed, and the top speed beyond 4 c. Behind a standing or
// creeping predecessor it closes up slowly from 1.8 c and at full speed
// beyond 3 c, and holds between 0.9 c and 2 c.
SColumnSpeed columnSpeed(const SColumnSituation& situation);

// Brake demands of the follow states: released, braking, held at a stand.
constexpr double kBrakeRelease = 0.0;
constexpr double kBrakeSlow = 1.0;
constexpr double kBrakeHold = 4.0;

struct SColumnBrake
{
    double distance = 0.0;        // H
    double interval = 50.0;       // c
    double predecessorSpeed = 0.0; // P
    double commandedSpeed = 0.0;  // I
    double speedError = 0.0;      // O
    double turnCommand = 0.0;     // N
    bool reverse = false;
    bool blocked = false;
    bool hold = false;
};

// The brake demand of a column follower's output: 4 when it is to stand
// (speed below 0.1 or holding), 1 when it is to slow down, else 0; behind a
// standing predecessor close ahead with hardly a turn to make it brakes
// with 1, or holds with 4. moving, when given, says whether the vehicle is
// still to count as moving (false in that last case).
double columnBrakeDemand(const SColumnBrake& state, bool* moving = nullptr);
} // namespace AI
