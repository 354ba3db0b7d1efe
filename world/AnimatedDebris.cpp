/*
 * Reads the debris settings from a configuration, with defaults for missing keys, and computes
 * from them the model argument for a given age.
 */
#include "world/AnimatedDebris.h"

#include "platform/common/CfgReader.h"

#include <algorithm>

namespace SimulationSystem
{
SArgumentRanges readArgumentRanges(const CFGREADER* config)
{
    SArgumentRanges ranges;
    if (const CFGVARIABLE* var = config ? config->GetVar("Ranges", 4) : nullptr)
    {
        // A count below 1 is raised to 1, so at least one range exists.
        ranges.count = std::max(var->apVal[0]->I, 1);
        ranges.start = var->apVal[1]->F;
        ranges.end = var->apVal[2]->F;
        ranges.step = var->apVal[3]->F;
    }
    return ranges;
}

void SAnimatedDebrisKeys::read(const CFGREADER& config)
{
    liveTime = config.GetVarFloat("LiveTime", 10.0f);
    animationTime = config.GetVarFloat("AnimationTime", 1.0f);
    animation = config.GetVarInt("Animation", 63760);
    ranges = readArgumentRanges(&config);
}

float SAnimatedDebrisKeys::argumentAt(float age, int32_t rangeIndex) const
{
    // The argument stops at the end value once the animation is over, and a zero or negative time
    // shows the end at once. With the default range and a time of 1, age 0.5 gives 0.01 + 0.98 *
    // 0.5 = 0.5.
    const float f = animationTime > 0 ? std::min(age / animationTime, 1.0f) : 1.0f;
    return ranges.start + (ranges.end - ranges.start) * f + rangeIndex * ranges.step;
}
} // namespace SimulationSystem
