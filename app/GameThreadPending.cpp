// Operations of the root object whose full form is not built yet but that
// the frame step already calls (the projection offsets, which no scene
// asks for yet). Each does the least that keeps the game's flow sound:
// nothing is left pending, nothing piles up. Whoever builds one moves it
// out of this file.
#include "app/GameThread.h"

#include <vector>

#include "app/SRSProcess.h"
#include "platform/common/AsyncMessageQueue.h"
#include "platform/core/Print.h"
#include "platform/render/RenderApi.h"
#include "simulation/GameMessages.h"
#include "simulation/SimulationThread.h"
#include "ui/GameInterface.h"

void CGameThread::showUIMessage(int32_t code)
{
    if (m_pMainUI)
        m_pMainUI->showMessage(static_cast<uint32_t>(code));
}

bool CGameThread::companionStarted()
{
    return m_pCompanionWatcher && m_pCompanionWatcher->takeNewStart();
}

float CGameThread::getOffsetX(float)
{
    return 0.0f;
}

float CGameThread::getOffsetY(float)
{
    return 0.0f;
}
