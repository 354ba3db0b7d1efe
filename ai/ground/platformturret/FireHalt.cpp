/*
 * Decides whether the platform is slow enough for the main gun to fire. Each check with a ready
 * gun feeds a smoothed speed and compares it with the fire mode's limit. Full and short halts must
 * then hold for a run of ticks, which m_iHaltStartTick times between calls.
 */
#include "ai/ground/platformturret/FireHalt.h"

#include <cmath>

namespace AI
{
SHaltAnswer CFireHalt::check(int32_t fireMode, bool gunReady, const double velocity[3], int32_t now)
{
    SHaltAnswer answer;
    if (fireMode == FIRE_MODE_ON_MOVE)
    {
        // With a short limit of 3 the average restarts at 6, so even a standing platform needs
        // four checks to get below 3.05.
        m_fSmoothedSpeed = 2.0f * m_fShortHaltSpeedLimit;
        answer.stopped = true;
        return answer;
    }
    if (!gunReady)
        return answer;

    float limit = kSlowRollLimit;
    if (fireMode == FIRE_MODE_DEFAULT || fireMode == FIRE_MODE_FULL_HALT)
        limit = m_fHaltSpeedLimit;
    else if (fireMode == FIRE_MODE_SHORT_HALT)
        limit = m_fShortHaltSpeedLimit;

    // Bumps and slopes count less than the roll itself.
    const double vy = velocity[1] * 0.2;
    const double speed = std::sqrt(velocity[0] * velocity[0] + vy * vy + velocity[2] * velocity[2]);
    m_fSmoothedSpeed = 0.8f * m_fSmoothedSpeed + 0.2f * static_cast<float>(speed);
    answer.sendSpeedLimit = true;
    answer.speedLimit = limit;
    if (m_fSmoothedSpeed > limit + kSpeedTolerance)
    {
        // A start tick in the future marks the platform as moving; the first slow check replaces
        // it with now.
        m_iHaltStartTick = now + 1000000;
        return answer;
    }
    if (fireMode > FIRE_MODE_SHORT_HALT || fireMode < FIRE_MODE_DEFAULT)
    {
        answer.stopped = true;
        return answer;
    }
    if (m_iHaltStartTick > now || m_iHaltStartTick < 0)
        m_iHaltStartTick = now;
    answer.stopped = now - m_iHaltStartTick > kHaltTicks;
    return answer;
}
} // namespace AI
