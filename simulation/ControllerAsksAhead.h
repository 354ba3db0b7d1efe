#pragma once
// The walk ahead of a pass that steps the controllers one after another:
// the objects that ask for what their step reads (CSimulated::
// prefetchForStep), one at each depth, the farthest at depth 0. Before an
// object steps that has reached the nearest, every one moves a depth on,
// asks at its new depth, and the next object that asks at depth 0 joins:
// an object's links are read a whole step of another after their lines
// were asked, and an object that asks for nothing is passed over.
#include "objects/Simulated.h"

#include "platform/physics/CacheLines.h"

#include <algorithm>
#include <array>

namespace SimulationSystem
{
class CControllerAsksAhead
{
public:
    static constexpr int kDepths = CSimulated::kStepAskDepths;

    CControllerAsksAhead() { reset(); }

    // A new walk: nothing asked.
    void reset() { m_Asked.fill(-1); }
    // Before the object at index stepping steps. next(from) is the first
    // index at from or after whose object steps in this walk (end: none),
    // object(i) that object; end is the list's size.
    template <typename TNext, typename TObject>
    void beforeStep(int stepping, int end, Kestrin::CLineAsks& asks, TNext next, TObject object)
    {
        while (m_Asked[kDepths - 1] <= stepping && m_Asked[kDepths - 1] < end)
        {
            for (int depth = kDepths - 1; depth > 0; --depth)
            {
                m_Asked[depth] = m_Asked[depth - 1];
                if (m_Asked[depth] > stepping && m_Asked[depth] < end)
                    object(m_Asked[depth])->prefetchForStep(asks, depth);
            }
            int at = next(std::max(m_Asked[1], stepping) + 1);
            while (at < end && !object(at)->prefetchForStep(asks, 0))
                at = next(at + 1);
            m_Asked[0] = std::min(at, end);
        }
    }
    // The index whose object last asked at that depth (-1: none yet).
    int asked(int depth) const { return m_Asked[static_cast<size_t>(depth)]; }

private:
    std::array<int, kDepths> m_Asked;
};
} // namespace SimulationSystem
