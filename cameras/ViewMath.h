#pragma once
// Arithmetic of the external and free cameras. Orientations are rows
// forward, up, side (a 3 x 3 part of a view matrix, row by row); the
// elementary turns Rz (about the side axis: pitch), Ry (about the vertical:
// yaw) and Rx (about the forward axis) take sines and cosines of the angle in
// single precision, as camera angles are. The cameras keep their eye at
// least 1.35 m above the landscape.
#include "platform/math/Matrix.h"
#include "platform/math/Transform.h"
#include "platform/math/Vector.h"

#include <cstdint>
#include <map>

namespace MissionManagerSpace
{
class DBLandscape;
}

namespace SimulationSystem
{
using TVec3 = Math::Vector<3, double>;
using TQuat = Math::Vector<4, double>; // x, y, z, w
using TAxes = Math::Matrix<3, double>; // rows forward, up, side

constexpr double kGroundClearance = 1.35;
// Landscape queries: the surface height at (x, z), and the height below a
// point (asked at y = 10000).
constexpr int32_t LANDSCAPE_SURFACE_HEIGHT = 70;
constexpr int32_t LANDSCAPE_HEIGHT_BELOW = 71;
constexpr double kHeightQueryY = 10000.0;
// Two pi and pi as single-precision values.
constexpr double kTwoPiSingle = 6.2831854820251465;
constexpr double kPiSingle = 3.1415927410125732;

struct SViewState;

// The view the cameras start from: 400 m up at the origin, looking along
// +x, 60 degrees for the external and free cameras, 70 for those that look
// out of a body.
constexpr float kStartFieldOfView = 1.0471976f;
constexpr float kFirstPersonStartFieldOfView = 1.2217305f;
void setStartView(SViewState& view, float fieldOfView = kStartFieldOfView);
// Degrees of a camera file to radians (x 3.1415927 x 0.0055555557).
float degreesToRadians(float degrees);
// The axis value at index, 0 when the index is missing or there are none.
double axisValue(const std::map<int32_t, double>* values, int32_t index);
// The field of view of the zoom axis: the narrowest at +1, the widest at -1.
float zoomAxisFov(float minFov, float maxFov, double zoom);

// The turn in the plane of axes a and b by an angle of cosine c and sine
// s: the identity with c at (a, a) and (b, b), s at (a, b) and -s at (b, a).
template <int N> Math::Matrix<N, double> planeTurn(int a, int b, double c, double s)
{
    Math::Matrix<N, double> m;
    m.identity();
    m.m[a][a] = c;
    m.m[a][b] = s;
    m.m[b][a] = -s;
    m.m[b][b] = c;
    return m;
}

TAxes turnZ(double angle);
TAxes turnY(double angle);
TAxes turnX(double angle);
// Rz(pitch) x Ry(yaw): row 0 looks along yaw, raised by pitch.
TAxes yawPitchAxes(double pitch, double yaw);

TVec3 row(const TAxes& axes, int index);
void setRow(TAxes& axes, int index, const TVec3& v);
// The rotation part of a 4 x 4 matrix and its translation row.
TAxes axesOf(const double matrix[16]);
TVec3 translationOf(const double matrix[16]);
// Writes the 3 x 3 part of a view matrix; the rest is kept.
void writeAxes(const TAxes& axes, double matrix[16]);
// v in the frame of the axes (its dot products with the rows), and back.
TVec3 toFrame(const TAxes& axes, const TVec3& v);
TVec3 fromFrame(const TAxes& axes, const TVec3& local);
TVec3 crossProduct(const TVec3& a, const TVec3& b);
TVec3 toVec(const double v[3]);
TVec3 toVec(const float v[3]);
void store(const TVec3& v, double out[3]);

// The quaternion of a 4 x 4 matrix's rotation, and the rows of a unit
// quaternion, each the other's inverse.
TQuat quaternionOf(const double matrix[16]);
TAxes axesOfQuaternion(const TQuat& q);

// The orbit and free cameras' angle smoothing: the yaw and the wanted yaw
// brought into [0, 2 pi) (the wanted yaw stored so), the yaw turned by
// factor of the shorter way toward the wanted one, the pitch by factor of
// its distance.
void smoothYawPitch(double& yaw, double& targetYaw, double& pitch, double targetPitch, double factor);

// Raises position[1] to the height + 1.35 m when it is closer to it; true
// when it did. The surface query asks at (x, z), the one below at
// (x, 10000, z). Nothing without a landscape.
bool liftAboveSurface(const MissionManagerSpace::DBLandscape* landscape, double position[3]);
bool liftAboveHeightBelow(const MissionManagerSpace::DBLandscape* landscape, double position[3]);
// The height below (x, 10000, z).
double heightBelow(const MissionManagerSpace::DBLandscape& landscape, double x, double z);
// Clamps x and z into the map's limits when the landscape has them.
void clampToMapLimits(const MissionManagerSpace::DBLandscape* landscape, double& x, double& z);
} // namespace SimulationSystem
