#pragma once
// The running mission as an object's host holds it: the host's mission
// manager, its mission, one of its mission objects by id and the coalition
// a country fights for. Each answers null (0 for the coalition) where the
// host, its manager or its mission is missing.
#include "objects/SimulationHost.h"

#include "platform/mission/Mission.h"

#include <cstdint>

namespace SimulationSystem
{
inline MissionManagerSpace::MissionManager* missionManagerOf(ISimulationHost* host)
{
    return host ? host->getMissionManager() : nullptr;
}

inline MissionManagerSpace::Mission* runningMissionOf(ISimulationHost* host)
{
    MissionManagerSpace::MissionManager* manager = missionManagerOf(host);
    return manager ? manager->getMission() : nullptr;
}

// The mission object of the id as a T (const or not); null when there is
// none or it is not a T.
template <class T = MissionManagerSpace::MissionObject> T* missionObjectOf(ISimulationHost* host, int32_t id)
{
    MissionManagerSpace::MissionManager* manager = missionManagerOf(host);
    return manager ? dynamic_cast<T*>(manager->getObjectByID(id)) : nullptr;
}

inline int16_t missionCoalitionOf(ISimulationHost* host, int16_t country)
{
    const MissionManagerSpace::Mission* mission = runningMissionOf(host);
    return mission ? mission->getMissionCountryCoalition(country) : 0;
}
} // namespace SimulationSystem
