#pragma once
// What a piece of work was last made of, compared bit for bit: work whose
// inputs hold skips itself and keeps what it gave. Bits, not values: -0 is
// not 0 and a NaN matches itself, so the skipped work would have given the
// very same bits. The inputs are a plain record without padding.
#include <cstring>
#include <type_traits>

namespace SimulationSystem
{
template <class TInputs>
class CBitMemo
{
    static_assert(std::is_trivially_copyable_v<TInputs>);

public:
    // True when inputs are bit for bit what was kept; else they are kept
    // (the work is to follow) and the answer is false.
    bool holds(const TInputs& inputs)
    {
        if (m_bValid && std::memcmp(&m_Kept, &inputs, sizeof inputs) == 0)
            return true;
        std::memcpy(&m_Kept, &inputs, sizeof inputs);
        m_bValid = true;
        return false;
    }
    void forget() { m_bValid = false; }

private:
    TInputs m_Kept{};
    bool m_bValid = false;
};
} // namespace SimulationSystem
