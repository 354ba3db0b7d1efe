/*
 * Checks the 3D helpers against shapes simple enough to work out by hand: a matrix and its
 * inverse, segments against one triangle, a quarter turn as a quaternion, and the identity written
 * into plain arrays. Computed results are compared within a small tolerance, while the identity
 * must match exactly, down to the sign of its zeros.
 */
#include "platform/math/Geometry3D.h"
#include "platform/math/Transform.h"

#include <gtest/gtest.h>

#include <cmath>

using V3d = Math::Vector<3, double>;
using V3f = Math::Vector<3, float>;
using M4f = Math::Matrix<4, float>;

TEST(MathGeometry3D, InverseUndoesATransform)
{
    M4f m;
    m.identity();
    // A quarter turn about z with a scale of 2 and a translation.
    m.m[0][0] = 0;
    // With points as row vectors, x goes to (0, 2, 0), y to (-2, 0, 0), and row 3 is the
    // translation. The z axis keeps its length, so p = (1, 2, 3) lands on (1, 1, 6).
    m.m[0][1] = 2;
    m.m[1][0] = -2;
    m.m[1][1] = 0;
    m.m[3][0] = 5;
    m.m[3][1] = -1;
    m.m[3][2] = 3;
    const M4f product = Math::multiply(m, _3DMath::matrixInverse(m));
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(product.m[i][j], i == j ? 1 : 0, 1e-6);
    const V3f p(1, 2, 3);
    const V3f back = Math::transformPoint(Math::transformPoint(p, m), _3DMath::matrixInverse(m));
    EXPECT_NEAR(back[0], 1, 1e-5);
    EXPECT_NEAR(back[2], 3, 1e-5);
    // All elements are zero here, so there is no inverse; the result is the identity, which looks
    // the same as the inverse of a real identity.
    EXPECT_EQ(_3DMath::matrixInverse(M4f()), M4f().identity()); // singular
}

TEST(MathGeometry3D, SegmentsAgainstATriangle)
{
    const V3d a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    V3d hit;
    // The triangle lies in z = 0 with its long side on x + y = 1. The point (0.25, 0.25) sums to
    // 0.5 and is inside; (0.75, 0.75) sums to 1.5 and is outside.
    EXPECT_TRUE(_3DMath::LineCrossFace(a, b, c, V3d(0.25, 0.25, 1), V3d(0.25, 0.25, -1), hit));
    EXPECT_NEAR(hit[2], 0, 1e-12);
    EXPECT_NEAR(hit[0], 0.25, 1e-12);
    EXPECT_FALSE(_3DMath::LineCrossFace(a, b, c, V3d(0.75, 0.75, 1), V3d(0.75, 0.75, -1), hit)); // beside
    EXPECT_FALSE(_3DMath::LineCrossFace(a, b, c, V3d(0.25, 0.25, 1), V3d(0.25, 0.25, 0.5), hit)); // short
    EXPECT_FALSE(_3DMath::LineCrossFace(a, b, c, V3d(-1, 0.2, 0), V3d(2, 0.2, 0), hit));          // in plane
    EXPECT_NEAR(_3DMath::GetFaceSquare(V3f(0, 0, 0), V3f(2, 0, 0), V3f(0, 3, 0)), 3, 1e-6);
}

TEST(MathGeometry3D, RotationBasisRowsAreTheTurnedAxes)
{
    // This is both the sine and the cosine of 45 degrees, half the angle of a quarter turn, as a
    // quaternion needs.
    const float s = std::sqrt(0.5f);
    // A quarter turn about y takes x to -z, z to x.
    const Math::Rotation3<float> r(Math::Vector<4, float>(0, s, 0, s));
    const Math::Matrix<3, float> basis = r.getBasis();
    EXPECT_NEAR(basis.m[0][2], -1, 1e-6);
    EXPECT_NEAR(basis.m[2][0], 1, 1e-6);
    EXPECT_NEAR(basis.m[1][1], 1, 1e-6);
    // Two quarter turns make a half turn, which takes x to -x.
    const Math::Rotation3<float> half = r * r;
    EXPECT_NEAR(half.getBasis().m[0][0], -1, 1e-6);
    EXPECT_EQ(Math::cross(V3f(1, 0, 0), V3f(0, 1, 0)), V3f(0, 0, 1));
}

// Every element of a plain 4 x 4 array is overwritten, in either precision:
// 1 on the diagonal, +0 (not -0) elsewhere.
TEST(MathGeometry3D, TheIdentityOfPlainElementsOverwritesEveryOneWithPlusZeroOffTheDiagonal)
{
    double d[16];
    float f[16];
    for (int i = 0; i < 16; ++i)
    {
        d[i] = i % 2 ? -0.0 : std::nan("");
        f[i] = i % 2 ? -0.0f : 7.0f;
    }
    Math::setIdentity4(d);
    Math::setIdentity4(f);
    for (int i = 0; i < 16; ++i)
    {
        const bool diagonal = i % 5 == 0;
        EXPECT_EQ(d[i], diagonal ? 1.0 : 0.0) << i;
        EXPECT_EQ(f[i], diagonal ? 1.0f : 0.0f) << i;
        // -0.0 equals 0.0 in a comparison, so only the sign bit shows a negative zero left over
        // from the filling above.
        EXPECT_FALSE(std::signbit(d[i])) << i;
        EXPECT_FALSE(std::signbit(f[i])) << i;
    }
}
