#include "vehicles/TerrainProbe.h"

#include "platform/mission/Mission.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace SimulationSystem;

namespace
{
constexpr float kTick = 0.02f;

// A probe at rest on the flat map at the origin.
struct SProbeOnFlat
{
    explicit SProbeOnFlat(float height = 0)
    {
        landscape.setFlatMap(height, false);
        probe.landscape = &landscape;
        resetTerrainProbe(probe, 0, height, 0, SURFACE_MAIN_GROUND);
    }
    // Steps at a point until the probe queries; the seconds that took.
    float stepsUntilQuery(double x, double z, bool fine, float limit = 10)
    {
        probe.queried = 0;
        float t = 0;
        while (!probe.queried && t < limit)
        {
            stepTerrainProbe(probe, kTick, x, 0, z, nullptr, fine);
            t += kTick;
        }
        return t;
    }
    MissionManagerSpace::DBLandscape landscape;
    STerrainProbe probe;
};
} // namespace

TEST(TerrainProbe, WithoutALandscapeTheQueryPointIsItsOwnGroundUnderAnUpNormal)
{
    STerrainProbe probe;
    float plane[4] = {9, 9, 9, 9};
    stepTerrainProbe(probe, kTick, 3, 17.5, -2, plane, false);
    EXPECT_DOUBLE_EQ(probe.height, 17.5);
    stepTerrainProbe(probe, kTick, 3, 12.0, -2, plane, false);
    EXPECT_DOUBLE_EQ(probe.height, 12.0) << "every step answers its own point";
    EXPECT_FLOAT_EQ(plane[0], 0);
    EXPECT_FLOAT_EQ(plane[1], 1);
    EXPECT_FLOAT_EQ(plane[2], 0);
}

TEST(TerrainProbe, QueriesOnlyWhenMovedAwayAfterItsTimeOrWhenForced)
{
    struct SCase
    {
        const char* name;
        double x;       // where the probe steps
        bool fine;
        float seconds;  // until the next query
    };
    const SCase cases[] = {
        {"at rest, coarse", 0, false, 3.02f},
        {"at rest, fine", 0, true, 1.02f},
        {"0.4 m away, coarse: inside both radii", 0.4, false, 3.02f},
        {"0.6 m away, coarse: beyond 0.5 m", 0.6, false, kTick},
        {"0.3 m away, fine: beyond 0.25 m", 0.3, true, kTick},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SProbeOnFlat flat;
        EXPECT_NEAR(flat.stepsUntilQuery(c.x, 0, c.fine), c.seconds, 0.021f);
    }
    SProbeOnFlat flat;
    stepTerrainProbe(flat.probe, kTick, 0, 0, 0, nullptr, false);
    flat.probe.queried = 0;
    flat.probe.forceQuery = 1;
    stepTerrainProbe(flat.probe, kTick, 0, 0, 0, nullptr, false);
    EXPECT_TRUE(flat.probe.queried);
    EXPECT_FALSE(flat.probe.forceQuery);
}

TEST(TerrainProbe, ALandscapeGivenByABindIsUsedAndItsAnswerCachedLikeAResetOne)
{
    // Stepped first without a landscape (every step its own ground), then
    // bound: the next step asks the landscape, and the steps after it answer
    // from that query until its time is up, as a probe placed by a reset.
    MissionManagerSpace::DBLandscape landscape;
    landscape.setFlatMap(4, false);
    STerrainProbe probe;
    for (int tick = 0; tick < 3; ++tick)
        stepTerrainProbe(probe, kTick, 1, 9, 2, nullptr, false);
    EXPECT_DOUBLE_EQ(probe.height, 9);
    bindTerrainProbe(probe, &landscape, nullptr);
    EXPECT_EQ(probe.landscape, &landscape);
    probe.queried = 0;
    stepTerrainProbe(probe, kTick, 1, 9, 2, nullptr, false);
    EXPECT_TRUE(probe.queried);
    EXPECT_DOUBLE_EQ(probe.height, 4) << "the landscape's ground, a drop taken at once";
    MissionManagerSpace::DBLandscape other;
    other.setFlatMap(-3, false);
    bindTerrainProbe(probe, &other, nullptr);
    EXPECT_EQ(probe.landscape, &landscape) << "a bound probe keeps its landscape";
    int queries = 0;
    for (int tick = 0; tick < 100; ++tick)
    {
        probe.queried = 0;
        stepTerrainProbe(probe, kTick, 1.2, 9, 2.1, nullptr, false);
        queries += probe.queried;
        ASSERT_DOUBLE_EQ(probe.height, 4) << "tick " << tick;
    }
    EXPECT_EQ(queries, 0) << "0.2 m away, 2 s after its query: the cache answers";
}

