/*
 * Checks the vector, matrix and quaternion helpers against numbers worked out by hand or by the
 * plain code in the anonymous namespace. Matrices are stored row by row and a point multiplies
 * them from the left, so the translation sits in elements 12 to 14; quaternions are x, y, z, w.
 * makeTransform builds inputs and multiply4 gives the expected products. Bitwise checks go through
 * memcmp or sameBits, because == takes 0 and -0 as equal and a NaN as unequal to itself. Several
 * cases pass the output array as an input too, which the helpers have to allow.
 */
#include "objects/MathHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace
{
constexpr double PI = 3.14159265358979323846;

// The reference product. It adds the four terms from k = 0 to 3 onto a sum that starts at +0, and
// the bitwise tests depend on exactly that order. The start matters as well: four products of -0
// add up to +0, not -0. out must not overlap a or b, since elements are stored while both are
// still being read.
template <class T>
void multiply4(const T* a, const T* b, T* out)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            T sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[r * 4 + k] * b[k * 4 + c];
            out[r * 4 + c] = sum;
        }
}

// A scaled rotation about a unit axis with a translation, as a double matrix.
void makeTransform(double* m, const double* axis, double angle, double scale, const double* t)
{
    axisAngleToMatrix4d(m, axis, angle);
    // Only the 3x3 part is scaled: column 3 is skipped here, and row 3 lies beyond the bound.
    // Scaling m[15] or column 3 would make the matrix no longer affine.
    for (int i = 0; i < 12; ++i)
        if (i % 4 != 3)
            m[i] *= scale;
    m[12] = t[0];
    m[13] = t[1];
    m[14] = t[2];
}
} // namespace

TEST(MathHelpers, NormalizeLeavesZeroAndNanVectorsAlone)
{
    float zero[3] = {0, 0, 0};
    EXPECT_EQ(normalize3f(zero), zero);
    EXPECT_EQ(zero[0], 0.0f);
    // Filled with 7 so that the zeros below prove the copy was written, not just skipped, for a
    // zero vector.
    float out[3] = {7, 7, 7};
    normalizedCopy3f(zero, out);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 0.0f);
    EXPECT_EQ(out[2], 0.0f);

    float v[3] = {3, 0, -4};
    const float in[3] = {3, 0, -4};
    normalizedCopy3f(in, out);
    normalize3f(v);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(v[i], out[i]);
    // The length of (3, 0, -4) is 5, which gives 0.6 and -0.8.
    EXPECT_FLOAT_EQ(v[0], 0.6f);
    EXPECT_FLOAT_EQ(v[2], -0.8f);

    // The length is NaN here, and the 1 beside it has to survive: dividing by that length would
    // turn all three components into NaN.
    float nan[3] = {std::numeric_limits<float>::quiet_NaN(), 1, 0};
    normalize3f(nan);
    EXPECT_EQ(nan[1], 1.0f);

    double d[3] = {0, 2, 0};
    normalize3d(d);
    EXPECT_EQ(d[1], 1.0);
    double dz[3] = {0, 0, 0};
    normalize3d(dz);
    EXPECT_EQ(dz[2], 0.0);
}

// Each component divided by the double length, bit for bit, whatever the
// vector: of length exactly 1 (left alone), near 1, long, short, subnormal,
// zero of either sign and NaN.
TEST(MathHelpers, NormalizeDoubleIsEachComponentOverTheLengthBitForBit)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double cases[][3] = {
        {0, 0, 1},      {-1, 0, 0},      {0.6, 0.8, 0},    {0.6, -0.8, 1e-9}, {3, 4, 12},
        {1e-300, 0, 0}, {4.9e-324, 0, 0}, {-0.0, 0, -0.0}, {nan, 1, 0},       {0.5773502691896258, 0.5773502691896258, 0.5773502691896258},
    };
    for (const auto& c : cases)
    {
        double want[3] = {c[0], c[1], c[2]};
        // The squares of 1e-300 and 4.9e-324 underflow to 0, so the length is 0 although the
        // vector is not, and the expected result is the input unchanged. For a NaN length the
        // comparison below is false, with the same outcome.
        const double length = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
        if (length > 0)
            for (double& x : want)
                x /= length;
        double got[3] = {c[0], c[1], c[2]};
        EXPECT_EQ(normalize3d(got), got);
        EXPECT_EQ(std::memcmp(got, want, sizeof want), 0) << c[0] << " " << c[1] << " " << c[2];
    }
}

