// One-tick integration of the rigid state and the rotation conversions.
#include "collision/RigidBody.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Collision;

namespace
{
constexpr float kPi = 3.14159265358979f;

// The values run row by row: the sixth, i = 5, is row 1, column 2. Fewer than nine leave the rest
// unchecked, and more would index past the matrix.
void expectRows(const Mat3f& m, std::initializer_list<float> values, float tolerance = 1e-6f)
{
    int i = 0;
    for (float v : values)
    {
        EXPECT_NEAR(m.m[i / 3][i % 3], v, tolerance) << "element " << i;
        ++i;
    }
}
} // namespace

TEST(RigidBodyTest, ATickMovesByTheNewVelocityAndClearsTheForces)
{
    SRigidState s;
    s.mass = 1000;
    s.position = Vec3d(0, 10, 0);
    s.velocity = Vec3f(0, 0, 2);
    s.force = Vec3f(0, -9800, 0);
    s.torque = Vec3f(1, 2, 3);
    integrate(s, 0.02f, {});
    // -9800 / 1000 x 0.02 = -0.196.
    EXPECT_NEAR(s.velocity[1], -0.196f, 1e-5f);
    // The velocity is updated first and the position moves by the result. With the old velocity y
    // would still be 10.
    EXPECT_NEAR(s.position[1], 10.0 - 0.196 * 0.02, 1e-6);
    EXPECT_NEAR(s.position[2], 0.04, 1e-6);
    // Forces last for one tick, so a caller has to apply them again before each step.
    EXPECT_EQ(s.force, Vec3f());
    EXPECT_EQ(s.torque, Vec3f());
    EXPECT_FLOAT_EQ(s.dt, 0.02f);
}

TEST(RigidBodyTest, SpinIsDampedCappedAndStabilisedAsConfigured)
{
    struct SCase
    {
        const char* what;
        Vec3f velocity;
        Vec3f spin;
        SIntegrationLimits limits;
        float expectedSpin; // length after one tick without torque
    };
    // The limits are SpinLimit, then StabSpin, and a 0 switches that one off: {0, 1} does not cap
    // the spin at zero. A speed of 1 counts as slow and 10 as fast. Spin 0.5 under StabSpin 1 ends
    // at 0.49225, spin 2 at 1.998.
    const SCase cases[] = {
        {"a slow body loses 0.2 %", Vec3f(1, 0, 0), Vec3f(0, 1, 0), {}, 0.998f},
        {"a fast body keeps its spin", Vec3f(10, 0, 0), Vec3f(0, 1, 0), {}, 1.0f},
        {"a fast body with StabSpin 1 and spin 0.5 keeps 0.9845", Vec3f(10, 0, 0), Vec3f(0, 0.5f, 0), {0, 1}, 0.5f * 0.9845f},
        {"a fast body at or above StabSpin keeps 0.999", Vec3f(10, 0, 0), Vec3f(0, 2, 0), {0, 1}, 2 * 0.999f},
        {"SpinLimit pi/2 caps the spin", Vec3f(10, 0, 0), Vec3f(0, 0, 5), {kPi / 2, 0}, kPi / 2},
    };
    for (const SCase& c : cases)
    {
        SRigidState s;
        s.velocity = c.velocity;
        s.spin = c.spin;
        integrate(s, 0.02f, c.limits);
        EXPECT_NEAR(s.spin.length(), c.expectedSpin, 1e-5f) << c.what;
    }
}

TEST(RigidBodyTest, ASpinFlippingAroundASmallValueStops)
{
    SRigidState s;
    s.velocity = Vec3f(10, 0, 0);
    s.spin = Vec3f(0, 0.2f, 0);
    s.torque = Vec3f(0, -20, 0); // turns the spin to -0.2 in one tick (unit inertia)
    // -20 x 0.02 = -0.4 takes 0.2 to -0.2. With both below StabSpin the reversal ends in an exact
    // zero, not a swing back and forth.
    integrate(s, 0.02f, {0, 1});
    EXPECT_EQ(s.spin, Vec3f());
    // Without stabilisation it flips.
    SRigidState t;
    t.velocity = Vec3f(10, 0, 0);
    t.spin = Vec3f(0, 0.2f, 0);
    t.torque = Vec3f(0, -20, 0);
    integrate(t, 0.02f, {});
    EXPECT_NEAR(t.spin[1], -0.2f, 1e-5f);
}

