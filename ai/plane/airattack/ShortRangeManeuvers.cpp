/*
 * Hosts the close-combat state machine and drives it through four countdown timers. The
 * constructor sets the first delay, fills the machine and enters the idle state. After that each
 * update lowers the timers and then steps the machine. Host and states share the timers by
 * address, so the floats must outlive the machine.
 */
#include "ai/plane/airattack/ShortRangeManeuvers.h"

#include "ai/plane/airattack/ShortRangeInterception.h"
#include "ai/plane/combat/CloseCombatStates.h"

#include "ai/plane/pilot/PlaneAI.h"
#include "ai/plane/pilot/PlaneAIProfile.h"

#include "platform/physics/Kestrin.h"

namespace AI
{
namespace
{
// The machine is itself a state; its own id is never switched to.
constexpr int32_t kMachineId = 0;

void countDown(float& timer, float dt)
{
    // The last step may overshoot, so 0.01 less a step of 0.05 rests at -0.04; expired means 0 or
    // below, not exactly -1.
    if (timer > 0)
        timer -= dt;
}
} // namespace

CPlaneShortRangeManeuvers::CPlaneShortRangeManeuvers(SimulationSystem::CController* owner, int32_t priority,
                                                     uint32_t targetId)
    : CPlaneManeuver(owner, priority), m_nTargetID(targetId)
{
    // Without an AI or profile both stay 0, so this timer starts out expired.
    float onMin = 0, onAdd = 0;
    if (CPlaneAI* ai = getAI())
        if (const SPlaneAIProfile* profile = ai->getProfile())
            onMin = profile->timerOnMin8OZ, onAdd = profile->timerOnAdd8OZ;
    m_f8OZTimerOn = onMin + Kestrin::CRandomizer::instance().getRandom() * onAdd;

    m_pMachine = std::make_unique<TMachine>(kMachineId, getAI());
    addCombatStates(priority);
    // The states must already be added, because findState looks the idle state up by id.
    m_pMachine->setRequestedState(m_pMachine->findState(COMBAT_STATE_IDLE));
    m_pMachine->switchToRequested();
}

CPlaneShortRangeManeuvers::~CPlaneShortRangeManeuvers()
{
    m_fThreatEvasionTimer = m_f8OZTimerOn = m_fOZTimerOff = m_fCombatTimer4 = -1;
    m_pMachine.reset();
}

void CPlaneShortRangeManeuvers::addCombatStates(int32_t priority)
{
    const SCloseCombatTimers timers{&m_fThreatEvasionTimer, &m_f8OZTimerOn, &m_fOZTimerOff, &m_fCombatTimer4};
    // The fire state's gun attack, with the tail-chase blends on.
    auto interception = [](CPlaneAI* ai, int32_t maneuverId, int32_t targetId) -> std::unique_ptr<CManeuver> {
        return std::make_unique<CPlaneShortRangeInterception>(ai, maneuverId, static_cast<uint32_t>(targetId), true);
    };
    addCloseCombatStates(*m_pMachine, getAI(), priority, static_cast<int32_t>(m_nTargetID), timers, interception);
}

void CPlaneShortRangeManeuvers::update(double dt)
{
    if (!m_pMachine)
        return;
    const float step = static_cast<float>(dt);
    // Counting before the step lets the states see timers that already include this dt.
    countDown(m_fThreatEvasionTimer, step);
    countDown(m_f8OZTimerOn, step);
    countDown(m_fOZTimerOff, step);
    countDown(m_fCombatTimer4, step);
    m_pMachine->step(dt);
}

int32_t CPlaneShortRangeManeuvers::getCurrentStateId() const
{
    if (!m_pMachine)
        return 0;
    const TState* state = m_pMachine->getCurrentState();
    return state ? state->getId() : 0;
}
} // namespace AI
