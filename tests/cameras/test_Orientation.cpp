/*
 * Checks the camera matrix functions: building axes from a target and an eye, reading a heading,
 * and turning a matrix by angles. The matrices are flat arrays of 16 doubles in which row r starts
 * at index r * 4, with the axes in rows 0 to 2 and the translation at 12 to 14. Tests fill the
 * matrix with known values before the call, so an entry that was left alone can be told from one
 * that was written.
 */
#include "cameras/Orientation.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SimulationSystem;

namespace
{
constexpr double kPi = 3.14159265358979323846;

void identity(double m[16])
{
    // The multiples of 5 below 16 are 0, 5, 10 and 15, the diagonal of a 4x4 matrix.
    for (int i = 0; i < 16; ++i)
        m[i] = i % 5 == 0 ? 1.0 : 0.0;
}

// The fourth entry, m[row * 4 + 3], is not compared; a test that cares about it has to check it
// itself.
void expectRow(const double m[16], int row, double x, double y, double z)
{
    EXPECT_NEAR(m[row * 4 + 0], x, 1e-6) << "row " << row;
    EXPECT_NEAR(m[row * 4 + 1], y, 1e-6) << "row " << row;
    EXPECT_NEAR(m[row * 4 + 2], z, 1e-6) << "row " << row;
}
} // namespace

TEST(LookAtOrientation, LevelViewGivesTheWorldAxesAndLeavesTheRestOfTheMatrix)
{
    double m[16];
    // Unit axes along the world axes hold just 0 and 1, so a 7 found after the call is an entry
    // the call did not write.
    for (double& v : m)
        v = 7;
    const double eye[3] = {0, 600, 0};
    const double target[3] = {600, 600, 0};
    lookAtOrientation(target, eye, m);
    expectRow(m, 0, 1, 0, 0);
    expectRow(m, 1, 0, 1, 0);
    expectRow(m, 2, 0, 0, 1);
    for (int i : {3, 7, 11, 12, 13, 14, 15})
        EXPECT_EQ(m[i], 7) << i;
}

TEST(LookAtOrientation, StraightUpTakesTheSecondConstruction)
{
    double m[16] = {};
    const double eye[3] = {10, 5, 10};
    // The target is straight above the eye, so the view direction crossed with the vertical is
    // zero and gives no side axis.
    const double target[3] = {10, 105, 10};
    lookAtOrientation(target, eye, m);
    // f = (0, 1, 0): u = (-1, 0, 0), s = f x u = (0, 0, 1).
    expectRow(m, 0, 0, 1, 0);
    expectRow(m, 1, -1, 0, 0);
    expectRow(m, 2, 0, 0, 1);
}

TEST(LookAtOrientation, EyeOnTheTargetGivesZeroRows)
{
    double m[16];
    for (double& v : m)
        v = 3;
    const double point[3] = {1, 2, 3};
    lookAtOrientation(point, point, m);
    for (int row = 0; row < 3; ++row)
        expectRow(m, row, 0, 0, 0);
    // Target minus eye has length zero here, and normalising by that length would give NaN.
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 3; ++c)
            EXPECT_FALSE(std::isnan(m[row * 4 + c]));
}

TEST(GetHeading, QuarterTurnsOfTheVerticalAxis)
{
    struct SCase
    {
        // The expected heading is the negated angle brought into 0 to 2 pi: 0.3 gives 2 pi - 0.3,
        // and -pi / 2 gives pi / 2.
        double angle;
        double heading;
    };
    // A turn by a about the vertical axis has forward (cos a, 0, sin a).
    const SCase cases[] = {{0, 0}, {kPi / 2, 3 * kPi / 2}, {kPi, kPi}, {-kPi / 2, kPi / 2}, {0.3, 2 * kPi - 0.3}};
    for (const SCase& c : cases)
    {
        double m[16];
        identity(m);
        m[0] = std::cos(c.angle);
        m[2] = std::sin(c.angle);
        m[8] = -std::sin(c.angle);
        m[10] = std::cos(c.angle);
        const double heading = getHeading(m);
        EXPECT_NEAR(heading, c.heading, 1e-9) << c.angle;
        EXPECT_GE(heading, 0);
        EXPECT_LT(heading, 2 * kPi);
    }
}

TEST(RotateOrientation, NoAnglesLeaveTheMatrixTranslationIncluded)
{
    double m[16];
    // The values run from -3 to 4.5 in steps of 0.5. They are all different and exact in binary,
    // so the equality check below also catches swapped entries.
    for (int i = 0; i < 16; ++i)
        m[i] = i * 0.5 - 3;
    double before[16];
    for (int i = 0; i < 16; ++i)
        before[i] = m[i];
    const float none[3] = {0, 0, 0};
    rotateOrientation(m, none);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m[i], before[i]) << i;
}

TEST(RotateOrientation, YawThenPitchKeepTheTranslationRow)
{
    double m[16];
    identity(m);
    m[12] = 100;
    m[13] = 200;
    m[14] = -50;
    m[15] = 1;
    const float yaw[3] = {static_cast<float>(kPi / 2), 0, 0};
    rotateOrientation(m, yaw);
    // Row 0 of A x B x I with a0 = 90 degrees: (cos, 0, sin) = (0, 0, 1).
    expectRow(m, 0, 0, 0, 1);
    expectRow(m, 1, 0, 1, 0);
    expectRow(m, 2, -1, 0, 0);
    EXPECT_EQ(m[12], 100);
    EXPECT_EQ(m[13], 200);
    EXPECT_EQ(m[14], -50);
    EXPECT_EQ(m[15], 1);

    // The reset lets the pitch act alone: forward goes from (1, 0, 0) to (0, 1, 0).
    identity(m);
    const float pitch[3] = {0, static_cast<float>(kPi / 2), 0};
    rotateOrientation(m, pitch);
    expectRow(m, 0, 0, 1, 0);
    expectRow(m, 1, -1, 0, 0);
}

TEST(RotateOrientation, ThirdAngleAloneTurnsNothingButCounts)
{
    double m[16];
    identity(m);
    m[12] = 4;
    // A roll that took effect would bring entries 5 and 10 down to cos 1, about 0.54.
    const float roll[3] = {0, 0, 1.0f};
    rotateOrientation(m, roll);
    // The matrix went through the product with R = identity.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m[i], (i % 5 == 0) ? 1.0 : (i == 12 ? 4.0 : 0.0), 1e-12) << i;
}

TEST(RotateOrientation, FloatVariantMatchesTheDoubleOne)
{
    // The rows are packed with a stride of 3 and the position is kept apart, while the double
    // matrix has a stride of 4 and its translation at 12.
    float rows[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float position[3] = {5, 6, 7};
    // Yaw and pitch are both non-zero, so the two variants also have to apply them in the same
    // order.
    const float angles[3] = {0.4f, -0.2f, 0};
    rotateOrientation(rows, position, angles);
    double m[16];
    identity(m);
    m[12] = 5;
    m[13] = 6;
    m[14] = 7;
    rotateOrientation(m, angles);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(rows[r * 3 + c], m[r * 4 + c], 1e-6);
    EXPECT_EQ(position[0], 5);
    EXPECT_EQ(position[1], 6);
    EXPECT_EQ(position[2], 7);
}
