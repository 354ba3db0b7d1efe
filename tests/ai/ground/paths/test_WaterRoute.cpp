// A ship's route across the water and its look at the shore ahead.
#include "ai/ground/paths/ShoreTest.h"
#include "ai/ground/paths/WaterRoute.h"

#include "platform/mission/Mission.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace AI;
using MissionManagerSpace::TPathPoint;

namespace
{
class CWaterDouble : public CPathCreate
{
public:
    explicit CWaterDouble(std::function<bool(const TVec3&)> navigable) : m_Navigable(std::move(navigable)) {}
    bool isNavigable(const TVec3& point) const override
    {
        ++calls;
        return m_Navigable(point);
    }
    mutable int calls = 0;

private:
    std::function<bool(const TVec3&)> m_Navigable;
};

class CDepthDouble : public IWaterDepth
{
public:
    explicit CDepthDouble(std::function<float(double, double)> depth) : m_Depth(std::move(depth)) {}
    float getWaterDepth(double x, double z) const override { return m_Depth(x, z); }

private:
    std::function<float(double, double)> m_Depth;
};

std::vector<TPathPoint> pathOf(const MissionManagerSpace::CPathAgent& agent)
{
    std::vector<TPathPoint> path;
    agent.getPathPoints(path);
    return path;
}
} // namespace

TEST(WaterRoute, OpenWaterAndShortLegsGoWhole)
{
    const CWaterDouble sea([](const TVec3&) { return true; });
    MissionManagerSpace::CVehiclePathAgent agent;
    ASSERT_TRUE(buildWaterRoute(agent, sea, TVec3(0, 0, 0), TVec3(10000, 0, 0)));
    EXPECT_EQ(pathOf(agent), (std::vector<TPathPoint>{{0, 0}, {0, 10000}}));
    EXPECT_GT(sea.calls, 1) << "the leg was split, at its midpoints, without a detour";
    // A long leg splits into 127 nodes at most and still goes whole.
    agent.clearPath();
    ASSERT_TRUE(buildWaterRoute(agent, sea, TVec3(0, 0, 0), TVec3(0, 0, 50000)));
    EXPECT_EQ(pathOf(agent).size(), 2u);

    // Under 400 m a leg is never split, land on its midpoint or not.
    const CWaterDouble land([](const TVec3&) { return false; });
    agent.clearPath();
    ASSERT_TRUE(buildWaterRoute(agent, land, TVec3(0, 0, 0), TVec3(390, 0, 0)));
    EXPECT_EQ(land.calls, 0);
    EXPECT_EQ(pathOf(agent), (std::vector<TPathPoint>{{0, 0}, {0, 390}}));
    // All land as far sideways as the leg is long: the leg stays straight.
    agent.clearPath();
    ASSERT_TRUE(buildWaterRoute(agent, land, TVec3(0, 0, 0), TVec3(1000, 0, 0)));
    EXPECT_EQ(pathOf(agent), (std::vector<TPathPoint>{{0, 0}, {0, 1000}}));
    EXPECT_EQ(land.calls, 2 * 20) << "offsets 0, 50, ... 950 on both sides";
    // A leg longer than any map searches 100 km to either side, no further.
    land.calls = 0;
    agent.clearPath();
    ASSERT_TRUE(buildWaterRoute(agent, land, TVec3(0, 0, 0), TVec3(1e9, 0, 0)));
    EXPECT_EQ(land.calls, 2 * 2000);
    EXPECT_EQ(pathOf(agent).size(), 2u);
}

