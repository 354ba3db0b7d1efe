// The calls of a running mission that only post to it: the lobby's kick and
// ban votes, the dogfight coalition and the lobby slot, the crew stations of
// a craft (and the player's own site) and the spawn requests.
#include "ui/CallArguments.h"
#include "ui/GameInterface.h"

namespace
{
using uicall::intOr;
} // namespace

void CGameInterface::onSetKickVote(SUVarValues& arguments)
{
    if (m_pLink)
        m_pLink->voteKick(arguments["playerId"].getString());
    callText("setKickVotes", "STATUS=1");
}

void CGameInterface::onSetBanVote(SUVarValues& arguments)
{
    if (m_pLink)
        m_pLink->voteBan(arguments["playerId"].getString());
    callText("setBanVotes", "STATUS=1");
}

void CGameInterface::onSetDFPlayerCoalition(SUVarValues& arguments)
{
    const int32_t coalition = intOr(arguments, "coalition", 0);
    if (m_pLink)
        m_pLink->setDogfightCoalition(coalition == 0 ? 1 : coalition);
    callText("setDFPlayerCoalition", "STATUS=1");
}

void CGameInterface::onSetPlayerSlot(SUVarValues& arguments)
{
    if (m_pLink)
        m_pLink->requestLobbySlot(intOr(arguments, "slotnumber", -1));
}

void CGameInterface::onGetPlaneStations(SUVarValues& arguments)
{
    const int32_t objectId = intOr(arguments, "gId", -1);
    if (m_pLink && objectId != -1)
        m_pLink->requestPlaneStations(objectId);
}

void CGameInterface::onSetStationOccupation(SUVarValues& arguments)
{
    if (m_pLink)
        m_pLink->setStationOccupation(intOr(arguments, "gId", -1), intOr(arguments, "stationId", -1));
}

void CGameInterface::onGetPlayerSite(SUVarValues&)
{
    invokef("setPlayerSite", "site=%i", m_pLink ? m_pLink->getPlayerSite() : 0);
}

void CGameInterface::onSetPlaneStationKick(SUVarValues& arguments)
{
    const int32_t stationId = intOr(arguments, "stationId", -1);
    if (m_pLink && stationId != -1)
        m_pLink->freeStation(stationId);
}

void CGameInterface::onSetPlaneStationsLock(SUVarValues& arguments)
{
    if (m_pLink)
        m_pLink->lockStations(intOr(arguments, "value", 0) != 0);
}

void CGameInterface::onSpawnDogfightPlane(SUVarValues& arguments)
{
    // A new request: the status of the last one is gone.
    m_spawnRequestStatus.clear();
    if (m_pLink)
        m_pLink->requestSpawn(intOr(arguments, "creatorId", -1), intOr(arguments, "creatorState", -1),
                              intOr(arguments, "objectIndex", -1), 0);
}

void CGameInterface::onRequestSpawnTimeout(SUVarValues& /*arguments*/)
{
    m_spawnRequestStatus.clear();
    if (m_pLink)
        m_pLink->requestSpawn(-1, -1, -1, 1);
}

void CGameInterface::onCancelSpawnRequest(SUVarValues& /*arguments*/)
{
    m_spawnRequestStatus.clear();
    if (m_pLink)
        m_pLink->cancelSpawnRequest();
}
