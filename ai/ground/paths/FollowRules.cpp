/*
 * Stateless tests for arrival and for the point where a vehicle rejoins its route, plus a timer
 * that carries the time since it last fell due.
 */
#include "ai/ground/paths/FollowRules.h"

#include <algorithm>

namespace AI
{
bool isFollowArrival(double distance, double lastDistance, double radius)
{
    // With r = 10, 2.9 m arrives at once, while 8 m arrives only if the last distance was smaller,
    // say 7.
    return distance < std::max(0.3 * radius, 1.0) || (distance < radius && distance > lastDistance);
}

bool isRoadArrival(double distance, double radius) { return distance < std::max(radius, 10.0); }

TVec3 rejoinPoint(const TVec3& oldLeader, const TVec3& waypoint, const TVec3& reference, double searchDist)
{
    const TVec3 toWaypoint = horizontal(waypoint - oldLeader);
    // With S = 20 and the reference 40 m from L, d is 60; a waypoint 50 m off cuts it to 50.
    const double d = std::min(std::max(3.0 * searchDist, horizontalDistance(reference, oldLeader)),
                              toWaypoint.length());
    return horizontal(oldLeader) + toWaypoint.normalized() * d;
}

bool CRerouteTimer::advance(float dt, bool arrived)
{
    m_fTime += dt;
    if (m_fTime > kRoadRerouteInterval && !arrived)
    {
        m_fTime = 0.0f;
        return true;
    }
    return false;
}
} // namespace AI
