#pragma once
// The close-combat host: the maneuver that holds the AI pilot's combat
// state machine while the air attack has chosen close combat. It steps the
// machine every update and counts four combat timers down, which the
// states read and set again; the states decide everything else (which
// state is current, which figure is flown, when the gun pass runs). The
// host never finishes by itself: the air attack deletes it when it
// chooses another sub-maneuver.
#include "ai/plane/pilot/Maneuver.h"
#include "ai/states/StateMachine.h"

#include <cstdint>
#include <memory>

namespace AI
{
class CPlaneAI;

// The combat states' ids, in the order the host creates and adds them.
enum ECombatStateId : int32_t
{
    COMBAT_STATE_IDLE = 1,
    COMBAT_STATE_FINE_TURN_FIRE = 2,
    COMBAT_STATE_VERTICAL_APPROACH = 3,
    COMBAT_STATE_HORIZONTAL_APPROACH = 4,
    COMBAT_STATE_THREAT_EVASION = 5,
    COMBAT_STATE_SEARCH_LOOSE_TARGET = 6,
    COMBAT_STATE_GAIN_ALTITUDE = 7,
    COMBAT_STATE_COLLISION_EVASION = 8,
    COMBAT_STATE_TEST_MANEUVER = 9,
};
inline constexpr int32_t kCombatStateCount = 9;

class CPlaneShortRangeManeuvers : public CPlaneManeuver
{
public:
    using TMachine = CStateMachine<CPlaneAI>;
    using TState = CState<CPlaneAI>;

    // owner: the AI pilot; targetId: the aircraft under attack. The machine
    // starts in the idle state with the on-timer already running.
    CPlaneShortRangeManeuvers(SimulationSystem::CController* owner, int32_t priority, uint32_t targetId);
    ~CPlaneShortRangeManeuvers() override;

    // Always running.
    int32_t status() override { return MANEUVER_RUNNING; }
    // Each timer above 0 falls by dt (timers 1 to 4 in turn), then the
    // machine steps. Nothing without a machine.
    void update(double dt) override;

    uint32_t getTargetId() const { return m_nTargetID; }
    bool isActive() const { return m_bActive; }
    TMachine* getMachine() const { return m_pMachine.get(); }
    // The current combat state's id, or 0 without one.
    int32_t getCurrentStateId() const;

    // The combat timers (seconds; -1 idle). The states read and set them;
    // the host only counts them down.
    float m_fThreatEvasionTimer = -1; // timer 1
    float m_f8OZTimerOn = -1;         // timer 2
    float m_fOZTimerOff = -1;         // timer 3
    float m_fCombatTimer4 = -1;       // timer 4

private:
    // The nine combat states, in id order.
    void addCombatStates(int32_t priority);

    uint32_t m_nTargetID;
    bool m_bActive = true;
    std::unique_ptr<TMachine> m_pMachine;
};
} // namespace AI
