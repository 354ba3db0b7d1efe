#pragma once
// The gun machine's states of a tank gunner: the plain turret states of
// the Default, AttackTarget, AttackArea and Cover families with the tank
// gunner's engagement, and the ground fire of AttackGround. Every list
// they gather passes the gunner's filters (reach, line of sight,
// recognition). Where the choice differs from the plain state's:
// DefaultMed and AttackTargetMed choose again among every scored
// candidate within half the range when nothing of priority 2 is there,
// DefaultLow takes every scored candidate (priority -1 and up).
#include "ai/ground/PlatformRadioTurretState.h"

#include <cstdint>

namespace AI
{
using CPhysPlatformRadioTurretStateDefaultHigh = TPlatformRadioState<CTurretStateDefaultHigh>;

class CPhysPlatformRadioTurretStateDefaultMed : public TPlatformRadioState<CTurretStateDefaultMed>
{
public:
    using TPlatformRadioState::TPlatformRadioState;
    int32_t selectTarget(float dt) override;
};

class CPhysPlatformRadioTurretStateDefaultLow : public TPlatformRadioState<CTurretStateDefaultLow>
{
public:
    using TPlatformRadioState::TPlatformRadioState;
    int32_t selectTarget(float dt) override;
};

// The ordered targets pass the gunner's filters too, and a changed command
// priority hands the order on to the variant of that priority.
template <class TPlain> class TPlatformRadioAttackTarget : public TPlatformRadioState<TPlain>
{
public:
    using TPlatformRadioState<TPlain>::TPlatformRadioState;
    void collectOrderedTargets(TTurretTargets& list, float maxDistance) override
    {
        TPlain::collectOrderedTargets(list, maxDistance);
        this->getOwner()->filterCandidates(list);
    }
    int32_t getNextStateId() override
    {
        return CPlatformGunnery::followCommandPriority(*this, TPlain::getNextStateId(),
                                                       TURRET_STATE_ATTACK_TARGET_HIGH);
    }
};

using CPhysPlatformRadioTurretStateAttackTargetHigh = TPlatformRadioAttackTarget<CTurretStateAttackTargetHigh>;

class CPhysPlatformRadioTurretStateAttackTargetMed : public TPlatformRadioAttackTarget<CTurretStateAttackTargetMed>
{
public:
    using TPlatformRadioAttackTarget::TPlatformRadioAttackTarget;
    int32_t selectTarget(float dt) override;
};

using CPhysPlatformRadioTurretStateAttackTargetLow = TPlatformRadioAttackTarget<CTurretStateAttackTargetLow>;

using CPhysPlatformRadioTurretStateAttackAreaHigh = TPlatformRadioState<CTurretStateAttackAreaHigh>;
using CPhysPlatformRadioTurretStateAttackAreaMed = TPlatformRadioState<CTurretStateAttackAreaMed>;
using CPhysPlatformRadioTurretStateAttackAreaLow = TPlatformRadioState<CTurretStateAttackAreaLow>;
using CPhysPlatformRadioTurretStateCoverHigh = TPlatformRadioState<CTurretStateCoverHigh>;
using CPhysPlatformRadioTurretStateCoverMed = TPlatformRadioState<CTurretStateCoverMed>;
using CPhysPlatformRadioTurretStateCoverLow = TPlatformRadioState<CTurretStateCoverLow>;

// Fire at random ground points of the ordered area, a new point every
// "MaxSearchTime", until a command changes the state (it never ends by
// itself).
class CPhysPlatformRadioTurretStateAttackGround : public CPhysPlatformRadioTurretState
{
public:
    explicit CPhysPlatformRadioTurretStateAttackGround(CTurretAI* owner)
        : CPhysPlatformRadioTurretState(TURRET_STATE_ATTACK_GROUND, owner)
    {
    }
    void enter(int32_t previousId) override;
    void exit(int32_t nextId) override;
    void update(double dt) override;
    // The turret's attack distance for static targets.
    float getSearchDistance() override;

    const SGroundPointFire& getPointFire() const { return m_Fire; }

private:
    SGroundPointFire m_Fire;
};
} // namespace AI
