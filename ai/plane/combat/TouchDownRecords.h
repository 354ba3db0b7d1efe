#pragma once
// What the touch-down reads of its aircraft each tick and what it feeds the
// AI pilot's regulators.
namespace AI
{
// One tick's readings of the touch-down (km/h, m, m/s, degrees, deg/s).
struct STouchDownInputs
{
    float fuelLeft = 1;            // fraction of the capacity
    bool noFlaps = false;          // flaps held up or not out
    float wheel[3] = {0, 0, 0};    // the wheel point, world
    float velocity[3] = {0, 0, 0}; // ground velocity, world
    float heading[3] = {1, 0, 0};  // horizontal
    float wind[3] = {0, 0, 0};
    float forwardSpeed = 0;        // along the body's axis, km/h
    float verticalSpeed = 0;
    float cas = 0;
    float predictedRoll = 0, predictedPitch = 0;
    float rollRate = 0, pitchRate = 0, yawRate = 0;
    float pitchLead = 0, yawLead = 0;
    double ny = 1;
    float runwaySlope = 0;
    bool inFlight = true;
};

// What it feeds: the four errors and the three brake demands.
struct STouchDownOutputs
{
    float roll = 0, pitch = 0, yaw = 0, throttle = 0;
    float brakes = 0, brakeFirst = 0, brakeSecond = 0;
    float heading = 0; // the steering error psi
};
} // namespace AI
