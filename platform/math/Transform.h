#pragma once
// Products and conversions of the engine's math library over its vectors and
// matrices, in the row-vector convention: a point p maps to p x M, rows 0 to
// 2 of a 4 x 4 matrix are the images of the axes and row 3 the translation,
// and a part's world matrix is its local matrix times its parent's.
#include "platform/math/Matrix.h"
#include "platform/math/Quaternion.h"

#include <cmath>

namespace Math
{
template <class T>
Vector<3, T> cross(const Vector<3, T>& a, const Vector<3, T>& b)
{
    return Vector<3, T>(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]);
}

// The same over plain arrays of three; out may be a or b.
template <class T>
void cross(const T a[3], const T b[3], T out[3])
{
    const T x = a[1] * b[2] - a[2] * b[1];
    const T y = a[2] * b[0] - a[0] * b[2];
    const T z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

// A 4 x 4 matrix of plain array elements set to the identity: sixteen stores
// of a constant (a loop that picks each element by its index is compiled to
// far more instructions).
template <class T>
void setIdentity4(T m[16])
{
    static constexpr T kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
        m[i] = kIdentity[i];
}

template <class T>
T dot(const T a[3], const T b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

template <class T>
T length3(const T a[3])
{
    return std::sqrt(dot(a, a));
}

// a scaled to unit length in place; a vector of no length stays as it is.
template <class T>
void normalise3(T a[3])
{
    const T length = length3(a);
    if (length > 0)
        for (int i = 0; i < 3; ++i)
            a[i] /= length;
}

// The distance between two points of three coordinates, summed and rooted
// in double.
template <class T, class U>
double distance3(const T a[3], const U b[3])
{
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The length of a vector of three, summed and rooted in double (floats
// widened before they are squared).
template <class T>
double length3InDouble(const T a[3])
{
    return std::sqrt(double(a[0]) * a[0] + double(a[1]) * a[1] + double(a[2]) * a[2]);
}

// The distance of two world points across the ground (x and z; y is up).
inline double horizontalDistance(const double a[3], const double b[3]) { return std::hypot(a[0] - b[0], a[2] - b[2]); }

// a x b.
template <int N, class T>
Matrix<N, T> multiply(const Matrix<N, T>& a, const Matrix<N, T>& b)
{
    Matrix<N, T> out;
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j)
        {
            T sum = T(0);
            for (int k = 0; k < N; ++k)
                sum += a.m[i][k] * b.m[k][j];
            out.m[i][j] = sum;
        }
    return out;
}

template <int N, class T>
Matrix<N, T> transpose(Matrix<N, T> a)
{
    return a.transpose();
}

// The same matrix in another precision.
template <class T, int N, class U>
Matrix<N, T> convert(const Matrix<N, U>& a)
{
    Matrix<N, T> out;
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j)
            out.m[i][j] = static_cast<T>(a.m[i][j]);
    return out;
}

// p x M with the translation (a point) and without it (a direction).
template <class T, class U>
Vector<3, T> transformPoint(const Vector<3, T>& p, const Matrix<4, U>& m)
{
    Vector<3, T> out;
    for (int j = 0; j < 3; ++j)
        out[j] = static_cast<T>(p[0] * m.m[0][j] + p[1] * m.m[1][j] + p[2] * m.m[2][j] + m.m[3][j]);
    return out;
}

template <class T, class U>
Vector<3, T> transformDirection(const Vector<3, T>& d, const Matrix<4, U>& m)
{
    Vector<3, T> out;
    for (int j = 0; j < 3; ++j)
        out[j] = static_cast<T>(d[0] * m.m[0][j] + d[1] * m.m[1][j] + d[2] * m.m[2][j]);
    return out;
}

template <class T>
Vector<3, T> translationOf(const Matrix<4, T>& m)
{
    return Vector<3, T>(m.m[3][0], m.m[3][1], m.m[3][2]);
}

// A unit rotation (x, y, z, w). The product a x b is the Hamilton product;
// the basis holds the images of the x, y and z axes as rows, so that a
// direction d turns as d x basis.
template <class T>
class Rotation3
{
public:
    Rotation3() : q(T(0), T(0), T(0), T(1)) {}
    explicit Rotation3(const Vector<4, T>& value) : q(value) {}

    Rotation3 operator*(const Rotation3& other) const { return Rotation3(quaternionProduct(q, other.q)); }
    Rotation3& normalize()
    {
        q.normalize();
        return *this;
    }
    Matrix<3, T> getBasis() const
    {
        const T x = q[0], y = q[1], z = q[2], w = q[3];
        Matrix<3, T> b;
        b.m[0][0] = T(1) - T(2) * (y * y + z * z);
        b.m[0][1] = T(2) * (x * y + w * z);
        b.m[0][2] = T(2) * (x * z - w * y);
        b.m[1][0] = T(2) * (x * y - w * z);
        b.m[1][1] = T(1) - T(2) * (x * x + z * z);
        b.m[1][2] = T(2) * (y * z + w * x);
        b.m[2][0] = T(2) * (x * z + w * y);
        b.m[2][1] = T(2) * (y * z - w * x);
        b.m[2][2] = T(1) - T(2) * (x * x + y * y);
        return b;
    }

    // The rotation of three turns, each about a body axis, the first turn
    // applied first. Order 3: a about x, then b about z, then c about y
    // (radians); any other order gives the identity.
    static Rotation3 setEulerAngles(int order, T a, T b, T c)
    {
        if (order != 3)
            return Rotation3();
        auto turn = [](int axis, T angle) {
            Vector<4, T> v(T(0), T(0), T(0), std::cos(angle / T(2)));
            v[axis] = std::sin(angle / T(2));
            return Rotation3(v);
        };
        return turn(0, a) * turn(2, b) * turn(1, c);
    }

    Vector<4, T> q;
};

template <class T>
Rotation3<T> slerp(const Rotation3<T>& a, const Rotation3<T>& b, T t)
{
    return Rotation3<T>(slerp(a.q, b.q, t));
}
} // namespace Math
