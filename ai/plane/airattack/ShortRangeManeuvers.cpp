#include "ai/plane/airattack/ShortRangeManeuvers.h"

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
    if (timer > 0)
        timer -= dt;
}
} // namespace

CPlaneShortRangeManeuvers::CPlaneShortRangeManeuvers(SimulationSystem::CController* owner, int32_t priority,
                                                     uint32_t targetId)
    : CPlaneManeuver(owner, priority), m_nTargetID(targetId)
{
    float onMin = 0, onAdd = 0;
    if (CPlaneAI* ai = getAI())
        if (const SPlaneAIProfile* profile = ai->getProfile())
            onMin = profile->timerOnMin8OZ, onAdd = profile->timerOnAdd8OZ;
    m_f8OZTimerOn = onMin + Kestrin::CRandomizer::instance().getRandom() * onAdd;

    m_pMachine = std::make_unique<TMachine>(kMachineId, getAI());
    addCombatStates(priority);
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
    (void)priority;
    // Until the combat states fly, the machine holds each id as a plain
    // state that stays where it is.
    for (int32_t id = COMBAT_STATE_IDLE; id <= COMBAT_STATE_TEST_MANEUVER; ++id)
        m_pMachine->addState(std::make_unique<TState>(id, getAI()));
}

void CPlaneShortRangeManeuvers::update(double dt)
{
    if (!m_pMachine)
        return;
    const float step = static_cast<float>(dt);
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
