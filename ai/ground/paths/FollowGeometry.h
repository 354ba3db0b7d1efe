#pragma once
// The plane geometry the follow states steer by: headings and steer
// directions live in the horizontal plane (x, z; y carried as 0), and the
// path agents speak (world z, world x) pairs.
#include "platform/math/Vector.h"
#include "platform/mission/PathAgents.h"

#include <cstdint>

namespace AI
{
using TVec3 = Math::Vector<3, double>;

// The agents' (z, x) pair of a world point, and the world point (y 0) of a pair.
inline MissionManagerSpace::TPathPoint toAgentPoint(const TVec3& p) { return {p.z(), p.x()}; }
inline TVec3 fromAgentPoint(const MissionManagerSpace::TPathPoint& p) { return TVec3(p[1], 0.0, p[0]); }

// The vector with y dropped.
inline TVec3 horizontal(const TVec3& v) { return TVec3(v.x(), 0.0, v.z()); }
// The horizontal unit vector of v (zero stays zero).
inline TVec3 unitHorizontal(const TVec3& v) { return horizontal(v).normalized(); }
// The horizontal distance between two points.
double horizontalDistance(const TVec3& a, const TVec3& b);

// The angle between the unit vectors h and s in [0, pi], positive when s
// lies to the +z side of h (h.x s.z - h.z s.x > 0), negative to the other;
// exactly in line (ahead or straight behind) 0. The cosine is limited to [-1, 1] first, so raw
// vectors a little off unit length give no NaN.
double signedTurnAngle(const TVec3& h, const TVec3& s);
// The turn a vehicle steers towards its own waypoint's path by: the signed
// turn angle, except that a steer point straight behind is half a turn to
// the +z side (pi), so that a vehicle facing away from its waypoint turns
// round instead of driving on straight. (A column member's look-ahead point
// a hair behind it is the end of its leader's track: it steers by
// `signedTurnAngle` and holds its course.)
double waypointTurnAngle(const TVec3& h, const TVec3& s);

// A look-ahead side brought into [-pi, pi] by whole turns; a side that is
// exactly 0, not a number, or beyond 3.1415 either way becomes -1.
double wrapSide(double side);

// v turned by phi about the vertical: x' = x cos - z sin, z' = x sin + z cos.
TVec3 turnAboutVertical(const TVec3& v, double phi);

// The side rule of an active avoidance: a preferred side G (-1, 0 or +1)
// overrides a look-ahead side B pointing the other way; without a
// preference and with the way ahead obstructed, the vehicle turns to -1
// (G too), or, when the way is not open either, stops for this tick (the
// result is false then).
bool applyAvoidanceSide(double& lookAheadSide, float& preferredSide, bool unobstructed, bool wayOpen);
} // namespace AI
