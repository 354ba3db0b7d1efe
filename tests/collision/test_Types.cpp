// The vector types' helpers: arrays taken as vectors, exactly.
#include "collision/Types.h"

#include <gtest/gtest.h>

TEST(CollisionTypes, AnArraysFirstThreeNumbersBecomeAVector)
{
    // A float would round the first number to 1e9 and the third to 0, so a detour through float
    // would show. The 99 must be left out.
    const double position[4] = {1.0e9 + 0.25, -3.5, 1.0e-300, 99};
    const Collision::Vec3d p = Collision::toVec3d(position);
    EXPECT_EQ(p[0], position[0]);
    EXPECT_EQ(p[1], position[1]);
    EXPECT_EQ(p[2], position[2]);

    const float direction[3] = {0.1f, -0.2f, 0.3f};
    const Collision::Vec3f d = Collision::toVec3f(direction);
    EXPECT_EQ(d[0], direction[0]);
    EXPECT_EQ(d[1], direction[1]);
    EXPECT_EQ(d[2], direction[2]);
}
