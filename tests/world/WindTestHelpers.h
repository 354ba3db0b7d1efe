#pragma once
// For the tests of cloth in the wind: the wind of the process's atmosphere
// for one test, and a model argument's value.
#include "objects/AnimationVal.h"

#include "platform/physics/Kestrin.h"
#include "tests/support/AnimationArgs.h"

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
using test_support::argValue;
