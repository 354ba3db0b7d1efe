/*
 * Checks the camera view helpers against values worked out by trigonometry or plain arithmetic.
 * Axes are stored as rows, with forward in row 0, up in row 1 and side in row 2, and angles are in
 * radians. The tests cover the conversion to quaternions and back, yaw smoothing across the full
 * turn, positions held above a landscape and inside its limits, and look-at rows.
 */
#include "CameraTestBodies.h"

#include "cameras/Orientation.h"
#include "cameras/ViewMath.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SimulationSystem;

TEST(ViewMath, QuaternionsAndRowsAreEachOthersInverse)
{
    CPosedTestBody body(1);
    body.place(1, 2, 3, 0.7, -0.4);
    const double* m = body.getWorldTransform();
    // Rows are compared instead of quaternions, since q and -q stand for the same rotation. The
    // position 1, 2, 3 does not enter the comparison.
    const TAxes back = axesOfQuaternion(quaternionOf(m));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(back.m[r][c], m[r * 4 + c], 1e-6) << r << c;
}

TEST(ViewMath, YawPitchRowsLookAlongTheYawRaisedByThePitch)
{
    // The pitch comes first and the yaw second, despite the order in the name.
    const TAxes axes = yawPitchAxes(0.3, 1.1);
    const TVec3 forward = row(axes, 0);
    EXPECT_NEAR(forward[0], std::cos(0.3) * std::cos(1.1), 1e-6);
    EXPECT_NEAR(forward[1], std::sin(0.3), 1e-6);
    EXPECT_NEAR(forward[2], std::cos(0.3) * std::sin(1.1), 1e-6);
    EXPECT_NEAR(row(axes, 2)[1], 0, 1e-12);
    // The triple product is 1 for right-handed unit axes; a mirrored set would give -1.
    EXPECT_NEAR(crossProduct(row(axes, 0), row(axes, 1)).dot(row(axes, 2)), 1, 1e-6);
}

TEST(ViewMath, YawSmoothingTakesTheShorterWayThroughTheWrap)
{
    struct SCase
    {
        double yaw, target, expectedYaw, expectedTarget;
    };
    const double r = 0.05;
    // From 6.2 to 0.1 the plain difference is -6.1, so a full turn is added and the yaw moves by
    // 0.05 * 0.183. In the third case -0.5 first becomes 5.783, and in the last the target 7.0 is
    // itself brought down to 0.717.
    const SCase cases[] = {
        {6.2, 0.1, 6.2 + r * (0.1 - 6.2 + kTwoPiSingle), 0.1},
        {0.1, 6.2, 0.1 + r * (6.2 - 0.1 - kTwoPiSingle), 6.2},
        {-0.5, 0.5, -0.5 + kTwoPiSingle + r * (0.5 - (-0.5 + kTwoPiSingle) + kTwoPiSingle), 0.5},
        {1.0, 7.0, 1.0 + r * (7.0 - kTwoPiSingle - 1.0), 7.0 - kTwoPiSingle},
    };
    for (const SCase& c : cases)
    {
        double yaw = c.yaw, target = c.target, pitch = 0.2;
        smoothYawPitch(yaw, target, pitch, 1.2, r);
        EXPECT_NEAR(yaw, c.expectedYaw, 1e-9) << c.yaw << " to " << c.target;
        EXPECT_NEAR(target, c.expectedTarget, 1e-9) << c.yaw << " to " << c.target;
        // The pitch has no wrap: it covers 0.05 of the difference 1.2 - 0.2 and ends at 0.25.
        EXPECT_NEAR(pitch, 0.2 + r, 1e-12);
    }
    // The wrap of 6.2 toward 0.1 turns forward by about 0.183.
    double yaw = 6.2, target = 0.1, pitch = 0;
    smoothYawPitch(yaw, target, pitch, 0, 1.0);
    // With a share of 1 the yaw ends at about 6.383, past a full turn; this call does not bring it
    // back into range.
    EXPECT_NEAR(yaw - 6.2, 0.1831853, 1e-6);
}

TEST(ViewMath, LiftKeepsTheClearanceAndMapLimitsClampOnlyWhenKnown)
{
    MissionManagerSpace::DBLandscape landscape;
    landscape.setFlatMap(50, false);
    double below[3] = {10, 50.5, 10};
    EXPECT_TRUE(liftAboveSurface(&landscape, below));
    // The height 50.5 is above the ground at 50 but inside the clearance of 1.35, so the point is
    // raised to 51.35.
    EXPECT_DOUBLE_EQ(below[1], 51.35);
    double above[3] = {10, 52, 10};
    EXPECT_FALSE(liftAboveHeightBelow(&landscape, above));
    EXPECT_DOUBLE_EQ(above[1], 52);
    EXPECT_FALSE(liftAboveSurface(nullptr, below));

    double x = 5000, z = -7000;
    clampToMapLimits(&landscape, x, z);
    EXPECT_EQ(x, 5000);
    landscape.setMapLimits(0, -1000, 4000, 1000);
    clampToMapLimits(&landscape, x, z);
    // Only the side that is exceeded counts: x stops at its upper limit and z at its lower one.
    EXPECT_EQ(x, 4000);
    EXPECT_EQ(z, -1000);
}

TEST(ViewMath, LookAtRowsFaceThePointWithAnUprightSide)
{
    const double eye[3] = {1, 2, 3};
    const double point[3] = {11, 7, -2};
    double m[16] = {};
    lookAtRows(eye, point, m);
    const TAxes axes = axesOf(m);
    EXPECT_NEAR(angleBetween(row(axes, 0), TVec3(10, 5, -5)), 0, 1e-9);
    EXPECT_NEAR(row(axes, 2)[1], 0, 1e-12);
    EXPECT_GT(row(axes, 1)[1], 0);
    // Straight down: the up axis comes from the vertical.
    const double down[3] = {0, -1, 0};
    lookAtRows(down, m);
    // Looking down leaves up as (1, 0, 0) and side as (0, 0, 1), still a right-handed set.
    EXPECT_NEAR(m[4], 1, 1e-12);
    EXPECT_NEAR(m[10], 1, 1e-12);
}
