#pragma once
// The tilt of a crew view or a seated crew figure: the body's horizontal
// accelerations (gravity along its tilted axes included) along and across
// its heading, with the head shake's offset as it rolls along, limited to
// -1 .. 1 and smoothed. The platform vehicle tilts its driver's view and
// its crew figures with it, an ejection place its seated figure.
#include <cstdint>

namespace SimulationSystem
{
class CHeadShake;

struct STiltGains
{
    float dirK, dirSmooth;   // along the heading; the smoothings are taken within 0 .. 1
    float sideK, sideSmooth; // across it
    float prioritySpeed;     // the speed the shake's level is measured against
    float shakeScale;        // of the shake's offset
    float verticalSign;      // of gravity across: 1 for the view, -1 for a figure
};

// One step of dt seconds with the body's world velocity and world matrix
// (rows: the axes, then the position); last is the velocity of the step
// before, taken from velocity on the first tick. The shake (may be null)
// is stepped at a level that grows with the speed.
void stepTiltDeviation(float dt, const float velocity[3], const double world[16], bool firstTick, CHeadShake* shake,
                       const STiltGains& gains, float last[3], float& dirTilt, float& sideTilt);
} // namespace SimulationSystem
