/*
 * Does small vector, matrix and quaternion maths on arrays the caller owns, keeping no state
 * between calls. The shared work sits in templates for float and double; a row stride or an
 * element reader lets one template serve packed 3x3 and 4x4 layouts, and the public functions only
 * pick type and layout. Axis-angle and quaternion code share one sign convention, so a rotation
 * turned into a quaternion and back returns the same up to rounding.
 */
#include "objects/MathHelpers.h"

#include "platform/math/Transform.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace
{
// Element [r][c] of a 4x4 matrix and of a 3x3 matrix.
constexpr int at4(int r, int c)
{
    return r * 4 + c;
}
constexpr int at3(int r, int c)
{
    return r * 3 + c;
}

// 180 / pi as the float constant one unit in the last place above the float
// nearest to it; signed angles are defined with this value.
constexpr float DEGREES_PER_RADIAN = 57.295784f;

template <class T>
T* invertRigid(T* out, const T* in)
{
    // Working on a copy lets out be in; the translation is set aside because row 3 is cleared
    // before the transpose.
    T m[16];
    std::memcpy(m, in, sizeof(m));
    const T t[3] = {m[at4(3, 0)], m[at4(3, 1)], m[at4(3, 2)]};
    for (int r = 0; r < 3; ++r)
    {
        T sq = 0;
        for (int c = 0; c < 4; ++c)
            sq += m[at4(r, c)] * m[at4(r, c)];
        // Dividing by the squared length undoes the scale once the axis is transposed: an axis (2,
        // 0, 0) becomes (0.5, 0, 0). An axis of zero length stays zero instead of dividing by 0.
        if (sq != 0)
            for (int c = 0; c < 4; ++c)
                m[at4(r, c)] /= sq;
    }
    // After the transpose these zeros form column 3, while the old column 3 lands in row 3, where
    // the loop below overwrites it.
    m[at4(3, 0)] = 0;
    m[at4(3, 1)] = 0;
    m[at4(3, 2)] = 0;
    m[at4(3, 3)] = 1;
    for (int r = 0; r < 4; ++r)
        for (int c = r + 1; c < 4; ++c)
            std::swap(m[at4(r, c)], m[at4(c, r)]);
    // With scale 2 and translation (4, 0, 0) this gives -(4 * 0.5) = -2, matching p = (p' - 4) /
    // 2.
    for (int i = 0; i < 3; ++i)
        m[at4(3, i)] = -(t[0] * m[at4(0, i)] + t[1] * m[at4(1, i)] + t[2] * m[at4(2, i)]);
    std::memcpy(out, m, sizeof(m));
    return out;
}

// Fills the 3x3 rotation part of a matrix whose rows are stride apart.
template <class T>
void axisAngle(T* out, int stride, const T* axis, T s, T c)
{
    // The axis must have unit length, as nothing here normalises it. With points as row vectors, a
    // quarter turn about z makes row 0 (0, -1, 0), so x goes to -y.
    const T x = axis[0], y = axis[1], z = axis[2];
    const T t = 1 - c;
    T* r0 = out;
    T* r1 = out + stride;
    T* r2 = out + 2 * stride;
    r0[0] = t * x * x + c;
    r0[1] = t * x * y - s * z;
    r0[2] = t * x * z + s * y;
    r1[0] = t * x * y + s * z;
    r1[1] = t * y * y + c;
    r1[2] = t * y * z - s * x;
    r2[0] = t * x * z - s * y;
    r2[1] = t * y * z + s * x;
    r2[2] = t * z * z + c;
}

// The quaternion of a rotation whose largest diagonal element is axis i's
// (the trace below 0): that component from the diagonal, the two other
// axes' from the symmetric sums, the scalar from the difference.
template <class T, class M>
void toQuaternionAbout(const M& m, int i, T* q)
{
    const int j = (i + 1) % 3, k = (i + 2) % 3;
    // For a rotation matrix with a negative trace the largest diagonal keeps r at 1 or more, so
    // the division below is well conditioned. A half turn about x has the diagonal (1, -1, -1): r
    // = sqrt(1 + 2 + 1) = 2 and q[0] = 1.
    const T r = std::sqrt(m(i, i) - (m(j, j) + m(k, k)) + 1);
    const T f = T(0.5) / r;
    q[i] = r / 2;
    q[j] = (m(j, i) + m(i, j)) * f;
    q[k] = (m(k, i) + m(i, k)) * f;
    // The chosen axis component is positive, so the scalar may come out negative; q and -q are the
    // same rotation.
    q[3] = (m(k, j) - m(j, k)) * f;
}

// m(r, c) reads element [r][c] of the rotation part.
template <class T, class M>
void toQuaternion(const M& m, T* q)
{
    const T trace = m(0, 0) + m(1, 1) + m(2, 2);
    // Here r is at least 1, so the scalar is at least 0.5; the identity has trace 3, r = 2 and
    // scalar 1. The matrix is still read after q is first written, so the two must not overlap.
    if (trace >= 0)
    {
        const T r = std::sqrt(trace + 1);
        const T f = T(0.5) / r;
        q[3] = r / 2;
        q[0] = (m(2, 1) - m(1, 2)) * f;
        q[1] = (m(0, 2) - m(2, 0)) * f;
        q[2] = (m(1, 0) - m(0, 1)) * f;
    }
    else if (m(2, 2) > m(0, 0) && m(2, 2) > m(1, 1))
        toQuaternionAbout(m, 2, q);
    else if (m(0, 0) < m(1, 1))
        toQuaternionAbout(m, 1, q);
    else
        toQuaternionAbout(m, 0, q);
}

// Writes the rotation of a unit quaternion into rows and columns 0 to 2 of
// a matrix whose rows are stride apart.
template <class T>
void fromQuaternion(const T* q, T* m, int stride)
{
    const T x = q[0], y = q[1], z = q[2], w = q[3];
    T* r0 = m;
    T* r1 = m + stride;
    T* r2 = m + 2 * stride;
    r0[0] = 1 - 2 * (y * y + z * z);
    r0[1] = 2 * (x * y - z * w);
    r0[2] = 2 * (x * z + y * w);
    r1[0] = 2 * (x * y + z * w);
    r1[1] = 1 - 2 * (x * x + z * z);
    r1[2] = 2 * (y * z - x * w);
    r2[0] = 2 * (x * z - y * w);
    r2[1] = 2 * (y * z + x * w);
    r2[2] = 1 - 2 * (x * x + y * y);
}
} // namespace

