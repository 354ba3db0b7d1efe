// The path agents: routes along the roads (joined where they meet) and
// across country, and what a vehicle asks of its route; points are
// (world z, world x).
#include "platform/mission/ForestData.h"
#include "platform/mission/Mission.h"
#include "platform/mission/PathAgents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

using namespace MissionManagerSpace;

namespace
{
// Road A along x from 0 to 200 at z = 0; road B from its end up to z = 100;
// road C far away, joined to nothing.
CRoadDatabase roads()
{
    CRoadDatabase db;
    SDBRoad a, b, c;
    a.width = b.width = c.width = 6;
    a.points = {{0, 0}, {100, 0}, {200, 0}};
    b.points = {{200.5, 0}, {200, 100}};
    c.points = {{5000, 5000}, {5100, 5000}};
    db.setRoads({a, b, c});
    return db;
}
} // namespace

TEST(PathAgents, ARoadRouteRunsOverTheJoinedRoadsBetweenTheNearestPoints)
{
    const CRoadDatabase db = roads();
    CPathManager manager(&db);
    CVehiclePathAgent agent;
    EXPECT_FALSE(agent.searchRoadPath({5, -10}, {100, 205})) << "not registered";
    manager.registerAgent(&agent, 1);
    ASSERT_TRUE(agent.isRegistered());
    EXPECT_EQ(agent.getRoadType(), 1);
    ASSERT_TRUE(agent.searchRoadPath({5, -10}, {100, 205}));
    EXPECT_TRUE(agent.isPathSearched());
    std::vector<TPathPoint> path;
    agent.getPathPoints(path);
    const std::vector<TPathPoint> expected = {{5, -10}, {0, 0}, {0, 100}, {0, 200}, {0, 200.5}, {100, 200}, {100, 205}};
    EXPECT_EQ(path, expected);
    TPathPoint end{};
    agent.getPathEnd(end);
    EXPECT_EQ(end, (TPathPoint{100, 205}));
    // No connection to the far road: nothing, the path cleared.
    EXPECT_FALSE(agent.searchRoadPath({5, -10}, {5000, 5050}));
    EXPECT_FALSE(agent.isPathSearched());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(agent.searchRoadPath({nan, 0}, {0, 0}));
    // Without roads there is no road route.
    CPathManager bare(nullptr);
    bare.registerAgent(&agent, 1);
    EXPECT_EQ(manager.getAgentCount(), 0u) << "moved to the other manager";
    EXPECT_FALSE(agent.searchRoadPath({0, 0}, {0, 200}));
}

TEST(PathAgents, RoadPointsFarOutsideAnyMapJoinNothingNear)
{
    // The landscape file's points: huge, infinite or not a number.
    CRoadDatabase db;
    SDBRoad near, far;
    near.width = far.width = 6;
    near.points = {{0, 0}, {100, 0}};
    const double inf = std::numeric_limits<double>::infinity();
    far.points = {{1e300, -1e300}, {inf, -inf}, {std::numeric_limits<double>::quiet_NaN(), 0}};
    db.setRoads({near, far});
    CPathManager manager(&db);
    CVehiclePathAgent agent;
    manager.registerAgent(&agent, 1);
    ASSERT_TRUE(agent.searchRoadPath({-10, 0}, {10, 100}));
    std::vector<TPathPoint> path;
    agent.getPathPoints(path);
    EXPECT_EQ(path, (std::vector<TPathPoint>{{-10, 0}, {0, 0}, {0, 100}, {10, 100}}));
}

