// A vehicle the local player has just taken tells the mission's owner who
// sits in it and where it is.
#include "simulation/SimulationThread.h"

#include "simulation/GameMission.h"
#include "simulation/GameMissionWire.h"

#include "objects/PhysicsBody.h"

#include <cstdint>
#include <vector>

namespace SimulationSystem
{
void CSimulationThread::reportObjectInfo(int32_t objectId)
{
    auto* mission = m_pGameMission;
    const auto* body = dynamic_cast<const CPhysicsBody*>(getObjectByGID(objectId));
    if (!mission || !body)
        return;
    std::vector<uint8_t> record;
    mission->writeObjectInfo(objectId, record, body->getPosition());
    if (!record.empty())
        sendGameMissionMessage(GMM_OBJECT_INFO, record.data(), static_cast<uint32_t>(record.size()));
}
} // namespace SimulationSystem
