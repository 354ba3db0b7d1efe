// The UI feeds of a draw pass that starts a renderer frame (bomb sight,
// camera, screen icons and targeting, selector mark, processes, the
// coalition list once a second, the keys since the last frame, the UI's
// advance and the main menu's uploads), and the two feeds of the input step:
// the game events of the subscribed controls and the navigation bar.
#include "app/GameThread.h"

#include "app/SimulationMessages.h"
#include "platform/common/AsyncMessageQueue.h"
#include "platform/common/Timer.h"
#include "platform/core/LimitedInt.h"
#include "platform/input/Input.h"
#include "objects/TypeCodes.h"
#include "platform/win/Time.h"
#include "simulation/SimulationThread.h"
#include "platform/render/RenderApi.h"
#include "ui/GameInterface.h"
#include "ui/IconOverlay.h"

#include <cstdio>
#include <cstdlib>

namespace
{
constexpr uint32_t COALITION_LIST_MS = 1000;
constexpr float FEED_AVERAGE_WEIGHT = 0.05f;
// Selector marks: the level scale and the kinds of a full and a partial mark.
constexpr float SELECTOR_LEVELS = 5.0f;
constexpr int32_t SELECTOR_FULL_LEVEL = 3;
constexpr int16_t KIND_SELECTOR_FULL = 32;
constexpr int16_t KIND_SELECTOR = 31;

bool isFlownState(int32_t state)
{
    return state == GTS_SINGLE_GAME || state == GTS_HOSTED_GAME || state == GTS_JOINED_GAME ||
           state == GTS_TRACK_PLAYBACK;
}

// A control's value byte: through its response curve when it has one (the
// curve's value truncated), else the raw state byte of a button or the
// truncated value of an axis.
int controlByte(const inputinterface::InputBuffer::SControl& control)
{
    const inputinterface::IControlValue* item = control.getItem();
    if (!item)
        return control.events;
    if (const auto* button = dynamic_cast<const inputinterface::ButtonValue*>(item))
        return button->hasCurve() ? core::limitedInt<int>(button->getCurvedValue())
                                  : static_cast<uint8_t>(button->getValue());
    if (const auto* axis = dynamic_cast<const inputinterface::AxisValue*>(item))
        return core::limitedInt<int>(axis->hasCurve() ? axis->getCurvedValue() : axis->getValue());
    return control.events;
}
} // namespace

void CGameThread::feedFrameUI()
{
    if (!m_pMainUI || !m_pMainUI->isUiEnabled())
        return;
    const double start = timer::timer.getTime();

    if (isFlownState(m_iGameState))
    {
        sendBombAim();
        if (m_pSimulationThread)
            sendCameraState();
        // The marks are placed with this frame's view.
        placeOverlayView();
        sendScreenMapIcons();
        if (m_pSimulationThread)
            sendTargeting(m_bInMissionPass);
        addSelectorMark();
        SUVarValues none;
        m_pMainUI->onGetProcesses(none);
        const uint32_t now = timeGetTime();
        if (std::llabs(static_cast<int64_t>(now) - static_cast<int64_t>(m_uLastCoalitionList)) > COALITION_LIST_MS)
        {
            m_uLastCoalitionList = now;
            sendPlayersList();
            m_pMainUI->sendTable("setCoalitionsList", m_pMainUI->m_coalitions);
        }
    }

    passKeyEvents();
    if (!m_uiLink.isUiPaused())
        m_pMainUI->advance();
    if (m_iGameState == GTS_MAIN_MENU)
        uploadServiceTexts();

    const float elapsed = static_cast<float>(timer::timer.getTime() - start);
    m_fUiFeedAverage += FEED_AVERAGE_WEIGHT * (elapsed - m_fUiFeedAverage);
}

void CGameThread::sendBombAim()
{
    bool found = false;
    bool presented = false;
    bool accurate = false;
    if (m_pRenderCopies)
        for (auto entry = m_pRenderCopies->bodies.rbegin(); entry != m_pRenderCopies->bodies.rend(); ++entry)
        {
            if (entry->typeCode != GOT_BOMBAIM)
                continue;
            found = true;
            presented = presented || (entry->flags[1] & SBodyRenderEntry::BOMBAIM_PRESENTED) != 0;
            accurate = accurate || (entry->flags[1] & SBodyRenderEntry::BOMBAIM_ACCURATE) != 0;
        }
    char text[1024];
    std::snprintf(text, sizeof(text), "found=%d&presented=%d&accurate=%d&k=%d\n", found ? 1 : 0, presented ? 1 : 0,
                  accurate ? 1 : 0, presented ? 0 : 1);
    SUVarValuesTable table;
    table[-1].setString(text);
    m_pMainUI->sendTable("showBombAim", table);
}

