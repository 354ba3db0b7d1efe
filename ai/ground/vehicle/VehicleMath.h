#pragma once
// The small vector arithmetic of the vehicle AI: horizontal headings and the
// signed angle between two directions about an axis.
#include <cmath>

namespace AI::VehicleMath
{
inline double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline double horizontalLength(const double* v) { return std::sqrt(v[0] * v[0] + v[2] * v[2]); }

// The angle from a to b about axis: acos of a . b (0 above 1, pi below -1)
// with minus the sign of (a x b) . axis (0 when that is exactly 0, so
// exactly opposite directions give 0). a and b are taken as unit vectors.
inline double signedAngle(const double* a, const double* b, const double* axis)
{
    const double d = dot3(a, b);
    const double angle = d > 1 ? 0.0 : (d < -1 ? 3.14159265358979323846 : std::acos(d));
    const double cross[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double s = dot3(cross, axis);
    const double sign = s > 0 ? 1.0 : (s < 0 ? -1.0 : 0.0);
    return -sign * angle;
}

// The angle from a to b about +y.
inline double signedAngleUp(const double* a, const double* b)
{
    static const double up[3] = {0, 1, 0};
    return signedAngle(a, b, up);
}

// v turned about +y by t: x' = x cos t - z sin t, z' = z cos t + x sin t.
template <typename T> inline void rotateAboutUp(T* v, double t)
{
    const double c = std::cos(t), s = std::sin(t);
    const double x = v[0], z = v[2];
    v[0] = static_cast<T>(x * c - z * s);
    v[2] = static_cast<T>(z * c + x * s);
}

// The horizontal part of v, normalised (zero stays zero).
inline void horizontalUnit(const double* v, double out[3])
{
    const double l = horizontalLength(v);
    out[0] = l > 0 ? v[0] / l : 0;
    out[1] = 0;
    out[2] = l > 0 ? v[2] / l : 0;
}
} // namespace AI::VehicleMath
