/*
 * Places a member's slot from its leader's position, heading, drive direction and speed; the speed
 * is meant to come from `formationLeaderSpeed`, which gives 0 for motion against the direction.
 */
#include "ai/ground/paths/FormationSlot.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace AI
{
double formationLeaderSpeed(const TVec3& leaderVelocity, const TVec3& direction)
{
    const TVec3 v = horizontal(leaderVelocity);
    return v.dot(horizontal(direction)) < 0.0 ? 0.0 : v.length();
}

TVec3 formationSlot(const TVec3& leaderPosition, const TVec3& heading, const TVec3& direction, double leaderSpeed,
                    double offsetX, double offsetZ)
{
    const TVec3 h = unitHorizontal(heading);
    // acos covers only [0, pi], so a heading with negative z is mirrored into the other half: (0,
    // -1) gives pi/2, then 3 pi/2.
    double angle = std::acos(std::clamp(h.x(), -1.0, 1.0));
    if (h.z() < 0.0)
        angle = 2.0 * std::numbers::pi - angle;
    const TVec3 offset = turnAboutVertical(TVec3(offsetX, 0.0, offsetZ), angle);
    // A speed of 6 leads by 9 m, one of 20 by 15 m.
    const double lead = kFormationLeadTime * std::min(leaderSpeed, kFormationLeadSpeed);
    return horizontal(leaderPosition) + offset + unitHorizontal(direction) * lead;
}

bool isAtFormationSlot(const TVec3& slot, const TVec3& position)
{
    return horizontalDistance(slot, position) < kFormationSlotReach;
}
} // namespace AI
