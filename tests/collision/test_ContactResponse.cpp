// The penalty and impulse forces of one contact and their weighting.
#include "collision/ContactResponse.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Collision;

namespace
{
// A body of 1000 kg resting on flat ground, its contact at its centre of
// mass (no lever), as deep as its maximum depth.
SContactTerms resting()
{
    SContactTerms t;
    t.normal = Vec3f(0, -1, 0);
    t.depth = 0.2f;
    t.maxDepth = 0.2f;
    t.kn = 1.0f / 1000;
    t.kt = 1.0f / 1000;
    t.radius = 1.0f;
    t.rebound = 0.1f;
    t.friction = 0.5f;
    return t;
}
} // namespace

TEST(ContactResponseTest, ARestingBodyIsHeldByEightTimesItsWeight)
{
    const Vec3f f = penaltyForce(resting(), true);
    EXPECT_NEAR(f[1], 8 * 9.8f * 1000, 0.5f);
    EXPECT_FLOAT_EQ(f[0], 0.0f);
    // With no motion there is no impulse.
    EXPECT_EQ(contactImpulse(resting(), true), Vec3f());
}

TEST(ContactResponseTest, ThePenaltySpringFollowsDepthSpeedAndSoftness)
{
    struct SCase
    {
        const char* what;
        float depth;
        float approach; // m/s into the ground
        bool fullWeight;
        float rebound;
        float expected; // upward force in weights (1000 kg x 9.8)
    };
    const SCase cases[] = {
        {"at the maximum depth", 0.2f, 0, false, 0.1f, 8},
        {"half as deep", 0.1f, 0, false, 0.1f, 4},
        {"deeper than 2 m counts as 2 m", 3.0f, 0, false, 0.1f, 80},
        {"approaching at 1 m/s with radius 1 halves it", 0.2f, 1, false, 0.1f, 4},
        {"approaching at twice the radius gets none", 0.2f, 2, false, 0.1f, 0},
        {"unless the contact has full weight", 0.2f, 2, true, 0.1f, 8},
        {"a negative rebound softens the spring", 0.2f, 0, false, -0.5f, 2},
    };
    for (const SCase& c : cases)
    {
        SContactTerms t = resting();
        t.depth = c.depth;
        t.dv = Vec3f(0, c.approach, 0); // the ground rises towards the body
        t.fullWeight = c.fullWeight;
        t.rebound = c.rebound;
        EXPECT_NEAR(penaltyForce(t, false)[1] / 9800.0f, c.expected, 1e-3f) << c.what;
    }
}

TEST(ContactResponseTest, TheImpulseGrowsWithReboundAndDampsASeparation)
{
    auto impulse = [](float rebound, float approach) {
        SContactTerms t = resting();
        t.rebound = rebound;
        t.dv = Vec3f(0, approach, 0);
        return contactImpulse(t, false)[1];
    };
    // Approaching at 0.1 m/s: jn = (rebound + 1) x vn / kn.
    EXPECT_NEAR(impulse(0.0f, 0.1f), 100.0f, 1e-3f);
    EXPECT_NEAR(impulse(0.5f, 0.1f), 150.0f, 1e-3f);
    EXPECT_NEAR(impulse(1.0f, 0.1f), 200.0f, 1e-3f);
    // Separating slowly: a small pull back, fading to nothing at R / 5.
    EXPECT_NEAR(impulse(1.0f, -0.1f), -0.1f * 0.5f * 0.5f * 1000, 1e-2f);
    EXPECT_FLOAT_EQ(impulse(1.0f, -0.2f), 0.0f);
}

TEST(ContactResponseTest, FrictionActsAlongTheSliding)
{
    SContactTerms t = resting();
    t.dv = Vec3f(2, 0, 0); // the ground slides by at 2 m/s along +x
    const Vec3f penalty = penaltyForce(t, true);
    const float load = 8 * 9.8f * 1000;
    EXPECT_NEAR(penalty[0], 0.5f * load * std::pow(2.0f, -0.2f), 1.0f);
    EXPECT_FLOAT_EQ(penaltyForce(t, false)[0], 0.0f);
    // A slide without approach gets no impulse (vn is 0).
    EXPECT_EQ(contactImpulse(t, true), Vec3f());
    // Approaching while sliding: friction pulls along, capped at s / kt.
    t.dv = Vec3f(2, 0.5f, 0);
    const Vec3f j = contactImpulse(t, true);
    EXPECT_GT(j[0], 0.0f);
    EXPECT_LE(j[0], 2.0f / t.kt + 1e-3f);
}

TEST(ContactResponseTest, StrongerContactsWeighMoreAndTorqueIsCapped)
{
    // Forces of 300 and 100 in one direction add 225 and 25.
    EXPECT_FLOAT_EQ(weightedForce(Vec3f(0, 300, 0), 400)[1], 225.0f);
    EXPECT_FLOAT_EQ(weightedForce(Vec3f(0, 100, 0), 400)[1], 25.0f);
    EXPECT_EQ(weightedForce(Vec3f(0, 100, 0), 0), Vec3f());
    EXPECT_FLOAT_EQ(limitedTorque(Vec3f(0, 0, 500), 200)[2], 200.0f);
    EXPECT_FLOAT_EQ(limitedTorque(Vec3f(0, 0, 150), 200)[2], 150.0f);
    EXPECT_FLOAT_EQ(limitedTorque(Vec3f(0, 0, 500), 0)[2], 500.0f);
}
