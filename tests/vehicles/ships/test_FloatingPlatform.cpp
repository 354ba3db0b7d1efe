// The floating platform: buoyancy of a sphere at the surface (half
// immersed), a flooded point's weight, hull drag at rest, sideways and
// capped, no waves in shallows, the integration, the 3 x 3 inverse and the
// water height cache.
#include "ShipTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SimulationSystem;

namespace
{
constexpr float kDt = 0.02f;
constexpr double kRhoG = 998.2 * 9.8;

// One point of volume v at the body's centre, no waves.
std::string onePoint(float volume, const char* extra = "")
{
    return std::string(extra) + "mass = 1000\nMaxWave = 0\nTotalPoints = 1\npoint0 = 0, 0, 0, " + std::to_string(volume) +
           ", 0, 0\n";
}
} // namespace

TEST(FloatingPlatform, BuoyancyOfAPointByItsImmersion)
{
    struct SCase
    {
        const char* what;
        double level; // water level against the point's centre at 0
        bool flooded;
        double expectedLift; // N, of the immersed part
    };
    const double r = std::cbrt(4.0 * 0.2387324); // a sphere of 4 m^3
    const SCase cases[] = {
        {"a point at the surface centre is half immersed", 0, false, 2 * kRhoG},
        {"a point under water is wholly immersed", 2 * r, false, 4 * kRhoG},
        {"a point above the water carries no lift", -2 * r, false, 0},
        {"a flooded point keeps a 0.1 m sphere and weighs its share", 0, true, 0.5 * 4.18879e-3 * kRhoG},
    };
    for (const SCase& c : cases)
    {
        const std::string text = onePoint(4);
        SPlatformRig rig(text.c_str());
        rig.water.level = c.level;
        if (c.flooded)
            rig.platform.m_Points[0].volume = 0;
        rig.platform.step(kDt);
        // Velocity change of one step: (lift - weight) / m dt, the weight
        // being the one point's share: all of the mass.
        EXPECT_NEAR(rig.platform.m_Velocity[1], (c.expectedLift - 1000 * 9.8) / 1000 * kDt, 1e-4) << c.what;
        if (c.level == 0)
            EXPECT_FLOAT_EQ(rig.platform.getImmersion(), 0.5f) << c.what;
    }
}

TEST(FloatingPlatform, HullDragAtRestSidewaysCappedAndInShallows)
{
    const char* text = "mass = 1000\nMaxWave = 0\ncw = 10\n";
    {
        SPlatformRig rig(text);
        rig.platform.step(kDt);
        EXPECT_EQ(rig.platform.m_Velocity[0], 0) << "at rest nothing drags";
    }
    // With no points the total volume is 0: give the platform one of 1 m^3
    // well above the water so that only the drag acts.
    const std::string dragged = std::string(text) + "TotalPoints = 1\npoint0 = 0, 0, 0, 1, 0, 0\n";
    {
        SPlatformRig rig(dragged.c_str());
        rig.water.level = -100;
        rig.platform.m_Velocity[2] = 2; // straight sideways
        rig.platform.step(kDt);
        // Isotropic drag with cwz = 40 cwx: |v| x 400 x 1 m^3 x 1 = 800 N.
        EXPECT_NEAR(rig.platform.m_Velocity[2], 2 - 800.0 / 1000 * kDt, 1e-4);
    }
    {
        SPlatformRig rig(dragged.c_str());
        rig.water.level = -100;
        rig.platform.m_Velocity[0] = 200; // and as fast sideways: 80 m/s^2 of drag
        rig.platform.m_Velocity[2] = 200;
        rig.platform.step(kDt);
        const double dv = std::hypot(200 - rig.platform.m_Velocity[0], 200 - rig.platform.m_Velocity[2]);
        EXPECT_NEAR(dv, COnWaterPlatform::kMaxDragDeceleration * kDt, 1e-3) << "the deceleration is capped at 30 m/s^2";
    }
    {
        SPlatformRig rig(dragged.c_str());
        rig.water.level = -100;
        rig.water.factor = 0.5f;
        rig.platform.step(kDt); // the step notes the shallows
        ASSERT_TRUE(rig.platform.isShallow());
        rig.platform.m_Velocity[1] = -3;
        rig.platform.step(kDt);
        EXPECT_NEAR(rig.platform.m_Velocity[1], -3 - 9.8 * kDt, 1e-4) << "in shallows the drag has no vertical part";
    }
}

