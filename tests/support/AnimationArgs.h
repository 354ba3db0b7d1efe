#pragma once
// Reading an argument out of a body's list of animation values, for test
// programs that link the objects library.
#include "objects/AnimationVal.h"

#include <cstdint>

namespace test_support
{
// The first value of argument id in the list, or null.
inline const SimulationSystem::SAnimationVal* findArg(const SimulationSystem::TAnimationVals& list, int32_t id)
{
    for (const SimulationSystem::SAnimationVal& value : list)
        if (value.m_iId == id)
            return &value;
    return nullptr;
}

// The value of argument id in the list, or missing without it.
inline float argValue(const SimulationSystem::TAnimationVals& list, int32_t id, float missing = -1)
{
    const SimulationSystem::SAnimationVal* value = findArg(list, id);
    return value ? value->m_fValue : missing;
}
} // namespace test_support
