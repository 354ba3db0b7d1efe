#pragma once
// For the tests of cloth in the wind: the wind of the process's atmosphere
// for one test, and a model argument's value.
#include "objects/AnimationVal.h"

#include "platform/physics/Kestrin.h"

#include <cstdint>

struct SWind
{
    explicit SWind(float x, float z = 0)
    {
        const float wind[3] = {x, 0, z};
        Kestrin::CAtmosphere::create()->setWind(wind);
    }
    ~SWind() { Kestrin::CAtmosphere::closeInstance(); }
};

// The value of the argument of that id in the list; -1 without it.
inline float argValue(const SimulationSystem::TAnimationVals& list, int32_t id)
{
    for (int i = 0; i < list.size(); ++i)
        if (list[i].m_iId == id)
            return list[i].m_fValue;
    return -1;
}
