#pragma once
// The ground's height under a point as the world's bodies ask it: the
// landscape of the host's running mission, the ground with everything
// placed on it; 0 where the host or its mission manager is missing.
#include "objects/MissionLookup.h"

#include "platform/mission/Mission.h"

namespace SimulationSystem
{
inline float groundHeightOf(ISimulationHost* host, double x, double z)
{
    MissionManagerSpace::MissionManager* manager = missionManagerOf(host);
    return manager ? manager->getDBLandscape()->getHeight(x, z, nullptr, MissionManagerSpace::LANDSCAPE_HEIGHT_GROUND)
                   : 0.0f;
}
} // namespace SimulationSystem
