#pragma once
// The artificial gunner of a tank's main gun (a turret on a device-driven
// vehicle): the turret AI with what a tank gunner adds. A second machine,
// the commander machine, carries out the tank commander's orders while
// they are in charge; the gun machine's states bracket their targets and
// pick shells by armour from the gun's shell table; ground vehicles become
// candidates only once recognised, and only with a clear line of sight;
// the driver is asked to halt before the main gun fires; the secondary
// weapon (the second trigger) fires in bursts of its own. The rules
// themselves live in ai/ground/platformturret/.
#include "ai/ground/TurretAI.h"
#include "ai/ground/TurretRadioAI.h"

#include "ai/ground/platformturret/FireHalt.h"
#include "ai/ground/platformturret/LineOfFire.h"
#include "ai/ground/platformturret/PlatformTurretOrders.h"
#include "ai/ground/platformturret/SeatFlagHold.h"
#include "ai/ground/platformturret/SecondaryBursts.h"
#include "ai/ground/platformturret/TargetRecognition.h"

#include "platform/physics/Kestrin.h"

#include <cstdint>
#include <memory>

namespace SimulationSystem
{
class CBot;
struct SObjectMessage;
} // namespace SimulationSystem

namespace AI
{
class CPhysPlatformRadioTurretAI : public TRadioTurretAI<CRadioPhysPlatformTurretAI>
{
public:
    // One ammunition set of the current gun.
    struct SShellEntry
    {
        int32_t shellType = -1;
        float maxArmor = 0;
        Kestrin::ArmorParameters armor[5] = {};
        float lastDistance = -1;
    };
    static constexpr int32_t kShellSets = 8;
    // "SecondarySearchDistanceLow" .. "SecondarySearchDistanceAce", m.
    static constexpr SSkillValues kSecondarySearchDistance{500, 500, 500, 500};
    // Fire permission of the main gun is gone below this platform health.
    static constexpr float kWreckedHealth = 0.0001f;

    CPhysPlatformRadioTurretAI(int32_t gid, SimulationSystem::ISimulationHost* owner, int32_t typeCode = 0);
    ~CPhysPlatformRadioTurretAI() override;
    const char* getRuntimeClassName() const override { return "class AI::CPhysPlatformRadioTurretAI"; }

    // The turret AI's init, then the tank gunner's keys and his first
    // secondary burst and pause.
    bool init(CFGREADER* reader, const SimulationSystem::SObjectAttr& attributes) override;
    bool uninit() override;
    void control(float timeStep) override;
    void setCurrentType(int32_t typeCode) override;
    // Mission commands as the turret AI takes them; an area attack on the
    // ground alone is fired as ground fire, and force-complete (33) ends the
    // running order as an attack without a target (its priority the int32 at
    // byte 16).
    void propagateCommand(const SimulationSystem::SScenarioMessage* command) override;
    // The tank commander's orders (0xCFCFCF00), their withdrawal
    // (0xCFCFCF01) and the end of his command (0xBABA0004).
    void receiveCustomMessage(int32_t senderId, const SimulationSystem::SObjectMessage* message) override;

    bool getSeatFlag() const override;
    void setSeatFlag(bool on) override;
    void createStates() override;
    void stepStates(double dt) override;
    void updateFire(float dt) override;
    float getTargetPriority(SimulationSystem::CPhysicsBody* object) override;
    bool searchAirTargets() const override;
    bool searchLandTargets() const override;
    float getLowAmmoRangeFactor(int32_t enoughCount, int32_t gunGroup) override;
    bool isTargetVisible(SimulationSystem::CPhysicsBody* observer, SimulationSystem::CPhysicsBody* target) override;
    void handleEvent(const SAIStateEvent& event) override;
    // Every gathered list: reach, line of sight, recognition.
    void filterCandidates(TTurretTargets& list) override;
    virtual void filterByLineOfSight(TTurretTargets& list);
    void filterByReach(TTurretTargets& list);
    void filterByRecognition(TTurretTargets& list);
    int32_t computeRecognitionDelay(SimulationSystem::CPhysicsBody* candidate);

    // The shell table of the current gun (gun 0); the queries read it again
    // while it is stale (never read, or read from other sets).
    void readShellTable();
    bool isShellTableStale() const;
    int32_t getShellType(int32_t index);
    float getShellMaxArmor(int32_t index, float distance);
    // The commander's shell order: the gun goes over to a set of it.
    void selectShellType(int32_t shellType);

    float getMaxSecondaryArmor() const { return m_fMaxSecondaryArmor; }
    float getSecondarySearchDistance() const;
    // Radians, times the turret's "AIStartAimErrModifier".
    float getStartAimError(int32_t level) const;
    float getKvSide() const { return m_fKvSide; }

