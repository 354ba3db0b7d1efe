#pragma once
// The sixteen states of the turret AI. Below, D(air, ground) is the
// turret's attack distance for those target kinds, F and M the skill
// level's search and minimum search factors and K the range orders' scale;
// (a, g) are the AI's own search kinds. The Default, AttackTarget,
// AttackArea and Cover families come as High, Med and Low variants; the
// ordered families fall back to the Default state of their priority once
// their order is done.
#include "ai/ground/TurretState.h"

#include <cstdint>
#include <vector>

namespace AI
{
// A state of its own id, made with its owner alone.
template <int32_t Id> class TTurretStateOf : public CTurretState
{
public:
    explicit TTurretStateOf(CTurretAI* owner) : CTurretState(Id, owner) {}
};

// A state of its own id that chooses its targets (selectTarget) and
// reaches (getSearchDistance) in its own way.
template <int32_t Id> class TTurretSearchState : public TTurretStateOf<Id>
{
public:
    using TTurretStateOf<Id>::TTurretStateOf;
    int32_t selectTarget(float dt) override;
    float getSearchDistance() override;

protected:
    // The own kinds' targets within K·D·factor into list; that reach.
    float gatherOwnWithin(float factor, TTurretTargets& list) const
    {
        const float R = this->getOwner()->getSearchRangeScale() * this->ownAttackDistance() * factor;
        this->gatherOwnKinds(R, list);
        return R;
    }
};

// Never searches, engages nothing: the gun stays at rest.
using CTurretStateDefaultHigh = TTurretStateOf<TURRET_STATE_DEFAULT_HIGH>;

// Targets of priority 2 and up within K·D·M; tells the carrier's player
// when a new target is chosen or the last one is lost.
using CTurretStateDefaultMed = TTurretSearchState<TURRET_STATE_DEFAULT_MED>;
template <> int32_t CTurretStateDefaultMed::selectTarget(float dt);
template <> float CTurretStateDefaultMed::getSearchDistance();

// Every target within K·D·F.
using CTurretStateDefaultLow = TTurretSearchState<TURRET_STATE_DEFAULT_LOW>;
template <> int32_t CTurretStateDefaultLow::selectTarget(float dt);
template <> float CTurretStateDefaultLow::getSearchDistance();

// The object (or group) an attack or cover order names, read from the
// state's stored event on entry: with the group flag, the group of the
// object's command monitor when it has one.
struct STurretOrderTarget
{
    int32_t id = -1;
    bool group = false;

