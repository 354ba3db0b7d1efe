/*
 * Vector, frame and axis helpers for camera rigs, mostly free functions on plain arrays that the
 * caller owns. SRigFrame adds the state: its owner fills target and pivotReference, then follow or
 * snap adopts them, and fillState passes the camera position and frame to fillRigState.
 */
#include "cameras/RigMath.h"

#include "objects/MathHelpers.h"
#include "objects/PhysicsBody.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
// A zero vector stays zero instead of turning into NaN, so callers may pass a cross product of
// parallel vectors.
void normaliseIfLong(double v[3])
{
    const double length = std::sqrt(Math::dot(v, v));
    if (length > 0)
        for (int i = 0; i < 3; ++i)
            v[i] /= length;
}

double distanceOf(const double a[3], const double b[3])
{
    const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return std::sqrt(Math::dot(d, d));
}

void setFrameRows(double frame[9], const double forward[3], const double up[3], const double side[3])
{
    for (int i = 0; i < 3; ++i)
    {
        frame[i] = forward[i];
        frame[3 + i] = up[i];
        frame[6 + i] = side[i];
    }
}

bool lineCrossPlane(const double normal[3], const double point[3], const double a[3], const double b[3],
                    double out[3])
{
    const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double along = Math::dot(normal, d);
    // The limit applies to the dot product, so it depends on the lengths of both vectors; out is
    // not written.
    if (std::abs(along) < 1e-12)
        return false;
    const double w[3] = {point[0] - a[0], point[1] - a[1], point[2] - a[2]};
    // t is not held to 0 to 1, so the crossing may lie beyond b: from (0, 10, 0) through (5, 5, 0)
    // to the plane y = 0, t is 2 and the point (10, 0, 0).
    const double t = Math::dot(normal, w) / along;
    for (int i = 0; i < 3; ++i)
        out[i] = a[i] + d[i] * t;
    return true;
}

const CPhysicsBody& topCarrier(const CPhysicsBody& body)
{
    const CPhysicsBody* top = &body;
    while (top->getParent())
        top = top->getParent();
    return *top;
}

void frameQuaternion(const double frame[9], float out[4])
{
    double m[16] = {};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[r * 4 + c] = frame[r * 3 + c];
    m[15] = 1;
    double q[4];
    matrixToQuaternion(m, q);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<float>(q[i]);
}

void fillRigState(SBodyRenderRecord& record, const double position[3], const double frame[9])
{
    for (int i = 0; i < 3; ++i)
        record.m_State.m_Position[i] = position[i];
    frameQuaternion(frame, record.m_State.m_Orientation);
}
// Needs high different from low. On 10 to 160, 85 gives 0.
float axisOfRange(float value, float low, float high)
{
    return 1 - 2 * (value - low) / (high - low);
}

// An axis beyond -1 or 1 ends at a limit: 3 gives low.
float rangeOfAxis(float axis, float low, float high)
{
    return std::clamp(low + (0.5f - 0.5f * axis) * (high - low), low, high);
}

// Leaves cameraPosition alone, so the owner can still correct the pivot before placing the camera.
void SRigFrame::follow()
{
    std::copy(target, target + 9, frame);
    std::copy(pivotReference, pivotReference + 3, pivot);
}

void SRigFrame::snap()
{
    follow();
    std::copy(pivotReference, pivotReference + 3, cameraPosition);
}
} // namespace SimulationSystem
