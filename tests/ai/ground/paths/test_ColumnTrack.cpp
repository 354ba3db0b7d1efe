// The column's record of its leader's track and the distance to the
// predecessor along it.
#include "ai/ground/paths/ColumnTrack.h"

#include "platform/mission/PathAgents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace AI;

TEST(ColumnTrack, TheLeaderIsRecordedEveryEightMetresOrSoonerOnASharpTurn)
{
    const TVec3 previous(0, 0, 0), last(8, 0, 0);
    struct SCase
    {
        TVec3 leader;
        bool record, changed;
    };
    const SCase cases[] = {
        {TVec3(15.9, 0, 0), false, true},  // 7.9 m straight on: only a change
        {TVec3(16.1, 0, 0), true, true},   // beyond 8 m
        {TVec3(13, 0, 0), false, false},   // 5 m straight on
        {TVec3(8.5, 0, 0), false, false},
        {TVec3(8, 0, 3), true, true},      // 3 m at a right angle (the raw dot is 0: 90 degrees)
        {TVec3(5, 0, 0), true, true},      // turned back 3 m: a half turn
        {TVec3(8, 0, 1.5), false, true},   // 1.5 m at a right angle: a change only
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(shouldRecordLeader(previous, last, c.leader), c.record) << c.leader.x() << "," << c.leader.z();
        EXPECT_EQ(hasTrackChanged(previous, last, c.leader), c.changed) << c.leader.x() << "," << c.leader.z();
    }
    // The raw dot product: a right angle is a turn of 90 degrees, a slight
    // bend over legs of metres none.
    EXPECT_NEAR(trackTurn(previous, last, TVec3(8, 0, 3)), M_PI / 2, 1e-12);
    EXPECT_EQ(trackTurn(previous, last, TVec3(10, 0, 1)), 0.0);
}

TEST(ColumnTrack, AHandOverToItselfDropsTheLegToTheLeaderAnyOtherTheTrack)
{
    using MissionManagerSpace::TPathPoint;
    struct SCase
    {
        int points;
        bool toItself;
        size_t left;
    };
    const SCase cases[] = {{4, true, 2}, {2, true, 0}, {1, true, 0}, {0, true, 0}, {4, false, 0}};
    for (const SCase& c : cases)
    {
        MissionManagerSpace::CVehiclePathAgent agent;
        for (int i = 0; i < c.points; ++i)
            agent.addPoint(TPathPoint{0, 10.0 * i});
        handOverTrack(agent, c.toItself);
        std::vector<TPathPoint> path;
        agent.getPathPoints(path);
        EXPECT_EQ(path.size(), c.left) << c.points << " points, to itself " << c.toItself;
        if (c.left == 2)
            EXPECT_EQ(path, (std::vector<TPathPoint>{{0, 0}, {0, 10}})) << "the first points stay";
    }
}

TEST(ColumnTrack, TheDistanceToThePredecessorRunsAlongThePath)
{
    // A road east 200 m, then north 200 m; points every 50 m.
    std::vector<TVec3> path;
    for (int x = 0; x <= 200; x += 50)
        path.emplace_back(x, 0, 0);
    for (int z = 50; z <= 200; z += 50)
        path.emplace_back(200, 0, z);
    const TVec3 own(10, 0, 0);
    // Predecessor round the corner at (200, 0, 120): met on the long leg
    // (200,100)-(200,150) (within 2 m of it), at its nearer end (200,100).
    const TVec3 predecessor(200, 0, 120);
    const double along = columnPathDistance(path, own, predecessor);
    EXPECT_NEAR(along, 40 + 50 + 50 + 50 + 100 + 20, 1e-9) << "to (50,0), on to (200,100), straight on 20 m";
    EXPECT_GT(along, horizontalDistance(own, predecessor));
    // A predecessor close to a point: met there, the walk stops before it.
    EXPECT_NEAR(columnPathDistance(path, own, TVec3(195, 0, 3)), 40 + 50 + 50 + std::hypot(45.0, 3.0), 1e-9);
    // Ahead on the same leg: nothing between, the straight distance.
    EXPECT_NEAR(columnPathDistance(path, own, TVec3(30, 0, 0)), 20, 1e-9);
    // Fewer than two points: straight.
    EXPECT_NEAR(columnPathDistance({TVec3(0, 0, 0)}, own, predecessor), horizontalDistance(own, predecessor), 1e-9);
    // Off the path far away: the point nearest the predecessor ends the walk.
    const double off = columnPathDistance(path, own, TVec3(260, 0, 200));
    EXPECT_NEAR(off, 40 + 50 + 50 + 50 + 50 + 50 + 50 + std::hypot(60.0, 50.0), 1e-9);
}