TEST(FloatingPlatform, WavesPushOnlyOnOpenWater)
{
    const std::string text = onePoint(4, "length = 20\nwidth = 10\nheight = 2\nMaxWave = 70000\n");
    SPlatformRig open(text.c_str());
    open.water.level = 1; // wave points 2 m under water, within "WavePointSize"
    ASSERT_EQ(open.platform.m_WavePoints.size(), 6u);
    SPlatformRig shallow(text.c_str());
    shallow.water.level = 1;
    shallow.platform.m_bShallow = 1;
    open.platform.m_bShallow = 0;
    open.platform.step(kDt);
    shallow.platform.step(kDt);
    const double still = shallow.platform.m_AngularVelocity[0] * 1.0 + shallow.platform.m_AngularVelocity[2];
    EXPECT_EQ(still, 0) << "no wave pushes in shallows";
    EXPECT_NE(open.platform.m_Velocity[1], shallow.platform.m_Velocity[1]) << "waves push on open water";
}

TEST(FloatingPlatform, IntegrationTurnsAboutTheBodyAxes)
{
    SPlatformRig rig("mass = 1000\nMaxWave = 0\nCang = 0\n");
    rig.platform.m_AngularVelocity[1] = 0.5f; // about up
    for (int i = 0; i < 50; ++i)
        rig.platform.step(kDt);
    // Half a radian about up, right-handed: forward turns from +x toward -z.
    EXPECT_NEAR(rig.platform.forward()[0], std::cos(0.5), 1e-3);
    EXPECT_NEAR(rig.platform.forward()[2], -std::sin(0.5), 1e-3);
    EXPECT_NEAR(rig.platform.up()[1], 1, 1e-9);
    // The inverse is the transpose of the rotation.
    double local[3];
    rig.platform.toLocalVector(rig.platform.forward(), local);
    EXPECT_NEAR(local[0], 1, 1e-9);

    const double singular[9] = {1, 2, 3, 2, 4, 6, 0, 0, 1};
    double out[9] = {7, 7, 7, 7, 7, 7, 7, 7, 7};
    EXPECT_FALSE(invertMatrix3(out, singular));
    EXPECT_EQ(out[0], 7) << "a failed inverse leaves its output";
}

TEST(FloatingPlatform, WaterHeightCacheHitsAndFullSlots)
{
    SPlatformRig rig("mass = 1000\n");
    rig.water.level = 1.5;
    rig.water.queries = 0;
    const uint64_t hits = COnWaterPlatform::cacheHits();
    EXPECT_FLOAT_EQ(rig.platform.getWaterHeightCached(3, 4), 1.5f);
    EXPECT_FLOAT_EQ(rig.platform.getWaterHeightCached(7, 7), 1.5f) << "the same 8 m cell";
    EXPECT_EQ(rig.water.queries, 1);
    EXPECT_EQ(COnWaterPlatform::cacheHits(), hits + 1);
    // Fill both slots of a cell with other live cells: answered, not stored.
    SWaterCacheEntry& first = rig.platform.m_Cache[(5 * 13 + 9 * 23) & 63];
    SWaterCacheEntry& second = rig.platform.m_Cache[(9 * 31 + 5 * 29) & 63];
    first = {100, 100, 9, 1000};
    second = {200, 200, 9, 1000};
    rig.water.queries = 0;
    EXPECT_FLOAT_EQ(rig.platform.getWaterHeightCached(5 * 8 + 1, 9 * 8 + 1), 1.5f);
    EXPECT_FLOAT_EQ(rig.platform.getWaterHeightCached(5 * 8 + 1, 9 * 8 + 1), 1.5f);
    EXPECT_EQ(rig.water.queries, 2) << "nothing was stored";
    EXPECT_EQ(first.cellX, 100);
    EXPECT_EQ(second.cellX, 200);
    // Entries expire 50 to 81 ticks after they were stored.
    rig.water.tick = 82;
    rig.water.queries = 0;
    rig.platform.getWaterHeightCached(3, 4);
    EXPECT_EQ(rig.water.queries, 1);
}