TEST(WaterRoute, AMidpointOnLandMovesSidewaysInFiftyMetreStepsAndOnlyTheDetourIsBroken)
{
    // Land across z below 1000 at x = 5000 only (a wall one point thick):
    // the root's midpoint (5000, 0) moves to +z (the leg turned by +90
    // degrees) until z = 1000.
    const CWaterDouble water([](const TVec3& p) { return std::fabs(p.x() - 5000) > 1 || p.z() >= 1000; });
    MissionManagerSpace::CVehiclePathAgent agent;
    ASSERT_TRUE(buildWaterRoute(agent, water, TVec3(0, 0, 0), TVec3(10000, 0, 0)));
    EXPECT_EQ(pathOf(agent), (std::vector<TPathPoint>{{0, 0}, {1000, 5000}, {0, 10000}}));
    // The other side when +z is land: the step tries -z second.
    const CWaterDouble south([](const TVec3& p) { return std::fabs(p.x() - 5000) > 1 || p.z() <= -300; });
    agent.clearPath();
    ASSERT_TRUE(buildWaterRoute(agent, south, TVec3(0, 0, 0), TVec3(10000, 0, 0)));
    EXPECT_EQ(pathOf(agent), (std::vector<TPathPoint>{{0, 0}, {-300, 5000}, {0, 10000}}));
}

TEST(WaterRoute, ARouteBeyondTheNodeBudgetFailsAndClearsThePath)
{
    // Water only far to one side: every midpoint moves far off its leg,
    // the legs stay long and the tree grows past 127 nodes.
    const CWaterDouble water([](const TVec3& p) { return p.z() >= 1000 || std::hypot(p.x(), p.z()) < 1 ||
                                                          std::hypot(p.x() - 10000, p.z()) < 1; });
    MissionManagerSpace::CVehiclePathAgent agent;
    agent.addSegment({0, 0}, {5, 5});
    EXPECT_FALSE(buildWaterRoute(agent, water, TVec3(0, 0, 0), TVec3(10000, 0, 0)));
    EXPECT_TRUE(pathOf(agent).empty());
    // A point that is not a number: no route, the path cleared.
    agent.addSegment({0, 0}, {5, 5});
    EXPECT_FALSE(buildWaterRoute(agent, water, TVec3(NAN, 0, 0), TVec3(10000, 0, 0)));
    EXPECT_TRUE(pathOf(agent).empty());
}

TEST(WaterRoute, AShipSailsRoundTheHeadlandOfAMap)
{
    MissionManagerSpace::DBLandscape landscape;
    std::string error;
    ASSERT_TRUE(landscape.loadMap(GAME_TEST_FILE("/headland.landscape"), error)) << error;
    const CLandscapeWaterDepth depth(landscape);
    ASSERT_LE(depth.getWaterDepth(5000, 0), 0.0f) << "the spit";
    ASSERT_GT(depth.getWaterDepth(0, 0), 1.5f);
    const CPathCreateWater water(depth);
    MissionManagerSpace::CVehiclePathAgent agent;
    ASSERT_TRUE(buildWaterRoute(agent, water, TVec3(0, 0, 0), TVec3(10000, 0, 0)));
    const std::vector<TPathPoint> path = pathOf(agent);
    ASSERT_EQ(path.size(), 3u);
    EXPECT_NEAR(path[1][1], 5000, 1e-9);
    EXPECT_GT(path[1][0], 1000) << "round the tip";

    // The route keeps to water deeper than 1.5 m all along.
    double shallowest = 1e9;
    for (size_t i = 1; i < path.size(); ++i)
        for (int k = 0; k <= 1000; ++k)
        {
            const TVec3 p = fromAgentPoint(path[i - 1]) + (fromAgentPoint(path[i]) - fromAgentPoint(path[i - 1])) * (k / 1000.0);
            shallowest = std::min<double>(shallowest, depth.getWaterDepth(p.x(), p.z()));
        }
    EXPECT_GT(shallowest, 1.5);

    // Sail it at 10 m/s, 50 steps a second, steering at the point 20 m
    // ahead: cutting the corners a little, the ship never runs aground
    // (water of 1 m or less) and gets there.
    TVec3 ship(0, 0, 0);
    shallowest = 1e9;
    int steps = 0;
    for (; steps < 100000; ++steps)
    {
        TPathPoint ahead{}, direction{};
        ASSERT_TRUE(agent.getPointAhead(20, toAgentPoint(ship), 1.0, ahead, direction, false, true));
        const TVec3 to = fromAgentPoint(ahead) - ship;
        if (to.length() < 0.2)
            break;
        ship += to.normalized() * std::min(0.2, to.length());
        shallowest = std::min<double>(shallowest, depth.getWaterDepth(ship.x(), ship.z()));
    }
    EXPECT_LT(horizontalDistance(ship, TVec3(10000, 0, 0)), 1.0) << "after " << steps << " steps";
    EXPECT_GT(shallowest, 1.0);
}

