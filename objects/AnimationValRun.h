#pragma once
// A run of animation values appended in one go. A body that writes a dozen
// values every tick puts them in a small table on the stack and appends the
// table: the append's code is there once, in a loop, rather than inline at
// every value, so the tick runs through fewer lines of code.
#include "objects/AnimationVal.h"

#include <cstdint>

namespace SimulationSystem
{
struct SArgOut
{
    int32_t id;
    float value;
    uint16_t flags;
};

// Appends count values in order, each as addAnimationVal would.
void addAnimationVals(TAnimationVals& list, const SArgOut* values, int count);

// Up to N values gathered in order, then appended with flush (which also
// empties the run for more).
template <int N> class TArgRun
{
public:
    void put(int32_t id, float value, uint16_t flags) { m_Values[m_iCount++] = SArgOut{id, value, flags}; }
    int size() const { return m_iCount; }
    const SArgOut& operator[](int i) const { return m_Values[i]; }
    void flush(TAnimationVals& list)
    {
        addAnimationVals(list, m_Values, m_iCount);
        m_iCount = 0;
    }

private:
    SArgOut m_Values[N];
    int m_iCount = 0;
};
} // namespace SimulationSystem
