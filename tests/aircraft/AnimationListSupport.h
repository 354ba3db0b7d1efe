#pragma once
// Collecting an aircraft's animation list and reading it and its packed
// cockpit slots back in the tests of the animation collection and the gun
// animation.
#include "aircraft/Plane.h"

#include "objects/AnimationVal.h"
#include "tests/support/AnimationArgs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

namespace aircraft_test
{
// One collection into list (emptied first).
inline const SimulationSystem::TAnimationVals& collect(SimulationSystem::CPlane& plane,
                                                       SimulationSystem::TAnimationVals& list)
{
    list.clear();
    plane.getAnimationState(list);
    return list;
}

// One collection whose list is dropped, for what it changes on the aircraft.
inline void collect(SimulationSystem::CPlane& plane)
{
    SimulationSystem::TAnimationVals list;
    plane.getAnimationState(list);
}

// The first value of that argument in the list, or null.
using test_support::findArg;

// An argument the list must hold, with its value and flags.
struct SExpectedArg
{
    int32_t id;
    float value;
    uint16_t flags;
};

// Each expected argument stands in the list with its value and flags.
inline void expectArgs(const SimulationSystem::TAnimationVals& list, std::initializer_list<SExpectedArg> expected)
{
    for (const SExpectedArg& e : expected)
    {
        const SimulationSystem::SAnimationVal* found = findArg(list, e.id);
        ASSERT_NE(found, nullptr) << e.id;
        EXPECT_NEAR(found->m_fValue, e.value, 1e-6) << e.id;
        EXPECT_EQ(found->m_uFlags, e.flags) << e.id;
    }
}

// How often the argument stands in the list.
inline int32_t countArg(const SimulationSystem::TAnimationVals& list, int32_t id)
{
    int32_t n = 0;
    for (const SimulationSystem::SAnimationVal& value : list)
        n += value.m_iId == id;
    return n;
}

// A packed cockpit slot as the cockpit model reads it back: bytes below
// position 1000, 16-bit words from it (-1 when the position's command is
// not there).
inline double packed(const SimulationSystem::CPlane& plane, int32_t position, int32_t slot)
{
    int32_t value = 0;
    if (!plane.getCommandI(28000 + position, &value))
        return -1;
    const uint32_t bits = static_cast<uint32_t>(value);
    if (position >= 1000)
        return ((bits >> (16 * slot)) & 0xFFFFu) / 65535.0;
    return ((bits >> (8 * slot)) & 0xFFu) / 255.0;
}
} // namespace aircraft_test
