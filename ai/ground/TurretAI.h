#pragma once
// The artificial gunner of a gun turret: the controller the crew member
// manning a turret runs when no player does. It decides little itself: it
// reads its tuning, keeps a machine of sixteen states (TurretStates.h)
// that mission commands and gunner orders choose by priority, steps it
// every tick and turns the state's wish to fire into bursts and pauses of
// the guns, within what the gunner's overload and the terrain in front of
// the muzzle allow. The states find their targets through the search and
// choice operations here (TurretTargets.cpp).
#include "ai/ground/TurretAITuning.h"

#include "ai/states/StateMachine.h"

#include "aircraft/GunnerOrders.h"

#include "turrets/TurretController.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace SimulationSystem
{
class CPhysicsBody;
struct STurretPosition;
} // namespace SimulationSystem

namespace AI
{
class CTurretAI;
using TTurretStateMachine = CStateMachine<CTurretAI>;
using TTurretTargets = std::vector<SimulationSystem::CPhysicsBody*>;

class CTurretAI : public SimulationSystem::CTurretController, public SimulationSystem::IGunnerOrderController
{
public:
    // The firing time counted at the start, so that the first burst has
    // the guns reloaded after 0.1 s.
    static constexpr float kStartContinuousFire = 6.9f;
    // Firing time after which the guns that need it are reloaded.
    static constexpr float kReloadFireTime = 7.0f;
    // Heat at which the guns rest, and below which they may fire again.
    static constexpr float kOverheatHold = 0.9f;
    static constexpr float kOverheatRelease = 0.2f;
    // Every so many ticks the gun group the aiming prefers is sought.
    static constexpr int32_t kGroupSwitchTicks = 50;
    // The landscape query of the muzzle test.
    static constexpr int32_t kMuzzleHeightQuery = 70;

    CTurretAI(int32_t gid, SimulationSystem::ISimulationHost* owner, int32_t typeCode = 0);
    ~CTurretAI() override;
    const char* getRuntimeClassName() const override { return "class AI::CTurretAI"; }

    // The controller's init, the states, then the tuning; the search period
    // takes this turret's own factor and the first burst and pause their
    // lengths, all from the mission's shared random state.
    bool init(CFGREADER* reader, const SimulationSystem::SObjectAttr& attributes) override;
    // The controller's uninit (the aim solver goes), then the states.
    bool uninit() override;
    // One tick: the gunner's station, the states, the gun group the aiming
    // prefers, the gunner's aiming flag, bursts and pauses, the overload
    // and terrain limits, and the aim solver's laying.
    void control(float timeStep) override;
    // A gunner of this class (not of one built on it: the aircraft's with
    // its radio, the tank's with its commander) in a single player's
    // mission, his turret no radio-reload one and nobody aboard the
    // carrier the player: his step writes only himself, his turret and
    // his own figure, and steps apart.
    bool canSimulateApart() const override;
    // Activated, the AI takes over the aiming flag of a gunner who holds a
    // kept direction; otherwise it starts with the flag clear.
    void onActivationChanged(bool active) override;
    // The controller's binding of turret and aim solver, then the solver's
    // error tuning.
    void setCurrentType(int32_t typeCode) override;
    // The controller's commands (20, 22, 59), then the states' commands
    // and the gunner orders; command is the mission's 152-byte record,
    // which is read and never written.
    void propagateCommand(const SimulationSystem::SScenarioMessage* command) override;
    // The aim solver keeps the joints still for a gunner whose aiming flag
    // this AI has cleared and the turret has not yet seen.
    bool isLayingSuspended() const override { return m_bSeatFlag; }

    // The orders of the pilot of the aircraft carrying the turret.
    int32_t getServedType() const override { return getCurrentType(); }
    void handleCommand(const SimulationSystem::SGunnerCommand& command) override;

