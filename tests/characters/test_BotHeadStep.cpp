#include "characters/BotHeadStep.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SimulationSystem;

namespace
{
constexpr float PI = 3.14159265f;
} // namespace

TEST(BotHeadStepTest, ZoomMappingsAndSmoothingRate)
{
    struct Case
    {
        float zoom;
        bool turret;
        float factor;
    };
    const Case cases[] = {
        {1.0f, false, 0.3f},  {-1.0f, false, 1.0f},   {0.0f, false, 1.0f},      {2.0f, false, 0.1f},
        {1.0f, true, 0.015f}, {-1.0f, true, 1.0f},    {-0.8f, true, 1.0f - 0.3f}, // e = 0.1
        {-0.5f, true, 0.25f},                                                       // e = 0.25
    };
    for (const Case& c : cases)
        EXPECT_NEAR(headZoomFactor(c.zoom, c.turret), c.factor, 1e-5f) << c.zoom << " " << c.turret;
    EXPECT_NEAR(headSmoothRate(0.95f, 1.0f, false, true), std::sqrt(0.1f), 1e-6f);
    EXPECT_NEAR(headSmoothRate(0.5f, 0.3f, false, true), std::sqrt(0.15f), 1e-6f);
    EXPECT_EQ(headSmoothRate(0.5f, 0.3f, true, true), 1.0f);
    EXPECT_EQ(headSmoothRate(0.5f, 0.3f, false, false), 1.0f);
}

TEST(BotHeadStepTest, TheHeadBoxOpensWithLowSpeedAndTheCanopy)
{
    struct Case
    {
        float air, height, ground, factor;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 1.0f},     {75.0f, 0.0f, 0.0f, 0.625f}, {120.0f, 0.0f, 0.0f, 0.25f},
        {400.0f, 0.0f, 0.0f, 0.15f},  {900.0f, 0.0f, 0.0f, 0.0f},  {0.0f, 15.0f, 0.0f, 0.625f},
        {0.0f, 100.0f, 0.0f, 0.25f},  {0.0f, 0.0f, 40.0f, 0.625f}, {0.0f, 0.0f, 80.0f, 0.25f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(headBoxOpenFactor(c.air, c.height, c.ground), c.factor, 1e-5f) << c.air << " " << c.height << " " << c.ground;

    // At 120 km/h with the canopy fully open: a quarter of the way.
    const float closedMin[3] = {-0.1f, -0.1f, -0.1f}, closedMax[3] = {0.1f, 0.1f, 0.1f};
    const float openMin[3] = {-0.5f, -0.3f, -0.9f}, openMax[3] = {0.5f, 0.5f, 0.9f};
    float outMin[3], outMax[3];
    headBoxBetween(closedMin, closedMax, openMin, openMax, 1.0f, headBoxOpenFactor(120.0f, 0.0f, 0.0f), outMin, outMax);
    EXPECT_NEAR(outMin[0], -0.2f, 1e-6f);
    EXPECT_NEAR(outMax[2], 0.3f, 1e-6f);
    // A canopy open less than half way keeps the closed box.
    headBoxBetween(closedMin, closedMax, openMin, openMax, 0.4f, 1.0f, outMin, outMax);
    EXPECT_EQ(outMax[1], 0.1f);
    headBoxBetween(closedMin, closedMax, openMin, openMax, 0.75f, 1.0f, outMin, outMax);
    EXPECT_NEAR(outMax[1], 0.3f, 1e-6f);
}

TEST(BotHeadStepTest, SnapFileNames)
{
    EXPECT_EQ(snapFileName("LuaScripts\\WorldObjects\\Planes\\fighter.txt"), "fighter.svc");
    EXPECT_EQ(snapFileName("data/LuaScripts/WorldObjects/emptybot.txt"), "emptybot.svc");
    EXPECT_EQ(snapFileName("planes/two.dots.txt"), "two.svcs.txt");
    EXPECT_EQ(snapFileName("planes/bare"), "bare.svc");
}

TEST(BotHeadStepTest, HeadAnglesWithinTheNeckAndTheYawThroughTheBack)
{
    SNeckLimits limits;
    SHeadAngles angles;
    // Without a headset the inputs span the limits.
    angles.smooth(0.0f, 1.0f, -1.0f, 1.0f, false, limits);
    EXPECT_NEAR(angles.pitch, 0.52f, 1e-6f);
    EXPECT_NEAR(angles.yaw, -1.4f, 1e-5f);
    angles.smooth(0.0f, 0.0f, 0.0f, 0.5f, false, limits);
    EXPECT_NEAR(angles.pitch, 0.26f, 1e-6f);
    // With a headset the inputs are angles, clamped to the limits.
    limits.minYaw = -PI;
    limits.maxYaw = PI;
    SHeadAngles head;
    head.smooth(0.0f, 2.0f, 170.0f / 180.0f, 1.0f, true, limits);
    EXPECT_NEAR(head.pitch, 0.52f, 1e-6f);
    EXPECT_NEAR(head.yaw, 170.0f * PI / 180.0f, 1e-4f);
    // From +170 to -170 degrees: half way is 180 (through the back), not 0.
    head.smooth(0.0f, 0.0f, -170.0f / 180.0f, 0.5f, true, limits);
    EXPECT_GT(std::fabs(head.yaw), 179.0f * PI / 180.0f);
    for (int i = 0; i < 20; ++i)
        head.smooth(0.0f, 0.0f, -170.0f / 180.0f, 0.5f, true, limits);
    EXPECT_NEAR(head.yaw, -170.0f * PI / 180.0f, 1e-2f);
}

TEST(BotHeadStepTest, TheLookConePullsTheHeadBackToItsEdge)
{
    const float axis[3] = {1.0f, 0.0f, 0.0f};
    const float cone = 30.0f * PI / 180.0f;
    SNeckLimits limits;
    float pitch = 1.0f, yaw = 1.0f;
    // 20 degrees off the axis: inside, zero inputs.
    SHeadAngles inside{0.0f, 0.0f, 20.0f * PI / 180.0f};
    EXPECT_FALSE(limitLook(inside, axis, cone, true, limits, pitch, yaw));
    EXPECT_EQ(pitch, 0.0f);
    EXPECT_EQ(yaw, 0.0f);
    // 40 degrees off: back to 0.99 x 30 (tan taken exactly), with a headset
    // the yaw input is the angle over pi.
    SHeadAngles outside{0.0f, 0.0f, 40.0f * PI / 180.0f};
    ASSERT_TRUE(limitLook(outside, axis, cone, true, limits, pitch, yaw));
    EXPECT_NEAR(yaw, 0.99f * cone / PI, 1e-4f);
    EXPECT_NEAR(pitch, 0.0f, 1e-6f);
    // Without a headset the angle is mapped onto the neck's range (-1.4..1.4).
    ASSERT_TRUE(limitLook(outside, axis, cone, false, limits, pitch, yaw));
    EXPECT_NEAR(yaw, 2.0f * (0.99f * cone + 1.4f) / 2.8f - 1.0f, 1e-4f);
    EXPECT_NEAR(pitch, 0.0f, 1e-5f);
    // Looking up past the cone: the pitch input is pulled back (the head's
    // pitch is positive downwards).
    SHeadAngles up{0.0f, -50.0f * PI / 180.0f, 0.0f};
    ASSERT_TRUE(limitLook(up, axis, cone, true, limits, pitch, yaw));
    EXPECT_NEAR(pitch, -0.99f * cone * 2.0f / PI, 1e-4f);
}
