#pragma once
// The aircraft's render-state fill belongs to its air-data queries; a test
// that flies an aircraft writes the record as that fill does (the dynamic
// body's position, level), so that the hit images stand where it flies.
#include "aircraft/Plane.h"

#include "platform/physics/Aeroplane.h"

#include <algorithm>

inline void writeWorldState(SimulationSystem::CPlane& plane)
{
    const Kestrin::CDynamicBody& body = *plane.getAeroplane()->getPointerToDynamicBody();
    SimulationSystem::SBodyState& state = plane.getWriteRecord().m_State;
    for (int i = 0; i < 3; ++i)
    {
        state.m_Position[i] = body.getPosition()[i];
        state.m_CenterOfMass[i] = 0;
    }
    const float level[4] = {0, 0, 0, 1};
    std::copy(level, level + 4, state.m_Orientation);
}
