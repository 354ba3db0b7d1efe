// The object messages the AI pilot acts on itself before its airfield
// dialogue hears them.
#include "ai/plane/pilot/PlaneAI.h"

#include "ai/plane/controller/FlightMessages.h"

namespace AI
{
using namespace SimulationSystem;

void CPlaneAI::handleMessage(int32_t senderId, const SObjectMessage* message)
{
    // The attack that asks to be ended is still running: it goes after the
    // schedule's step. Only a break-off that names its target counts for
    // now: the pilot does not start attacks on its flight monitor's orders
    // yet, and the monitor's own call-off (naming none) would end every
    // attack it never ordered.
    if (message && message->m_uKind == FLIGHT_TASK_CANCEL_ATTACK && message->m_iParam1 != 0 &&
        message->m_iParam1 != -1)
        m_bBreakOffPending = true;
    CPlaneController::handleMessage(senderId, message);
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