TEST(MathHelpers, CrossProductFollowsTheRightHandAndMayOverwriteAnOperand)
{
    const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    double z[3];
    cross3d(x, y, z);
    EXPECT_EQ(z[0], 0.0);
    EXPECT_EQ(z[1], 0.0);
    EXPECT_EQ(z[2], 1.0);
    double a[3] = {2, 3, 4};
    const double b[3] = {5, 6, 7};
    // The result (-3, 6, -3) needs all of a's old values. Were a[0] stored as -3 before the second
    // component is worked out, that one would become 4 * 5 + 3 * 7 = 41 instead of 6.
    cross3d(a, b, a);
    EXPECT_EQ(a[0], 3 * 7 - 4 * 6.0);
    EXPECT_EQ(a[1], 4 * 5 - 2 * 7.0);
    EXPECT_EQ(a[2], 2 * 6 - 3 * 5.0);
}

TEST(MathHelpers, MatrixConversionAndPointTransform)
{
    float f[16];
    for (int i = 0; i < 16; ++i)
        f[i] = 0.1f * i;
    double d[16];
    toMatrix4d(d, f);
    float back[16];
    toMatrix4f(back, d);
    for (int i = 0; i < 16; ++i)
    {
        // Widening a float to double is exact, and narrowing the same value gives the float back,
        // so both directions are compared without a tolerance.
        EXPECT_EQ(d[i], static_cast<double>(f[i]));
        EXPECT_EQ(back[i], f[i]);
    }

    // Row 3 is the translation; w = 0 leaves it out.
    const double axis[3] = {0, 1, 0};
    const double t[3] = {10, 20, 30};
    double m[16];
    makeTransform(m, axis, PI / 2, 1.0, t);
    double p[3] = {1, 0, 0};
    double out[3];
    transformPoint3d(out, m, p, 0.0);
    EXPECT_NEAR(out[0], 0.0, 1e-7);
    EXPECT_NEAR(out[2], 1.0, 1e-7); // x goes to row 0 = (c, 0, s)
    // With w = 1 the turned point (0, 0, 1) gains row 3, (10, 20, 30), and becomes (10, 20, 31). p
    // is read and written by the same call, so a helper that stored p[0] early would spoil the
    // other two sums.
    transformPoint3d(p, m, p, 1.0); // out may be p
    EXPECT_NEAR(p[0], 10.0, 1e-7);
    EXPECT_NEAR(p[1], 20.0, 1e-7);
    EXPECT_NEAR(p[2], 31.0, 1e-7);
}

namespace
{
// The same double bit for bit; any two NaNs count as the same.
bool sameBits(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}
} // namespace

