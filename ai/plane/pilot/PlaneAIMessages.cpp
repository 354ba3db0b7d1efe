// The object messages the AI pilot acts on itself before its airfield
// dialogue hears them.
#include "ai/plane/pilot/PlaneAI.h"

#include "ai/plane/controller/FlightMessages.h"

namespace AI
{
using namespace SimulationSystem;

namespace
{
// The most kept messages one step hands on (messages that answer each
// other end there).
constexpr size_t kMaxDeferredMessages = 256;
} // namespace

void CPlaneAI::handleMessage(int32_t senderId, const SObjectMessage* message)
{
    if (!message)
        return;
    if (m_bSteppingManeuvers)
    {
        SDeferredMessage kept{senderId, *message, {}};
        if (message->m_pData && message->m_uLength)
            kept.payload.assign(message->m_pData, message->m_pData + message->m_uLength);
        m_DeferredMessages.push_back(std::move(kept));
        return;
    }
    dispatchMessage(senderId, *message);
}

void CPlaneAI::handleDeferredMessages()
{
    // A message handled here may send more: those come after the kept ones.
    for (size_t i = 0; i < m_DeferredMessages.size() && i < kMaxDeferredMessages; ++i)
    {
        SDeferredMessage kept = std::move(m_DeferredMessages[i]);
        kept.message.m_pData = kept.payload.empty() ? nullptr : kept.payload.data();
        kept.message.m_uLength = static_cast<uint32_t>(kept.payload.size());
        dispatchMessage(kept.sender, kept.message);
    }
    m_DeferredMessages.clear();
}

void CPlaneAI::dispatchMessage(int32_t senderId, const SObjectMessage& event)
{
    const SObjectMessage* message = &event;
    // The attack that asks to be ended is still running: it goes after the
    // schedule's step. Only a break-off that names its target counts for
    // now: the pilot does not start attacks on its flight monitor's orders
    // yet, and the monitor's own call-off (naming none) would end every
    // attack it never ordered.
    if (message && message->m_uKind == FLIGHT_TASK_CANCEL_ATTACK && message->m_iParam1 != 0 &&
        message->m_iParam1 != -1)
        m_bBreakOffPending = true;
    CPlaneController::handleMessage(senderId, message);
    if (IPlaneAIOrders* orders = getOrders())
        orders->onMessage(senderId, *message);
}

void CPlaneAI::breakOffIfAsked()
{
    if (!m_bBreakOffPending)
        return;
    m_bBreakOffPending = false;
    const CManeuver* current = getActiveSchedule().getCurrent();
    const EManeuverKind kind = current ? current->getKind() : EManeuverKind::OTHER;
    if (kind == EManeuverKind::ATTACK_AIR_TARGET || kind == EManeuverKind::ATTACK_STATIC_TARGET ||
        kind == EManeuverKind::ATTACK_GROUND_TARGET)
        getActiveSchedule().pop();
}
} // namespace AI
