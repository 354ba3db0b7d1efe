/*
 * Turns raw random integers into burst and pause lengths; the running timers are left untouched.
 */
#include "ai/ground/platformturret/SecondaryBursts.h"

namespace AI
{
float CSecondaryBursts::drawLength(float min, float max, int32_t r)
{
    constexpr double kTwoToMinus32 = 1.0 / 4294967296.0;
    // For 1.0 to 1.5, r = 0 gives 1.25; the lowest r gives max, the highest nearly min.
    return min + static_cast<float>((0.5 - static_cast<double>(r) * kTwoToMinus32) * (max - min));
}

void CSecondaryBursts::start(const SSecondaryTiming& timing, int32_t rBurst, int32_t rPause)
{
    m_fShootLength = drawLength(timing.shootMin, timing.shootMax, rBurst);
    m_fWaitLength = drawLength(timing.waitMin, timing.waitMax, rPause);
}
} // namespace AI
