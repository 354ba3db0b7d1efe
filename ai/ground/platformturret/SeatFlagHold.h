#pragma once
// A tank gunner who took his seat for a target keeps it for one to three
// minutes afterwards, so that he does not bob up and down between targets.
#include <cstdint>

namespace AI
{
class CSeatFlagHold
{
public:
    // The seat taken at turret tick now; randValue 0..32767 gives 60 to
    // 180 whole seconds.
    void take(int32_t now, int32_t randValue)
    {
        m_iTakenTick = now;
        m_iHoldUntil = now + 50 * static_cast<int32_t>(static_cast<float>(randValue) * 0.0036622211f + 60.0f);
    }
    bool holds(int32_t now) const { return m_iHoldUntil >= 0 && now < m_iHoldUntil; }
    int32_t getTakenTick() const { return m_iTakenTick; }
    int32_t getHoldUntil() const { return m_iHoldUntil; }

private:
    int32_t m_iTakenTick = -1;
    int32_t m_iHoldUntil = -1;
};
} // namespace AI
