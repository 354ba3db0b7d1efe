#pragma once
// The gun mount of land vehicles, fortifications, ships and train wagons: a
// controlled body on a site of its carrier that turns in yaw and pitch
// within its limits at its rates, carries a main gun and an optional
// coaxial gun firing batched bullets, runs the siege, cover and
// reserved-magazine progress and hands its arguments, sounds and fire
// animations to the carrier. The AI and the player's input write the aim
// commands and triggers; the turret moves, loads and fires itself
// (VehicleTurret.cpp: configuration, aim and the step; VehicleTurretGuns.cpp:
// the gun cycle, rounds and line of fire; VehicleTurretReplica.cpp: the shot
// packet and the network copy's step).
#include "vehicles/AmmunitionList.h"
#include "vehicles/VehicleTurretLink.h"

#include "objects/Controlled.h"
#include "objects/SimulationHost.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace SimulationSystem
{
class CVehicle;
class CVehicleDmgElement;

// Body commands of the turret beyond the gun fire states (100, 101).
constexpr int32_t CMD_TURRET_PROGRESS = 102; // siege, then cover value
constexpr uint16_t kGunCommandFlags = 258;
constexpr uint16_t kProgressCommandFlags = 8;
// Packet slot of the shot packet.
constexpr int kShotPacketSlot = 30;
constexpr int kMaxMuzzles = 8;

// One kind of round of a gun ("bullet" or "bulletCoaxial" block).
struct SBulletKind
{
    int32_t stock = 0;       // rounds not yet loaded into a burst
    int32_t roundsLeft = 0;  // spent per shot under limited ammunition
    float startSpeed = 0;    // m/s
    bool realPhysics = false;
    std::string bulletScript;    // the batch handler that flies the round
    std::string explosionScript;
    std::string targetingScript;
    float timePerRound = 1; // s
    float priorityArmorMin = 0;
    float priorityArmorMax = 100;
};

// The burst-and-round cycle of one gun.
struct SGunFireState
{
    bool roundReady = false;
    bool burstLoaded = false;
    int32_t burstSize = 1;        // "NumBulletsInQueue"
    int32_t burstLeft = 0;
    float burstRecharge = 1;      // "QueueRechargeTime"
    float currentRecharge = 1;    // randomised
    float roundInterval = 0.1f;   // "BulletRechargeTime"
    float timer = 0;
    int32_t muzzleCount = 1;
    int32_t muzzle = 0;
    float muzzles[kMaxMuzzles][3] = {{1, 0, 0}};
    int32_t soundNumber = 1;
    bool soundLooped = false;
    float soundHold = 0; // s
    int32_t tracerCounter = 0;
    int32_t tracerPeriod = 4;
    int32_t nextTracer = 4;
    float dispersionAngle = 0; // rad
    float dispersionSpeed = 0; // m/s
};

// A slow progress animation (siege, cover): timer over its time.
struct SProgress
{
    float time = 5;
    float timer = 0;
    float direction = 0;
    float value = 0;
    void step(float dt);
};

// What a network copy keeps of its owner's shots, per gun.
struct SReplicaGun
{
    bool firing = false;
    float timer = 0;
    float previous = 0;
};

class CVehicleTurret : public CControlled, public IVehicleTurret
{
public:
    CVehicleTurret(int32_t gid, uint32_t networkType, ISimulationHost* owner);
    ~CVehicleTurret() override;

    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CVehicleTurret"; }
    IVehicleTurret* asVehicleTurret() override { return this; }
    void registerPackets() override;
    void update(float timeStep) override;
    void fillChildRenderState(SBodyRenderRecord& record) override;
    void updateReplicaImage(float timeStep) override;

    // The operations the AI, the player's input, the carrier and the
    // derived turrets use.
    virtual void setMainTrigger(float value) { m_fMainTrigger = value; }
    virtual void setCoaxialTrigger(float value) { m_fCoaxialTrigger = value; }
    virtual void setYawCommand(float value) { m_fYawCommand = value; }
    virtual float resetYawCommand();
    virtual void setPitchCommand(float value) { m_fPitchCommand = value; }
    virtual float resetPitchCommand();
    virtual void setFuse(float value);
    virtual void setTargetPoint(const double point[3]) { (void)point; }
    virtual int32_t selectMainAmmunition(int32_t kind);
    virtual void setSiegeDirection(float direction) { m_Siege.direction = direction; }
    virtual void setCoverDirection(float direction) { m_Cover.direction = direction; }
    virtual bool hasAmmunition() const;
    virtual float getYaw() const { return m_fYaw; }
    virtual float getYawMin() const { return m_fRelYawMin; }
    virtual float getYawMax() const { return m_fRelYawMax; }
    virtual float getPitch() const { return m_fPitch; }
    virtual float getPitchMin() const { return m_fRelPitchMin; }
    virtual float getPitchMax() const { return m_fRelPitchMax; }
    virtual float getPitchCentre() const { return m_fPitchCentre; }
    virtual bool isMainBurstLoaded() const { return m_Main.burstLoaded; }
    virtual bool isCoaxialBurstLoaded() const { return m_Coaxial.burstLoaded; }
    virtual bool isFullCircle() const { return m_bFullCircle; }
    virtual int32_t getSiegeArgNum() const { return m_Args.siegeArg; }
    virtual float getSiegeValue() const { return m_Siege.value; }
    virtual int32_t getCoverArgNum() const { return m_Args.coverArg; }
    virtual float getCoverValue() const { return m_Cover.value; }
    virtual int32_t getReservedMagazinesArgNum() const { return m_iReservedMagazinesArg; }
    virtual float getReservedMagazinesValue() const { return m_fReservedMagazinesValue; }
    virtual float getMainMuzzleSpeed() const;
    virtual float getAttackDistance(int32_t objectType) const;
    float getAttackDistanceGeneric() const { return m_fAttackDistance[0]; }
    float getAttackDistanceGround() const { return m_fAttackDistance[1]; }
    float getAttackDistanceShip() const { return m_fAttackDistance[2]; }
    float getAttackDistanceAir() const { return m_fAttackDistance[3]; }
    virtual bool isMainRealPhysic() const;
    virtual void copyAmmunitionPriorities(std::vector<SAmmunitionEntry>& list) const;
    virtual bool isShellQueueEmpty() const { return true; }
    virtual bool isLineOfFireClear(CPhysicsBody* body, const CPhysicsBody* excluded);
    virtual void sendShotPacket();
    virtual void fireMainRound();
    virtual void fireMainReplicaRound();
    virtual void fireCoaxialRound();
    virtual void fireCoaxialReplicaRound();
    virtual void stepMainGun(float timeStep);
    virtual void stepCoaxialGun(float timeStep);
    virtual void stepMagazines(float timeStep) { (void)timeStep; }
    bool onShotPacket(CNetPacket* packet);

    const std::vector<SBulletKind>& getMainBulletKinds() const { return m_MainKinds; }
    const std::vector<SBulletKind>& getCoaxialBulletKinds() const { return m_CoaxialKinds; }
    float getHalfYawRange() const { return std::abs(m_fYawMax - m_fYawMin) / 2; }
    void setLineOfFireCheck(bool on) { m_bLineOfFireCheck = on; }
    int32_t getSelectedMainKind() const { return m_iMainKind; }
    const SGunFireState& getMainFireState() const { return m_Main; }
    const SGunFireState& getCoaxialFireState() const { return m_Coaxial; }
    bool getMainFired() const { return m_bMainFired; }
    void setMainFired(bool on) { m_bMainFired = on; }
    bool getCoaxialFired() const { return m_bCoaxialFired; }
    void setCoaxialFired(bool on) { m_bCoaxialFired = on; }
    bool isFuseSet() const { return m_bFuseSet; }
    float getFuse() const { return m_fFuse; }
    // The rotation of the barrel on the attach point (rows: barrel, up,
    // side) and the pitch pivot's place there.
    const float* getMountMatrix() const { return m_Mount; }
    const double* getChildPosition() const { return m_ChildPosition; }
    // The AI's readings of the configuration.
    bool turnsParentForAim() const { return m_bTurnParentForAim; }
    bool stopsVehicleWhenPointing() const { return m_bStopVehicleWhenPointing; }
    float getAIAimDelayModifier() const { return m_fAIAimDelayModifier; }
    float getAIStartAimErrModifier() const { return m_fAIStartAimErrModifier; }
    float getSecondarySearchDistance() const { return m_fSecondarySearchDistance; }
    // What a network copy last heard of the owner's barrel.
    const float* getReceivedDirection() const { return m_ReceivedDirection; }
    const double* getReceivedOrigin() const { return m_ReceivedOrigin; }

    // What the carrier reads (IVehicleTurret).
    CControlled* getTurretBody() override { return this; }
    bool hasSecondGun() const override { return m_bCoaxialPresent; }
    const STurretGunAnimation& getGunAnimation(int32_t gun) const override { return m_Animation[gun != 0]; }
    int32_t getGunSoundNumber(int32_t gun) const override { return gunState(gun).soundNumber; }
    bool isGunSoundLooped(int32_t gun) const override { return gunState(gun).soundLooped; }
    bool getFireSoundFlag(int32_t gun) const override { return gun ? m_bCoaxialFired : m_bMainFired; }
    void clearFireSoundFlag(int32_t gun) override { (gun ? m_bCoaxialFired : m_bMainFired) = false; }
    int32_t getShotCount() const override { return m_iShotCount; }
    const STurretArgs& getArgRecord() const override { return m_Args; }
    STurretPose getPose() const override;
    SRestingArgs& getRestingArgs() override { return m_Resting; }
    // When the crew's controller is a turret AI, its link to the carrier's
    // vehicle AI is cleared (it resolves it again when needed).
    void dropVehicleAILink() override;

protected:
    // The aim step at the given rates (rad/s).
    void stepAimAt(float timeStep, float yawRate, float pitchRate);
    virtual void stepAim(float timeStep);
    // Turret and gun health by the carrier's kind.
    void updateHealth();
    float getProgressCommand() const;
    void publishProgress(float value) { setCommand(CMD_TURRET_PROGRESS, value, kProgressCommandFlags); }
    void updateMount();
    // With "Debug": the barrel's line, 100 m, to the outline drawer.
    void drawDebugLine();
    bool weaponsAlive() const { return m_fTurretHealth > 0.001f && m_fGunHealth > 0.001f; }
    // The carrier's ammunition rule and crew skill.
    bool isAmmoLimited() const;
    int32_t getCarrierSkill() const;
    // One draw of the mission's shared random, in [-1, 1).
    float drawSharedRandom();
    float nextRecharge(const SGunFireState& gun);
    // The line-of-fire gate of a ready round: false while the gun waits.
    bool checkLineOfFire(float timeStep, float clearDelay, float blockedDelay);
    // The burst loading of steps 1 to 3 of the gun cycle.
    void loadBurst(float timeStep, SGunFireState& gun, std::vector<SBulletKind>& kinds, int32_t kind);
    // The world axes (rows) and position of the turret.
    void worldAxes(float x[3], float y[3], float z[3]) const;
    // A batched bullet of a handler, with motion, flags and fuse; null when
    // no item was made.
    struct SRoundFrame
    {
        float x[3], y[3], z[3]; // barrel, up, side
        double origin[3];
    };
    void* launchRound(const std::string& handler, float startSpeed, const SGunFireState& gun, const SRoundFrame& frame,
                      bool realPhysics, bool replica);
    void placeShotBlast(const double origin[3]);
    void stepGun(float timeStep, int32_t gun);
    void readyNextRound(float timeStep, SGunFireState& gun);
    void fireRound(const SBulletKind& kind, SGunFireState& gun, bool withBlast);
    void fireReplicaRound(const std::vector<SBulletKind>& kinds, const SBulletKind& speedKind, SGunFireState& gun,
                          bool& fired);
    const SGunFireState& gunState(int32_t gun) const { return gun ? m_Coaxial : m_Main; }
    void stepReplicaGun(float timeStep, int32_t gun);
    void readGun(const CFGREADER& config, SGunFireState& gun, STurretGunAnimation& animation);
    CPhysicsBody* getCarrier() const { return getParent(); }

    // Aim state (radians).
    float m_fYawMin = 0, m_fYawMax = 0;
    bool m_bFullCircle = false;
    float m_fYawCentre = 0, m_fRelYawMin = 0, m_fRelYawMax = 0;
    float m_fPitchMin = 0, m_fPitchMax = 0;
    float m_fPitchCentre = 0, m_fRelPitchMin = 0, m_fRelPitchMax = 0;
    float m_fYawDefault = 0, m_fPitchDefault = 0;
    float m_fYaw = 0, m_fPitch = 0;
    float m_fYawCommand = 0, m_fPitchCommand = 0;
    float m_fYawSpeed = 0, m_fPitchSpeed = 0; // configured, rad/s
    float m_fYawRate = 0, m_fPitchRate = 0;   // of the last step
    float m_Mount[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float m_PitchPoint[3] = {0, 0, 0};
    float m_fYawPointAngle = 0;
    double m_ChildPosition[3] = {0, 0, 0};

    // Guns.
    std::vector<SBulletKind> m_MainKinds, m_CoaxialKinds;
    std::vector<SAmmunitionEntry> m_Ammunition;
    int32_t m_iMainKind = 0, m_iCoaxialKind = 0;
    SGunFireState m_Main, m_Coaxial;
    float m_fMainTrigger = 0, m_fCoaxialTrigger = 0;
    bool m_bCoaxialPresent = false;
    float m_fSecondarySearchDistance = 500;
    bool m_bMainFired = false, m_bCoaxialFired = false;
    int32_t m_iShotCount = 0;
    bool m_bFuseSet = false;
    float m_fFuse = 0, m_fMinInputFuse = 0;
    float m_fAttackDistance[4] = {2500, 500, 2500, 500}; // generic, ground, ship, air
    float m_fAIAimDelayModifier = 1, m_fAIStartAimErrModifier = 1;
    bool m_bTurnParentForAim = false, m_bStopVehicleWhenPointing = false;
    bool m_bLineOfFireCheck = true, m_bLineOfFireClear = true;
    float m_fLineOfFireDelay = 0.5f;
    float m_fSinceShotPacket = 0;
    bool m_bSendInitialPacket = true;

    // Network copy.
    float m_ReceivedDirection[3] = {1, 0, 0};
    double m_ReceivedOrigin[3] = {0, 0, 0};
    SReplicaGun m_Replica[2];

    // Progress animations.
    SProgress m_Siege, m_Cover;
    float m_fReloadMagazineTime = 5, m_fMagazineTimer = 0;
    int32_t m_iMaxReservedMagazines = 0, m_iReservedMagazines = 0;
    int32_t m_iReservedMagazinesArg = -1;
    float m_fReservedMagazinesValue = 0;
    float m_fFireworksValue = 1;

    STurretArgs m_Args;
    STurretGunAnimation m_Animation[2];
    std::string m_sOnShotLandScript, m_sOnShotWaterScript;
    float m_fOnShotEffectMaxHeight = -1;
    std::string m_sDmgElementTurret, m_sDmgElementGun;
    bool m_bElementsResolved = false;
    CVehicleDmgElement* m_pTurretElement = nullptr;
    CVehicleDmgElement* m_pGunElement = nullptr;
    float m_fTurretHealth = 1, m_fGunHealth = 1;
    bool m_bDebug = false;
    SRestingArgs m_Resting;
};
} // namespace SimulationSystem