    void read(const SAIStateEvent& event, SimulationSystem::ISimulationHost* host);
    void clear()
    {
        id = -1;
        group = false;
    }
    // A group with members, or an object above 0.1 health.
    bool isStanding(SimulationSystem::ISimulationHost* host) const;
    // The state a family of ordered states goes on to: one requested, else
    // its own while the order stands, else its Default state.
    int32_t nextStateId(SimulationSystem::ISimulationHost* host, int32_t requested, int32_t ownId,
                        int32_t defaultId) const;
    // The group's members, or the object, that are bodies.
    void collect(SimulationSystem::ISimulationHost* host, TTurretTargets& list) const;
};

// One of a family's High, Med and Low variants: the family's state with
// the variant's id and its Default state. Each variant chooses its targets
// (selectTarget) in its own way, and reaches (getSearchDistance) as the
// family does unless it says otherwise.
template <class TFamily, int32_t Id, int32_t DefaultId> class TTurretStateVariant : public TFamily
{
public:
    explicit TTurretStateVariant(CTurretAI* owner) : TFamily(Id, DefaultId, owner) {}
    int32_t selectTarget(float dt) override;
    float getSearchDistance() override { return TFamily::getSearchDistance(); }
};

// The Med or Low variant of a family that chooses between its own targets
// and the own kinds' targets (chooseWithOwn) and reaches as far as its D
// (reachDistance) allows: Med takes the own kinds' targets within D·M of
// priority 2 and up and reaches D·M, Low any within D·F and reaches D·F.
template <class TFamily, int32_t Id, int32_t DefaultId> class TTurretLevelVariant : public TFamily
{
    static_assert(DefaultId == TURRET_STATE_DEFAULT_MED || DefaultId == TURRET_STATE_DEFAULT_LOW);
    static constexpr bool kMed = DefaultId == TURRET_STATE_DEFAULT_MED;

public:
    explicit TTurretLevelVariant(CTurretAI* owner) : TFamily(Id, DefaultId, owner) {}
    int32_t selectTarget(float dt) override
    {
        (void)dt;
        return this->chooseWithOwn(levelFactor(), kMed ? 2 : 0);
    }
    float getSearchDistance() override { return this->reachDistance() * levelFactor(); }

private:
    // M for Med, F for Low.
    float levelFactor() const
    {
        const CTurretAI* owner = this->getOwner();
        return kMed ? owner->getMinSearchDistanceFactor() : owner->getSearchDistanceFactor();
    }
};

// A state of an ordered family: its own id and the Default state it falls
// back to once the order is done.
class CTurretOrderedState : public CTurretState
{
public:
    CTurretOrderedState(int32_t id, int32_t defaultId, CTurretAI* owner)
        : CTurretState(id, owner), m_iDefaultId(defaultId)
    {
    }

protected:
    int32_t m_iDefaultId;
};

// An ordered state about the object (or group) its order names: read on
// entry, forgotten on leaving, and followed while it stands.
class CTurretOrderTargetState : public CTurretOrderedState
{
public:
    using CTurretOrderedState::CTurretOrderedState;
    void enter(int32_t previousId) override;
    void exit(int32_t nextId) override;
    int32_t getNextStateId() override;
    const STurretOrderTarget& getOrderTarget() const { return m_Target; }

protected:
    STurretOrderTarget m_Target;
};

class CTurretStateAttackTarget : public CTurretOrderTargetState
{
public:
    using CTurretOrderTargetState::CTurretOrderTargetState;
    // The ordered targets within maxDistance of the turret that a gun can
    // be laid on.
    virtual void collectOrderedTargets(TTurretTargets& list, float maxDistance);

protected:
    // D of the own kinds.
    float reachDistance() const { return ownAttackDistance(); }
    // The choice among the ordered targets within K·D·F and the own kinds'
    // targets within D·ownFactor, of at least minPriority.
    int32_t chooseWithOwn(float ownFactor, float minPriority);
};

using CTurretStateAttackTargetHigh =
    TTurretStateVariant<CTurretStateAttackTarget, TURRET_STATE_ATTACK_TARGET_HIGH, TURRET_STATE_DEFAULT_HIGH>;
using CTurretStateAttackTargetMed =
    TTurretLevelVariant<CTurretStateAttackTarget, TURRET_STATE_ATTACK_TARGET_MED, TURRET_STATE_DEFAULT_MED>;
using CTurretStateAttackTargetLow =
    TTurretLevelVariant<CTurretStateAttackTarget, TURRET_STATE_ATTACK_TARGET_LOW, TURRET_STATE_DEFAULT_LOW>;
template <> int32_t CTurretStateAttackTargetHigh::selectTarget(float dt);
template <> float CTurretStateAttackTargetHigh::getSearchDistance();

// An area to fire on for a time: its centre, radius, target kinds and
// duration from the order.
class CTurretStateAttackArea : public CTurretOrderedState
{
public:
    using CTurretOrderedState::CTurretOrderedState;
    void enter(int32_t previousId) override;
    void exit(int32_t nextId) override;
    void update(double dt) override;
    int32_t getNextStateId() override;