    // The operations the states call; a derived AI may answer differently.
    virtual bool getSeatFlag() const { return m_bSeatFlag; }
    virtual void createStates();
    virtual void stepStates(double dt);
    // Bursts and pauses while the state asks for fire; the overheat hold;
    // the reload after a long fire.
    virtual void updateFire(float dt);
    // 3 for an aircraft of "PriorityType" 1 or 2, 2 for 3 to 7, else 0.
    virtual float getTargetPriority(SimulationSystem::CPhysicsBody* object);
    virtual bool searchAirTargets() const { return m_Tuning.searchAirTargets; }
    virtual bool searchLandTargets() const { return m_Tuning.searchLandTargets; }
    // 1, or "LowAmmoDistanceK" while a gun of the group has enoughCount
    // rounds or fewer; checked at most once per mission tick.
    virtual float getLowAmmoRangeFactor(int32_t enoughCount, int32_t gunGroup);
    virtual bool isTargetVisible(SimulationSystem::CPhysicsBody* observer, SimulationSystem::CPhysicsBody* target);
    virtual void setSeatFlag(bool on) { m_bSeatFlag = on; }
    // To the machine (nothing without one).
    virtual void handleEvent(const SAIStateEvent& event);
    // What a derived gunner removes from every gathered candidate list.
    virtual void filterCandidates(TTurretTargets& list) { (void)list; }

    // Target search (TurretTargets.cpp). A gather appends hostile, visible,
    // living candidates within radius of the point (horizontal distance
    // when horizontalOnly); once one of them can be aimed at, only those
    // that can stay in the list. Nothing without a parent or a capable crew.
    void gatherTargets(const double point[3], float radius, bool horizontalOnly, TTurretTargets& list, bool air,
                       bool land);
    // The same over the 5 x 5 cells around the point, by object type.
    void gatherTargetsByType(const double point[3], float radius, bool horizontalOnly, TTurretTargets& list,
                             const std::vector<int32_t>& types);
    // By type, with the aspect angle seen from the parent below maxAngle.
    void gatherBackFireTargets(const double point[3], float radius, bool horizontalOnly, float maxAngle,
                               TTurretTargets& list, const std::vector<int32_t>& types);
    // The best scored candidate: each priority step is worth 150 m, the
    // aspect angle breaks ties; a preferred (commanded) one counts as
    // priority 4 and head-on. Null when none is scored.
    SimulationSystem::CPhysicsBody* chooseTarget(const TTurretTargets& candidates, const TTurretTargets& preferred,
                                                 float minPriority, float maxDistance);
    // The best attacker of the protected body, degreesPerPoint degrees of
    // aspect worth one priority step; its score in score.
    SimulationSystem::CPhysicsBody* chooseCoverTarget(SimulationSystem::CPhysicsBody* protectedBody,
                                                      const TTurretTargets& candidates, float minPriority,
                                                      float maxDistance, float degreesPerPoint, float& score);
    // By the real aspect angle, below maxAngle for a candidate not preferred.
    SimulationSystem::CPhysicsBody* chooseBackFireTarget(const TTurretTargets& candidates,
                                                         const TTurretTargets& preferred, float minPriority,
                                                         float maxAngle, float maxDistance);

