// The in-game chat and the player's side: lines the player sends (echoed
// at once in the sender's chat window), lines of the simulation, the chat
// window's input context.
#include "ui/GameInterface.h"

namespace
{
// The game states with a mission or lobby, in which chat is sent.
constexpr int32_t FIRST_CHAT_STATE = 5;
constexpr int32_t LAST_CHAT_STATE = 9;
constexpr int32_t CHAT_INPUT_OWNER = 2;
} // namespace

void CGameInterface::onChatMessageSubmit(SUVarValues& arguments)
{
    if (!m_pService)
        return;
    const int32_t state = m_pService->getGameState();
    if (state < FIRST_CHAT_STATE || state > LAST_CHAT_STATE)
        return;
    int32_t room = 0;
    int32_t target = -1;
    if (const SUVarVal* givenRoom = arguments.find("room"))
    {
        room = givenRoom->getInt();
        const SUVarVal* givenTarget = arguments.find("target");
        target = givenTarget ? givenTarget->getInt() : 0;
    }
    else if (const SUVarVal* recipients = arguments.find("recipients"); recipients && recipients->getInt() != 0)
    {
        room = 1;
        target = recipients->getInt();
    }
    const SUVarVal* line = arguments.find("chatString");
    m_pService->sendChat(line ? line->getString() : std::string(), room, target);
    arguments["playerName"] = m_pService->getPlayerName();
    arguments["playerSide"] = m_pService->getPlayerSide();
    arguments["type"] = "chat";
    callText("setChatNewString", arguments.getString().c_str());
}

void CGameInterface::onGameChatWindowOpen(SUVarValues&)
{
    if (m_pService)
        m_pService->setInputContext(CHAT_INPUT_OWNER, "inescapemenu");
}

void CGameInterface::onGameChatWindowClose(SUVarValues&)
{
    if (m_pService)
        m_pService->setInputContext(CHAT_INPUT_OWNER, "all");
}

void CGameInterface::onGetPlayerSide(SUVarValues&)
{
    const int32_t side = m_pService ? m_pService->getPlayerSide() : 0;
    invokef("setPlayerSide", "side=%i", side);
}

void CGameInterface::pushChatLine(const char* text)
{
    callText("setChatNewString", text ? text : "");
}
