// What the follow states share: the turn angle and the
// look-ahead side, the avoidance side rule, where a move ends and where a
// vehicle that lost its leader joins its route again.
#include "ai/ground/paths/FollowRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

using namespace AI;

TEST(FollowGeometry, TheTurnAngleIsSignedTowardsPlusZAndTheSideWraps)
{
    const TVec3 east(1, 0, 0);
    EXPECT_NEAR(signedTurnAngle(east, TVec3(0, 0, 1)), std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(signedTurnAngle(east, TVec3(0, 0, -1)), -std::numbers::pi / 2, 1e-12);
    EXPECT_EQ(signedTurnAngle(east, east), 0.0);
    // A raw vector a hair longer than unit gives no NaN.
    EXPECT_EQ(signedTurnAngle(east, TVec3(1.0000001, 0, 0)), 0.0);
    EXPECT_EQ(signedTurnAngle(east, TVec3(-1, 0, 0)), 0.0) << "straight behind: in line";
    // Steering to a waypoint, straight behind is half a turn to +z; the
    // rest as the signed angle, no direction no turn.
    EXPECT_EQ(waypointTurnAngle(east, TVec3(-1, 0, 0)), std::numbers::pi);
    EXPECT_EQ(waypointTurnAngle(east, TVec3(-1.0000001, 0, 0)), std::numbers::pi);
    EXPECT_EQ(waypointTurnAngle(east, east), 0.0);
    EXPECT_EQ(waypointTurnAngle(east, TVec3(0, 0, 0)), 0.0);
    EXPECT_NEAR(waypointTurnAngle(east, TVec3(-1, 0, -1e-9)), -std::numbers::pi, 1e-6);
    // A look-ahead point exactly ahead gives side -1.
    EXPECT_EQ(wrapSide(-signedTurnAngle(east, east)), -1.0);
    EXPECT_EQ(wrapSide(std::numeric_limits<double>::quiet_NaN()), -1.0);
    EXPECT_EQ(wrapSide(3.1416), -1.0);
    EXPECT_NEAR(wrapSide(2 * std::numbers::pi + 0.5), 0.5, 1e-12);
    EXPECT_NEAR(wrapSide(-2 * std::numbers::pi - 0.5), -0.5, 1e-12);
    const TVec3 turned = turnAboutVertical(east, std::numbers::pi / 2);
    EXPECT_NEAR(turned.x(), 0.0, 1e-12);
    EXPECT_NEAR(turned.z(), 1.0, 1e-12);
    // The agents' (z, x) pairs.
    EXPECT_EQ(toAgentPoint(TVec3(3, 7, 5)), (MissionManagerSpace::TPathPoint{5, 3}));
    EXPECT_EQ(fromAgentPoint({5, 3}), TVec3(3, 0, 5));
}

TEST(FollowGeometry, ThePreferredSideOverridesAndAnObstructedClosedWayStops)
{
    struct SCase
    {
        double side;
        float preferred;
        bool unobstructed, wayOpen;
        bool goesOn;
        double sideAfter;
        float preferredAfter;
    };
    const SCase cases[] = {
        {-0.3, 1, true, true, true, 1.0, 1},     {0.3, 1, true, true, true, 0.3, 1},
        {0.3, -1, true, true, true, -1.0, -1},   {-0.3, -1, false, false, true, -0.3, -1},
        {0.3, 0, false, true, true, -1.0, -1},   {0.3, 0, false, false, false, 0.3, 0},
        {0.3, 0, true, false, true, 0.3, 0},
    };
    for (const SCase& c : cases)
    {
        double side = c.side;
        float preferred = c.preferred;
        EXPECT_EQ(applyAvoidanceSide(side, preferred, c.unobstructed, c.wayOpen), c.goesOn);
        EXPECT_EQ(side, c.sideAfter);
        EXPECT_EQ(preferred, c.preferredAfter);
    }
}

TEST(FollowRules, FollowArrivesWithinItsFloorOrWhenTheDistanceGrowsInsideTheRadius)
{
    struct SCase
    {
        double distance, last, radius;
        bool arrived;
    };
    const SCase cases[] = {
        // r = 2: the floor is 1 m (0.3 r = 0.6).
        {0.99, 1.2, 2, true},
        {1.2, 1.5, 2, false},
        {1.5, 1.2, 2, true}, // passed its closest approach inside r
        {2.1, 1.9, 2, false}, // growing, but outside r
        // r = 20: the floor is 6 m.
        {5.9, 7, 20, true},
        {8, 9, 20, false},
        {8, kFollowFarDistance, 20, false},
        {0.5, kFollowFarDistance, 0, true}, // no radius: the 1 m floor
    };
    for (const SCase& c : cases)
        EXPECT_EQ(isFollowArrival(c.distance, c.last, c.radius), c.arrived)
            << c.distance << " after " << c.last << " with r " << c.radius;
}

TEST(FollowRules, FollowRoadArrivesWithinTheRadiusOrTenMetres)
{
    EXPECT_TRUE(isRoadArrival(9.9, 2));
    EXPECT_FALSE(isRoadArrival(10, 2));
    EXPECT_TRUE(isRoadArrival(24, 25));
    EXPECT_FALSE(isRoadArrival(25, 25));
}

TEST(FollowRules, FollowRoadChecksItsRouteEveryTenSecondsUntilItArrives)
{
    CRerouteTimer timer;
    // 35 s at 50 steps a second: a check just over every 10 s (500 or 501
    // steps of 0.02 s, as the sum of the steps rounds).
    std::vector<int> checks;
    for (int i = 1; i <= 1750; ++i)
        if (timer.advance(0.02f, false))
            checks.push_back(i);
    ASSERT_EQ(checks.size(), 3u);
    for (size_t i = 0; i < checks.size(); ++i)
    {
        const int gap = checks[i] - (i ? checks[i - 1] : 0);
        EXPECT_TRUE(gap == 500 || gap == 501) << "check " << i << " after " << gap << " steps";
    }
    // Arrived: the clock runs on but never asks.
    for (int i = 0; i < 1500; ++i)
        EXPECT_FALSE(timer.advance(0.02f, true));
    EXPECT_GT(timer.getTime(), 30.0f);
}

TEST(FollowRules, TheRejoinPointLiesAtLeastThreeSearchDistancesPastTheDeadLeader)
{
    const TVec3 leader(100, 0, 0), waypoint(1100, 0, 0);
    const double S = 20;
    // The own vehicle close behind: 3 S = 60 m beyond the leader.
    TVec3 r = rejoinPoint(leader, waypoint, TVec3(90, 0, 0), S);
    EXPECT_NEAR(r.x(), 160, 1e-9);
    EXPECT_NEAR(r.z(), 0, 1e-9);
    // Far behind: as far beyond as it is behind.
    r = rejoinPoint(leader, waypoint, TVec3(100, 0, -150), S);
    EXPECT_NEAR(r.x(), 250, 1e-9);
    // Never beyond the waypoint.
    r = rejoinPoint(leader, TVec3(130, 0, 0), TVec3(90, 0, 0), S);
    EXPECT_NEAR(r.x(), 130, 1e-9);
    // The waypoint where the leader died: the leader's position.
    r = rejoinPoint(leader, leader, TVec3(0, 0, 0), S);
    EXPECT_EQ(r, TVec3(100, 0, 0));
    // Heights are dropped.
    r = rejoinPoint(TVec3(0, 50, 0), TVec3(0, 10, 1000), TVec3(0, 50, 0), S);
    EXPECT_EQ(r, TVec3(0, 0, 60));
}
