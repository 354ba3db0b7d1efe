#pragma once
// The commander machine of a tank gunner: the states that carry out the
// tank commander's orders while they are in charge. Fire at my target
// (AttackMy watches the group leader's main gun and hands the target it
// fires at to AttackMyTarget), fire at this target (AttackTarget), fire at
// a point and in a direction (AttackPoint, AttackPointNotDir), free fire
// at low priority (DefaultLow) and Idle, which hands the turret back to
// the gun machine. Requests arrive as codes (3, 18 to 23) and each state
// maps them (platformturret/CommanderRequests.h).
#include "ai/ground/PlatformRadioTurretState.h"
#include "ai/ground/PlatformRadioTurretStates.h"

#include "ai/ground/platformturret/LeaderGunWatch.h"
#include "ai/ground/platformturret/PlatformTurretIds.h"

#include <cstdint>

namespace AI
{
// The request a commander state keeps pending and the state it answers.
class CPlatformCommanderRequests
{
public:
    explicit CPlatformCommanderRequests(int32_t initial) : m_iRequest(initial) {}

    // An AI event's code is the request; the event is kept by the state.
    void take(int32_t code) { m_iRequest = code; }
    int32_t pending() const { return m_iRequest; }
    // The next state for the pending request; consumed codes are cleared
    // and the gunner's commander mode goes off where the table says.
    int32_t next(CTurretState& state, bool& takeTarget, bool& resetPointTime, bool& plainChoice);

private:
    int32_t m_iRequest;
};

// A commander state: the tank gunner's state with its pending request.
template <class TBase> class TPlatformCommanderState : public TBase
{
public:
    template <class... TArgs>
    explicit TPlatformCommanderState(int32_t initialRequest, TArgs&&... args)
        : TBase(std::forward<TArgs>(args)...), m_Requests(initialRequest)
    {
    }
    void handleEvent(SAIStateEvent event) override
    {
        TBase::handleEvent(event);
        m_Requests.take(event.words[0]);
    }
    void requestNextState(int32_t id) override { m_Requests.take(id); }
    int32_t getPendingRequest() const { return m_Requests.pending(); }

protected:
    CPlatformCommanderRequests m_Requests;
};

using TCommanderState = TPlatformCommanderState<CPhysPlatformRadioTurretState>;

class CPhysPlatformRadioTurretCommanderStateIdle : public TCommanderState
{
public:
    explicit CPhysPlatformRadioTurretCommanderStateIdle(CTurretAI* owner)
        : TCommanderState(-1, PLATFORM_COMMANDER_IDLE, owner)
    {
    }
    void exit(int32_t nextId) override;
    // No search, no fire.
    void update(double dt) override;
    int32_t getNextStateId() override;
};

class CPhysPlatformRadioTurretCommanderStateAttackMy : public TCommanderState
{
public:
    explicit CPhysPlatformRadioTurretCommanderStateAttackMy(CTurretAI* owner)
        : TCommanderState(COMMANDER_REQUEST_ATTACK_MY, PLATFORM_COMMANDER_ATTACK_MY, owner)
    {
    }
    void enter(int32_t previousId) override;
    void exit(int32_t nextId) override;
    void update(double dt) override;
    int32_t getNextStateId() override;

    int32_t getLeaderTargetId() const { return m_iLeaderTargetId; }
    int32_t getLeaderId() const { return m_Watch.getLeaderId(); }

private:
    // The group leader's vehicle (not the own), or null.
    SimulationSystem::CPhysicsBody* findLeader() const;
    // The leader's main turret: its child on an attach site of role 1.
    static SimulationSystem::CPhysicsBody* mainTurretOf(SimulationSystem::CPhysicsBody* vehicle);
    void rememberLeaderGun();
    // The candidate at the bearing of the watched main gun, -1 none.
    int32_t targetAtLeaderBearing(SimulationSystem::CPhysicsBody* watchedTurret);