void cross3d(const double* a, const double* b, double* out)
{
    Math::cross(a, b, out);
}

float* normalizedCopy3f(const float* in, float* out)
{
    // The squares are summed in float, so components near 1e-23 sum to 0 and the vector is kept
    // unchanged.
    const float sum = in[0] * in[0] + in[1] * in[1] + in[2] * in[2];
    const float length = static_cast<float>(std::sqrt(static_cast<double>(sum)));
    if (length > 0)
    {
        out[0] = in[0] / length;
        out[1] = in[1] / length;
        out[2] = in[2] / length;
    }
    else if (out != in)
    {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
    }
    return out;
}

float* normalize3f(float* v)
{
    return normalizedCopy3f(v, v);
}

double* normalize3d(double* v)
{
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length > 0)
    {
        v[0] /= length;
        v[1] /= length;
        v[2] /= length;
    }
    return v;
}

double* toMatrix4d(double* out, const float* in)
{
    for (int i = 0; i < 16; ++i)
        out[i] = in[i];
    return out;
}

float* toMatrix4f(float* out, const double* in)
{
    // Large translations lose precision: near 100000 a float moves in steps of 1/128.
    for (int i = 0; i < 16; ++i)
        out[i] = static_cast<float>(in[i]);
    return out;
}

void transformPoint3d(double* out, const double* m, const double* p, double w)
{
    // Each result needs all of p, so the results wait in r until the last is made. Column 3 of m
    // is not read and nothing is divided by a fourth component.
    double r[3];
    for (int i = 0; i < 3; ++i)
        r[i] = p[0] * m[at4(0, i)] + p[1] * m[at4(1, i)] + p[2] * m[at4(2, i)] + w * m[at4(3, i)];
    out[0] = r[0];
    out[1] = r[1];
    out[2] = r[2];
}

