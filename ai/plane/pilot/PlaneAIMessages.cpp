// The object messages the AI pilot acts on itself before its airfield
// dialogue hears them.
#include "ai/plane/pilot/PlaneAI.h"

#include "ai/plane/controller/FlightMessages.h"

#include "objects/Controlled.h"

namespace AI
{
using namespace SimulationSystem;

namespace
{
// The most kept messages one step hands on (messages that answer each
// other end there).
constexpr size_t kMaxDeferredMessages = 256;
} // namespace

bool CPlaneAI::hearsCrewLoad() const
{
    return m_bSteppingManeuvers || !m_bOrdersMade || !m_pProfile || m_iWaitingCruises > 0 || dialogueAwaitsAircraft();
}

void CPlaneAI::handleMessage(int32_t senderId, const SObjectMessage* message)
{
    if (!message || (message->m_uKind == OBJ_MSG_OVERLOAD && !hearsCrewLoad()))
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
    // A break-off ends the air, static-target or ground attack in flight
    // once the schedule's next step is over, whoever asks: the attack's own
    // close-combat search (naming its target) or the flight monitor calling
    // the attack off (naming none), which it does with every new mission
    // command and before every target it assigns. An order to attack the
    // target the attack already flies, coming before that, keeps it going
    // (`keepAttackInFlight`, from the orders).
    if (message->m_uKind == FLIGHT_TASK_CANCEL_ATTACK)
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
    if (current && isTargetAttackKind(current->getKind()))
        getActiveSchedule().pop();
}
} // namespace AI