    const double* getAreaCentre() const { return m_Centre; }
    bool isAreaAir() const { return m_uAir != 0; }
    bool isAreaGround() const { return m_uGround != 0; }
    float getAreaRadius() const { return m_fRadius; }
    float getAreaDuration() const { return m_fDuration; }
    float getElapsed() const { return m_fElapsed; }

protected:
    // The hostiles in the area (horizontal distance) of its kinds.
    void gatherArea(TTurretTargets& list);
    // D of the area's kinds.
    float reachDistance() const { return attackDistance(m_uAir != 0, m_uGround != 0); }
    // The choice among the area's targets and the own kinds' targets within
    // D·ownFactor, of at least minPriority, within K·D·F.
    int32_t chooseWithOwn(float ownFactor, float minPriority);

private:
    double m_Centre[3] = {0, 0, 0};
    uint8_t m_uAir = 0;
    uint8_t m_uGround = 0;
    float m_fRadius = 0;
    float m_fDuration = 0;
    float m_fElapsed = 0;
};

using CTurretStateAttackAreaHigh =
    TTurretStateVariant<CTurretStateAttackArea, TURRET_STATE_ATTACK_AREA_HIGH, TURRET_STATE_DEFAULT_HIGH>;
using CTurretStateAttackAreaMed =
    TTurretLevelVariant<CTurretStateAttackArea, TURRET_STATE_ATTACK_AREA_MED, TURRET_STATE_DEFAULT_MED>;
using CTurretStateAttackAreaLow =
    TTurretLevelVariant<CTurretStateAttackArea, TURRET_STATE_ATTACK_AREA_LOW, TURRET_STATE_DEFAULT_LOW>;
template <> int32_t CTurretStateAttackAreaHigh::selectTarget(float dt);
template <> float CTurretStateAttackAreaHigh::getSearchDistance();

// Shoots at what attacks the covered object (or group); the Med and Low
// variants also at what threatens the turret itself.
class CTurretStateCover : public CTurretOrderTargetState
{
public:
    using CTurretOrderTargetState::CTurretOrderTargetState;
    float getSearchDistance() override;
    // The covered bodies.
    virtual void collectOrderedTargets(TTurretTargets& list);

protected:
    // The best attacker of any covered object among the candidates, and
    // its score.
    SimulationSystem::CPhysicsBody* bestAttacker(const TTurretTargets& candidates, float minPriority,
                                                 float maxDistance, float& score);
    // The own threat against the covered objects' attacker: the better
    // scored, the own threat on a tie.
    static int32_t preferOwnThreat(SimulationSystem::CPhysicsBody* attacker, float attackerScore,
                                   SimulationSystem::CPhysicsBody* own, float ownScore);
    // Of the targets within the search distance: the covered objects' best
    // attacker against the best own threat of at least that priority within
    // the attack distance times the reach factor.
    int32_t attackerOrOwnThreat(float ownMinPriority, float ownReachFactor);
};

using CTurretStateCoverHigh =
    TTurretStateVariant<CTurretStateCover, TURRET_STATE_COVER_HIGH, TURRET_STATE_DEFAULT_HIGH>;
using CTurretStateCoverMed =
    TTurretStateVariant<CTurretStateCover, TURRET_STATE_COVER_MED, TURRET_STATE_DEFAULT_MED>;
using CTurretStateCoverLow =
    TTurretStateVariant<CTurretStateCover, TURRET_STATE_COVER_LOW, TURRET_STATE_DEFAULT_LOW>;
template <> int32_t CTurretStateCoverHigh::selectTarget(float dt);
template <> int32_t CTurretStateCoverMed::selectTarget(float dt);
template <> int32_t CTurretStateCoverLow::selectTarget(float dt);

// Holds fire: the gun stays at rest.
using CTurretStateCeaseFire = TTurretStateOf<TURRET_STATE_CEASE_FIRE>;

// Aircraft as DefaultMed does, else the nearest balloon.
using CTurretStateAttackBalloons = TTurretSearchState<TURRET_STATE_ATTACK_BALLOONS>;
template <> int32_t CTurretStateAttackBalloons::selectTarget(float dt);
template <> float CTurretStateAttackBalloons::getSearchDistance();

// Targets of priority 2 and up, else ground vehicles: tanks and
// locomotives before the rest, the nearest of a class; a chosen ground
// target is kept until a better class or one more than 100 m nearer comes.
class CTurretStateAttackGround : public TTurretStateOf<TURRET_STATE_ATTACK_GROUND>
{
public:
    static constexpr float kCloserBy = 100.0f;
    static constexpr float kForgottenDistance = 1000000.0f;

    using TTurretStateOf::TTurretStateOf;
    int32_t selectTarget(float dt) override;
    float getSearchDistance() override;

    int32_t getGroundTarget() const { return m_iGroundTarget; }
    int32_t getGroundClass() const { return m_iGroundClass; }
    float getGroundDistance() const { return m_fGroundDistance; }

private:
    int32_t chooseGroundTarget();

    int32_t m_iGroundTarget = -1;
    int32_t m_iGroundClass = 1;
    float m_fGroundDistance = 100000.0f;
};

// Aircraft closing in from behind the carrier (within "BackFire3DAngle"
// of the carrier's line of sight to them), the one chosen kept for a while
// after it leaves the cone.
class CTurretStateBackFire : public TTurretStateOf<TURRET_STATE_BACK_FIRE>
{
public:
    // The loss timer grows by this many units a second.
    static constexpr float kLossRate = 100.0f;

    using TTurretStateOf::TTurretStateOf;
    int32_t selectTarget(float dt) override;
    float getSearchDistance() override;

    int32_t getBackFireTarget() const { return m_iBackFireTarget; }
    float getLossTimer() const { return m_fLossTimer; }

private:
    int32_t m_iBackFireTarget = -1;
    float m_fLossTimer = 0;
};
} // namespace AI
