/*
 * Plane geometry on x and z for the follow code: signed turn angles, rotation about the vertical,
 * and the choice of avoidance side. Angles are in radians, positive from x towards z, and
 * turnAboutVertical rotates in that same sense.
 */
#include "ai/ground/paths/FollowGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace AI
{
double horizontalDistance(const TVec3& a, const TVec3& b) { return horizontal(a - b).length(); }

double signedTurnAngle(const TVec3& h, const TVec3& s)
{
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN.
    const double angle = std::acos(std::clamp(h.x() * s.x() + h.z() * s.z(), -1.0, 1.0));
    const double cross = h.x() * s.z() - h.z() * s.x();
    if (cross > 0.0)
        return angle;
    if (cross < 0.0)
        return -angle;
    // In line, ahead or straight behind, counts as no turn: the same rule
    // as every other signed angle of the vehicle AI.
    return 0.0;
}

double waypointTurnAngle(const TVec3& h, const TVec3& s)
{
    const double angle = signedTurnAngle(h, s);
    if (angle == 0.0 && h.x() * s.x() + h.z() * s.z() < 0.0)
        return std::numbers::pi;
    return angle;
}

double wrapSide(double side)
{
    constexpr double kTurn = 2.0 * std::numbers::pi;
    if (!std::isfinite(side))
        return -1.0;
    // Whole turns are removed in one step: 4.0 becomes 4.0 - 6.283 = -2.283.
    if (side > std::numbers::pi)
        side -= kTurn * std::ceil((side - std::numbers::pi) / kTurn);
    else if (side < -std::numbers::pi)
        side += kTurn * std::ceil((-std::numbers::pi - side) / kTurn);
    // Neither zero nor a half turn names a side, so both become -1.
    if (side == 0.0 || std::fabs(side) > 3.1415)
        return -1.0;
    return side;
}

TVec3 turnAboutVertical(const TVec3& v, double phi)
{
    const double c = std::cos(phi), s = std::sin(phi);
    return TVec3(v.x() * c - v.z() * s, v.y(), v.x() * s + v.z() * c);
}

bool applyAvoidanceSide(double& lookAheadSide, float& preferredSide, bool unobstructed, bool wayOpen)
{
    if (preferredSide > 0.0f)
    {
        if (lookAheadSide < 0.0)
            lookAheadSide = preferredSide;
    }
    else if (preferredSide < 0.0f)
    {
        if (lookAheadSide > 0.0)
            lookAheadSide = preferredSide;
    }
    else if (!unobstructed)
    {
        // Returns false with both sides unchanged; otherwise -1 is stored as the preference and
        // steers later calls.
        if (!wayOpen)
            return false;
        lookAheadSide = -1.0;
        preferredSide = -1.0f;
    }
    return true;
}
} // namespace AI
