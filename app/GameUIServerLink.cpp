// The game thread's side of the UI's server calls: the hosted server's
// settings, hosting and stopping a game, the mission mode, joining the
// server the pre-connect answer named, the servers to ping and the lobby.
#include "app/GameUILink.h"

#include "app/GameThread.h"

void CGameUILink::setServerSettings(const SServerSettings& settings)
{
    m_game.setHostedServerSettings(settings);
}

SServerSettings& CGameUILink::getServerSettings()
{
    return m_game.m_serverSettings.rules;
}

bool CGameUILink::startServerMission(const std::string& name, bool dogfight)
{
    // A dogfight starts its game at once; any other mission opens its lobby.
    m_game.m_iDogfight = dogfight ? 1 : 0;
    return dogfight ? m_game.hostServerGame(name) : m_game.hostServerLobby(name);
}

void CGameUILink::stopHostedGame()
{
    m_game.postToSimulation(SimulationSystem::IN_MSG_END_MISSION, nullptr, 0);
}

void CGameUILink::setMissionMode(int32_t mode)
{
    m_game.setMissionMode(mode);
}

bool CGameUILink::connectToServer()
{
    return m_game.joinServer();
}

void CGameUILink::requestServerList(const std::string& text)
{
    m_game.requestServerList(text);
}

std::string CGameUILink::getLobbyList()
{
    return m_game.getGameLobbyText();
}

float CGameUILink::getLobbyCountdown() const
{
    return m_game.getLobbyCountdown();
}

std::string CGameUILink::getUserId() const
{
    return m_game.m_sUserId;
}
