/*
 * Tells whether something stands in the gun's way. isBlocked repeats its cached answer until step
 * has run the timer down, then lets test look along the line from the muzzle. That checks the
 * first hit before asking the terrain.
 */
#include "ai/ground/platformturret/LineOfFire.h"

#include <cmath>

namespace AI
{
namespace
{
double distanceBetween(const double a[3], const double b[3])
{
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
} // namespace

bool CLineOfFireCheck::isBlocked(ILineOfFireWorld& world, int32_t randValue, bool checkFullLine)
{
    if (m_fTimer > 0)
        return m_bBlocked;
    // 0 gives 1 s and 32767 about 1.5 s. Set before canTest, so an attempt that cannot run waits
    // too.
    m_fTimer = 1.0f + static_cast<float>(randValue) * 0.000015259255f;
    m_bBlocked = false;
    if (!world.canTest())
        return m_bBlocked;
    m_bBlocked = test(world, checkFullLine);
    return m_bBlocked;
}

bool CLineOfFireCheck::test(ILineOfFireWorld& world, bool checkFullLine)
{
    double muzzle[3];
    // No muzzle: there is no line to test and no gun to fire.
    if (!world.getMuzzle(muzzle))
        return true;
    double target[3], direction[3];
    world.getAim(target, direction);
    double end[3] = {target[0], target[1], target[2]};
    if (!checkFullLine && distanceBetween(muzzle, target) > kShortLine)
        for (int32_t i = 0; i < 3; ++i)
            end[i] = muzzle[i] + direction[i] * kShortLine;

    const double length = distanceBetween(muzzle, end);
    double shortEnd[3] = {end[0], end[1], end[2]};
    // Stops 2 m short so the target itself is not the hit; a zero length would divide by zero.
    if (length > 0)
        for (int32_t i = 0; i < 3; ++i)
            shortEnd[i] = end[i] - kTargetMargin * (end[i] - muzzle[i]) / length;
    for (int32_t i = 0; i < 3; ++i)
    {
        m_LastLine[i] = muzzle[i];
        m_LastLine[3 + i] = shortEnd[i];
    }

    const SLineHit hit = world.findFirstOnSegment(muzzle, shortEnd);
    if (hit.kind == SLineHit::TERRAIN && distanceBetween(hit.point, target) > kTargetMargin)
        return true;
    // Neutral objects block like friends; an enemy in the way does not.
    if (hit.kind == SLineHit::OBJECT && (hit.coalition == world.getOwnCoalition() || hit.coalition == 0))
        return true;
    return world.terrainHidesSegment(muzzle, end);
}
} // namespace AI
