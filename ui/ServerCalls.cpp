// The multiplayer calls outside a mission and in its lobby: hosting a
// server with its settings, stopping it, the mission mode, the computer's
// addresses, joining through the online service's pre-connect, pinging the
// listed servers and the lobby's player list.
#include "ui/GameInterface.h"

#include "ui/ServerSettings.h"

#include "platform/win/Winsock.h"

#include <cstdio>

namespace
{
// The online-service message of the pre-connect request.
constexpr uint32_t SERVICE_MSG_PRE_CONNECT = 55;
// Hosting with "lockInjectors" while a graphics wrapper lies beside the game.
constexpr uint32_t MESSAGE_INJECTOR_LOCKED = 10040;
// The mission mode of a hosted game, and the time after a mission the
// hosted server and the main menu show.
constexpr int32_t MISSION_MODE_HOST = 3;
constexpr int32_t POST_MISSION_TIME_HOSTING = 15;
constexpr int32_t POST_MISSION_TIME_MENU = 45;
constexpr size_t HOST_NAME_SIZE = 1025;

std::string dottedAddress(uint32_t address)
{
    // Network byte order: the first byte of the text is the first in memory.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&address);
    char text[16];
    std::snprintf(text, sizeof(text), "%d.%d.%d.%d", bytes[0], bytes[1], bytes[2], bytes[3]);
    return text;
}
} // namespace

void CGameInterface::onStartServer(SUVarValues& arguments)
{
    SServerSettings settings;
    settings.fromValues(arguments);
    if (settings.lockInjectors && m_pLink && m_pLink->hasInjectorLibrary())
    {
        showMessage(MESSAGE_INJECTOR_LOCKED);
        return;
    }
    if (!m_pLink)
        return;
    m_pLink->setServerSettings(settings);
    const SUVarValuesTable rotation(settings.rotationMissions, VARVAL_STRING);
    if (rotation.size() < 1)
        return;
    const SUVarVal* name = rotation.getRow(0)->find("missionName");
    m_pLink->startServerMission(name ? name->getString() : std::string(), settings.isDogfight);
}

void CGameInterface::onKillServer(SUVarValues& /*arguments*/)
{
    if (m_pLink)
        m_pLink->stopHostedGame();
}

void CGameInterface::onGetServerData(SUVarValues& /*arguments*/)
{
    SUVarValues reply;
    reply["STATUS"] = 1;
    if (m_pLink)
    {
        SServerSettings& settings = m_pLink->getServerSettings();
        settings.postMissionTime =
            m_pLink->getMissionMode() == MISSION_MODE_HOST ? POST_MISSION_TIME_HOSTING : POST_MISSION_TIME_MENU;
        reply["serverData"] = settings.toText();
    }
    else
        reply["serverData"] = SServerSettings().toText();
    callText("setServerData", reply.getString(VARVAL_STRING).c_str());
}

void CGameInterface::onGetGameMode(SUVarValues& /*arguments*/)
{
    SUVarValues reply;
    reply["STATUS"] = 1;
    reply["mode"] = m_pLink ? m_pLink->getMissionMode() : 0;
    callText("setGameMode", reply.getString(VARVAL_STRING).c_str());
}

void CGameInterface::onSetGameMode(SUVarValues& arguments)
{
    const SUVarVal* mode = arguments.find("mode");
    m_missionMode = mode ? mode->getInt() : 0;
    if (m_pLink)
        m_pLink->setMissionMode(m_missionMode);
}

void CGameInterface::onGetGameIps(SUVarValues& /*arguments*/)
{
    SUVarValuesTable list;
    char name[HOST_NAME_SIZE] = {};
    win::SHostEntry entry;
    if (win::gethostname(name, sizeof(name)) && win::gethostbyname(name, entry))
        for (const uint32_t address : entry.addresses)
            list[-1]["ip"] = dottedAddress(address);
    answerList("setGameIps", list.getString());
}

void CGameInterface::onSetServerPreConnect(SUVarValues& arguments)
{
    m_preConnectText = arguments.getString(VARVAL_STRING);
    SUVarValues request;
    request["personageId"] = m_pService ? m_pService->getPersonageId() : std::string();
    const SUVarVal* serverId = arguments.find("serverId");
    request["serverId"] = serverId ? serverId->getString() : std::string();
    if (m_pService)
        m_pService->postServiceMessage(SERVICE_MSG_PRE_CONNECT, request.getString(VARVAL_STRING));
}

void CGameInterface::onSetServerConnect(SUVarValues& /*arguments*/)
{
    if (m_pLink)
        m_pLink->connectToServer();
}

void CGameInterface::onRequestPingList(SUVarValues& arguments)
{
    if (m_lobbyText.empty() || !m_pLink)
        return;
    m_pLink->requestServerList(arguments.getString(VARVAL_STRING));
}

void CGameInterface::onLobbyStart(SUVarValues& /*arguments*/)
{
    if (!m_lobbyText.empty() && m_pLink)
        m_pLink->requestServerList(m_lobbyText);
}

void CGameInterface::onLobbyClose(SUVarValues& /*arguments*/)
{
    m_serverTable.clear();
}

void CGameInterface::onGetServerPing(SUVarValues& /*arguments*/)
{
    answerList("setServerPing", m_serverTable.getString());
    m_serverTable.clear();
}

void CGameInterface::onGetGameLobby(SUVarValues& /*arguments*/)
{
    SUVarValues timer;
    timer["timer"] = m_pLink ? m_pLink->getLobbyCountdown() : 0.0f;
    SUVarValues reply;
    reply["list"] = m_pLink ? m_pLink->getLobbyList() : std::string();
    reply["timer"] = timer["timer"];
    reply["isserver"] = m_pLink && m_pLink->getMissionMode() == MISSION_MODE_HOST ? 1 : 0;
    reply["STATUS"] = 1;
    reply["playerId"] = m_pLink ? m_pLink->getUserId() : std::string();
    callText("setGameLobby", reply.getString(VARVAL_STRING).c_str());
}
