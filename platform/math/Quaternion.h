#pragma once
// Quaternion operations of the engine's math library over 4-component
// vectors (x, y, z, w).
#include "platform/math/Vector.h"

#include <cmath>

namespace Math
{
// The Hamilton product a x b: the rotation b applied in a's frame, so
// that turning an orientation a by a body-frame step b is a x b.
template <class T>
Vector<4, T> quaternionProduct(const Vector<4, T>& a, const Vector<4, T>& b)
{
    return Vector<4, T>(a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1],
                        a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
                        a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3],
                        a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]);
}

// Spherical interpolation of unit quaternions along the shorter arc: a at
// t <= 0, b (or -b, the same rotation, when the two lie more than half a
// turn apart) at t >= 1. Nearly equal ends are blended linearly and
// normalised, where the arc formula would divide by almost 0.
template <class T>
Vector<4, T> slerp(const Vector<4, T>& a, const Vector<4, T>& b, T t)
{
    T cosine = a.dot(b);
    Vector<4, T> end = b;
    if (cosine < T(0))
    {
        cosine = -cosine;
        end = -b;
    }
    if (t <= T(0))
        return a;
    if (t >= T(1))
        return end;
    if (cosine > T(0.9995))
        return (a + (end - a) * t).normalized();
    const double angle = std::acos(static_cast<double>(cosine));
    const double sine = std::sin(angle);
    const T wa = static_cast<T>(std::sin((1.0 - t) * angle) / sine);
    const T wb = static_cast<T>(std::sin(t * angle) / sine);
    return a * wa + end * wb;
}
} // namespace Math
