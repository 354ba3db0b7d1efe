/*
 * Samples the water depth at a point ahead and at two points beside it, and turns the result into
 * the avoidance flags and a turn sign. Each round either settles the matter and ends the loop or
 * tries again at a shorter reach. The turn sign outlives the call, while the flags belong to the
 * caller.
 */
#include "ai/ground/paths/ShoreTest.h"

namespace AI
{
bool CShoreTest::look(const IWaterDepth& depth, const SLook& look, SFlags& flags)
{
    const auto at = [&depth](const TVec3& p) { return depth.getWaterDepth(p.x(), p.z()); };
    const TVec3& D = look.direction;
    // A quarter turn from +x towards +z; turn sign +1 means this side.
    const TVec3 left(-D.z(), 0.0, D.x());
    double reach = look.lookAhead;
    // A reach of 100 shrinks to 65, 42.25 and about 27.5. Another round follows only when the
    // point ahead is deep enough but a side is not.
    for (int32_t round = 0; round < kRounds; ++round, reach *= kShrink)
    {
        if (look.waypoint.y() > kWaterline && at(look.waypoint) > kWaterline)
        {
            flags.avoiding = false;
            flags.unobstructed = true;
            flags.wayOpen = true;
            flags.blocked = false;
            flags.clearProgress = true;
            break;
        }
        const TVec3 ahead = look.position + D * reach;
        const float l = at(ahead);
        const float w = at(ahead + left * (reach / 2.0));
        const float a = at(ahead - left * (reach / 2.0));
        if (w > kPassable && a <= kPassable)
            m_fTurnSign = 1.0f;
        else if (w <= kPassable && a > kPassable)
            m_fTurnSign = -1.0f;
        else
            m_fTurnSign = 0.0f;
        if (l > kPassable && w > kPassable && a > kPassable)
        {
            flags.unobstructed = true;
            flags.wayOpen = true;
            flags.avoiding = false;
            break;
        }
        // Shallow ahead: the deeper side wins even if neither is passable, provided it has water
        // and is deeper than the point ahead. Depths of 0.2 ahead, 0.8 left and 0.5 right give +1.
        if (l <= kPassable)
        {
            if (0.0f < w && l < w && w > a)
                m_fTurnSign = 1.0f;
            else if (0.0f < a && l < a && w < a)
                m_fTurnSign = -1.0f;
        }
        flags.avoiding = true;
        flags.unobstructed = l > kPassable;
        if (l <= kPassable)
        {
            // With all three points shallow, the way counts as open only if the ship itself floats
            // in passable water; otherwise the flag keeps its value from entry.
            if (w <= kPassable && a <= kPassable)
                flags.wayOpen = at(look.position) > kPassable;
            break;
        }
        flags.avoiding = false;
    }
    return flags.avoiding;
}
} // namespace AI