    bool isLineOfFireBlocked();
    // The halt before the main gun fires; tells the driver the limit.
    bool isStoppedForFire();

    void setCommanderMode(bool on) { m_Orders.setCommanderMode(on); }
    void setSecondaryFire(bool on) { m_bSecondaryFire = on; }
    void setHaltRequired(bool on) { m_bHaltRequired = on; }
    void setHasAim(bool on) { m_bHasAim = on; }
    void setCheckFullLine(bool on) { m_bCheckFullLine = on; }
    void setFireControl(int32_t control) { m_Orders.setFireControl(control); }
    void setRequestedShellType(int32_t type) { m_Orders.setRequestedShellType(type); }

    bool isCommanderMode() const { return m_Orders.isCommanderMode(); }
    bool isSecondaryFire() const { return m_bSecondaryFire; }
    bool isHaltRequired() const { return m_bHaltRequired; }
    bool hasAim() const { return m_bHasAim; }
    bool isCheckFullLine() const { return m_bCheckFullLine; }
    bool isSiege() const { return m_bSiege; }
    int32_t getCommanderTargetId() const { return m_Orders.getCommanderTargetId(); }
    int32_t getRequestedShellType() const { return m_Orders.getRequestedShellType(); }
    int32_t getFireControl() const { return m_Orders.getFireControl(); }
    int32_t getFireMode() const { return m_Orders.getFireMode(); }
    int32_t getCommandPriority() const { return m_iCommandPriority; }
    const CPlatformTurretOrders& getOrders() const { return m_Orders; }
    const SShellEntry& getShellEntry(int32_t index) const { return m_Shells[index & 7]; }
    const CFireHalt& getFireHalt() const { return m_Halt; }
    const CSeatFlagHold& getSeatFlagHold() const { return m_SeatHold; }
    const CTargetRecognition& getRecognition() const { return m_Recognition; }
    const CSecondaryBursts& getSecondaryBursts() const { return m_Secondary; }
    TTurretStateMachine* getCommanderMachine() const { return m_pCommanderMachine.get(); }
    // The platform the turret sits on (its parent), or null.
    SimulationSystem::CPhysicsBody* getPlatform() const;
    // A human commands the tank: its crew member is the player's and not
    // driven by an artificial controller.
    bool isHumanCommanded() const;
    // The main gun's decision of the last fire step.
    bool isMainGunFiring() const { return m_bMainGunFiring; }

private:
    class CLineOfFireWorld;

    // The order's group check: false when the sender's group leader, or
    // the sender's root, reports itself out of action.
    bool passesGroupCheck(int32_t senderId, const SimulationSystem::SObjectMessage& message) const;
    SPlatformOrderContext orderContext() const;
    void applyOrderEffects(const SPlatformOrderEffects& effects);
    // A message to the platform's crew member (the driver).
    void sendToDriver(uint32_t kind, int32_t param1, int32_t param2);
    void turnHullToAim();
    void fireSecondary(float dt);
    void fireMainGun(float dt, bool fire);
    float drawSecondaryLength(float min, float max);

    bool m_bSecondaryFire = false;
    bool m_bHaltRequired = false;
    bool m_bHasAim = false;
    bool m_bCheckFullLine = true;
    bool m_bHumanCommanderSeen = false;
    bool m_bSiege = false;
    bool m_bSiegeRead = false;
    bool m_bShellTableRead = false;
    int32_t m_iShellTableSets = 0;
    bool m_bSecondaryHold = false;
    bool m_bMainGunFiring = false;
    bool m_bSearchAir = false;
    bool m_bSearchLand = true;
    int32_t m_iCommandPriority = kPriorityMed;
    SSkillValues m_SecondarySearchDistance = kSecondarySearchDistance;
    SRecognitionDelays m_RecognitionDelays;
    float m_StartAimError[4] = {}; // Low, Med, High, Ace: the entry gunnerLevelEntry gives
    float m_fMaxSecondaryArmor = 2.0f;
    float m_fKvSide = 0.2f;
    SSecondaryTiming m_SecondaryTiming;
    CSecondaryBursts m_Secondary;
    CSeatFlagHold m_SeatHold;
    CTargetRecognition m_Recognition;
    CPlatformTurretOrders m_Orders;
    CFireHalt m_Halt;
    std::unique_ptr<CLineOfFireCheck> m_pLineOfFire;
    SShellEntry m_Shells[kShellSets];
    std::unique_ptr<TTurretStateMachine> m_pCommanderMachine;
};
} // namespace AI
