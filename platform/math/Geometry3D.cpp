/*
 * Computes triangle areas, segment-triangle crossings, 4 x 4 inverses and plane angles without
 * shared state. LineCrossFace rejects a miss as early as it can and writes hit only on success.
 * matrixInverse widens its input to double, lets adjugate4x4 fill the cofactors and return the
 * determinant, then divides and narrows the result.
 */
#include "platform/math/Geometry3D.h"

#include <cmath>

namespace _3DMath
{
float GetFaceSquare(const Math::Vector<3, float>& a, const Math::Vector<3, float>& b, const Math::Vector<3, float>& c)
{
    // The cross product's length is the parallelogram's area, so legs of 3 and 4 at a right angle
    // give 0.5 * 12 = 6.
    return 0.5f * Math::cross(b - a, c - a).length();
}

bool LineCrossFace(const Math::Vector<3, double>& a, const Math::Vector<3, double>& b, const Math::Vector<3, double>& c,
                   const Math::Vector<3, double>& from, const Math::Vector<3, double>& to, Math::Vector<3, double>& hit)
{
    // Moeller-Trumbore over the segment's parameter 0..1.
    const Math::Vector<3, double> d = to - from;
    const Math::Vector<3, double> e1 = b - a, e2 = c - a;
    const Math::Vector<3, double> p = Math::cross(d, e2);
    const double det = e1.dot(p);
    const double scale = e1.length() * e2.length() * d.length();
    // Scaling the tolerance by the three lengths makes the test depend on angles rather than on
    // triangle size. The negated comparison also rejects NaN and zero-length edges or segments,
    // where 0 > 0 is false, so the division below never sees a zero determinant.
    if (!(std::fabs(det) > 1e-12 * scale))
        return false;
    const double inv = 1.0 / det;
    const Math::Vector<3, double> s = from - a;
    // u is the weight of b and v that of c, leaving 1 - u - v for a.
    const double u = s.dot(p) * inv;
    if (u < 0.0 || u > 1.0)
        return false;
    const Math::Vector<3, double> q = Math::cross(s, e1);
    const double v = d.dot(q) * inv;
    // With u = 0.7 and v = 0.5 the sum is 1.2, which lies beyond the edge from b to c.
    if (v < 0.0 || u + v > 1.0)
        return false;
    // t is the fraction of the way along the segment; outside 0..1 the infinite line meets the
    // triangle but the segment does not reach it.
    const double t = e2.dot(q) * inv;
    if (t < 0.0 || t > 1.0)
        return false;
    hit = from + d * t;
    return true;
}

double adjugate4x4(const double a[16], double inv[16])
{
    // Each entry is a signed 3 x 3 minor, stored transposed. inv must not overlap a, because later
    // lines still read the source elements.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // The first row of a times the first column of the adjugate gives the determinant. For 2 on
    // the whole diagonal, inv[0] is 8 and the result 16, so the inverse holds 8 / 16 = 0.5.
    return a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
}

Math::Matrix<4, float> matrixInverse(const Math::Matrix<4, float>& in)
{
    // Cofactors in double precision.
    double a[16], inv[16];
    for (int i = 0; i < 16; ++i)
        a[i] = in.m[i / 4][i % 4];
    const double det = adjugate4x4(a, inv);
    Math::Matrix<4, float> out;
    // A determinant that is NaN or infinite also yields the identity, so such values are not
    // spread through the result.
    if (det == 0.0 || !std::isfinite(det))
        return out.identity();
    const double f = 1.0 / det;
    for (int i = 0; i < 16; ++i)
        out.m[i / 4][i % 4] = static_cast<float>(inv[i] * f);
    return out;
}

float Get2DAngle(float y, float x)
{
    return std::atan2(y, x);
}
} // namespace _3DMath
