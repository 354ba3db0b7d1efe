/*
 * Holds the size and direction of a gunner's aiming error and bends the aim point by it.
 * resetTargetError draws the error, updateTargetError shrinks it from shot to shot, and applyError
 * only reads it. The stored position and reset tick decide when a new size is due, so the ticks
 * passed in must come from one counter.
 */
#include "ai/ground/platformturret/TargetBracketing.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace AI
{
CTargetBracketing::CTargetBracketing(std::function<int32_t()> randSource) : m_Rand(std::move(randSource))
{
    // Has to precede the sign draws, since calling an empty std::function throws.
    if (!m_Rand)
        m_Rand = [] { return static_cast<int32_t>(std::rand() & 0x7fff); };
    m_iSideSign = drawSign();
    m_iRangeSign = drawSign();
}

int32_t CTargetBracketing::drawSign()
{
    // Splits 0..32767 into equal halves, so both signs are equally likely.
    return m_Rand() <= 16383 ? 1 : -1;
}

bool CTargetBracketing::movedFar(const double* targetPosition) const
{
    if (!targetPosition)
        return false;
    double d2 = 0;
    for (int32_t i = 0; i < 3; ++i)
        d2 += (targetPosition[i] - m_ErrorTargetPosition[i]) * (targetPosition[i] - m_ErrorTargetPosition[i]);
    return d2 > kMovedFar * kMovedFar;
}

void CTargetBracketing::keepPosition(const double* targetPosition)
{
    if (targetPosition)
        for (int32_t i = 0; i < 3; ++i)
            m_ErrorTargetPosition[i] = targetPosition[i];
}

void CTargetBracketing::resetTargetError(int32_t targetId, const double* targetPosition, int32_t now,
                                         float startError)
{
    if (targetId >= 0)
    {
        // Tested before keepPosition, which would otherwise make the distance zero. A target taken
        // up again soon and nearby keeps its reduced error and gets only new signs.
        const bool reset = now - m_iErrorResetTick > kResetTicks || movedFar(targetPosition);
        keepPosition(targetPosition);
        if (reset)
        {
            // The factor runs from 0.2 to about 2.2 times startError, drawn separately for side
            // and range.
            m_fSideError = (static_cast<float>(m_Rand()) * 0.00006103702f + 0.2f) * startError;
            m_fRangeError = (static_cast<float>(m_Rand()) * 0.00006103702f + 0.2f) * startError;
            m_iErrorResetTick = now;
        }
    }
    m_iSideSign = drawSign();
    m_iRangeSign = drawSign();
}

void CTargetBracketing::updateTargetError(int32_t targetId, const double* targetPosition, int32_t now,
                                          float startError)
{
    // The first shot at another target halves nothing and only records its id. Further shots take
    // 0.008 to 0.004, then 0.002.
    if (movedFar(targetPosition))
        resetTargetError(targetId, targetPosition, now, startError);
    else if (targetId == m_iLastShotTargetId)
    {
        m_fSideError *= 0.5f;
        m_fRangeError *= 0.5f;
        m_iSideSign = drawSign();
        m_iRangeSign = drawSign();
    }
    // Renewed on every call, so the pause that triggers a new draw is counted from the latest one.
    m_iErrorResetTick = now;
    m_iLastShotTargetId = targetId;
    keepPosition(targetPosition);
}

void CTargetBracketing::applyError(const double turretPosition[3], double aimPoint[3],
                                   const double targetVelocity[3], float kvSide) const
{
    double u[3] = {aimPoint[0] - turretPosition[0], aimPoint[1] - turretPosition[1], aimPoint[2] - turretPosition[2]};
    const double length = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    if (!(length > 0))
        return;
    for (double& c : u)
        c /= length;
    const double along = targetVelocity[0] * u[0] + targetVelocity[1] * u[1] + targetVelocity[2] * u[2];
    double across2 = 0;
    for (int32_t i = 0; i < 3; ++i)
    {
        // Taking away the velocity along the line of sight leaves the crossing speed.
        const double w = targetVelocity[i] - along * u[i];
        across2 += w * w;
    }
    // Turned about the vertical axis: a standing target is not missed
    // sideways.
    const double angle = m_iSideSign * m_fSideError * std::sqrt(across2) * kvSide;
    // An error of 0.008 with 10 m/s across and kvSide 0.2 turns the aim by 0.016 radians, about 16
    // m at 1000 m.
    const double c = std::cos(angle), s = std::sin(angle);
    const double turned[3] = {u[0] * c - u[2] * s, u[1], u[0] * s + u[2] * c};
    for (int32_t i = 0; i < 3; ++i)
        aimPoint[i] = turretPosition[i] + length * turned[i];

    const double rise = std::sin(m_fRangeError) * length * m_iRangeSign;
    // A rise, or a drop of up to one metre, shifts the aim point vertically.
    if (rise >= -1.0)
    {
        aimPoint[1] += rise;
        return;
    }
    // A larger drop becomes a shift towards the turret: 0.008 at 1000 m would lower the point 8 m,
    // and instead brings it 40 m nearer.
    const double pullBack = 5.0 * m_fRangeError * length;
    for (int32_t i = 0; i < 3; ++i)
        aimPoint[i] -= pullBack * turned[i];
}
} // namespace AI
