#pragma once
// The small vector arithmetic of the camera rigs (the robot and
// mouse-control camera operators and the bomb-sight aim): three-double
// vectors, frames of rows forward, up, side (9 doubles), and the rig's render
// state from a position and a frame. Cross and dot products are the math
// library's (`Math::cross`, `Math::dot`).
#include <cstdint>

#include "platform/math/Transform.h"

namespace SimulationSystem
{
class CPhysicsBody;
struct SBodyRenderRecord;

// Normalised when its length is above 0; else left as it is.
void normaliseIfLong(double v[3]);
double distanceOf(const double a[3], const double b[3]);
void setFrameRows(double frame[9], const double forward[3], const double up[3], const double side[3]);
// The crossing of the line through a and b with the plane through point
// with that normal; false when the line runs along the plane.
bool lineCrossPlane(const double normal[3], const double point[3], const double a[3], const double b[3],
                    double out[3]);
// The top of a body's carrier chain (the body itself without a carrier).
const CPhysicsBody& topCarrier(const CPhysicsBody& body);
// The quaternion (x, y, z, w) of a frame of rows.
void frameQuaternion(const double frame[9], float out[4]);
// The rig axis value (1 at the low end, -1 at the high end) of a value in
// [low, high], and the value of an axis value, kept within the range.
float axisOfRange(float value, float low, float high);
float rangeOfAxis(float axis, float low, float high);
// A root render state at the position, turned as the frame, at rest.
void fillRigState(SBodyRenderRecord& record, const double position[3], const double frame[9]);

// Where a rig stands: the frame and pivot it aims for, the frame and pivot
// it has, and the camera's position.
struct SRigFrame
{
    double target[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double pivotReference[3] = {0, 0, 0};
    double pivot[3] = {0, 0, 0};
    double cameraPosition[3] = {0, 0, 0};

    // The frame and the pivot take those aimed for.
    void follow();
    // As follow, and the camera stands at the pivot.
    void snap();
    // The root render state of the camera.
    void fillState(SBodyRenderRecord& record) const { fillRigState(record, cameraPosition, frame); }
};
} // namespace SimulationSystem