    CLeaderGunWatch m_Watch;
    int32_t m_iLeaderTargetId = -1;
};

// Fires at one target while it lives; the target comes from the state's
// entry (its own rule).
class CPhysPlatformRadioTurretCommanderStateTargetBase : public TCommanderState
{
public:
    using TCommanderState::TCommanderState;
    int32_t selectTarget(float dt) override;
    float getSearchDistance() override;
    int32_t getTarget() const { return m_iTarget; }

protected:
    // The target is alive: it exists with health above the destroyed level.
    bool targetStands() const;
    // One tick on the target: while it stands the gunner keeps his seat and
    // the engine is checked; else the target is dropped.
    void engageTarget(bool stands);
    int32_t m_iTarget = -1;
};

class CPhysPlatformRadioTurretCommanderStateAttackMyTarget : public CPhysPlatformRadioTurretCommanderStateTargetBase
{
public:
    explicit CPhysPlatformRadioTurretCommanderStateAttackMyTarget(CTurretAI* owner)
        : CPhysPlatformRadioTurretCommanderStateTargetBase(COMMANDER_REQUEST_ATTACK_MY_TARGET,
                                                           PLATFORM_COMMANDER_ATTACK_MY_TARGET, owner)
    {
    }
    void enter(int32_t previousId) override;
    void update(double dt) override;
    int32_t getNextStateId() override;
};

class CPhysPlatformRadioTurretCommanderStateAttackTarget : public CPhysPlatformRadioTurretCommanderStateTargetBase
{
public:
    explicit CPhysPlatformRadioTurretCommanderStateAttackTarget(CTurretAI* owner)
        : CPhysPlatformRadioTurretCommanderStateTargetBase(COMMANDER_REQUEST_ATTACK_TARGET,
                                                           PLATFORM_COMMANDER_ATTACK_TARGET, owner)
    {
    }
    void enter(int32_t previousId) override;
    void exit(int32_t nextId) override;
    void update(double dt) override;
    int32_t getNextStateId() override;
};

class CPhysPlatformRadioTurretCommanderStateAttackPoint : public TCommanderState
{
public:
    explicit CPhysPlatformRadioTurretCommanderStateAttackPoint(CTurretAI* owner)
        : CPhysPlatformRadioTurretCommanderStateAttackPoint(PLATFORM_COMMANDER_ATTACK_POINT, owner)
    {
    }
    void enter(int32_t previousId) override;
    void exit(int32_t nextId) override;
    void update(double dt) override;
    int32_t getNextStateId() override;
    // The turret's attack distance for static targets.
    float getSearchDistance() override;
    // Directed: the whole line to the point is tested.
    virtual bool isDirected() const { return true; }

    const SGroundPointFire& getPointFire() const { return m_Fire; }

protected:
    CPhysPlatformRadioTurretCommanderStateAttackPoint(int32_t id, CTurretAI* owner) : TCommanderState(-1, id, owner) {}

private:
    SGroundPointFire m_Fire;
};

class CPhysPlatformRadioTurretCommanderStateAttackPointNotDir : public CPhysPlatformRadioTurretCommanderStateAttackPoint
{
public:
    explicit CPhysPlatformRadioTurretCommanderStateAttackPointNotDir(CTurretAI* owner)
        : CPhysPlatformRadioTurretCommanderStateAttackPoint(PLATFORM_COMMANDER_ATTACK_POINT_NOT_DIR, owner)
    {
    }
    bool isDirected() const override { return false; }
};

class CPhysPlatformRadioTurretCommanderStateDefaultLow
    : public TPlatformCommanderState<CPhysPlatformRadioTurretStateDefaultLow>
{
public:
    explicit CPhysPlatformRadioTurretCommanderStateDefaultLow(CTurretAI* owner) : TPlatformCommanderState(-1, owner) {}
    int32_t getNextStateId() override;
};
} // namespace AI
