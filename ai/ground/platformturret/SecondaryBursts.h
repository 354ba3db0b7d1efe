#pragma once
// The bursts and pauses of a tank's secondary weapon (the coaxial machine
// gun), timed on their own: a secondary burst neither shortens nor redraws
// the main gun's.
#include <cstdint>

namespace AI
{
// The secondary weapon's timing keys, seconds.
struct SSecondaryTiming
{
    float shootMin = 1.0f, shootMax = 1.5f;
    float waitMin = 2.0f, waitMax = 3.0f;
};

class CSecondaryBursts
{
public:
    // r: the next value of the mission's shared random state read as a
    // signed 32-bit integer; a length is min + (0.5 - r / 2^32) x (max - min).
    static float drawLength(float min, float max, int32_t r);

    // The first burst, then the first pause.
    void start(const SSecondaryTiming& timing, int32_t rBurst, int32_t rPause);
    // One tick: wanted, the states want the weapon to fire; able, there is
    // a first gun and it is not resting from heat. Answers the trigger;
    // drawPair() gives the two random values of a new burst and pause.
    template <typename TDraw>
    bool step(float dt, bool wanted, bool able, const SSecondaryTiming& timing, TDraw&& drawPair)
    {
        if (!able)
            return false;
        if (!wanted)
        {
            if (!(m_fWaitTime > 0.001f && m_fWaitTime < m_fWaitLength))
                m_fWaitTime = 0;
            else
                m_fWaitTime += dt;
            return false;
        }
        if (m_fShootTime < m_fShootLength)
        {
            m_fShootTime += dt;
            return true;
        }
        if (m_fWaitTime < m_fWaitLength)
        {
            m_fWaitTime += dt;
            return false;
        }
        m_fShootTime = 0;
        m_fWaitTime = 0;
        int32_t rBurst = 0, rPause = 0;
        drawPair(rBurst, rPause);
        start(timing, rBurst, rPause);
        return false;
    }

    float getShootTime() const { return m_fShootTime; }
    float getWaitTime() const { return m_fWaitTime; }
    float getShootLength() const { return m_fShootLength; }
    float getWaitLength() const { return m_fWaitLength; }

private:
    float m_fShootTime = 0;
    float m_fWaitTime = 0;
    float m_fShootLength = 0;
    float m_fWaitLength = 0;
};
} // namespace AI
