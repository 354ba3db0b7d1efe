#pragma once
// The close-combat states: the nine states of the machine the short-range
// maneuver holds for one target. Every tick the current state names the
// state that should be current (getNextStateId) before it flies; a state
// flies by owning one figure, the fire state by owning the short-range
// interception its host makes for it.
#include "ai/plane/combat/CloseCombatSituation.h"

#include "ai/plane/pilot/Maneuver.h"
#include "ai/states/StateMachine.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace AI
{
class CPlaneAI;

// The timers the states share, held by the short-range maneuver (seconds;
// it lowers each one while above 0).
struct SCloseCombatTimers
{
    float* threatEvasion = nullptr;
    float* onTimer8OZ = nullptr;
    float* offTimer8OZ = nullptr;
    float* threatConfirmation = nullptr;
};
// "8OZ_Timer_ON_Min" + r "8OZ_Timer_ON_Add", r drawn from the engine's randomizer.
float drawOnTimer8OZ(const SPlaneAIProfile& profile);

// Makes the gun attack the fire state flies: AI pilot, maneuver id, target id.
using TInterceptionFactory = std::function<std::unique_ptr<CManeuver>(CPlaneAI*, int32_t, int32_t)>;

using TCombatMachine = CStateMachine<CPlaneAI>;
using TCombatState = CState<CPlaneAI>;

// What the nine share: the owner, the target, the host's timers, one owned
// figure and the id asked for from outside. Each is a leaf: its own state
// map stays empty.
class CPlaneCombatState : public TCombatMachine
{
public:
    CPlaneCombatState(int32_t id, CPlaneAI* ai, int32_t targetId, const SCloseCombatTimers& timers)
        : TCombatMachine(id, ai), m_iTargetId(targetId), m_Timers(timers)
    {
    }
    ~CPlaneCombatState() override;

    // Leaving a state drops its figure.
    void exit(int32_t) override { deleteFigure(); }
    void requestNextState(int32_t id) override { m_iRequestedId = id; }
    int32_t getRequestedId() const { return m_iRequestedId; }
    int32_t getTargetId() const { return m_iTargetId; }
    CManeuver* getFigure() const { return m_pFigure.get(); }

protected:
    CPlaneAI* ai() const { return getOwner(); }
    // Replaces the figure (null leaves the state without one).
    void startFigure(std::unique_ptr<CManeuver> figure) { m_pFigure = std::move(figure); }
    void deleteFigure() { m_pFigure.reset(); }
    void updateFigure(double dt)
    {
        if (m_pFigure)
            m_pFigure->update(dt);
    }
    // The figure has finished or cannot fly, or there is none.
    bool figureDone() const;
    template <class F> bool figureIs() const { return dynamic_cast<const F*>(m_pFigure.get()) != nullptr; }
    bool readSituation(SCombatSituation& s, bool needProfile = true) const
    {
        return AI::readSituation(ai(), m_iTargetId, s, needProfile);
    }
    static float countDown(float& timer, double dt) { return timer -= static_cast<float>(dt); }

    // The rules the approach and fire states share; each may set result.
    // A threat seen about a second through the shared 1.1 s delay.
    void confirmThreat(const SCombatSituation& s, int32_t& result) const;
    // A look every 1 s (5 s while seen); too many failed looks in a row for
    // the skill give the search.
    void watchSight(const SCombatSituation& s, int32_t& result);
    // Whether the target more than the threshold lower lets the 8OZ rule
    // return to Idle (restarting the on-timer).
    bool apply8OZ(const SCombatSituation& s, float heightBelow);
    // Every period a look at the situation: the second low one in a row
    // gives the climb.
    void checkAltitude(bool low, float period, int32_t& result);
    // The looks of a state entered afresh: the sight after its full period
    // and none failed yet, the altitude after the given time and none low.
    void restartLooks(float firstAltitudeLook);
    void restart8OZ(const SCombatSituation& s) const;

    int32_t m_iTargetId;
    SCloseCombatTimers m_Timers;
    std::unique_ptr<CManeuver> m_pFigure;
    int32_t m_iRequestedId = -1;
    float m_fVisibilityTimer = 5;
    int32_t m_iLostCount = 0;
    float m_fAltitudeTimer = 0;
    int32_t m_iLowCount = 0;
};

// A state of the given id; the approach states take their first look at
// the altitude firstAltitudeLook seconds after they are made.
template <int32_t Id, int32_t FirstAltitudeLook = 0> class TCloseCombatState : public CPlaneCombatState
{
public:
    TCloseCombatState(CPlaneAI* ai, int32_t targetId, const SCloseCombatTimers& timers)
        : CPlaneCombatState(Id, ai, targetId, timers)
    {
        m_fAltitudeTimer = FirstAltitudeLook;
    }
};

class CPlaneStateIdle : public TCloseCombatState<CLOSE_COMBAT_IDLE>
{
public:
    using TCloseCombatState::TCloseCombatState;
    int32_t getNextStateId() override;
};

class CPlaneStateFineTurn_Fire : public CPlaneCombatState
{
public:
    CPlaneStateFineTurn_Fire(CPlaneAI* ai, int32_t maneuverId, int32_t targetId, const SCloseCombatTimers& timers,
                             TInterceptionFactory interception)
        : CPlaneCombatState(CLOSE_COMBAT_FINE_TURN_FIRE, ai, targetId, timers), m_iManeuverId(maneuverId),
          m_MakeInterception(std::move(interception))
    {
    }
    void enter(int32_t previousId) override;
    void update(double dt) override;
    int32_t getNextStateId() override;
    float getReevaluationTimer() const { return m_fReevaluationTimer; }

private:
    int32_t m_iManeuverId;
    TInterceptionFactory m_MakeInterception;
    float m_fReevaluationTimer = 2;
};

class CPlaneStateVerticalApproach : public TCloseCombatState<CLOSE_COMBAT_VERTICAL_APPROACH, 10>
{
public:
    using TCloseCombatState::TCloseCombatState;
    void enter(int32_t previousId) override;
    void update(double dt) override;
    int32_t getNextStateId() override;
};

class CPlaneStateHorizontalApproach : public TCloseCombatState<CLOSE_COMBAT_HORIZONTAL_APPROACH, 10>
{
public:
    using TCloseCombatState::TCloseCombatState;
    void enter(int32_t previousId) override;
    void update(double dt) override;
    int32_t getNextStateId() override;
    // Chooses the figure for the situation: keeps a running one of the kind
    // it calls for, replaces any other.
    void selectSubManeuver();
    int32_t getSideSign() const { return m_iSideSign; }

private:
    int32_t m_iSideSign = 0;
    float m_fReselectionTimer = 3;
};

class CPlaneStateThreatEvasion : public TCloseCombatState<CLOSE_COMBAT_THREAT_EVASION>
{
public:
    using TCloseCombatState::TCloseCombatState;
    void enter(int32_t previousId) override;
    void update(double dt) override;
    int32_t getNextStateId() override;
    float getEntryHealth() const { return m_fEntryHealth; }

private:
    float m_fCheckTimer = 1;
    float m_fEntryHealth = 0;
};

class CPlaneStateSearchLooseTarget : public TCloseCombatState<CLOSE_COMBAT_SEARCH_LOOSE_TARGET>
{
public:
    using TCloseCombatState::TCloseCombatState;
    void enter(int32_t previousId) override;
    void exit(int32_t nextId) override;
    void update(double dt) override;
    int32_t getNextStateId() override;
    int32_t getLostCount() const { return m_iLostCount; }
    int32_t getTurnDirection() const { return m_iTurnDirection; }
    float getAimHeading() const { return m_fAimHeading; }
    // The next aim heading: yaw + direction (r + 1) 60, within 0..360.
    static float nextAimHeading(float yaw, int32_t direction, float r);

private:
    void reportAttackOver() const;

    float m_fCheckTimer = 1;
    int32_t m_iTurnDirection = 0;
    float m_fAimHeading = 0;
};

class CPlaneStateGainAltitude : public TCloseCombatState<CLOSE_COMBAT_GAIN_ALTITUDE>
{
public:
    using TCloseCombatState::TCloseCombatState;
    void enter(int32_t previousId) override;
    void update(double dt) override;
    int32_t getNextStateId() override;
    float getClimbTimer() const { return m_fClimbTimer; }

private:
    float m_fClimbTimer = -1;
};

// No rule leads here, and it never leaves (its next id names no state).
class CPlaneStateCollisionEvasion : public CPlaneCombatState
{
public:
    CPlaneStateCollisionEvasion(CPlaneAI* ai, const SCloseCombatTimers& timers)
        : CPlaneCombatState(CLOSE_COMBAT_COLLISION_EVASION, ai, -1, timers)
    {
    }
    int32_t getNextStateId() override { return CLOSE_COMBAT_NONE; }
};

// The figures' trial: a turn, and a candle and hammerhead in turn. No rule
// leads here.
class CPlaneStateTestManeuver : public CPlaneCombatState
{
public:
    CPlaneStateTestManeuver(CPlaneAI* ai, int32_t maneuverId, int32_t targetId, const SCloseCombatTimers& timers)
        : CPlaneCombatState(CLOSE_COMBAT_TEST_MANEUVER, ai, targetId, timers), m_iManeuverId(maneuverId)
    {
    }
    void enter(int32_t previousId) override;
    void update(double dt) override;
    int32_t getNextStateId() override;
    int32_t getManeuverId() const { return m_iManeuverId; }

private:
    int32_t m_iManeuverId;
};

// The nine states into the machine in id order; the host then requests
// and enters Idle.
void addCloseCombatStates(TCombatMachine& machine, CPlaneAI* ai, int32_t maneuverId, int32_t targetId,
                               const SCloseCombatTimers& timers, TInterceptionFactory interception);
} // namespace AI
