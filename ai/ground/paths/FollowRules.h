#pragma once
// The rules the follow states share about where a move ends and where a
// vehicle that lost its leader joins its route again.
#include "ai/ground/paths/FollowGeometry.h"

namespace AI
{
// The distance to the path's end a cross-country follower starts from,
// before it has measured one.
constexpr float kFollowFarDistance = 1000000.0f;
// Seconds between a road follower's checks that it is still on its route.
constexpr float kRoadRerouteInterval = 10.0f;

// A cross-country follower has arrived when it is within max(0.3 r, 1) m
// of its path's end, or inside r once the distance grows again (it passed
// its closest approach).
bool isFollowArrival(double distance, double lastDistance, double radius);

// A road follower has arrived anywhere within max(r, 10) m of its route's end.
bool isRoadArrival(double distance, double radius);

// Where a vehicle whose leader changed joins the way to the waypoint W: on
// the line from the old leader's position L towards W, d = max(3 S,
// |reference - L|) beyond L but never beyond W (the reference is the own
// vehicle for a new group leader, the new leader for a formation member).
// W on L gives L.
TVec3 rejoinPoint(const TVec3& oldLeader, const TVec3& waypoint, const TVec3& reference, double searchDist);

// The road follower's clock for its route check: due once more than 10 s
// have gone by (and the vehicle has not arrived); it then starts again.
class CRerouteTimer
{
public:
    bool advance(float dt, bool arrived);
    void reset() { m_fTime = 0.0f; }
    float getTime() const { return m_fTime; }

private:
    float m_fTime = 0.0f;
};
} // namespace AI