    // What the states read.
    TTurretStateMachine* getStateMachine() const { return m_pMachine.get(); }
    const STurretAITuning& getTuning() const { return m_Tuning; }
    SimulationSystem::ISimulationHost* getSimulationThread() const { return getOwner(); }
    float getSearchRangeScale() const { return m_fSearchRangeScale; }
    float getErrorChangeTime() const { return m_Tuning.errorChangeTime; }
    float getMaxSearchTime() const { return m_Tuning.maxSearchTime; }
    float getMaxWaitTime() const { return m_Tuning.maxWaitTime; }
    float getOverloadCoef() const { return m_Tuning.overloadCoef; }
    float getCoefLow() const { return m_Tuning.aimErrorCoef.low; }
    float getCoefMed() const { return m_Tuning.aimErrorCoef.med; }
    float getCoefHigh() const { return m_Tuning.aimErrorCoef.high; }
    float getCoefAce() const { return m_Tuning.aimErrorCoef.ace; }
    // The skill level's entry of "CoefLow" .. "CoefAce".
    float getAimErrorCoef() const { return m_Tuning.aimErrorCoef.forLevel(getSkillLevel()); }
    float getBackFire3DAngle() const { return m_Tuning.backFire3DAngle; }
    float getBackFireDistance() const { return m_Tuning.backFireDistance; }
    int32_t getBackFirePlanePriorityType() const { return m_Tuning.backFirePlanePriorityType; }
    float getBackFireTargetResetTime() const { return m_Tuning.backFireTargetResetTime; }
    float getSearchDistanceAttackBalloon() const { return m_Tuning.searchDistanceAttackBalloon; }
    float getSearchDistanceAttackGround() const { return m_Tuning.searchDistanceAttackGround; }
    float getSearchDistanceFactor() const { return m_Tuning.searchDistance.forLevel(getSkillLevel()); }
    float getMinSearchDistanceFactor() const { return m_Tuning.searchDistanceMin.forLevel(getSkillLevel()); }
    // The engagement range factor of a gun group: the low-ammunition factor
    // times the range orders' scale.
    float getFireRangeScale(int32_t gunGroup);
    // The crew member's acceleration above gravity (0 without one).
    float getGunnerOverload() const;
    void setFireRequest(bool on) { m_bFireRequest = on; }
    void setPreferredGun(SimulationSystem::STurretPosition* gun) { m_pPreferredGun = gun; }

    // State of the fire timing, for inspection.
    int32_t getTickCounter() const { return m_iTickCounter; }
    bool isFireRequested() const { return m_bFireRequest; }
    bool isOverheatHold() const { return m_bOverheatHold; }
    bool isFireAllowed() const { return m_bFireAllowed; }
    bool getDefaultSeatFlag() const { return m_bDefaultSeatFlag; }
    SimulationSystem::STurretPosition* getPreferredGun() const { return m_pPreferredGun; }
    float getContinuousFireTime() const { return m_fContinuousFireTime; }
    float getBurstTime() const { return m_fBurstTime; }
    float getPauseTime() const { return m_fPauseTime; }
    float getBurstLength() const { return m_fBurstLength; }
    float getPauseLength() const { return m_fPauseLength; }

protected:
    // A uniform value in (0, 1] from the mission's shared random state.
    float drawUniform();
    // A burst and a pause length from their ranges.
    void drawFireLengths();
    // The gun machine, made when there is none yet.
    TTurretStateMachine& gunMachine();
    // The fire timing as a derived gunner's own fire step keeps it.
    void setFireTimes(float burst, float pause)
    {
        m_fBurstTime = burst;
        m_fPauseTime = pause;
    }
    void setContinuousFireTime(float t) { m_fContinuousFireTime = t; }
    void setOverheatHold(bool on) { m_bOverheatHold = on; }

private:
    // The muzzle (or the turret) lies below the terrain under the turret.
    bool isMuzzleBelowTerrain();
    // The machine's next state (taken at its next step).
    void requestState(int32_t id);

    int32_t m_iTickCounter = 0;
    SimulationSystem::STurretPosition* m_pPreferredGun = nullptr; // not owned: one of the turret's
    bool m_bFireRequest = false;
    bool m_bOverheatHold = false;
    bool m_bSeatFlag = false;
    bool m_bDefaultSeatFlag = false;
    bool m_bFireAllowed = true;
    float m_fContinuousFireTime = kStartContinuousFire;
    float m_fBurstTime = 0;
    float m_fPauseTime = 0;
    float m_fBurstLength = 1;
    float m_fPauseLength = 2;
    STurretAITuning m_Tuning;
    int32_t m_iAmmoCheckKey = -1;
    bool m_bEnoughAmmo = true;
    float m_fSearchRangeScale = 1.0f;
    std::unique_ptr<TTurretStateMachine> m_pMachine;
};
} // namespace AI
