// The calls of the in-game overlays: pause, the escape and commander menus
// (the menus' input action context), mission dialogs, pictures and clips
// that end, the preloader, the in-game messages and the commander menu's
// entries.
#include "ui/GameInterface.h"

#include "platform/input/Input.h"

namespace
{
// Owner of the input action context that the menus of the movie set.
constexpr int32_t CONTEXT_OWNER_MENUS = 1;

void setMenuContext(const char* context)
{
    if (input::g_pInputInterface)
        input::g_pInputInterface->setActionContext(CONTEXT_OWNER_MENUS, context);
}
} // namespace

// "onSetGUITickPause" and "onSetGUIRenderPause" set the same flag.
void CGameInterface::onSetGUITickPause(SUVarValues& arguments)
{
    if (m_pLink)
        m_pLink->setUiPause(arguments["pause"].getInt() != 0);
}

void CGameInterface::onToggleGamePause(SUVarValues& /*arguments*/)
{
    if (m_pLink)
        m_pLink->togglePause();
    callText("setToggleGamePause", "STATUS=1");
}

void CGameInterface::onGetProcesses(SUVarValues& /*arguments*/)
{
    SUVarValuesTable table;
    SUVarValues& row = table[-1];
    row["pause"] = m_pLink && m_pLink->isPaused() ? 1 : 0;
    row["timeScale"] = m_pLink ? m_pLink->getTimeScale() : 1.0f;
    row["trackRecord"] = m_pLink && m_pLink->isTrackRecording();
    row["cameraType"] = m_pLink ? static_cast<int>(m_pLink->getCameraType()) : 0;
    row["cameraParam0"] = m_pLink ? static_cast<int>(m_pLink->getCameraParam()) : 0;
    row["gId"] = m_pLink ? m_pLink->getCameraTargetId() : -1;
    row["STATUS"] = 1;
    sendTable("setProcesses", table);
}

void CGameInterface::onEscape(SUVarValues& /*arguments*/)
{
    setMenuContext("inescapemenu");
}

// "onEscapeClose" and "onCommanderMenuClose": the menus share one owner.
void CGameInterface::onEscapeClose(SUVarValues& /*arguments*/)
{
    setMenuContext("all");
}

void CGameInterface::onCommanderMenu(SUVarValues& /*arguments*/)
{
    setMenuContext("incommandmenu");
}

void CGameInterface::onFlashDialogAction(SUVarValues& arguments)
{
    if (m_pLink)
        m_pLink->sendDialogAction(arguments["actionNum"].getInt(), arguments["mcuId"].getInt());
}

void CGameInterface::onStopPreloadResources(SUVarValues& /*arguments*/)
{
    if (m_pLink)
        m_pLink->stopPreloadResources();
}

void CGameInterface::onPreloaderReady(SUVarValues& /*arguments*/)
{
}

void CGameInterface::onPictureFinished(SUVarValues& arguments)
{
    if (m_pLink)
        m_pLink->pictureFinished(arguments["value"].getInt());
}

void CGameInterface::onFlashFinished(SUVarValues& arguments)
{
    if (m_pLink)
        m_pLink->flashFinished(arguments["value"].getInt());
}

void CGameInterface::onClearIngameMessages(SUVarValues& /*arguments*/)
{
    SUVarValuesTable table;
    for (const auto& [key, message] : m_ingameMessages)
    {
        SUVarValues& row = table[-1];
        row["id"] = key.first;
        row["value"] = message.first;
        row["param"] = message.second;
    }
    m_ingameMessages.clear();
    sendTable("setIngameMessage", table);
}

void CGameInterface::onSetCommanderMenuAction(SUVarValues& arguments)
{
    if (m_pLink)
        m_pLink->postSimulationText(arguments.getString(VARVAL_STRING), false);
}

void CGameInterface::onRemoveCommanderMenuAction(SUVarValues& arguments)
{
    if (m_pLink)
        m_pLink->postSimulationText(arguments.getString(VARVAL_STRING), true);
}
