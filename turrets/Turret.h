#pragma once
// The turret: a gun mount with a crew, attached to a carrier (a plane, a
// ground vehicle, a ship, a platform) or standing on its own. It carries
// crew positions (where the gunner, a loader or a radio operator works and
// from where the guns are laid), guns in groups per position, a canopy and
// a window, sights, signal flares and cameras, and is driven by a turret
// controller. Gun groups: the guns a crew position lays are its list of gun
// indices; place n of the current group names a gun by its index.
#include "turrets/TurretCrewInterface.h"
#include "turrets/TurretIds.h"
#include "turrets/TurretParts.h"
#include "turrets/TurretPosition.h"
#include "turrets/TurretsGun.h"

#include "cameras/HeadShake.h"
#include "cameras/TurretCameraBody.h"
#include "collision/bodies/CrewEjector.h"
#include "collision/bodies/DamageGroups.h"
#include "collision/bodies/TrashSpawner.h"
#include "objects/BitMemo.h"
#include "objects/CommandWritePlan.h"
#include "objects/Controlled.h"
#include "objects/ExactCast.h"
#include "vehicles/VisorController.h"
#include "world/SignalFlares.h"
#include "world/TacticalCodeAnimator.h"

#include <algorithm>
#include <array>
#include <bit>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace SimulationSystem
{
class CBotBody;

// The turret's settings of the player's direct control.
struct STurretInputSettings
{
    int32_t m_iDirectControl = 0;  // "input\turrets_dc"
    float m_fAngleLimit = 0;       // "input\turrets_angle_limit"
};

// A direct-aim axis value with a dead zone of 0.05 and a power curve.
float shapeDirectAimInput(float v, float power);

class CTurret : public CControlled,
                public CDamageGroups,
                public CTurretMovementData,
                public CVisorController,
                public CTacticalCodeAnimator,
                public CTrashSpawner,
                public CVisorCameraCarrier,
                public ITurretCameraMount,
                public CCrewEjector
{
public:
    CTurret(int32_t gid, uint32_t networkType, ISimulationHost* owner, int32_t typeCode);
    // As the object factory builds it (GOT_VEHICLE_TURRET).
    CTurret(int32_t gid, uint32_t configHash, ISimulationHost* owner);
    ~CTurret() override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CTurret"; }

    // The configuration reader; always succeeds once the body's own init
    // has.
    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    bool uninit() override;
    using CPhysicsBody::simulate;
    bool attachChild(CPhysicsBody* child, int32_t siteId) override;
    void detachChild(CPhysicsBody* child) override;
    bool allowsAiming() override { return isAimingAllowed(); }

    // Replication, saved state and sounds.
    void setEnabled(bool enabled) override;
    void setParent(CPhysicsBody* parent) override;
    void clearParent() override;
    void onCommandChanged(int32_t base, int32_t id, float value, float previous) override;
    void initSound() override;
    void simulateLocal(float timeStep) override;
    void networkUpdate(float timeStep, float delay) override;
    void updateReplicaImage(float timeStep) override;
    void receiveCustomMessage(int32_t senderId, const SObjectMessage* message) override;
    uint16_t saveState(CMemStream& stream) override;
    // Animation values: the owning peer's list, a copy's map, and the child
    // render state (the first joint's rotation when it turns the body).
    void collectArgValues(TAnimationVals& list) override;
    void collectAnimArgs(TArgTable& table) override;
    void fillChildRenderState(SBodyRenderRecord& record) override;
    void loadState(CMemStream& stream) override;
    // The rounds left: the saved state's fill of the current group's belts,
    // else their whole length.
    int32_t readAmmoState();
    void updateGunLoopSounds();
    // The traverse sounds of the current position's joints: a local turret
    // measures its joints, a copy is given the flags of command 1 and the
    // yaw and pitch rates of its gun-barrel body.
    void updateJointSounds(bool local, uint32_t flags = 0, double yawRate = 0, double pitchRate = 0);
    CPhysicsBody* getRiffle() const { return m_pRiffle; }

    // The step of a locally simulated turret.
    void update(float timeStep) override;
    using CTacticalCodeAnimator::update;
    void stopGunsForDeadGunner();
    bool isMovementPowered() const;
    bool isDirectControlOn() const;
    void watchFlareGun();
    // Loads the turret's ammunition set n ("ammunition%i") into every gun;
    // false when the block is missing.
    bool selectAmmunitionSet(int32_t n);
    void autoRearm(float dt);
    bool isLoaderPlace() const { return m_bIsLoader != 0; }
    const float* getSway() const { return m_Sway; }
    float getSelfPoweredValue() const { return m_fSelfPowered; }
    bool isSelfPoweredActive() const { return m_bSelfPoweredActive != 0; }
    bool areGunsShutDown() const { return m_bGunsShutDown != 0; }
    const float* getDirectAimDirection() const { return m_DirectAim; }
    void setDirectAimDirection(const float d[3]) { std::copy(d, d + 3, m_DirectAim); }
    const double* getCurrentAimFrame() const { return m_CurrentAimFrame; }
    float getColimatorHide() const { return m_fColimatorHide; }
    void setRemovalCountdown(int32_t ticks)
    {
        m_iRemovalCountdown = ticks;
        markSerial(SERIAL_REMOVAL, ticks >= 0);
    }
    float getFlareHatch() const { return m_fFlareHatch; }

    // Crew interface, gun status and radio.
    int32_t buildGunStatus(STurretGunStatus* table, int32_t max);
    int32_t countPrecedingStatusSlots();
    void postCrewInterfaceMessage();
    void fillCrewInterface(STurretCrewInterface& record);
    void announceGunStatusChanges(float dt);
    void publishGunState();
    const STurretGunStatus* getPreviousGunStatus() const { return m_PrevStatus; }
    CTurretRadioSpeaker& getRadioSpeaker() { return m_RadioSpeaker; }
    STurretGunnerReports& getGunnerReports() { return m_GunnerReports; }

    // Damage.
    int32_t getMaterialType(const SHitPart* part, const double* position) override;
    float getLocalHealth() override { return getCondition(); }
    void onHit(SHitResult* result, int32_t attackerId, const SShot* shot, const SHitRecord* hit,
               const double* position, const float* normal, const float* velocity, int32_t hitId) override;
    void onExplosion(const CBatchExplosion* explosion, const double* position, int32_t attackerId,
                     const SHitPart* shape, const double* target, const float* normal) override;

    // Oxygen and gun gases: the root carrier's air, the gun-gas poisoning.
    float getGasConcentration() override;
    float getPoisoningRate() override;
    float getRecoveryRate() override;
    float getVentilation() override;
    int32_t addGasEmission(const void* source, float amount) override;

    // Visor and visor cameras.
    bool isVisorControlEnabled() override { return mayVisorMove(); }
    void updateVisorCameras() override { refreshVisorCameras(); }
    bool isVisorViewDenied() override { return isVisorCameraDeniedWhenOpen(); }
    bool isLookLocked() override { return isVisorCameraLocked(); }

    // Gun operations.
    virtual void setCannonTriggers(bool on);
    virtual void setMachineGunTriggers(bool on);
    virtual void requestReload();
    virtual void toggleSafetyLocks();
    virtual void requestPositionChange(int32_t index);
    virtual void selectNextGun();
    virtual void nextAmmunitionSet();
    virtual float getAttackDistanceForType(int32_t typeCode);
    float getAttackDistance(bool air, bool ground) const;

    // The gunner station's operations (the player's turret input).
    // The main trigger of the selected gun, of every gun of the group while
    // none is selected; held only while the triggers are enabled.
    void setTrigger(bool on);
    // The same with the secondary trigger.
    void setSecondaryTrigger(bool on);
    void reload() { requestReload(); }
    // The next gun of the current group, wrapping.
    void switchGun() { selectNextGun(); }
    // The triggers held move to the gun now selected.
    void refreshGunSwitch();
    // The gun group of a crew position; -1 the next, wrapping.
    void selectGunGroup(int32_t index) { requestPositionChange(index); }
    // Guns, the covers as aiming needs them and a gun of the current group
    // that is not destroyed.
    bool isOperational();
    // No group switch pending, no fire-blocking flag, guns, and the current
    // gun (a gun of the group while all fire) not destroyed.
    bool isReadyToFire();
    // The aim is held ("StopIfAimingProhibited") while the turret is not
    // operational.
    bool isAimFrozen() { return m_bStopIfAimingProhibited && !isOperational(); }
    bool isTurretCameraAllowed() { return !isTurretCameraDenied(); }
    // The requests of the two animated covers.
    void setGunnerFlag(bool open) { setCanopyOpenRequest(open); }
    void setWindowFlag(bool open) { setWindowOpenRequest(open); }
    // Seconds left of the knobs' return to their defaults.
    float getGunSightResetTime() const { return m_fGunSightResetTime; }
    void setGunSightResetTime(float t) { m_fGunSightResetTime = t; }
    // The direction the gunner last looked along, in the world.
    const double* getSightDirection() const { return m_SightDirection; }
    void setSightDirection(const double d[3]) { std::copy(d, d + 3, m_SightDirection); }
    // Steps between two aim checks of a gunner away from the gun.
    int32_t getAimRecheckInterval() const { return m_iAimRecheckInterval; }
    // Two flags that hold the guns' fire (0 and 1).
    bool isFireBlocked(int32_t i) const { return i >= 0 && i < 2 && m_FireBlocked[i] != 0; }
    void setFireBlocked(int32_t i, bool on)
    {
        if (i >= 0 && i < 2)
            m_FireBlocked[i] = on;
    }
    void clearFireBlocking() { m_FireBlocked[0] = m_FireBlocked[1] = 0; }

    // Gun groups.
    int32_t getPositionCount() const { return static_cast<int32_t>(m_Positions.size()); }
    // The body's world position stays reachable beside the crew positions.
    using CPhysicsBody::getPosition;
    STurretPosition* getPosition(int32_t index) const { return m_Positions[static_cast<uint16_t>(index)].get(); }
    STurretPosition* getCurrentPosition() const;
    // The gun indices of a position (an empty group is inserted for an
    // index the map lacks).
    std::vector<int32_t>& getGroup(int32_t position);
    // The current position's group, kept while the position stands (the
    // map's entries are never taken out): asked some ten times a tick.
    std::vector<int32_t>& getCurrentGroup()
    {
        if (!m_pCurrentGroup || m_iCurrentGroupPosition != m_iCurrentPosition)
        {
            m_pCurrentGroup = &getGroup(m_iCurrentPosition);
            m_iCurrentGroupPosition = m_iCurrentPosition;
        }
        return *m_pCurrentGroup;
    }
    int32_t getGroupGunCount() { return static_cast<int32_t>(getCurrentGroup().size()); }
    CTurretsGun* getGunByIndex(int32_t n);
    CTurretsGun* getGun(int32_t gunIndex) const;
    int32_t getGunCount() const { return static_cast<int32_t>(m_Guns.size()); }
    // The gun's fire command (CMD_TURRET_GUN_FIRE + its index) as a float,
    // fallback when the table does not hold it: read some three times a
    // tick a gun by the gun's own steps and the test to step apart, through
    // the slots of the first guns' commands (no look-up).
    float gunFireCommand(int32_t gunIndex, float fallback) const
    {
        int32_t bits = 0;
        return getCommandInSlots(m_GunFireSlots, CMD_TURRET_GUN_FIRE + gunIndex, &bits) ? std::bit_cast<float>(bits)
                                                                                        : fallback;
    }
    float getMaxDeviationLevel();
    bool groupHasAmmo(int32_t set, bool full);
    bool allGunsHaveRoundsBeyond(int32_t n, int32_t position);
    bool needsRearm() const;
    void setLimitAmmo(bool on);
    void unloadGun(int32_t n);
    int32_t getGunRounds(int32_t n, int32_t set);
    const std::vector<std::array<float, 4>>& getSectorLimits() const { return m_SectorLimits; }
    bool isRearming() const { return m_bRearming != 0; }
    float getSeatedProgress() const { return m_fSeatedProgress; }
    void setSeatedProgress(float x) { m_fSeatedProgress = x; }
    float getDeathProgress() const { return m_fDeathProgress; }
    void setDeathProgress(float x) { m_fDeathProgress = x; }
    // The bot arguments of the current position; 0 without one.
    int32_t getBotSwitchArg() const;
    int32_t getBotRotationArg() const;
    int32_t getBotDisplAnimArgX() const;
    int32_t getBotDisplAnimArgY() const;
    int32_t getBotDisplAnimArgZ() const;
    int32_t getBotFirstAnimArg() const;
    int32_t getBotSecondAnimArg() const;
    int32_t getBotRotationArgZ() const;

    // Crew positions.
    STurretPosition* getChangeTarget() const;
    bool isLineOfFireClear();
    bool isHmdSingleEye() const;
    bool isTurretCameraLocked() const;
    bool isVisorCameraLocked() const;
    bool hasKeepUserDirectionPosition() const;
    // Some position keeps a user direction and holds one now.
    bool holdsKeptUserDirection() const;
    void clearKeptUserDirections();
    bool mustStopAiming();
    bool isAimingAllowed();
    bool isSightUsable();
    bool hasIdlePosition() const { return m_bHasIdlePosition != 0; }
    bool hasDefaultPosition() const { return m_bHasDefaultPosition != 0; }
    // The move to the default position, on a turret with both a default and
    // an idle position that is not at its default one.
    void requestDefaultPosition();
    // The move to the idle position, on a turret that has one and is not
    // at it.
    void requestIdlePosition();
    // Every trigger let go.
    void ceaseFire();
    // Whether a position change is pending (a target or a return mode).
    bool isChangePending() const { return m_iPendingPosition != -1 || m_bReturnToIdle || m_bReturnToDefault; }
    void updatePositionChange(float dt);
    void resetFigureArgs(const STurretPosition* position);
    void updateFigureArgs();
    void updateMovementDeviation(float dt);
    float getBotArgValue(int32_t argId) const;
    // The gunner's figure arguments by id, in order of id.
    const std::vector<std::pair<int32_t, float>>& getBotArgValues() const { return m_BotArgValues; }
    void collectPositionArgs(TAnimationVals& out);
    void collectFireLightArgs(TAnimationVals& out);

    // Canopy and window.
    bool isCanopyOpen() const { return m_Canopy.m_fOpen > 0.5f; }
    bool isWindowOpen() const { return m_Window.m_fOpen > 0.5f; }
    void setCanopyOpenRequest(bool on) { m_Canopy.m_bOpenRequest = on; }
    void setWindowOpenRequest(bool on) { m_Window.m_bOpenRequest = on; }
    void updateCanopy(float dt);
    void updateWindow(float dt);
    void updateCanopySounds();
    // 5329 while the window opens, 5330 while it closes.
    void updateWindowSounds();
    // One event of a one-shot sound command.
    void fireSoundEvent(int32_t id);
    const STurretCanopy& getCanopy() const { return m_Canopy; }
    const STurretWindow& getWindow() const { return m_Window; }

    // Sights, flares, cameras.
    bool hasIntactSight() const;
    bool isTurretCameraDenied() override;
    bool isSightLookLocked() const override { return isTurretCameraLocked(); }
    bool isSightSingleEye() const override { return isHmdSingleEye(); }
    int32_t getTurretCameraIndex(const CPhysicsBody* body) const;
    const float* getTurretCameraFrame() const { return m_TurretCameraFrame; }
    // The eye frame of the current crew position, which the step keeps in
    // the turret's frame; none without a crew position.
    bool getCurrentSightFrame(float frame[16]) const override;
    void setGunSightValues(float distance, float yaw)
    {
        m_fGunSightDistance = distance;
        m_fGunSightYaw = yaw;
    }
    float getGunSightDistance() const { return m_fGunSightDistance; }
    float getGunSightYaw() const { return m_fGunSightYaw; }
    bool isVisorCameraDeniedWhenOpen() const;
    void refreshVisorCameras();
    bool mayVisorMove();
    // The script function "SpawnTrash": marks the debris entry of that id.
    bool spawnTrash(int32_t id) { return spawnById(id); }
    // A network copy launches the flare of each new counter that command
    // 2060 brings.
    void relayFlare(float dt);
    // Launches one flare of the colour from the flare point; the owning
    // peer publishes it in command 2060.
    virtual bool launchFlare(float dt, int32_t colour);
    CSignalFlares* getSignalFlares() const { return m_pSignalFlares.get(); }
    int32_t getLastReceivedFlareCounter() const { return m_iLastFlareCounter; }

    // Configuration values.
    int32_t getCurrentPositionIndex() const { return m_iCurrentPosition; }
    int32_t getPendingPosition() const { return m_iPendingPosition; }
    int32_t getCurrentGunIndex() const { return m_iCurrentGun; }
    int32_t getDefaultGunIndex() const { return m_iDefaultGun; }
    int32_t getCrewAnimatorIndex() const { return m_iCrewAnimatorIndex; }
    bool isReturningToIdle() const { return m_bReturnToIdle != 0; }
    bool isReturningToDefault() const { return m_bReturnToDefault != 0; }
    bool areTriggersEnabled() const { return m_bTriggersEnabled != 0; }
    void setTriggersEnabled(bool on) { m_bTriggersEnabled = on; }
    float getPositionChangeProgress() const { return m_fChangeProgress; }
    float getPositionChangeTimer() const { return m_fChangeTimer; }
    float getPositionValue() const { return m_fPositionValue; }
    bool isPositionSettled() const { return m_bSettled != 0; }
    STurretReloader& getReloader() { return *m_pReloader; }
    const STurretInputSettings& getInputSettings() const { return m_InputSettings; }
    uint8_t getTurretType() const { return m_uTurretType; }
    // A mount whose tick this time touches only itself and its crew: an AI
    // gunner in his seat, the triggers off and every gun quiet, nothing to
    // say, throw, launch, rearm or remove, in a single player's mission
    // (turrets/TurretUpdateGroup.cpp). Its carrier's tick may then take it
    // along onto a worker.
    bool canStepApart() const;
    bool canStepApartWithCarrier() const override { return canStepApart(); }
    // The mount's own reasons to keep its tick serial, one bit each, moved
    // by the writers of what they stand for: the test to step apart, asked
    // of every mount each tick before its step, reads this byte beside the
    // guns instead of the lines those lie on.
    enum ESerialReason : uint8_t
    {
        SERIAL_TRIGGER = 1,    // the main or the secondary trigger held
        SERIAL_REMOVAL = 2,    // counting down to its removal
        SERIAL_FLARES = 4,     // signal flares to launch, or one pending
        SERIAL_RADIO_CREW = 8, // a crew that says a reload on the radio
    };
    uint8_t getSerialReasons() const { return m_uSerialReasons; }
    float getStandDuration() const { return m_fStandDuration; }
    float getSitDuration() const { return m_fSitDuration; }
    float getPreEjectDuration() const { return m_fPreEjectDuration; }
    float getReArmRate() const { return m_fReArmRate; }
    const float* getGunGasPoisoning() const { return m_GunGasPoisoning; }
    int32_t getDefaultTimeout() const { return m_iDefaultTimeout; }
    float getAIAimDelayModifier() const { return m_fAIAimDelayModifier; }
    float getAIStartAimErrModifier() const { return m_fAIStartAimErrModifier; }
    const float* getRandomRates() const { return m_RandomRates; }
    const std::string& getTargetingScript() const { return m_sTargetingScript; }
    const float* getAimAngleLimits() const { return m_AimAngleLimit; }
    bool isLocalPosRot() const { return m_bLocalPosRot != 0; }
    bool isDirectControl() const { return m_bDirectControl != 0; }
    bool isDirectControlActive() const { return m_bDirectControlActive != 0; }
    void setDirectControlActive(bool on) { m_bDirectControlActive = on; }
    bool turnsParentForAim() const { return m_bTurnParentForAim != 0; }
    bool killsChildrenOnParentDeath() const { return m_bKillChildrenOnParentDeath != 0; }
    bool swapsSectorAxes() const { return m_bSwapSectorAxes != 0; }
    bool hasSelfPoweredJoint() const { return m_bHasSelfPowered != 0; }
    const double* getSightPoint() const { return m_SightPoint; }
    float getDirectAimPower() const { return m_fDirectAimPower; }
    float getDirectAimSpeed() const { return m_fDirectAimSpeed; }
    bool getPositionWrap() const { return m_bPositionWrap != 0; }
    float getPositionChangeTime() const { return m_fPositionChangeTime; }
    bool freezesOnReload() const { return m_bFreezeOnReload != 0; }
    bool stopsIfAimingProhibited() const { return m_bStopIfAimingProhibited != 0; }
    bool isAutoRecharge() const { return m_bAutoRecharge != 0; }
    const std::vector<SGunAnimation>& getPositionGunAnimations(int32_t position) const;
    // The joint sound command of a sound number: its running (i = 0), speed
    // (1) or manual (2) command; 0 for a number without commands.
    int32_t getJointSoundCommand(int i, int32_t number) const;
    int32_t getSightCount() const { return m_iSightCount; }
    const CHeadShake* getMoveDeviator() const { return m_pMoveDeviator.get(); }
    const CHeadShake* getBotMoveDeviator() const { return m_pBotMoveDeviator.get(); }
    const float* getMoveDeviation() const { return m_MoveDeviation; }
    const float* getBotDeviation() const { return m_BotDeviation; }
    const float* getFlareDirection() const { return m_FlareDir; }
    const float* getFlarePoint() const { return m_FlarePos; }
    float getFlareHatchTime() const { return m_fFlareHatchTime; }
    int32_t getFlareHatchArg() const { return m_iFlareHatchArg; }
    const char* getFlarePath() const { return m_FlarePath; }
    uint16_t getFlareLaunchCounter() const { return m_uFlareCounter; }
    int32_t getGunSightDistanceArg() const { return m_iGunSightDistanceArg; }
    int32_t getGunSightYawArg() const { return m_iGunSightYawArg; }
    float getGunSightDistanceDefault() const { return m_fGunSightDistanceDefault; }
    float getGunSightYawDefault() const { return m_fGunSightYawDefault; }
    int32_t getColimatorHideArg() const { return m_iColimatorHideArg; }
    int32_t getDamageArg() const { return m_iDamageArg; }
    float getMaxDamageArgValue() const { return m_fMaxDamageArgValue; }
    int32_t getSelfPoweredArg() const { return m_iSelfPoweredArg; }
    const std::vector<CTurretCamera*>& getTurretCameras() const { return m_TurretCameras; }
    // The crew person with the figure, or null.
    CBotBody* getCrewBody() const;

    // The position frames of the step: each position's base frame is the
    // turret's world frame moved to its point (the turret step sets them).
    void setPositionBaseFrames();

private:
    void markSerial(uint8_t reason, bool on)
    {
        m_uSerialReasons = static_cast<uint8_t>(on ? m_uSerialReasons | reason : m_uSerialReasons & ~reason);
    }
    void markTriggers() { markSerial(SERIAL_TRIGGER, m_bMainTrigger != 0 || m_bSecondaryTrigger != 0); }
    void markFlares() { markSerial(SERIAL_FLARES, m_pSignalFlares || m_iPendingFlare >= 0); }
    // An argument of the current position; 0 without one.
    int32_t currentPositionArg(int32_t STurretPosition::*arg) const;
    void readConfig(CFGREADER* reader);
    void readCanopyAndWindow(const CFGREADER* reader);
    void readPositions(const CFGREADER* reader);
    void readGuns(const CFGREADER* reader);
    void readServices(const CFGREADER* reader);
    void readDeviators(const CFGREADER* reader);
    void readAttackDistances(const CFGREADER* reader);
    void readSights(const CFGREADER* reader);
    // The canopy's state as "NoAimingWhenOpened" and "NoAimingWhenClosed" ask.
    bool coversAllowAiming();
    // Every gun of the current group destroyed (an empty group is not).
    bool allGroupGunsDestroyed();
    // The first position marked idle (or default), or -1.
    int32_t findMarkedPosition(bool idle) const;
    CControlled* rootCarrier();
    void deviationStep(CHeadShake* shake, float priority, float dirK, float sideK, float dirSmooth,
                       float sideSmooth, const float* velocity, float* previous, float* out, float dt);

    void stepSelfPoweredDrive(float dt);
    void stepDirectAim(const double aim[16], bool playerSight);
    void stepSway(float dt);
    void stepGuns(const double aim[16], float dt);
    void stepCanopyOpening();

    // One-shot sound: a value in [0.75, 0.85) that changes with every event.
    void soundEvent(int32_t n);
    // Arguments 660 to 663 from the move and bot deviations.
    void collectDeviationArgs(TAnimationVals& list, uint16_t flags) const;
    // The flare hatch of a character gunner.
    void collectFlareHatchArg(TAnimationVals& list);
    void setSound(int32_t n, float value, uint16_t flags);
    // setCommand of a sound command (5000 + n), through m_SoundSlots.
    void setSoundCommand(int32_t id, float value, uint16_t flags);
    // The gunner's figure argument id, entered (0) if it was not there.
    float& botArgValue(int32_t id);
    // The figure arguments written every tick, whatever the pose.
    static constexpr int kTickFigureArgs = 6;
    // Where those arguments lie in m_BotArgValues, ids entered if missing
    // (in the order given): found again only when an id or the run changed.
    const int32_t* tickFigureArgSlots(const int32_t (&ids)[kTickFigureArgs]);

    CPhysicsBody* m_pRiffle = nullptr; // the gun-barrel body, not owned
    float m_ChildOrientation[4] = {0, 0, 0, 1}; // the last child render state's
    int32_t m_iMeasuredPosition = -1;
    double m_dMeasuredYaw = 0;
    double m_dMeasuredPitch = 0;
    float m_fWindowSoundValue = 0;
    std::unique_ptr<STurretReloader> m_pReloader;
    uint8_t m_bIsLoader = 0;
    float m_Sway[2] = {0, 0}; // previous, current
    float m_fSwayTimer = 0;
    float m_fSelfPoweredTimer = 0;
    uint8_t m_bSelfPoweredActive = 0;
    float m_DirectAim[3] = {0, 0, 0};      // parent frame
    double m_DirectAimWorld[3] = {0, 0, 0};
    double m_CurrentAimFrame[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float m_fPendingFlareDelay = 0;
    std::vector<int32_t> m_FlareGunRounds;
    int32_t m_iRemovalCountdown = -1;
    uint8_t m_bCanopyHold = 0;
    STurretGunStatus m_PrevStatus[kMaxStatusGuns] = {};
    float m_fRepeatTimer = 0;
    int32_t m_iStatusSlotOffset = 0;
    float m_TurretCameraFrame[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The eye frame and the world transform the camera frame was made of.
    struct SCameraFrameInputs
    {
        double m_Eye[16];
        double m_World[16];
    };
    CBitMemo<SCameraFrameInputs> m_CameraFrameInputs;
    std::vector<CTurretCamera*> m_TurretCameras; // attach order, not owned
    float m_fDeathTimer = 0;
    float m_fColimatorHide = 1;
    int32_t m_iColimatorHideArg = 0;
    int32_t m_iLastLineOfFireTick = -1000;
    int32_t m_iDamageArg = 0;
    uint8_t m_bLocalPosRot = 0;
    uint8_t m_bDirectControl = 0;
    uint8_t m_bDirectControlActive = 0;
    float m_fMaxDamageArgValue = 1;
    float m_AimAngleLimit[3] = {0.7853982f, 0.7853982f, 0.7853982f};
    STurretInputSettings m_InputSettings;
    STurretCanopy m_Canopy;
    STurretWindow m_Window;
    float m_MoveDeviation[2] = {0, 0};
    std::unique_ptr<CHeadShake> m_pMoveDeviator;
    float m_fAccelDirK = 0.3f, m_fAccelDirSmooth = 0.05f, m_fAccelSideK = 0.3f, m_fAccelSideSmooth = 0.05f,
          m_fPrioritySpeed = 1;
    float m_PrevVelocity[3] = {0, 0, 0};
    float m_BotDeviation[2] = {0.5f, 0.5f};
    std::unique_ptr<CHeadShake> m_pBotMoveDeviator;
    float m_fAccelBotDirK = 0.3f, m_fAccelBotDirSmooth = 0.15f, m_fAccelBotSideK = 0.3f,
          m_fAccelBotSideSmooth = 0.15f, m_fPriorityBotSpeed = 1;
    float m_PrevBotVelocity[3] = {0, 0, 0};
    int32_t m_iDeviationTicks = 0;
    float m_fGunSightDistance = 0;
    float m_fGunSightYaw = 0.5f;
    int32_t m_iGunSightDistanceArg = 0;
    int32_t m_iGunSightYawArg = 0;
    float m_fGunSightDistanceDefault = 0;
    float m_fGunSightYawDefault = 0.5f;
    float m_fDirectAimPower = 3;
    float m_fDirectAimSpeed = 0.1f;
    uint8_t m_bDenyDisabledTurretCamera = 0;
    int32_t m_iFlareHatchArg = 32;
    float m_fFlareHatch = 0;
    float m_fFlareHatchTime = 1;
    float m_FlareDir[3] = {0, 1, 0};
    float m_FlarePos[3] = {0, 0.0174533f, 0};
    char m_FlarePath[80] = {};
    std::unique_ptr<CSignalFlares> m_pSignalFlares;
    uint16_t m_uFlareCounter = 0;
    uint16_t m_iLastFlareCounter = 0;
    int32_t m_iPendingFlare = -1;
    uint8_t m_bFlareDisabled = 0;
    uint8_t m_bTurnParentForAim = 0;
    float m_fStandDuration = 2, m_fSitDuration = 4, m_fPreEjectDuration = 1;
    CTurretRadioSpeaker m_RadioSpeaker;
    STurretGunnerReports m_GunnerReports;
    struct SSight
    {
        SDamageGroup* m_pGroup;
        float m_fThreshold;
    };
    SSight m_Sights[kMaxSights] = {};
    uint8_t m_iSightCount = 0;
    float m_fAIStartAimErrModifier = 1;
    float m_fAIAimDelayModifier = 1;
    float m_fSeatedProgress = 1;
    float m_fDeathProgress = 0;
    double m_BaseFrame[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // What the tests asked of the mount every tick (to step apart, whether
    // its gunner can fight, which guns the current group holds) read on one
    // line: the guns, the reasons to keep the tick serial, the type, the
    // current group and position, and the positions' bounds (the vector's
    // capacity lies past the line, read only when one is added).
    alignas(64) std::vector<std::unique_ptr<CTurretsGun>> m_Guns;
    // ESerialReason bits, beside the guns the same test reads.
    uint8_t m_uSerialReasons = 0;
    uint8_t m_uTurretType = 0;
    std::vector<int32_t>* m_pCurrentGroup = nullptr; // m_PositionGuns' entry of m_iCurrentGroupPosition
    int32_t m_iCurrentGroupPosition = -1;
    int32_t m_iCurrentPosition = -1;
    std::vector<std::unique_ptr<STurretPosition>> m_Positions;
    // Where the guns' fire commands lie in the command table (gunFireCommand;
    // a gun beyond the run is found through the look-up). Read and resolved
    // only on the thread that steps the mount or asks its update group.
    static constexpr int32_t kGunFireSlots = 8;
    mutable CCommandSlots m_GunFireSlots{CMD_TURRET_GUN_FIRE, kGunFireSlots};
    std::map<int32_t, std::vector<int32_t>> m_PositionGuns;
    std::map<int32_t, std::vector<SGunAnimation>> m_PositionGunAnimations;
    // The joint sound commands by sound number, in the numbers' order (set
    // at init, read by every step's joint sounds): a run in the object, where
    // three maps' nodes lay apart.
    struct SJointSoundCommands
    {
        int32_t number;
        int32_t commands[3]; // running, speed, manual
    };
    static constexpr int32_t kJointSoundNumbers = 2;
    SJointSoundCommands m_JointSoundCommands[kJointSoundNumbers] = {};
    // A step's joint sound values of a row (whether a joint drives it).
    struct SJointSoundValues
    {
        double speed = 0;
        float manual = 1;
        bool driven = false;
    };
    // The room of the list the joint sounds were once gathered in: kept, so
    // that the members below stay on the lines they are laid out on (the
    // sound slots, the sector limits and the flags the aim reads each tick).
    [[maybe_unused]] alignas(8) uint8_t m_JointSoundRoom[24] = {};
    // Where the sounds the step writes (148 .. 395: the body's, the seats',
    // the guns', the canopy's and window's, the joints') lie in the command
    // table: resolved again only after an insert.
    static constexpr int32_t kSoundSlotsFirst = CMD_SOUND_BASE + SOUND_TURRET_SPEED;
    static constexpr int32_t kSoundSlotsLast = CMD_SOUND_BASE + 395;
    CCommandSlots m_SoundSlots{kSoundSlotsFirst, kSoundSlotsLast - kSoundSlotsFirst + 1};
    std::vector<std::array<float, 4>> m_SectorLimits;
    uint8_t m_bSwapSectorAxes = 0;
    std::string m_sTargetingScript;
    uint8_t m_bFreezeOnReload = 1;
    uint8_t m_bAimingRay = 0;
    uint8_t m_bPositionWrap = 1;
    float m_fPositionChangeTime = 1;
    float m_fChangeTimer = 0;
    float m_fChangeProgress = 0;
    float m_fPositionValue = 0;
    uint8_t m_bSettled = 1;
    double m_SightPoint[3] = {0, 0, 0};
    int32_t m_iCurrentGun = -1;
    int32_t m_iDefaultGun = -1;
    int32_t m_iCrewAnimatorIndex = 0;
    uint8_t m_bHasDefaultPosition = 0;
    uint8_t m_bHasIdlePosition = 0;
    uint8_t m_bKillChildrenOnParentDeath = 0;
    uint8_t m_bGunsShutDown = 0;
    int32_t m_iPendingPosition = -1;
    uint8_t m_bReturnToIdle = 0;
    uint8_t m_bReturnToDefault = 0;
    uint8_t m_bTriggersEnabled = 1;
    uint8_t m_bAutoRecharge = 0;
    uint8_t m_bLineOfFireClear = 0;
    uint8_t m_bNoAimingWhenOpened = 0;
    uint8_t m_bNoAimingWhenClosed = 0;
    uint8_t m_bStopIfAimingProhibited = 0;
    uint8_t m_bRearming = 0;
    uint8_t m_bNoAimIfGunsDamaged = 0;
    float m_fReArmRate = 1.0f / 60.0f;
    float m_fReArmAccumulator = 0;
    uint8_t m_bHasSelfPowered = 0;
    int32_t m_iSelfPoweredArg = 0;
    float m_fSelfPowered = 0;
    // The gunner's figure arguments, some eleven, by id in order: a sorted
    // run on a line or two, written every tick (a map's nodes lay apart).
    std::vector<std::pair<int32_t, float>> m_BotArgValues;
    // Counts every change to the ids of m_BotArgValues (an entry or a clear).
    uint32_t m_uBotArgGeneration = 1;
    struct SFigureArgSlots
    {
        uint32_t generation = 0; // m_uBotArgGeneration when found; 0: never
        int32_t ids[kTickFigureArgs] = {};
        int32_t at[kTickFigureArgs] = {};
    };
    SFigureArgSlots m_TickFigureArgSlots;
    float m_RandomRates[2] = {0, 0};
    float m_fRandomAccumulator = 0;
    float m_fAttackDistance = 2500;
    float m_fAttackDistanceGround = 500;
    float m_fAttackDistanceAir = 500;
    float m_GunGasPoisoning[2] = {0.05f, 0.05f};
    int32_t m_iDefaultTimeout = 0;
    float m_fGunSightResetTime = 0;
    double m_SightDirection[3] = {1, 0, 0};
    int32_t m_iAimRecheckInterval = 25;
    uint8_t m_FireBlocked[2] = {0, 0};
    uint8_t m_bMainTrigger = 0;
    uint8_t m_bSecondaryTrigger = 0;
};

// The body as a mount, null for none or any other: a plain mount by its
// exact class (no cast: a gunner's seat is asked every tick), the kinds
// built on it by the cast.
inline CTurret* turretOf(CPhysicsBody* body)
{
    return castExpecting<CTurret, CTurret>(body);
}
} // namespace SimulationSystem
