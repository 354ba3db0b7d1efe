/*
 * Records a leader's path as legs in the path agent and measures the gap to the predecessor along
 * a list of path points. Recording and change detection share one movement test with different
 * thresholds, and previous and last carry the latest recorded leg between calls.
 */
#include "ai/ground/paths/ColumnTrack.h"

#include <algorithm>
#include <cmath>

namespace AI
{
namespace
{
constexpr double kTurnThreshold = 0.13962634; // 8 degrees
constexpr double kMeetDistance = 9.0;
constexpr double kLongLeg = 16.0;
constexpr double kLegBand = 2.0;

bool movedAndTurned(const TVec3& previous, const TVec3& last, const TVec3& leader, double far, double near)
{
    const double moved = horizontalDistance(leader, last);
    // When previous and last coincide the dot product is 0, which reads as 90 degrees, so passing
    // the near distance is then enough.
    return moved > far || (moved > near && std::fabs(trackTurn(previous, last, leader)) > kTurnThreshold);
}
} // namespace

double trackTurn(const TVec3& previous, const TVec3& last, const TVec3& leader)
{
    return std::acos(std::clamp(horizontal(last - previous).dot(horizontal(leader - last)), -1.0, 1.0));
}

bool shouldRecordLeader(const TVec3& previous, const TVec3& last, const TVec3& leader)
{
    return movedAndTurned(previous, last, leader, 8.0, 2.0);
}

bool recordLeaderTrack(MissionManagerSpace::CPathAgent& agent, TVec3& previous, TVec3& last, const TVec3& leader)
{
    if (!shouldRecordLeader(previous, last, leader))
        return false;
    // The order matters: previous must take the old last before the leader overwrites it, or the
    // new leg would have no length.
    previous = last;
    last = leader;
    agent.addSegment(toAgentPoint(previous), toAgentPoint(last));
    return true;
}

void handOverTrack(MissionManagerSpace::CPathAgent& agent, bool toItself)
{
    if (toItself)
    {
        agent.removePoint();
        agent.removePoint();
    }
    else
        agent.clearPath();
}

bool hasTrackChanged(const TVec3& previous, const TVec3& last, const TVec3& leader)
{
    return movedAndTurned(previous, last, leader, 6.0, 1.0);
}

double columnPathDistance(const std::vector<TVec3>& path, const TVec3& own, const TVec3& predecessor)
{
    const double straight = horizontalDistance(own, predecessor);
    const int n = static_cast<int>(path.size());
    if (n < 2)
        return straight;
    // Points at twice the straight distance or more never count as nearest; if none is closer to
    // the own vehicle, the straight distance is returned.
    double bestOwn = 2.0 * straight, bestPredecessor = 2.0 * straight;
    int nearestOwn = -1, nearestPredecessor = -1, stop = -1;
    for (int i = 1; i < n && stop < 0; ++i)
    {
        const double toOwn = horizontalDistance(path[i], own);
        if (toOwn < bestOwn)
        {
            bestOwn = toOwn;
            nearestOwn = i;
        }
        const double toPredecessor = horizontalDistance(path[i], predecessor);
        if (toPredecessor < bestPredecessor)
        {
            bestPredecessor = toPredecessor;
            nearestPredecessor = i;
        }
        if (toPredecessor < kMeetDistance)
        {
            stop = i;
            break;
        }
        const double leg = horizontalDistance(path[i], path[i - 1]);
        const double fromStart = horizontalDistance(predecessor, path[i - 1]);
        // The predecessor counts as on the leg when going through it adds less than 2 m: on a 40 m
        // leg, 15 m and 26 m sum to 41, under 42, so the meeting point is the start.
        if (leg > kLongLeg && fromStart + toPredecessor < leg + kLegBand)
            stop = fromStart < toPredecessor ? i - 1 : i;
    }
    if (stop < 0)
        stop = nearestPredecessor;
    if (nearestOwn < 0 || stop < 0)
        return straight;
    const int first = nearestOwn == n - 1 ? nearestOwn : nearestOwn + 1;
    const int last = stop - 1;
    if (first > last)
        return straight;
    // Example on a line with points at 0, 10, 20, 30 and 40, own at 9, predecessor at 41: nearest
    // 1 and stop 4 give first 2 and last 3, so 11 + 10 + 11 = 32.
    double distance = horizontalDistance(own, path[first]);
    for (int k = first; k < last; ++k)
        distance += horizontalDistance(path[k + 1], path[k]);
    return distance + horizontalDistance(path[last], predecessor);
}
} // namespace AI
