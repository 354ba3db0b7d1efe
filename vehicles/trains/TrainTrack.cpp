/*
 * Puts a path agent on the rails, finds and advances points along its route, and copies routes
 * between agents. Nothing is kept here: the route lives in the agent, so place has to succeed
 * before the other calls have a route to work on.
 */
#include "vehicles/trains/TrainTrack.h"

#include <cmath>
#include <vector>

namespace SimulationSystem::TrainTrack
{
namespace
{
constexpr double kPlaceRadius = 50;
constexpr double kStuck = 1e-9;
} // namespace

bool place(CPathAgent& agent, const TPathPoint& point, const TPathPoint& direction)
{
    // A route already held is never replaced, even if the point is far from it; the check below
    // then refuses.
    if (!agent.isPathSearched())
        agent.placeOnRoad(point, direction, kPlaceRadius);
    return agent.isPathSearched() && agent.isPosInPath(point, kPlaceRadius, kPlaceRadius);
}

bool nearest(const CPathAgent& agent, const TPathPoint& point, TPathPoint& out, TPathPoint& direction)
{
    return agent.getPointAhead(0, point, 1.0, out, direction, false, false);
}

bool advance(const CPathAgent& agent, double distance, const TPathPoint& from, TPathPoint& out,
             TPathPoint& direction)
{
    if (!agent.getPointAhead(distance, from, 1.0, out, direction, true, false))
        return false;
    if (std::fabs(distance) <= kStuck)
        return true;
    // A point may come back although the route has ended, so progress is measured: 500 before and
    // after means stuck, while 495 to 500 still counts for a request of 10.
    double before = 0, after = 0;
    agent.getDistanceAlongPath(from, before);
    agent.getDistanceAlongPath(out, after);
    return std::fabs(after - before) > kStuck;
}

int32_t edgeAt(const CPathAgent& agent, const TPathPoint& point)
{
    std::vector<TPathPoint> points;
    agent.getPathPoints(points);
    if (points.size() < 2)
        return -1;
    double along = 0;
    agent.getDistanceAlongPath(point, along);
    double start = 0;
    for (size_t i = 0; i + 1 < points.size(); ++i)
    {
        start += std::hypot(points[i + 1][0] - points[i][0], points[i + 1][1] - points[i][1]);
        if (along < start)
            return static_cast<int32_t>(i);
    }
    // At or past the end the last segment counts: three points give index 1.
    return static_cast<int32_t>(points.size() - 2);
}

void copyRoute(CPathAgent& to, const CPathAgent& from)
{
    std::vector<TPathPoint> points;
    from.getPathPoints(points);
    // The points were read beforehand, so clearing does no harm even if both are the same agent.
    to.clearPath();
    for (const TPathPoint& p : points)
        to.addPoint(p);
}
} // namespace SimulationSystem::TrainTrack