TEST(PathAgents, AVehicleFollowsItsRouteByThePointAhead)
{
    CVehiclePathAgent agent;
    ASSERT_TRUE(agent.searchPath({0, 0}, {0, 100}));
    agent.addSegment({0, 100}, {100, 100});
    std::vector<TPathPoint> path;
    agent.getPathPoints(path);
    ASSERT_EQ(path.size(), 3u) << "a segment from the last point adds only its end";
    TPathPoint point{}, direction{};
    ASSERT_TRUE(agent.getPointAhead(95, {5, 10}, 1.0, point, direction, false, false));
    EXPECT_NEAR(point[0], 5, 1e-9);
    EXPECT_NEAR(point[1], 100, 1e-9);
    EXPECT_NEAR(direction[0], 1, 1e-9);
    EXPECT_NEAR(direction[1], 0, 1e-9);
    ASSERT_TRUE(agent.getPointAhead(1000, {5, 10}, 1.0, point, direction, false, false));
    EXPECT_EQ(point, (TPathPoint{100, 100})) << "held at the end";
    double along = -1;
    agent.getDistanceAlongPath({50, 103}, along);
    EXPECT_NEAR(along, 150, 1e-9);
    EXPECT_TRUE(agent.isPosInPath({50, 103}, 1, 5));
    EXPECT_FALSE(agent.isPosInPath({50, 110}, 1, 5)) << "it left the path";
    agent.removePoint();
    agent.getPathEnd(point);
    EXPECT_EQ(point, (TPathPoint{0, 100}));
    agent.clearPath();
    EXPECT_FALSE(agent.isPathSearched());
    EXPECT_FALSE(agent.getPointAhead(1, {0, 0}, 1.0, point, direction, false, false));
    EXPECT_FALSE(agent.isPosInPath({0, 0}, 1, 5));
    agent.getDistanceAlongPath({0, 0}, along);
    EXPECT_EQ(along, 0);
    agent.markTrackChanged();
    EXPECT_EQ(agent.getTrackChanges(), 1);
}

// Whatever edits made the path, the point ahead is the one its points give:
// walked here segment by segment from the points the agent reports.
TEST(PathAgents, ThePointAheadFollowsThePathAfterEveryKindOfEdit)
{
    const CRoadDatabase db = roads();
    CPathManager manager(&db);
    CVehiclePathAgent agent;
    manager.registerAgent(&agent, 1);
    using TEdit = std::function<void(CVehiclePathAgent&)>;
    const struct
    {
        const char* what;
        TEdit edit;
    } edits[] = {
        {"across country", [](auto& a) { a.searchPath({0, 0}, {30, 40}); }},
        {"a segment on", [](auto& a) { a.addSegment({30, 40}, {30, 90}); }},
        {"a segment from elsewhere", [](auto& a) { a.addSegment({0, 90}, {-60, 10}); }},
        {"the last point dropped", [](auto& a) { a.removePoint(); }},
        {"a point added", [](auto& a) { a.addPoint({45, -5}); }},
        {"two dropped, one added", [](auto& a) { a.removePoint(); a.removePoint(); a.addPoint({80, 80}); }},
        {"along the roads", [](auto& a) { a.searchRoadPath({5, -10}, {100, 205}); }},
        {"cleared, then points", [](auto& a) { a.clearPath(); a.addPoint({1, 1}); a.addPoint({1, 1}); a.addPoint({4, 5}); }},
        {"on a road against its points", [](auto& a) { a.placeOnRoad({2, 150}, {0, -1}, 10); }},
        {"on a road along them", [](auto& a) { a.placeOnRoad({2, 150}, {0, 1}, 10); }},
        {"all dropped, then one segment", [](auto& a) {
             while (a.isPathSearched())
                 a.removePoint();
             a.removePoint();
             a.addSegment({7, 7}, {7, 17});
         }},
        {"no path for a point not finite",
         [](auto& a) { a.searchPath({std::numeric_limits<double>::quiet_NaN(), 0}, {1, 1}); }},
    };
    const TPathPoint position{3, 4};
    for (const auto& e : edits)
    {
        e.edit(agent);
        std::vector<TPathPoint> path;
        agent.getPathPoints(path);
        double start = 0;
        agent.getDistanceAlongPath(position, start);
        for (double ahead : {0.0, 7.5, 52.0, 130.0, 1e4})
        {
            TPathPoint point{}, direction{};
            const bool found = agent.getPointAhead(ahead, position, 1.0, point, direction, false, false);
            ASSERT_EQ(found, path.size() >= 2) << e.what;
            if (!found)
                continue;
            // The reference walk: zero-length segments are passed, the last is held.
            double remaining = start + ahead;
            TPathPoint expected = path.back(), expectedDirection{0, 0};
            for (size_t i = 0; i + 1 < path.size(); ++i)
            {
                const TPathPoint& a = path[i];
                const TPathPoint& b = path[i + 1];
                const double length = std::hypot(a[0] - b[0], a[1] - b[1]);
                const bool last = i + 2 == path.size();
                if (length <= 0 && !last)
                    continue;
                if (remaining <= length || last)
                {
                    const double t = length > 0 ? std::clamp(remaining / length, 0.0, 1.0) : 1.0;
                    expected = {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t};
                    if (length > 0)
                        expectedDirection = {(b[0] - a[0]) / length, (b[1] - a[1]) / length};
                    break;
                }
                remaining -= length;
            }
            EXPECT_EQ(point, expected) << e.what << ", " << ahead << " ahead";
            EXPECT_EQ(direction, expectedDirection) << e.what << ", " << ahead << " ahead";
        }
    }
}

