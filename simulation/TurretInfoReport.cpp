// A turret that took a saved state tells the mission what it now holds.
#include "simulation/SimulationThread.h"

#include "simulation/GameMission.h"
#include "simulation/GameMissionWire.h"

#include <cstdint>
#include <vector>

namespace SimulationSystem
{
void CSimulationThread::reportTurretInfo(int32_t turretId)
{
    auto* mission = m_pGameMission;
    if (!mission)
        return;
    std::vector<uint8_t> record;
    mission->writeTurretInfo(turretId, record);
    if (!record.empty())
        sendGameMissionMessage(GMM_TURRET_INFO, record.data(), static_cast<uint32_t>(record.size()));
}
} // namespace SimulationSystem