TEST(MathHelpers, MatrixProductIsEachElementsSumInTurnBitForBit)
{
    const double axis[3] = {0.48, 0.6, 0.64};
    const double t[3] = {-1250.5, 37.25, 8e4};
    double rigid[16], scaled[16];
    makeTransform(rigid, axis, 0.7, 1.0, t);
    makeTransform(scaled, axis, -2.1, 3.5, t);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Terms whose sum depends on the order they are added in (1e16 + 1 is
    // 1e16), signed zeros whose products are -0, and values that are not finite.
    const double ordered[16] = {1e16, 1, -1e16, 1, 1, 1e16, 1, -1e16, -0.0, 0.0, -0.0, 0.0, 3, -3e-300, 1e300, 1e300};
    const double ones[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    const double zeros[16] = {-0.0, 0.0, -2, 0.0, 0.0, -0.0, 0.0, 5, -0.0, 0.0, -0.0, 0.0, 0.0, 7, -0.0, 1};
    // Infinity times 0 is NaN, so a product that left out terms with a zero factor would differ
    // from the reference here.
    const double odd[16] = {inf, 0, 1, 2, 0, nan, 0, 0, -inf, 1, 0, 0, 0, 0, 0, 1};
    const struct
    {
        const char* what;
        const double* a;
        const double* b;
    } cases[] = {
        {"two rigid transforms", rigid, scaled},
        {"scaled by rigid", scaled, rigid},
        {"order of the terms", ordered, ones},
        {"order, the other side", ones, ordered},
        {"signed zeros", zeros, ordered},
        {"zeros by zeros", zeros, zeros},
        {"not finite", odd, rigid},
        {"by not finite", rigid, odd},
    };
    for (const auto& c : cases)
    {
        double expected[16];
        multiply4(c.a, c.b, expected);
        // Each pair is multiplied three ways: into a separate array, over a copy of the left
        // operand and over a copy of the right one. The expected values come from the untouched
        // originals.
        double out[16], intoA[16], intoB[16];
        multiply4d(out, c.a, c.b);
        std::memcpy(intoA, c.a, sizeof intoA);
        multiply4d(intoA, intoA, c.b);
        std::memcpy(intoB, c.b, sizeof intoB);
        multiply4d(intoB, c.a, intoB);
        for (int i = 0; i < 16; ++i)
        {
            EXPECT_TRUE(sameBits(out[i], expected[i])) << c.what << ", element " << i << ": " << out[i] << " for " << expected[i];
            EXPECT_TRUE(sameBits(intoA[i], expected[i])) << c.what << " into a, element " << i;
            EXPECT_TRUE(sameBits(intoB[i], expected[i])) << c.what << " into b, element " << i;
        }
    }
    // Here both operands and the output are one array, a case the copies above do not reach.
    double square[16];
    std::memcpy(square, scaled, sizeof square);
    double expected[16];
    multiply4(scaled, scaled, expected);
    multiply4d(square, square, square);
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(sameBits(square[i], expected[i])) << "a matrix squared in place, element " << i;
}

TEST(MathHelpers, RigidInverseUndoesScaledTransforms)
{
    // Axes scaled by 2, translation (1, 0, 0): (3, 0, 0) goes back to (1, 0, 0).
    double m[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 0, 0, 1};
    double inv[16];
    invertRigidTransform4d(inv, m);
    const double p[3] = {3, 0, 0};
    double out[3];
    transformPoint3d(out, inv, p, 1.0);
    EXPECT_DOUBLE_EQ(out[0], 1.0);
    EXPECT_DOUBLE_EQ(out[1], 0.0);
    float mf[16], invf[16];
    toMatrix4f(mf, m);
    invertRigidTransform4f(invf, mf);
    EXPECT_FLOAT_EQ(invf[0], 0.5f);
    EXPECT_FLOAT_EQ(invf[12], -0.5f);

    // The fixed seed repeats the same sequence on every run, so a failing index can be reproduced.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int i = 0; i < 20; ++i)
    {
        // Adding 2 keeps z at 1 or more, so the axis can't have zero length when it is normalized.
        double axis[3] = {u(random), u(random), u(random) + 2};
        normalize3d(axis);
        const double t[3] = {u(random) * 100, u(random) * 100, u(random) * 100};
        // The scale stays between 1.1 and 1.9, well away from 0, where no inverse exists.
        makeTransform(m, axis, u(random) * PI, 0.5 + u(random) * 0.4 + 1, t);
        invertRigidTransform4d(inv, m);
        double product[16];
        multiply4(m, inv, product);
        toMatrix4f(mf, m);
        invertRigidTransform4f(mf, mf); // out may be in
        float productf[16], original[16];
        // mf now holds the inverse, so the forward float matrix has to be converted from m again.
        toMatrix4f(original, m);
        multiply4(original, mf, productf);
        for (int k = 0; k < 16; ++k)
        {
            // Elements 0, 5, 10 and 15 are the diagonal. The float tolerance is wider because
            // translations reach 100 and their rounding errors grow with them.
            EXPECT_NEAR(product[k], k % 5 == 0 ? 1.0 : 0.0, 1e-6) << i << " " << k;
            EXPECT_NEAR(productf[k], k % 5 == 0 ? 1.0f : 0.0f, 1e-4f) << i << " " << k;
        }
    }
}

TEST(MathHelpers, AxisAngleAndQuaternionMatricesAgree)
{
    const float axis[3] = {0.48f, 0.6f, 0.64f}; // unit length
    const float angle = 0.9f;
    float r3[9], r4[16], fromQ[9];
    makeAxisAngleMatrix3f(r3, axis, angle);
    axisAngleToMatrix4f(r4, axis, angle);
    // A rotation's quaternion holds the axis times the sine of half the angle, then the cosine of
    // half the angle. It has unit length only if the axis has.
    const float s = std::sin(angle / 2);
    const float q[4] = {axis[0] * s, axis[1] * s, axis[2] * s, std::cos(angle / 2)};
    quaternionToRotation3f(q, fromQ);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
        {
            // Exact equality: the 3x3 and 4x4 builders have to come to the same floats, whereas
            // the quaternion route is allowed rounding differences.
            EXPECT_EQ(r4[r * 4 + c], r3[r * 3 + c]);
            EXPECT_NEAR(fromQ[r * 3 + c], r3[r * 3 + c], 1e-6f) << r << c;
        }
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(r4[i * 4 + 3], 0.0f);
        EXPECT_EQ(r4[12 + i], 0.0f);
    }
    EXPECT_EQ(r4[15], 1.0f);

    // The double form takes sine and cosine of the float angle.
    const double axisd[3] = {axis[0], axis[1], axis[2]};
    double r4d[16];
    axisAngleToMatrix4d(r4d, axisd, static_cast<double>(angle));
    EXPECT_NEAR(r4d[1], r4[1], 1e-6);
    EXPECT_EQ(r4d[15], 1.0);

    // The quaternion comes back (up to its sign) from each matrix form.
    float back[4];
    quaternionFromRotation3f(r3, back);
    // q and -q describe the same rotation. The sign found here is used again for the 4x4 form
    // below, so the two functions must also agree with each other on the sign.
    const float sign = back[3] < 0 ? -1.0f : 1.0f;
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(sign * back[i], q[i], 1e-6f);
    quaternionFromMatrix3f(r4, back);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(sign * back[i], q[i], 1e-6f);
}

TEST(MathHelpers, MatrixToQuaternionTakesEachBranch)
{
    // A half turn about (1, 1, 0) / sqrt(2) has x = y = sqrt(0.5) and w = 0.
    const double h = std::sqrt(0.5);
    const struct
    {
        const char* what;
        double m[9]; // rotation part, row by row
        double q[4];
    } cases[] = {
        {"identity: trace 3", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0, 1}},
        {"120 degrees about (1,1,1): trace exactly 0", {0, 0, 1, 1, 0, 0, 0, 1, 0}, {0.5, 0.5, 0.5, 0.5}},
        {"180 degrees about z: m22 largest", {-1, 0, 0, 0, -1, 0, 0, 0, 1}, {0, 0, 1, 0}},
        {"180 degrees about y: m11 largest", {-1, 0, 0, 0, 1, 0, 0, 0, -1}, {0, 1, 0, 0}},
        {"180 degrees about x", {1, 0, 0, 0, -1, 0, 0, 0, -1}, {1, 0, 0, 0}},
        {"180 degrees about (1,1,0): m00 equal to m11", {0, 1, 0, 1, 0, 0, 0, 0, -1}, {h, h, 0, 0}},
    };
    for (const auto& c : cases)
    {
        double m[16] = {};
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                m[r * 4 + k] = c.m[r * 3 + k];
        double q[4];
        matrixToQuaternion(m, q);
        // No allowance is made for the sign, so a branch that returned -q would fail although the
        // rotation is the same.
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(q[i], c.q[i], 1e-12) << c.what << " [" << i << "]";
    }
}

