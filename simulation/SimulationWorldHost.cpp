// The thread as the world objects' host: the viewer, the mission statics on
// the ground, mission object positions, the mission's time and its static
// damage.
#include "simulation/SimulationThread.h"

#include "simulation/GameMission.h"

#include "platform/mission/Mission.h"
#include "platform/mission/MissionObject.h"

#include <cmath>

namespace SimulationSystem
{
// Position and direction are both copied from m_ViewState, the direction being the first three
// matrix elements, which are then scaled to unit length.
SWorldView CSimulationThread::getWorldView() const
{
    SWorldView view;
    for (int i = 0; i < 3; ++i)
    {
        view.position[i] = m_ViewState.position[i];
        view.direction[i] = m_ViewState.matrix[i];
    }
    // A view without a matrix yet looks along x.
    const double length = std::sqrt(view.direction[0] * view.direction[0] + view.direction[1] * view.direction[1] +
                                    view.direction[2] * view.direction[2]);
    // Dividing by a length near zero would give infinities or NaN, so such a direction is replaced
    // instead of scaled. A direction of 0, 3, 4 has length 5 and becomes 0, 0.6, 0.8.
    if (length > 1e-9)
        for (double& d : view.direction)
            d /= length;
    else
        view.direction[0] = 1, view.direction[1] = 0, view.direction[2] = 0;
    return view;
}

// Returns the id of the placed object, or -1 when there is no game mission or the mission placed
// nothing. A null name is passed on as an empty string.
int32_t CSimulationThread::placeGroundStatic(int32_t kind, const char* name, const double point[3], float heightOffset,
                                             float yaw, float maxHeight)
{
    auto* mission = m_pGameMission;
    const MissionManagerSpace::MissionObject* placed =
        mission ? mission->placeGroundStatic(kind, name ? name : "", point, heightOffset, yaw, maxHeight) : nullptr;
    return placed ? placed->getId() : -1;
}

void CSimulationThread::removeMissionStatic(int32_t id)
{
    if (!m_pMissionManager)
        return;
    // The destruction runs between the lock and unlock calls, so an early return added here would
    // have to unlock first.
    m_pMissionManager->lockObjects();
    m_pMissionManager->destroyObjectFast(id);
    m_pMissionManager->unlockObjects();
}

// When the result is false, out keeps its previous contents.
bool CSimulationThread::getMissionObjectPosition(int32_t id, double out[3]) const
{
    const MissionManagerSpace::MissionObject* object = m_pMissionManager ? m_pMissionManager->getObjectByID(id) : nullptr;
    if (!object)
        return false;
    for (int i = 0; i < 3; ++i)
        out[i] = object->getPosition()[i];
    return true;
}

bool CSimulationThread::getMissionTime(float& seconds) const
{
    const auto* mission = m_pGameMission;
    if (!mission)
        return false;
    seconds = static_cast<float>(mission->getMissionTime());
    return true;
}

// True means only that a mission existed to take the call, not that the static was found or
// changed.
bool CSimulationThread::setStaticDamage(int32_t staticId, int32_t part, float level)
{
    auto* mission = m_pGameMission;
    if (!mission)
        return false;
    mission->setStaticDamage(staticId, part, level);
    return true;
}
void CSimulationThread::addSpotterLink(int32_t parentId, int32_t spotterId)
{
    // The mission takes the spotter first and the parent second, the reverse of this method's
    // order. Both are int32_t, so the compiler would not catch a swap.
    if (auto* mission = m_pGameMission)
        mission->addSpotterLink(spotterId, parentId);
}
int32_t CSimulationThread::getLocalPlayerCountry() const
{
    // Without a mission the result is 0, which a caller cannot tell from a mission that reports 0.
    const auto* mission = m_pGameMission;
    return mission ? mission->getPlayerCountry() : 0;
}
void CSimulationThread::sendPositionReport(int32_t objectId, const double position[3])
{
    if (auto* mission = m_pGameMission)
        mission->sendPositionLogEntry(objectId, position);
}
void CSimulationThread::sendChatPhrase(const char* key, int32_t speakerId, int32_t addresseeId,
                                       const double relative[3], int32_t addressing)
{
    // The phrase point: x, y, z and a zero w.
    const double point[4] = {relative ? relative[0] : 0, relative ? relative[1] : 0, relative ? relative[2] : 0, 0};
    // A null relative is passed on as null rather than as the zero point, which keeps "no point"
    // distinct from an offset of zero. The array is local, so the pointer is valid only during
    // this call.
    sendChatMessage(key, speakerId, addresseeId, relative ? point : nullptr, addressing, -1, nullptr, false);
}
void CSimulationThread::sendRadioPhrase(const char* key, int32_t speakerId, int32_t addresseeId)
{
    sendChatPhrase(key, speakerId, addresseeId, nullptr, RADIO_TO_ALL);
}
void CSimulationThread::sendRadioPhraseAt(const char* key, int32_t speakerId, int32_t addresseeId,
                                          const double relative[3])
{
    sendChatPhrase(key, speakerId, addresseeId, relative, RADIO_TO_ALL);
}
} // namespace SimulationSystem