void CGameThread::sendCameraState()
{
    const SimulationSystem::SViewState& view = m_pSimulationThread->getViewState();
    std::snprintf(g_uiTextBuffer, UI_TEXT_BUFFER_SIZE,
                  "cameraType=%d&zoom=%.2f&x0=%.2f&x1=%.2f&x2=%.2f&y0=%.2f&y1=%.2f&y2=%.2f&z0=%.2f&z1=%.2f&z2=%.2f\n",
                  view.cameraKind, view.fieldOfView, view.matrix[0], view.matrix[1], view.matrix[2], view.matrix[4],
                  view.matrix[5], view.matrix[6], view.matrix[8], view.matrix[9], view.matrix[10]);
    m_pMainUI->callText("setCameraState", g_uiTextBuffer);
}

void CGameThread::addSelectorMark()
{
    // One mark a frame: the marks of earlier frames are gone.
    m_selectorMarks.clear();
    if (!m_pRenderCopies)
        return;
    for (auto entry = m_pRenderCopies->bodies.rbegin(); entry != m_pRenderCopies->bodies.rend(); ++entry)
    {
        if (entry->typeCode != GOT_SELECTOR)
            continue;
        SScreenIcon mark;
        const int32_t level =
            entry->valueRecord ? core::limitedInt<int32_t>(entry->valueRecord[1] * SELECTOR_LEVELS + 0.5f) : 0;
        if (level != 0)
        {
            mark.colour[0] = 0.75f;
            mark.colour[1] = 0.0f;
            mark.colour[2] = 0.0f;
        }
        mark.kind = level == SELECTOR_FULL_LEVEL ? KIND_SELECTOR_FULL : KIND_SELECTOR;
        mark.subKind = static_cast<int16_t>(level);
        for (int i = 0; i < 3; ++i)
            mark.position[i] = entry->position[i];
        m_selectorMarks.push_back(mark);
        return;
    }
}

void CGameThread::passKeyEvents()
{
    std::vector<SStructMessage> events;
    input::g_IEventsHolder.PeekOutMessages(events);
    if (m_pMainUI && isUiKeyInputAllowed())
        for (const SStructMessage& event : events)
            m_pMainUI->sendKeyEvent(static_cast<uint32_t>(event.param1), event.param2 != 0);
    freeMessages(events);
}

void CGameThread::forwardGameEvents()
{
    if (!m_pInputBuffer)
        return;
    const bool deliver = m_pMainUI && isUiKeyInputAllowed();
    for (const std::string& name : m_interfaceEvents)
    {
        const inputinterface::InputBuffer::SControl* control = m_pInputBuffer->getControl(name);
        if (!control)
            continue;
        const int value = controlByte(*control);
        bool down = (value & inputinterface::BUTTON_WAS_DOWN) != 0;
        int presses = (value & inputinterface::BUTTON_PRESSES) >> inputinterface::BUTTON_PRESSES_SHIFT;
        int releases = value & inputinterface::BUTTON_RELEASES;
        // Transitions alternate from the state the frame began in; counts
        // that do not alternate end the replay.
        while (presses > 0 || releases > 0)
        {
            int& count = down ? releases : presses;
            if (count == 0)
                break;
            --count;
            if (deliver)
            {
                SUVarValues event;
                event["event"] = name;
                event["value"] = down ? 0 : 1;
                m_pMainUI->callText("setGameEvent", event.getString(VARVAL_STRING).c_str());
            }
            down = !down;
        }
    }
}

void CGameThread::setNavigationBar(bool show)
{
    m_bNavigationBarShown = show;
    if (!m_pMainUI)
        return;
    if (show && m_settings.m_showCompas.getValue() != 0)
        m_pMainUI->callText("showNavigationBar", "");
    else
        m_pMainUI->callText("hideNavigationBar", "");
}