TEST(PathAgents, TheDistanceAlongOneSegmentOrManyFollowsTheNearestProjection)
{
    // Positions on, beside, before and past the segments, and so far away
    // that the distance to the path is no finite number: then no
    // projection is nearest and the distance along stays 0.
    struct SCase
    {
        TPathPoint position;
        double oneSegment; // along (0, 0) - (0, 100)
        double twoSegments; // along (0, 0) - (0, 100) - (100, 100)
    };
    const SCase cases[] = {
        {{0, 50}, 50, 50},
        {{7, 33.25}, 33.25, 33.25},
        {{-20, -20}, 0, 0},
        {{5, 250}, 100, 105},
        {{1e200, 50}, 50, 50},
        {{-1e308, 50}, 50, 50},
        {{1.5e308, 1.5e308}, 0, 0},
        {{-1.7e308, -1e308}, 0, 0},
    };
    CVehiclePathAgent one, two;
    ASSERT_TRUE(one.searchPath({0, 0}, {0, 100}));
    ASSERT_TRUE(two.searchPath({0, 0}, {0, 100}));
    two.addPoint({100, 100});
    for (const SCase& c : cases)
    {
        double along = -1;
        one.getDistanceAlongPath(c.position, along);
        EXPECT_DOUBLE_EQ(along, c.oneSegment) << "one segment, at " << c.position[0] << ", " << c.position[1];
        two.getDistanceAlongPath(c.position, along);
        EXPECT_DOUBLE_EQ(along, c.twoSegments) << "two segments, at " << c.position[0] << ", " << c.position[1];
    }
    CVehiclePathAgent still;
    ASSERT_TRUE(still.searchPath({3, 4}, {3, 4}));
    double along = -1;
    still.getDistanceAlongPath({10, 10}, along);
    EXPECT_EQ(along, 0) << "a segment of no length";
}

TEST(PathAgents, TheDistanceAlongIsThePlainNearestProjectionBitForBit)
{
    // The plain form: every segment's nearest point measured with
    // std::hypot, the first of equally near ones kept. The agent leaves out
    // segments surely farther than the best so far; that must never change
    // which one wins, even where two lie equally near (the bends, a segment
    // doubled back on itself, one of no length) or nearly so, nor for
    // distances too small or too large to square.
    auto plainAlong = [](const std::vector<TPathPoint>& path, const TPathPoint& p) {
        double best = std::numeric_limits<double>::infinity(), along = 0, walked = 0;
        for (size_t i = 0; i + 1 < path.size(); ++i)
        {
            const TPathPoint& a = path[i];
            const TPathPoint& b = path[i + 1];
            const double dz = b[0] - a[0], dx = b[1] - a[1];
            const double length2 = dz * dz + dx * dx;
            const double t =
                length2 > 0 ? std::clamp(((p[0] - a[0]) * dz + (p[1] - a[1]) * dx) / length2, 0.0, 1.0) : 0.0;
            const double d = std::hypot(a[0] + dz * t - p[0], a[1] + dx * t - p[1]);
            if (d < best)
            {
                best = d;
                along = walked + std::sqrt(length2) * t;
            }
            walked += std::sqrt(length2);
        }
        return along;
    };
    const std::vector<std::vector<TPathPoint>> paths = {
        {{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}},           // a closed square
        {{0, 0}, {0, 50}, {0, 50}, {0, 20}, {30, 20}},              // doubled back, a point twice
        {{0.1, 0.7}, {13.3, -2.9}, {13.3 + 1e-13, 40.1}, {-7.7, 9.9}}, // a near-vertical bend
        {{1e-160, 0}, {0, 1e-160}, {-1e-160, 0}},                   // too small to square
        {{0, 0}, {3e154, 0}, {3e154, 3e154}},                       // too large to square
    };
    std::vector<TPathPoint> positions;
    for (int i = -6; i <= 16; ++i)
        for (int j = -6; j <= 16; ++j)
            positions.push_back({i * 8.3, j * 8.3});
    // On the diagonals, the square's centre, its corners and just beside them.
    for (double v : {0.0, 25.0, 50.0, 75.0, 100.0, 50.0 + 1e-12, 50.0 - 1e-9, 100.0 + 1e-14})
    {
        positions.push_back({v, v});
        positions.push_back({v, 100 - v});
        positions.push_back({v, 50});
    }
    for (double v : {1e-161, 3e-161, 1e-300, 1e154, 2e154, 4e154})
    {
        positions.push_back({v, v});
        positions.push_back({v, -v});
    }
    for (const auto& path : paths)
    {
        CVehiclePathAgent agent;
        agent.searchPath(path[0], path[1]);
        for (size_t i = 2; i < path.size(); ++i)
            agent.addPoint(path[i]);
        for (const TPathPoint& p : positions)
        {
            double along = -1;
            agent.getDistanceAlongPath(p, along);
            const double expected = plainAlong(path, p);
            ASSERT_EQ(std::memcmp(&along, &expected, sizeof along), 0)
                << "path from " << path[0][0] << ", " << path[0][1] << ", at " << p[0] << ", " << p[1] << ": "
                << along << " against " << expected;
        }
    }
}

