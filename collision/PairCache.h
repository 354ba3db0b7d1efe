#pragma once
// The solver's warm-start data for the last 32 pairs of instances that a
// convex set served, least recently used slot taken over first.
#include "collision/ConvexSolver.h"

namespace Collision
{
class CConvexInstance;

class CPairCache
{
public:
    static constexpr int kSlots = 32;

    // Signed distance of A and B (see CConvexSolver::distance), read from A:
    // the point on A and the normal from A towards B, whichever of the two
    // has the lower serial.
    float distance(const CConvexInstance& a, const CConvexInstance& b, Vec3d& pointOut, Vec3f& normalOut);
    // The slot serving (low serial, high serial), or -1.
    int findSlot(int32_t lowSerial, int32_t highSerial) const;
    // Slots from the most recently used.
    const std::vector<int>& order() const { return m_vOrder; }

private:
    struct SSlot
    {
        int32_t low = -1, high = -1;
        const CConvexInstance* lowInstance = nullptr;
        const CConvexInstance* highInstance = nullptr;
        SSimplexCache cache;
    };
    SSlot m_aSlots[kSlots];
    std::vector<int> m_vOrder; // set up on first use
};
} // namespace Collision
