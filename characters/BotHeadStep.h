#pragma once
// The arithmetic of the player's head inside a cockpit: the zoom factor of
// the zoom input, the smoothing rate, how far the head box opens with
// speed and height, the head angles smoothed within the neck limits (the
// yaw the short way round the back), and the name of a vehicle's snap file.
#include <string>

namespace SimulationSystem
{
// The zoom factor d of a zoom input z (-1..1): clamp(1 - 0.7 z, 0.1, 1);
// in a vehicle turret, from e = (z + 1)/2, a steeper scale down to 0.015.
float headZoomFactor(float zoom, bool inTurret);
// The smoothing rate: 1 with a headset or without the local player's
// input, else sqrt(clamp(1 - smooth, 0.1, 1) x zoomFactor).
float headSmoothRate(float smoothSetting, float zoomFactor, bool hasDisplay, bool localInput);
// How far the head may leave the closed-canopy box (0.25..1): the least of
// the factors of airspeed (km/h), height above the terrain (m) and ground
// speed (km/h).
float headBoxOpenFactor(float airspeedKmh, float heightAboveGround, float groundSpeedKmh);
// The head box between the closed and the open box for that canopy
// opening and open factor.
void headBoxBetween(const float closedMin[3], const float closedMax[3], const float openMin[3], const float openMax[3],
                    float canopyOpen, float openFactor, float outMin[3], float outMax[3]);
// The snap file of a configuration path: its file name with everything from
// the first '.' (four characters) replaced by ".svc".
std::string snapFileName(const std::string& configPath);

// Neck limits (rad): minimum and maximum of pitch, yaw and roll.
struct SNeckLimits
{
    float minPitch = -0.52f, minYaw = -1.4f, minRoll = -1.4f;
    float maxPitch = 0.52f, maxYaw = 1.4f, maxRoll = 1.4f;
};

// The smoothed head angles (rad) moved toward the targets of the inputs
// (-1..1). With a headset the inputs are angles (roll and yaw x pi, pitch x
// pi/2) clamped to the limits; without, the limits are mapped linearly
// from -1..1.
struct SHeadAngles
{
    float roll = 0.0f, pitch = 0.0f, yaw = 0.0f;
    void smooth(float rollInput, float pitchInput, float yawInput, float rate, bool display, const SNeckLimits& limits);
};

// The look cone of a gun sight: when the head's direction (from its yaw and
// pitch) lies more than coneAngle (rad) off the unit axis (in the person's
// frame), the head inputs (-1..1) that point at the nearest direction on
// the cone (taken at 0.99 of the angle); false, and zero inputs, inside it.
bool limitLook(const SHeadAngles& head, const float axis[3], float coneAngle, bool display, const SNeckLimits& limits,
               float& pitchInput, float& yawInput);

// The unit quaternion (x, y, z, w) of a frame (3x3, rows: forward, up,
// right) relative to a body's world frame (a 4x4 world transform whose
// first three rows are its axes): frame times the body's rotation
// transposed.
void relativeRotation(const double frame[9], const double* bodyWorld, float q[4]);
} // namespace SimulationSystem
