#pragma once
// The envelope of an aeroplane type as a test pilot flies it out: each
// figure is flown on a fresh aeroplane of the type over flat ground in still
// standard air, stepped as the aircraft steps it (0.02 s in the air, five
// substeps while anything touches the ground), by a simple autopilot that
// holds the wings level (or a bank), the ball in the middle, and the height,
// the airspeed or the heading the measurement asks. Speeds in km/h (true
// airspeed, which is the indicated one at sea level), heights in m.
#include <cstdint>

namespace Kestrin
{
struct SFlightEnvelope
{
    double driftMetres = 0;     // largest height change over 60 s hands off, trimmed at cruise at 1000 m
    double cruiseSpeed = 0;     // the cruise speed of that flight: 85 % of the top speed at 1000 m
    double topSpeedSeaLevel = 0;
    double topSpeed3000 = 0;
    double bestClimbRate = 0;   // m/s near sea level, full throttle
    double bestClimbSpeed = 0;  // the indicated airspeed that gives it
    double timeTo3000 = 0;      // s from the ground's height, climbing at that speed
    double stallSpeed = 0;      // indicated, clean, idle, slowing level at 1000 m
    double takeOffRoll = 0;     // m from full throttle to the wheels leaving the ground
    double liftOffSpeed = 0;
    double rollRate = 0;        // deg/s at full aileron from level flight at 150 km/h
    double turnTime = 0;        // s for a level 360 degree turn at full throttle and 60 degrees of bank
};

// A take-off run from standing, the engines started, full throttle; the
// pilot keeps straight with the rudder.
struct STakeOff
{
    double distance = 0;     // m from full throttle to the wheels leaving the ground (0: no lift-off)
    double liftOffSpeed = 0; // km/h
    double headingError = 0; // the largest, deg
    double sideways = 0;     // the largest distance from the line of the run, m
};

class CFlightEnvelope
{
public:
    // Every measurement of a type of the process's registry (1 ..); all
    // zero for a number that names no type.
    static SFlightEnvelope measure(int32_t typeNumber);

    // The measurements one by one.
    static double topSpeed(int32_t typeNumber, double altitude);
    static double drift(int32_t typeNumber, double altitude, double speed, double seconds);
    // The best climb rate near sea level and its indicated airspeed.
    static double bestClimb(int32_t typeNumber, double& speed);
    static double timeToHeight(int32_t typeNumber, double speed, double height);
    static double stallSpeed(int32_t typeNumber);
    static STakeOff takeOff(int32_t typeNumber);
    static double rollRate(int32_t typeNumber, double speed);
    static double turnTime(int32_t typeNumber, double speed, double bankDegrees);
};
} // namespace Kestrin