TEST(RigidBodyTest, TheRotationStepTurnsTheOrientationAndKeepsItOrthonormal)
{
    const Mat3f r = rotationStep(Vec3f(0, kPi / 2, 0), 1.0f);
    // A quarter turn about y: the rows of the step matrix as the formula gives them.
    expectRows(r, {0, 0, 1, 0, 1, 0, -1, 0, 0}, 1e-6f);
    // A zero spin has no axis to normalise, so the step has to be the exact identity.
    EXPECT_EQ(rotationStep(Vec3f(), 0.02f), Mat3f().identity());

    SRigidState s;
    // At this speed the spin is not damped, so the body keeps turning through all 500 ticks, 10
    // seconds in all.
    s.velocity = Vec3f(10, 0, 0);
    s.spin = Vec3f(1, 2, -3);
    for (int i = 0; i < 500; ++i)
        integrate(s, 0.02f, {});
    // A matrix times its transpose is the identity only while its rows have unit length and stand
    // at right angles; rounding over many steps would show up here.
    const Mat3f product = Math::multiply(s.orientation, Math::transpose(s.orientation));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(product.m[i][j], i == j ? 1.0f : 0.0f, 1e-3f);
}

TEST(RigidBodyTest, QuaternionsConvertBothWays)
{
    // A heading of pi/2 has (0, 0, 1) as its first row.
    const Mat3f heading = headingMatrix(kPi / 2);
    expectRows(heading, {0, 0, 1, 0, 1, 0, -1, 0, 0}, 1e-6f);
    const Vec4f q = quaternionFromMatrix(heading);
    // The order is x, y, z, w, and a quarter turn about y has sin(pi/4) in y and cos(pi/4) in w.
    // The sign is ignored because q and -q are the same rotation.
    EXPECT_NEAR(std::fabs(q[1]), 0.70710678f, 1e-6f);
    EXPECT_NEAR(std::fabs(q[3]), 0.70710678f, 1e-6f);

    // A trace of exactly 0 takes the trace branch: w = 0.5.
    Mat3f zeroTrace;
    zeroTrace.m[0][1] = 1;
    zeroTrace.m[1][2] = 1;
    zeroTrace.m[2][0] = 1;
    EXPECT_FLOAT_EQ(quaternionFromMatrix(zeroTrace)[3], 0.5f);

    // Every branch gives back its matrix (the half turns use the diagonal branches).
    const Vec4f samples[] = {Vec4f(0, 0, 0, 1), Vec4f(1, 0, 0, 0), Vec4f(0, 1, 0, 0), Vec4f(0, 0, 1, 0),
                             Vec4f(0.5f, 0.5f, 0.5f, 0.5f), Vec4f(0.1f, -0.7f, 0.2f, 0.3f).normalized()};
    for (const Vec4f& sample : samples)
    {
        const Mat3f m = matrixFromQuaternion(sample, false);
        // Matrices are compared, not quaternions, since the way back may return -q.
        const Mat3f back = matrixFromQuaternion(quaternionFromMatrix(m), true);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(back.m[i][j], m.m[i][j], 1e-5f);
    }
}

TEST(RigidBodyTest, InverseEffectiveMassAddsTheTurnAtTheLever)
{
    Mat3f inverse;
    inverse.set(0.5f);
    // With no lever nothing turns, and only 1 / 4 of the mass is left.
    EXPECT_FLOAT_EQ(inverseEffectiveMass(4, inverse, Vec3f(0, 1, 0), Vec3f()), 0.25f);
    // u x r = (0, 1, 0) x (2, 0, 0) = (0, 0, -2): 0.25 + 4 x 0.5.
    EXPECT_FLOAT_EQ(inverseEffectiveMass(4, inverse, Vec3f(0, 1, 0), Vec3f(2, 0, 0)), 2.25f);

    Mat3f m;
    m.m[0][0] = 2;
    m.m[1][1] = 4;
    m.m[2][2] = 8;
    // One element off the diagonal without its mirror, so an inverse returned transposed would
    // fail.
    m.m[0][1] = 1;
    const Mat3f product = Math::multiply(m, inverse3(m));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(product.m[i][j], i == j ? 1.0f : 0.0f, 1e-6f);
    // The determinant is 0; the identity comes back in place of a division by it.
    EXPECT_EQ(inverse3(Mat3f()), Mat3f().identity()); // singular
}