TEST(MathHelpers, QuaternionToMatrixKeepsTheRest)
{
    double m[16];
    for (int i = 0; i < 16; ++i)
        m[i] = 42;
    const double q[4] = {0, 0, std::sin(PI / 4), std::cos(PI / 4)}; // 90 degrees about z
    quaternionToMatrix3d(q, m);
    // Column 3 and row 3 must keep the 42, so that a caller's translation survives a change of
    // rotation.
    for (int i : {3, 7, 11, 12, 13, 14, 15})
        EXPECT_EQ(m[i], 42.0) << i;
    EXPECT_NEAR(m[0], 0.0, 1e-12);
    EXPECT_NEAR(m[1], -1.0, 1e-12); // 2(xy - zw)
    EXPECT_NEAR(m[4], 1.0, 1e-12);
    EXPECT_NEAR(m[10], 1.0, 1e-12);
}

TEST(MathHelpers, HeadingMatrixRotatesAboutTheVertical)
{
    double m[16];
    // No element may keep the 5: unlike quaternionToMatrix3d, this function writes the whole
    // matrix.
    for (double& e : m)
        e = 5;
    const double s = makeHeadingMatrix(m, PI / 6);
    // Sine and cosine are taken in float and then widened. Computing them in double would change
    // the low bits and break these exact comparisons.
    EXPECT_EQ(s, static_cast<double>(std::sin(static_cast<float>(PI / 6))));
    EXPECT_EQ(m[0], static_cast<double>(std::cos(static_cast<float>(PI / 6))));
    EXPECT_EQ(m[2], s);
    EXPECT_EQ(m[8], -s);
    EXPECT_EQ(m[10], m[0]);
    for (int i : {1, 3, 4, 6, 7, 9, 11, 12, 13, 14})
        EXPECT_EQ(m[i], 0.0) << i;
    EXPECT_EQ(m[5], 1.0);
    EXPECT_EQ(m[15], 1.0);
}

TEST(MathHelpers, SignedAngleFollowsTheReferenceAxis)
{
    const struct
    {
        float a[3], b[3], n[3];
        float degrees;
    } cases[] = {
        {{1, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0},
        {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, 0}, // opposite: the cross product is zero
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}, 90},
        {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}, -90},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, -90},
        {{1, 0, 0}, {0.5f, 0, 0.8660254f}, {0, 1, 0}, 60},
        {{1, 0, 0}, {0, 1, 0}, {0, 1, 0}, 0}, // perpendicular to the axis: k is 0
    };
    for (const auto& c : cases)
        EXPECT_NEAR(signedAngleDeg(c.a, c.b, c.n), c.degrees, 1e-4f) << c.degrees;
    // Past 1 by rounding still gives 0.
    const float a[3] = {1.0000001f, 0, 0};
    const float n[3] = {0, 1, 0};
    // The dot product of a with itself is about 1.0000002, and acos of that is NaN, which would
    // fail this comparison.
    EXPECT_EQ(signedAngleDeg(a, a, n), 0.0f);
}