TEST(TerrainProbe, ARiseIsEasedOverFourRootsOfItsHeightAndADropIsTakenAtOnce)
{
    // The ground moves under a probe at rest; its next query (forced) finds
    // it. Every step, the query's, the rise's and the rest's, hands out the
    // smoothed plane.
    auto track = [](float newGround, bool fine, std::vector<double>& heights) {
        SProbeOnFlat flat;
        flat.landscape.setFlatMap(newGround, false);
        flat.probe.forceQuery = 1;
        for (int tick = 0; tick <= 150; ++tick)
        {
            float out[4] = {9, 9, 9, 9};
            stepTerrainProbe(flat.probe, kTick, 0, 0, 0, out, fine);
            heights.push_back(flat.probe.height);
            for (int i = 0; i < 4; ++i)
                ASSERT_EQ(out[i], flat.probe.smoothedOut[i]) << "tick " << tick << ", component " << i;
        }
    };
    std::vector<double> h;
    track(0.25f, false, h);
    // k = 4 sqrt(0.25) = 2 s: 0.245 below on the query tick, (1/4)^2 one
    // second later, on the ground after two.
    EXPECT_NEAR(h[0], 0.25 - 1.98 * 1.98 / 16, 1e-6);
    EXPECT_NEAR(h[49], 0.25 - 0.0625, 1e-6);
    EXPECT_NEAR(h[98], 0.25, 1e-3);
    EXPECT_DOUBLE_EQ(h[100], 0.25);
    for (size_t i = 1; i < h.size(); ++i)
        ASSERT_GE(h[i], h[i - 1]) << "the rise never goes back, tick " << i;

    h.clear();
    track(1.0f, false, h);
    // Counted as 0.5 m: 4 sqrt(0.5) = 2.83 s, starting half a metre below.
    EXPECT_NEAR(h[0], 1.0 - 0.5, 0.02);
    EXPECT_LT(h[140], 1.0);
    EXPECT_DOUBLE_EQ(h[142], 1.0);

    h.clear();
    track(-1.0f, false, h);
    EXPECT_DOUBLE_EQ(h[0], -1.0) << "a drop is taken at once";
    h.clear();
    track(0.25f, true, h);
    EXPECT_DOUBLE_EQ(h[0], 0.25) << "a fine probe takes a rise at once";
}

TEST(TerrainProbe, ResetPlacesTheProbeAtRestAndTheBottomKindSeesUnderTheWater)
{
    MissionManagerSpace::DBLandscape landscape;
    landscape.setFlatMap(2, true);
    landscape.setWaterDepth(6);
    STerrainProbe surface, bed;
    surface.landscape = bed.landscape = &landscape;
    resetTerrainProbe(surface, 10, 5, 20, SURFACE_WATER);
    resetTerrainProbe(bed, 10, 5, 20, SURFACE_SOLID_BED);
    EXPECT_DOUBLE_EQ(surface.height, 2);
    EXPECT_DOUBLE_EQ(bed.height, -4);
    EXPECT_EQ(bed.surfaceKind, SURFACE_SOLID_BED);
    for (int k = 0; k < 2; ++k)
    {
        EXPECT_EQ(bed.hitVelocity[k], 0) << "horizontal component " << k;
        EXPECT_EQ(bed.hitAcceleration[k], 0) << "horizontal component " << k;
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(bed.previousHitPoint[i], bed.hitPoint[i]);
    EXPECT_DOUBLE_EQ(bed.hitPoint[0], 10);
    EXPECT_DOUBLE_EQ(bed.hitPoint[2], 20);
}

TEST(TerrainProbe, TheSmoothedPlaneStandsStillOnItsPlaneAndFollowsANewOne)
{
    // The smoothing of one step: a third of the way toward the plane, made
    // unit length again.
    auto smoothed = [](const double before[4], const float plane[4], double after[4]) {
        double length = 0;
        for (int i = 0; i < 4; ++i)
        {
            after[i] = before[i] + 0.3 * (plane[i] - before[i]);
            length += after[i] * after[i];
        }
        length = std::sqrt(length);
        for (int i = 0; i < 4; ++i)
            after[i] /= length;
    };
    SProbeOnFlat flat;
    float out[4] = {9, 9, 9, 9};
    for (int tick = 0; tick < 10; ++tick)
        stepTerrainProbe(flat.probe, kTick, 0, 0, 0, out, false);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 1.0f) << "the plane of flat ground stands as it is";
    // A slope under the probe, as its next query would find it: the smoothed
    // plane follows step by step, as the smoothing goes.
    const float slope[4] = {0.6f, 0.8f, 0.0f, 0.0f};
    std::copy(slope, slope + 4, flat.probe.plane);
    double expected[4] = {0, 1, 0, 0};
    for (int tick = 0; tick < 60; ++tick)
    {
        double next[4];
        smoothed(expected, slope, next);
        std::copy(next, next + 4, expected);
        stepTerrainProbe(flat.probe, kTick, 0, 0, 0, out, false);
        for (int i = 0; i < 4; ++i)
        {
            ASSERT_NEAR(flat.probe.smoothedPlane[i], expected[i], 1e-12) << "tick " << tick << ", component " << i;
            ASSERT_EQ(out[i], static_cast<float>(flat.probe.smoothedPlane[i])) << "tick " << tick << ", component " << i;
        }
    }
    EXPECT_NEAR(out[0], 0.6f, 1e-6f);
    EXPECT_NEAR(out[1], 0.8f, 1e-6f);
    // And back to flat ground.
    const float up[4] = {0, 1, 0, 0};
    std::copy(up, up + 4, flat.probe.plane);
    for (int tick = 0; tick < 60; ++tick)
        stepTerrainProbe(flat.probe, kTick, 0, 0, 0, out, false);
    EXPECT_NEAR(out[0], 0.0f, 1e-6f);
    EXPECT_NEAR(out[1], 1.0f, 1e-6f);
}
