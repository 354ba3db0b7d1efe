// Operations of the root object whose full form is not built yet (the frame
// rendering, the video player) but that the frame step already calls. Each does the least that keeps the
// game's flow sound: nothing is left pending, nothing piles up. Whoever
// builds one moves it out of this file.
#include "app/GameThread.h"

#include <vector>

#include "app/SRSProcess.h"
#include "platform/common/AsyncMessageQueue.h"
#include "platform/core/Print.h"
#include "platform/render/RenderApi.h"
#include "simulation/GameMessages.h"
#include "simulation/SimulationThread.h"
#include "ui/GameInterface.h"

// Frame rendering: the null renderer presents the frame so that its frame
// counters move.
void CGameThread::renderFrame(bool)
{
    // The main menu's feeds: the texts waiting for their upload.
    uploadServiceTexts();
    // The video part of the HUD layer comes before the UI movie.
    checkVideoEnd();
    // The main UI advances and draws its movie every rendered frame; the
    // UI's own pause holds its stepping.
    if (m_pMainUI)
    {
        if (!m_uiLink.isUiPaused())
            m_pMainUI->advance();
        m_pMainUI->render();
    }
    if (m_pRenderApi && m_pRenderApi->isInitialised())
        m_pRenderApi->present();
}

void CGameThread::forwardGameEvents()
{
}

void CGameThread::showUIMessage(int32_t code)
{
    if (m_pMainUI)
        m_pMainUI->showMessage(static_cast<uint32_t>(code));
}

bool CGameThread::companionStarted()
{
    return m_pCompanionWatcher && m_pCompanionWatcher->takeNewStart();
}

void CGameThread::resetHeadset()
{
}

bool CGameThread::videoNearEnd() const
{
    return false;
}

void CGameThread::advanceVideo()
{
}

float CGameThread::getOffsetX(float)
{
    return 0.0f;
}

float CGameThread::getOffsetY(float)
{
    return 0.0f;
}
