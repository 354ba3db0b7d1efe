#include "objects/AnimationVal.h"

namespace SimulationSystem
{
void CAnimationVals::replace(const SAnimationVal& value)
{
    SAnimationVal& old = data()[size()];
    if (std::memcmp(&old, &value, sizeof(SAnimationVal)) != 0) // every byte is a field
    {
        if (old.m_iId != value.m_iId || old.m_uFlags != value.m_uFlags)
            m_bLayoutKept = false;
        old = value;
    }
    keepNext();
}

void CAnimationVals::append(const SAnimationVal& value)
{
    pushBack(value);
}

bool CAnimationVals::keepStretch(uint32_t key, uint64_t revision)
{
    const int at = size();
    for (SStretch& stretch : m_Stretches)
    {
        if (stretch.key != key)
            continue;
        // Written or kept by the filling before at this very place, and
        // every place since then: its elements are still that run.
        if (stretch.filling + 1 != m_uFilling || stretch.start != at || stretch.revision != revision ||
            at + stretch.count > m_iReplay)
            return false;
        keepNext(stretch.count);
        stretch.filling = m_uFilling;
        return true;
    }
    return false;
}

void CAnimationVals::endStretch(uint32_t key, uint64_t revision, int start)
{
    const SStretch made{key, start, size() - start, m_uFilling, revision};
    for (SStretch& stretch : m_Stretches)
        if (stretch.key == key)
        {
            stretch = made;
            return;
        }
    m_Stretches.push_back(made);
}
} // namespace SimulationSystem
