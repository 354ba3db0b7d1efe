// The multiplayer hangar of a running mission: the spawners and the
// objects of one, the chosen object set up and shown in the hangar, the
// hangar closed with the player's settings handed to the simulation, the
// status of a spawn request and the player's crew site.
#include "ui/CallArguments.h"
#include "ui/GameInterface.h"

#include "base/SimulationInbox.h"

#include <cstring>

namespace
{
using uicall::intOr;

// The spawn type of the built-in default aircraft.
constexpr int32_t SPAWN_TYPE_AIRCRAFT = 3;
// A spawn request the simulation has not decided yet.
constexpr int32_t SPAWN_UNDECIDED = -1;

} // namespace

void CGameInterface::onGetSpawners(SUVarValues& /*arguments*/)
{
    // The last known spawners go out again while the next answer is asked.
    answerPending("setSpawners", m_spawners, simulationRequest(SimulationSystem::IN_MSG_SPAWN_LIST_3), true);
}

void CGameInterface::requestSpawnerInfo(int32_t spawnerId)
{
    if (m_pLink)
        m_pLink->postSimulationMessage(SimulationSystem::IN_MSG_AIRFIELD_INFO, &spawnerId, sizeof(spawnerId));
}

void CGameInterface::onGetSpawnerInfo(SUVarValues& arguments)
{
    const int32_t id = intOr(arguments, "id", -1);
    // One request per spawner while its answer is pending.
    if (!m_spawnerInfo.hasvalue("STATUS") || intOr(m_spawnerInfo, "id", -1) != id)
    {
        requestSpawnerInfo(id);
        m_spawnerInfo["id"] = id;
        m_spawnerInfo["STATUS"] = 0;
    }
    callText("setSpawnerInfo", m_spawnerInfo.getString(VARVAL_STRING).c_str());
    // An answer went out: the next call asks again and meanwhile sends
    // these objects with "STATUS" 0.
    if (m_spawnerInfo["STATUS"].getInt() != 0)
        m_spawnerInfo.removeValue("STATUS");
}

void CGameInterface::refreshSceneForObjectSettings()
{
    const SUserObjectSettings* settings = m_pLink ? m_pLink->getUserObjectSettings() : nullptr;
    const std::string config = settings ? std::string(settings->config, strnlen(settings->config, sizeof(settings->config)))
                                        : std::string();
    if (m_userObjectConfig != config)
        refreshSceneRotation();
}

void CGameInterface::onDogfightHangar(SUVarValues& arguments)
{
    const int32_t creatorId = intOr(arguments, "creatorId", -1);
    const int32_t objectIndex = intOr(arguments, "objectIndex", -1);
    const SUVarVal* list = m_spawners.find("list");
    const SUVarValuesTable spawners(list ? list->getString() : std::string(), VARVAL_STRING);
    bool found = false;
    if (spawners.size() > 0)
    {
        for (int i = 0; i < spawners.size(); ++i)
        {
            const SUVarValues& spawner = *spawners.getRow(i);
            if (intOr(spawner, "id", -1) != creatorId)
                continue;
            const SUVarVal* objects = spawner.find("list");
            const SUVarValuesTable rows(objects ? objects->getString() : std::string(), VARVAL_STRING);
            if (objectIndex < 0 || objectIndex >= rows.size())
                continue;
            if (m_pLink)
                m_pLink->setupHangarObject(intOr(spawner, "spawnType", 0),
                                           rows.getRow(objectIndex)->getString(VARVAL_STRING));
            refreshSceneForObjectSettings();
            found = true;
        }
    }
    else
    {
        SUVarValues aircraft;
        aircraft["cfg"] = m_pLink ? m_pLink->getDefaultAircraft() : std::string();
        if (m_pLink)
            m_pLink->setupHangarObject(SPAWN_TYPE_AIRCRAFT, aircraft.getString(VARVAL_STRING));
        refreshSceneForObjectSettings();
        found = true;
    }
    if (!found)
        requestSpawnerInfo(creatorId);
    SUVarValues reply;
    reply["STATUS"] = found ? 1 : 0;
    callText("setDogfightHangar", reply.getString(VARVAL_STRING).c_str());
}

void CGameInterface::onDogfightHangarClose(SUVarValues& /*arguments*/)
{
    if (!m_pLink)
        return;
    m_pLink->applyUserObjectSettings();
    m_pLink->setHangarSceneShown(false);
}

void CGameInterface::onMultiPlayerHangar(SUVarValues& /*arguments*/)
{
    if (!m_pLink)
        return;
    m_pLink->showCurrentVehicle();
    refreshSceneForObjectSettings();
    m_pLink->setHangarSceneShown(true);
}

void CGameInterface::onGetSpawnRequestStatus(SUVarValues& /*arguments*/)
{
    const bool undecided = intOr(m_spawnRequestStatus, "STATUS", 0) == 1 &&
                           intOr(m_spawnRequestStatus, "requestId", 0) >= 1 &&
                           intOr(m_spawnRequestStatus, "requestStatus", 0) == SPAWN_UNDECIDED;
    if (!m_spawnRequestStatus.hasvalue("STATUS") || undecided)
    {
        if (m_pLink)
            m_pLink->postSimulationMessage(SimulationSystem::IN_MSG_SPAWN_STATUS, nullptr, 0);
        m_spawnRequestStatus["STATUS"] = 0;
    }
    callText("setSpawnRequestStatus", m_spawnRequestStatus.getString(VARVAL_STRING).c_str());
    if (m_spawnRequestStatus["STATUS"].getInt() != 0)
        m_spawnRequestStatus.clear();
}
