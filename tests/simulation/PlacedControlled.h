#pragma once
// A controlled body of a type of the test's and nothing more, placed where
// the test puts it and facing along its heading: the map's craft, the crew
// sites' vehicles and gunners.
#include "objects/Controlled.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

class CPlacedControlled : public SimulationSystem::CControlled
{
public:
    CPlacedControlled(int32_t gid, uint32_t hash, SimulationSystem::ISimulationHost* owner, int32_t type)
        : CControlled(gid, hash, owner, type)
    {
    }
    void place(double x, double y, double z, float heading = 0)
    {
        SimulationSystem::SBodyState& state = getWriteRecord().m_State;
        const double at[3] = {x, y, z};
        std::copy(at, at + 3, state.m_Position);
        const float turn[4] = {0, std::sin(heading / 2), 0, std::cos(heading / 2)};
        std::copy(turn, turn + 4, state.m_Orientation);
        computeLocalTransform();
        updateWorldTransforms();
    }
};

// The same of one type, as the object factory makes it.
template <int32_t Type> class CPlacedControlledOf : public CPlacedControlled
{
public:
    CPlacedControlledOf(int32_t gid, uint32_t hash, SimulationSystem::ISimulationHost* owner)
        : CPlacedControlled(gid, hash, owner, Type)
    {
    }
};