TEST(PathAgents, AgentsAndTheirManagerForgetEachOtherWhicheverGoesFirst)
{
    auto manager = std::make_unique<CPathManager>();
    auto agent = std::make_unique<CVehiclePathAgent>();
    CVehiclePathAgent other;
    manager->registerAgent(agent.get(), 1);
    manager->registerAgent(&other, 1);
    EXPECT_EQ(manager->getAgentCount(), 2u);
    agent.reset();
    EXPECT_EQ(manager->getAgentCount(), 1u);
    manager->unregisterAgent(&other);
    EXPECT_FALSE(other.isRegistered());
    manager->registerAgent(&other, 1);
    manager.reset();
    EXPECT_FALSE(other.isRegistered());
    // The mission's manager has one over the map's roads.
    MissionManager missions;
    ASSERT_NE(missions.getPathManager(), nullptr);
    EXPECT_EQ(missions.getPathManager()->getRoads(), missions.getDBRoad());
}

TEST(PathAgents, PlacedOnARoadTheAgentTakesTheNearestRoadRunningItsWay)
{
    const CRoadDatabase db = roads();
    CPathManager manager(&db);
    CPathAgent agent;
    EXPECT_FALSE(agent.placeOnRoad({10, 50}, {0, 1}, 50)) << "not registered";
    manager.registerAgent(&agent, 0);
    struct SCase
    {
        TPathPoint point, direction;
        bool placed;
        std::vector<TPathPoint> route;
    };
    const SCase cases[] = {
        {{10, 50}, {0, 1}, true, {{0, 0}, {0, 100}, {0, 200}}},     // along road A
        {{-10, 150}, {0, -1}, true, {{0, 200}, {0, 100}, {0, 0}}},  // against it: reversed
        {{60, 190}, {1, 0}, true, {{0, 200.5}, {100, 200}}},        // road B is nearer
        {{5020, 5050}, {0, 1}, true, {{5000, 5000}, {5000, 5100}}}, // the far road
        {{80, 50}, {0, 1}, false, {}},                              // 80 m off any road
    };
    for (const SCase& c : cases)
    {
        agent.clearPath();
        EXPECT_EQ(agent.placeOnRoad(c.point, c.direction, 50), c.placed) << c.point[0] << ", " << c.point[1];
        std::vector<TPathPoint> route;
        agent.getPathPoints(route);
        EXPECT_EQ(route, c.route) << c.point[0] << ", " << c.point[1];
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(agent.placeOnRoad({nan, 0}, {0, 1}, 50));
    CPathManager bare(nullptr);
    bare.registerAgent(&agent, 0);
    EXPECT_FALSE(agent.placeOnRoad({10, 50}, {0, 1}, 50)) << "a map without roads";
}
