/*
 * Supplies the camera views with shared maths: start view, zoom to field of view, axis frames, yaw
 * and pitch smoothing, and limits set by the landscape. Frames hold their axes as rows, and a 4 x
 * 4 matrix has its translation in the fourth row. The conversions between matrix, quaternion and
 * axes all follow that layout, so their results can be combined. The landscape helpers change the
 * caller's position in place and leave it alone when there is no landscape.
 */
#include "cameras/ViewMath.h"

#include "cameras/Orientation.h"

#include "objects/MathHelpers.h"

#include "simulation/ViewState.h"

#include "platform/mission/Mission.h"

#include <cmath>

namespace SimulationSystem
{
// Eye and target share the height 600, so the view starts level along x; the position is set
// separately, at 400.
void setStartView(SViewState& view, float fieldOfView)
{
    view.position[0] = 0;
    view.position[1] = 400;
    view.position[2] = 0;
    const double target[3] = {600, 600, 0};
    const double eye[3] = {0, 600, 0};
    lookAtOrientation(target, eye, view.matrix);
    view.fieldOfView = fieldOfView;
}

float degreesToRadians(float degrees)
{
    return degrees * 3.1415927f * 0.0055555557f;
}

// A missing map or index reads as 0, the same as a centred axis.
double axisValue(const std::map<int32_t, double>* values, int32_t index)
{
    if (!values)
        return 0.0;
    auto it = values->find(index);
    return it == values->end() ? 0.0 : it->second;
}

// Zoom 1 gives the least and -1 the most: between 20 and 120, zoom 0 gives 70. Nothing is clamped,
// so a zoom beyond 1 goes below the least.
float zoomAxisFov(float minFov, float maxFov, double zoom)
{
    return minFov + (1.0f - static_cast<float>(zoom)) * 0.5f * (maxFov - minFov);
}

namespace
{
// The angle is narrowed before the cosine and sine, so both carry single precision.
TAxes singlePrecisionTurn(int a, int b, double angle)
{
    return planeTurn<3>(a, b, std::cos(static_cast<float>(angle)), std::sin(static_cast<float>(angle)));
}
} // namespace

TAxes turnZ(double angle) { return singlePrecisionTurn(0, 1, angle); }
TAxes turnY(double angle) { return singlePrecisionTurn(0, 2, angle); }
TAxes turnX(double angle) { return singlePrecisionTurn(2, 1, angle); }

// The order matters: with the factors swapped, the same two angles give a different frame.
TAxes yawPitchAxes(double pitch, double yaw)
{
    return Math::multiply(turnZ(pitch), turnY(yaw));
}

TVec3 row(const TAxes& axes, int index)
{
    return TVec3(axes.m[index][0], axes.m[index][1], axes.m[index][2]);
}

void setRow(TAxes& axes, int index, const TVec3& v)
{
    for (int i = 0; i < 3; ++i)
        axes.m[index][i] = v[i];
}

TAxes axesOf(const double matrix[16])
{
    TAxes axes;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            axes.m[r][c] = matrix[r * 4 + c];
    return axes;
}

TVec3 translationOf(const double matrix[16])
{
    return TVec3(matrix[12], matrix[13], matrix[14]);
}

// Writes the turn alone; the translation and the fourth column stay as the caller had them.
void writeAxes(const TAxes& axes, double matrix[16])
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            matrix[r * 4 + c] = axes.m[r][c];
}

// Undoes fromFrame() as long as the rows are unit length and square to one another, since dot
// products then serve as the inverse.
TVec3 toFrame(const TAxes& axes, const TVec3& v)
{
    return TVec3(row(axes, 0).dot(v), row(axes, 1).dot(v), row(axes, 2).dot(v));
}

TVec3 fromFrame(const TAxes& axes, const TVec3& local)
{
    return row(axes, 0) * local[0] + row(axes, 1) * local[1] + row(axes, 2) * local[2];
}

TVec3 crossProduct(const TVec3& a, const TVec3& b)
{
    return TVec3(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]);
}

TVec3 toVec(const double v[3])
{
    return TVec3(v[0], v[1], v[2]);
}

TVec3 toVec(const float v[3])
{
    return TVec3(v[0], v[1], v[2]);
}

void store(const TVec3& v, double out[3])
{
    for (int i = 0; i < 3; ++i)
        out[i] = v[i];
}

TQuat quaternionOf(const double matrix[16])
{
    double q[4];
    matrixToQuaternion(matrix, q);
    return TQuat(q[0], q[1], q[2], q[3]);
}

TAxes axesOfQuaternion(const TQuat& q)
{
    const double value[4] = {q[0], q[1], q[2], q[3]};
    double m[16] = {};
    quaternionToMatrix3d(value, m);
    return axesOf(m);
}

// Turns yaw the short way round. From 6.2 towards 0.1 the raw difference is -6.1, which becomes
// about 0.18, so a factor of 0.5 gives about 6.29. That is just past a full turn and is wrapped on
// the next call. The caller's targetYaw is wrapped in place, while pitch is not wrapped.
void smoothYawPitch(double& yaw, double& targetYaw, double& pitch, double targetPitch, double factor)
{
    // Adds or takes off a single turn, so an angle must be less than one turn outside the range to
    // land in it.
    auto wrap = [](double& angle) {
        if (angle < 0)
            angle += kTwoPiSingle;
        else if (angle >= kTwoPiSingle)
            angle -= kTwoPiSingle;
    };
    double current = yaw;
    wrap(current);
    wrap(targetYaw);
    double delta = targetYaw - current;
    if (delta > kPiSingle)
        delta -= kTwoPiSingle;
    else if (delta < -kPiSingle)
        delta += kTwoPiSingle;
    yaw = current + factor * delta;
    pitch += (targetPitch - pitch) * factor;
}

namespace
{
// Returns true when it moved the height. The negated test also leaves a height that is not a
// number unchanged.
bool lift(double& y, double ground)
{
    if (!(y - ground < kGroundClearance))
        return false;
    y = ground + kGroundClearance;
    return true;
}
} // namespace

bool liftAboveSurface(const MissionManagerSpace::DBLandscape* landscape, double position[3])
{
    if (!landscape)
        return false;
    return lift(position[1], landscape->getHeight(position[0], position[2], nullptr, LANDSCAPE_SURFACE_HEIGHT));
}

// The query starts from a fixed height and not from the camera's own, so the answer does not
// depend on how high the camera is.
double heightBelow(const MissionManagerSpace::DBLandscape& landscape, double x, double z)
{
    return landscape.getHeight(x, kHeightQueryY, z, nullptr, LANDSCAPE_HEIGHT_BELOW);
}

bool liftAboveHeightBelow(const MissionManagerSpace::DBLandscape* landscape, double position[3])
{
    if (!landscape)
        return false;
    return lift(position[1], heightBelow(*landscape, position[0], position[2]));
}

// The two axes are limited separately, so a point beyond a corner ends on that corner. Without
// known limits the point stays as it is.
void clampToMapLimits(const MissionManagerSpace::DBLandscape* landscape, double& x, double& z)
{
    double minX = 0, minZ = 0, maxX = 0, maxZ = 0;
    if (!landscape || !landscape->getMapLimits(minX, minZ, maxX, maxZ))
        return;
    if (x < minX)
        x = minX;
    else if (x > maxX)
        x = maxX;
    if (z < minZ)
        z = minZ;
    else if (z > maxZ)
        z = maxZ;
}
} // namespace SimulationSystem