float* invertRigidTransform4f(float* out, const float* in)
{
    return invertRigid(out, in);
}

double* invertRigidTransform4d(double* out, const double* in)
{
    return invertRigid(out, in);
}

void rotationFromDegrees3f(float* out, float a, float b, float c)
{
    constexpr float kDegToRad = 0.017453292f;
    const float ta = a * kDegToRad, tb = b * kDegToRad, tc = c * kDegToRad;
    const float x[9] = {1, 0, 0, 0, std::cos(ta), -std::sin(ta), 0, std::sin(ta), std::cos(ta)};
    // The sine signs are opposite to those axisAngle gives about z: positive c turns x towards +y,
    // while a and b turn as axisAngle does.
    const float z[9] = {std::cos(tc), std::sin(tc), 0, -std::sin(tc), std::cos(tc), 0, 0, 0, 1};
    const float y[9] = {std::cos(tb), 0, std::sin(tb), 0, 1, 0, -std::sin(tb), 0, std::cos(tb)};
    float xz[9];
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col)
            xz[r * 3 + col] = x[r * 3] * z[col] + x[r * 3 + 1] * z[3 + col] + x[r * 3 + 2] * z[6 + col];
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col)
            out[r * 3 + col] = xz[r * 3] * y[col] + xz[r * 3 + 1] * y[3 + col] + xz[r * 3 + 2] * y[6 + col];
}

void makeAxisAngleMatrix3f(float* out, const float* axis, float angle)
{
    axisAngle(out, 3, axis, std::sin(angle), std::cos(angle));
}

void axisAngleToMatrix4f(float* out, const float* axis, float angle)
{
    // axisAngle leaves row 3 and column 3 alone, so the identity must be set first.
    Math::setIdentity4(out);
    axisAngle(out, 4, axis, std::sin(angle), std::cos(angle));
}

void axisAngleToMatrix4d(double* out, const double* axis, double angle)
{
    const float a = static_cast<float>(angle);
    Math::setIdentity4(out);
    // The explicit double is needed because the float sine and cosine would otherwise make the
    // template argument ambiguous.
    axisAngle<double>(out, 4, axis, std::sin(a), std::cos(a));
}

double makeHeadingMatrix(double* m, double angle)
{
    const float a = static_cast<float>(angle);
    const double s = std::sin(a);
    const double c = std::cos(a);
    Math::setIdentity4(m);
    // The same elements as axisAngle about (0, 1, 0): x goes to (c, 0, s).
    m[at4(0, 0)] = c;
    m[at4(0, 2)] = s;
    m[at4(2, 0)] = -s;
    m[at4(2, 2)] = c;
    return s;
}

void quaternionFromRotation3f(const float* m, float* q)
{
    toQuaternion<float>([m](int r, int c) { return m[at3(r, c)]; }, q);
}

void quaternionFromMatrix3f(const float* m, float* q)
{
    toQuaternion<float>([m](int r, int c) { return m[at4(r, c)]; }, q);
}

void matrixToQuaternion(const double* m, double* q)
{
    toQuaternion<double>([m](int r, int c) { return m[at4(r, c)]; }, q);
}

void quaternionToRotation3f(const float* q, float* m)
{
    fromQuaternion(q, m, 3);
}

void quaternionToMatrix3d(const double* q, double* m)
{
    fromQuaternion(q, m, 4);
}

float signedAngleDeg(const float* a, const float* b, const float* n)
{
    const float d = Math::dot(a, b);
    float angle;
    // Rounding can push the dot product of unit vectors just past 1 or -1, where acos would give
    // NaN.
    if (d > 1)
        angle = 0;
    else if (d < -1)
        angle = 180;
    else
        angle = std::acos(d) * DEGREES_PER_RADIAN;
    float across[3];
    Math::cross(a, b, across);
    // For a = (1, 0, 0), b = (0, 0, 1) and n = (0, 1, 0), the cross product is (0, -1, 0), k is -1
    // and the answer is about +90.
    const float k = Math::dot<float>(across, n);
    if (k > 0)
        return -angle;
    if (k < 0)
        return angle;
    // Also reached when n lies in the plane of a and b, however far apart they are.
    return 0;
}
