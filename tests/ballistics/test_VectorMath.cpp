/*
 * Checks matrixToQuaternion by a round trip and upTurnFrame against a written-out matrix. The
 * round trip builds a matrix from a known quaternion with rowsOf, converts it back and compares
 * the components up to a common sign.
 */
#include "ballistics/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SimulationSystem::BallisticsMath;

namespace
{
// The row matrix of a unit quaternion x, y, z, w: the transpose of the
// column rotation.
void rowsOf(const float q[4], float m[3][3])
{
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    const float r[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
                           {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
                           {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = r[j][i];
}
} // namespace

TEST(BallisticsMath, MatrixToQuaternionGivesBackTheRotationOnEveryBranch)
{
    // A quaternion holds the half angle, so 75 degrees here is a turn of 150. The matrix trace is
    // 4w² - 1, which for w = cos 75° is about -0.73, so these cases cannot be solved from a
    // positive trace.
    const float s75 = std::sin(75 * 3.14159265f / 180), c75 = std::cos(75 * 3.14159265f / 180);
    struct SCase
    {
        const char* what;
        float q[4];
    };
    // Every q must have unit length, as rowsOf assumes it: 0.14 is 0.01 + 0.04 + 0.09, and the
    // slanted axes use 0.8 and 0.6, whose squares add up to 1. The unequal pair also makes the
    // largest component unambiguous.
    const SCase cases[] = {
        {"identity: the trace", {0, 0, 0, 1}},
        {"a small turn: the trace", {0.1f, 0.2f, 0.3f, std::sqrt(1 - 0.14f)}},
        {"150 degrees about x", {s75, 0, 0, c75}},
        {"150 degrees about y", {0, s75, 0, c75}},
        {"150 degrees about z", {0, 0, s75, c75}},
        {"half a turn about x", {1, 0, 0, 0}},
        {"150 degrees about a slanted axis, x the largest", {0.8f * s75, 0.6f * s75, 0, c75}},
        {"150 degrees about a slanted axis, y the largest", {0, 0.8f * s75, 0.6f * s75, c75}},
        {"150 degrees about a slanted axis, z the largest", {0.6f * s75, 0, 0.8f * s75, c75}},
    };
    for (const SCase& c : cases)
    {
        float m[3][3];
        rowsOf(c.q, m);
        float q[4];
        matrixToQuaternion(m, q);
        // q and -q are the same rotation.
        const float sign = q[0] * c.q[0] + q[1] * c.q[1] + q[2] * c.q[2] + q[3] * c.q[3] < 0 ? -1.0f : 1.0f;
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(sign * q[i], c.q[i], 1e-5f) << c.what << ", component " << i;
    }
}

TEST(BallisticsMath, TheUpTurnFrameTurnsAboutTheVerticalOnly)
{
    float m[16];
    upTurnFrame(0.5f, m);
    const float c = std::cos(0.5f), s = std::sin(0.5f);
    // The second row and column stay those of the identity, so index 1 is the vertical axis. The
    // sine is positive at m[2] and negative at m[8]; swapping them would turn the frame the other
    // way.
    const float expected[16] = {c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(m[i], expected[i]) << i;
}
