#pragma once
// What animated debris (the thrown body and the batch items alike) read
// from their configuration, and the model argument they play as they age.
#include <cstdint>

class CFGREADER;

namespace SimulationSystem
{
// The model-argument ranges of "Ranges" (count, start, end, step): with
// fewer than four values 1, 0.01, 0.99, 0; a count below 1 counts as 1.
struct SArgumentRanges
{
    int32_t count = 1;
    float start = 0.01f;
    float end = 0.99f;
    float step = 0.0f;
};
SArgumentRanges readArgumentRanges(const CFGREADER* config);

// "LiveTime" (10 s), "AnimationTime" (1 s), "Animation" (the argument,
// 63760) and the ranges.
struct SAnimatedDebrisKeys
{
    float liveTime = 10.0f;
    float animationTime = 1.0f;
    int32_t animation = 63760;
    SArgumentRanges ranges;

    void read(const CFGREADER& config);
    // The argument's value at age: from the range's start to its end over
    // the animation time, the range index's steps added.
    float argumentAt(float age, int32_t rangeIndex) const;
};
} // namespace SimulationSystem
