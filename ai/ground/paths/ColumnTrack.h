#pragma once
// A column follower's record of its leader's track and its distance to the
// vehicle in front of it measured along that track.
#include "ai/ground/paths/FollowGeometry.h"

#include <vector>

namespace AI
{
// The turn of the track from the last recorded leg (previous -> last) to
// the leader's new position, as the track recorder measures it: the arc
// cosine of the dot product of the two legs as they are (not made unit),
// limited to [-1, 1] first, so that only legs meeting at more than a right
// angle, or very short ones, show a turn.
double trackTurn(const TVec3& previous, const TVec3& last, const TVec3& leader);

// Whether the leader has moved far enough from the last recorded point to
// be recorded: more than 8 m, or more than 2 m with a turn above 8 degrees.
bool shouldRecordLeader(const TVec3& previous, const TVec3& last, const TVec3& leader);
// Records the leader's position when shouldRecordLeader says so: the track
// moves on (previous takes last, last the leader) and the new leg goes to
// the agent. True when it recorded.
bool recordLeaderTrack(MissionManagerSpace::CPathAgent& agent, TVec3& previous, TVec3& last, const TVec3& leader);
// A column state handing its track over to itself (entered from, or left
// into, the same state) keeps it but for its last two points, the leg to
// the leader; any other hand-over clears it.
void handOverTrack(MissionManagerSpace::CPathAgent& agent, bool toItself);
// Whether the track changed enough to tell the path agent: more than 6 m,
// or more than 1 m with a turn above 8 degrees.
bool hasTrackChanged(const TVec3& previous, const TVec3& last, const TVec3& leader);

// The distance from the own vehicle p to its predecessor q along the path
// (world points, y ignored): from p to the path point after the one
// nearest to p, along the path up to the point before the one where the
// predecessor is met, then straight to the predecessor. The predecessor is
// met at the first point within 9 m of it, on a leg longer than 16 m it
// lies within about 2 m of (at the leg's nearer end), or else at the point
// nearest to it. Without such a stretch (or fewer than two points): the
// straight distance.
double columnPathDistance(const std::vector<TVec3>& path, const TVec3& own, const TVec3& predecessor);
} // namespace AI