namespace
{
struct SShoreCase
{
    const char* name;
    std::function<float(double, double)> depth;
    TVec3 waypoint;
    bool avoiding, wayOpen, unobstructed, clearProgress;
    float sign;
};
} // namespace

TEST(ShoreTest, TheShipTurnsAwayFromTheShallowSide)
{
    // The ship at the origin heads +x, looking 100 m ahead; "left" is +z.
    const TVec3 inland(0, -10, 0); // a goal below the waterline: the shore is looked at
    const SShoreCase cases[] = {
        {"clear water", [](double, double) { return 10.0f; }, inland, false, true, true, false, 0.0f},
        {"goal on the water", [](double, double) { return 10.0f; }, TVec3(500, 0, 0), false, true, true, true, 0.0f},
        {"goal at the waterline, land ahead", [](double x, double) { return x > 50 ? 0.0f : 10.0f; },
         TVec3(500, 0, 0), false, true, true, true, 0.0f},
        {"shallow to the right, deep ahead", [](double, double z) { return z < -10 ? 0.5f : 10.0f; }, inland,
         false, true, true, false, 1.0f},
        {"shallow to the left, deep ahead", [](double, double z) { return z > 10 ? 0.5f : 10.0f; }, inland, false,
         true, true, false, -1.0f},
        {"land ahead, deeper to the left", [](double x, double z) { return x > 50 && z < 10 ? 0.0f : 5.0f; }, inland,
         true, true, false, false, 1.0f},
        {"land ahead, deeper to the right", [](double x, double z) { return x > 50 && z > -10 ? 0.0f : 5.0f; },
         inland, true, true, false, false, -1.0f},
        {"land all round ahead, deep here", [](double x, double) { return x > 50 ? 0.0f : 5.0f; }, inland, true,
         true, false, false, 0.0f},
        {"land all round, aground", [](double, double) { return 0.5f; }, inland, true, false, false, false, 0.0f},
    };
    for (const SShoreCase& c : cases)
    {
        const CDepthDouble depth(c.depth);
        CShoreTest shore;
        CShoreTest::SFlags flags;
        const bool avoiding = shore.look(depth, {TVec3(0, 0, 0), TVec3(1, 0, 0), 100, c.waypoint}, flags);
        EXPECT_EQ(avoiding, c.avoiding) << c.name;
        EXPECT_EQ(flags.avoiding, c.avoiding) << c.name;
        EXPECT_EQ(flags.wayOpen, c.wayOpen) << c.name;
        EXPECT_EQ(flags.unobstructed, c.unobstructed) << c.name;
        EXPECT_EQ(flags.clearProgress, c.clearProgress) << c.name;
        EXPECT_EQ(shore.getTurnSign(), c.sign) << c.name;
    }
}

TEST(ShoreTest, TheLookAheadShrinksRoundByRound)
{
    // Shallow water abeam only beyond 100 m ahead: the first round sees it on
    // the right, the next (65 m) sees clear water.
    std::vector<double> looked;
    const CDepthDouble depth([&looked](double x, double z) {
        looked.push_back(x);
        return x > 80 && z < -10 ? 0.5f : 10.0f;
    });
    CShoreTest shore;
    CShoreTest::SFlags flags;
    EXPECT_FALSE(shore.look(depth, {TVec3(0, 0, 0), TVec3(1, 0, 0), 100, TVec3(0, -10, 0)}, flags));
    EXPECT_EQ(shore.getTurnSign(), 0.0f) << "the last round saw clear water";
    ASSERT_EQ(looked.size(), 3u + 3u);
    EXPECT_NEAR(looked[3], 65.0, 1e-9);
}
