// What the ground AI asks of the mission library besides heights: the
// water's depth, lines of sight over the ground, the frozen rivers and the
// shared random generator.
#include "platform/mission/Mission.h"
#include "platform/mission/PhysicsRandom.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>

using namespace MissionManagerSpace;

namespace
{
// A 3 x 3 map of 100 m cells: a 60 m hill in the middle, water along the
// first row (z = 0), 8 m deep.
bool loadHill(DBLandscape& landscape)
{
    const std::string text = "landscape 1\nspacing 100\nsize 3 3\nheights\n0 0 0\n0 60 0\n0 0 0\n"
                             "water\n1 1 1\n0 0 0\n0 0 0\nwaterdepth 8\n";
    const std::string path = std::string(::testing::TempDir()) + "queries_" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".landscape";
    if (FILE* file = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    std::string error;
    const bool loaded = landscape.loadMap(path.c_str(), error);
    EXPECT_TRUE(loaded) << error;
    return loaded;
}
} // namespace

TEST(LandscapeQueries, TheWaterShoalsTowardsTheShoreAndLandIsDry)
{
    DBLandscape landscape;
    ASSERT_TRUE(loadHill(landscape));
    EXPECT_FLOAT_EQ(landscape.getWaterDepth(100, 0), 8);
    EXPECT_FLOAT_EQ(landscape.getWaterDepth(100, 50), 4) << "half way to the first dry row";
    EXPECT_FLOAT_EQ(landscape.getWaterDepth(100, 150), 0);
    EXPECT_EQ(landscape.getWaterDepth(std::numeric_limits<double>::quiet_NaN(), 0), 0);
    landscape.setFlatMap(0, true);
    landscape.setWaterDepth(3);
    EXPECT_FLOAT_EQ(landscape.getWaterDepth(5000, -700), 3);
}

TEST(LandscapeQueries, AHillHidesWhatLiesBehindIt)
{
    DBLandscape landscape;
    ASSERT_TRUE(loadHill(landscape));
    const double low[3] = {0, 2, 100}, behind[3] = {200, 2, 100}, high[3] = {200, 200, 100};
    EXPECT_FALSE(landscape.isVisible(low, behind));
    EXPECT_FALSE(landscape.isVisible(behind, low));
    EXPECT_TRUE(landscape.isVisible(low, high) == landscape.isVisible(high, low));
    const double over[3] = {0, 80, 100}, overThere[3] = {200, 80, 100};
    EXPECT_TRUE(landscape.isVisible(over, overThere));
    // Along the flat edge nothing stands between.
    const double a[3] = {0, 1, 0}, b[3] = {200, 1, 0};
    EXPECT_TRUE(landscape.isVisible(a, b));
    const double nan[3] = {std::numeric_limits<double>::quiet_NaN(), 1, 0};
    EXPECT_FALSE(landscape.isVisible(a, nan));
    EXPECT_FALSE(landscape.isVisible(nullptr, b));
    EXPECT_FALSE(landscape.isRiversIce());
    landscape.setRiversIce(true);
    EXPECT_TRUE(landscape.isRiversIce());
}

TEST(LandscapeQueries, TheSharedRandomAdvancesAlikeOnEveryPeer)
{
    uint32_t state = 12345;
    const int32_t first = drawPhysicsRandom(state);
    EXPECT_EQ(state, 12345u * 1664525u + 1013904223u);
    EXPECT_EQ(first, static_cast<int32_t>(state));
    EXPECT_EQ(advancePhysicsRandom(0), 1013904223u);
    // From 0xFFFFFFFF the draw wraps and reads as a signed number.
    uint32_t high = 0xFFFFFFFFu;
    EXPECT_EQ(drawPhysicsRandom(high), static_cast<int32_t>(0xFFFFFFFFu * 1664525u + 1013904223u));
    MissionManager manager;
    EXPECT_EQ(manager.getPhysicsRandom(), nullptr) << "no mission";
}
