/*
 * Orders the two instances by serial, so A against B and B against A share one slot and one warm
 * start. The solver runs low against high, and the answer is then read from A. Each query moves
 * its slot to the front of m_vOrder.
 */
#include "collision/PairCache.h"

#include <algorithm>

#include "collision/ConvexInstance.h"

namespace Collision
{
int CPairCache::findSlot(int32_t lowSerial, int32_t highSerial) const
{
    for (int slot : m_vOrder)
        if (m_aSlots[slot].low == lowSerial && m_aSlots[slot].high == highSerial)
            return slot;
    return -1;
}

float CPairCache::distance(const CConvexInstance& a, const CConvexInstance& b, Vec3d& pointOut, Vec3f& normalOut)
{
    if (m_vOrder.empty())
        for (int i = 0; i < kSlots; ++i)
        {
            m_aSlots[i] = SSlot();
            m_vOrder.push_back(i);
        }
    const bool aLow = a.getSerial() <= b.getSerial();
    const CConvexInstance& low = aLow ? a : b;
    const CConvexInstance& high = aLow ? b : a;
    int slot = findSlot(low.getSerial(), high.getSerial());
    if (slot < 0)
    {
        slot = m_vOrder.back();
        SSlot& s = m_aSlots[slot];
        s.low = low.getSerial();
        s.high = high.getSerial();
        s.lowInstance = &low;
        s.highInstance = &high;
        // The old keys index the previous pair's points, so they must go.
        s.cache = SSimplexCache();
    }
    m_vOrder.erase(std::find(m_vOrder.begin(), m_vOrder.end(), slot));
    m_vOrder.insert(m_vOrder.begin(), slot);
    const float d = CConvexSolver::instance().distanceBetween(low, high, &m_aSlots[slot].cache, normalOut, pointOut);
    // The solver gives the point on high; d along the normal from there reaches low, here A.
    if (aLow)
    {
        pointOut += Vec3d(normalOut) * static_cast<double>(d);
        normalOut = -normalOut;
    }
    return d;
}
} // namespace Collision
