#include "objects/AnimationValRun.h"

namespace SimulationSystem
{
// Out of line on purpose: every filler shares this one loop.
__attribute__((noinline)) void addAnimationVals(TAnimationVals& list, const SArgOut* values, int count)
{
    for (int i = 0; i < count; ++i)
        list.add(values[i].id, values[i].value, values[i].flags);
}
} // namespace SimulationSystem
