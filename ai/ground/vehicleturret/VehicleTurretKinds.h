#pragma once
// What the vehicle turret AI asks of object types and the mission: the
// classes of targets and the mission's landscape.
#include "ai/ground/vehicle/VehicleAI.h"

#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/mission/Mission.h"

namespace AI
{
// Air: planes and balloons.
inline bool isAirTargetType(int32_t type) { return type == GOT_PLANE || type == GOT_AEROSTAT; }
// Ground or naval vehicles: 4 to 7, 36 and 37.
inline bool isVehicleTargetType(int32_t type) { return CVehicleBaseAI::isGroundOrNavalVehicleType(type); }

inline MissionManagerSpace::Mission* missionOf(SimulationSystem::ISimulationHost* host)
{
    MissionManagerSpace::MissionManager* manager = host ? host->getMissionManager() : nullptr;
    return manager ? manager->getMission() : nullptr;
}
inline const MissionManagerSpace::DBLandscape* landscapeOf(SimulationSystem::ISimulationHost* host)
{
    MissionManagerSpace::MissionManager* manager = host ? host->getMissionManager() : nullptr;
    return manager ? manager->getDBLandscape() : nullptr;
}
} // namespace AI
