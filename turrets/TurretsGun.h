#pragma once
// A gun slot of a turret as the turret drives it: triggers, safety lock,
// reloading, ammunition sets and rounds, the animation arguments of the
// gun's fire and cocking, and its dispersion level. Every gun of a turret
// is made by the program's gun maker when the turret reads its "TurretsGun"
// blocks; the machine gun over the physics engine's gun model is the one
// kind (TurretsMachineGun.h). The base answers every question with the
// value of a gun that has nothing to fire.
#include "objects/AnimationVal.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class CFGREADER;

namespace SimulationSystem
{
class CTurret;
class CPhysicsBody;
class ITurretGunModel;

// Published animation values by argument id: a later entry for an id
// replaces an earlier one.
using TTurretArgMap = std::map<int32_t, SAnimationVal>;

// The fire and cocking argument ids of the gun at one place of a crew
// position's gun group (-1: none).
struct SGunAnimation
{
    int16_t m_iFireArg = -1;
    int16_t m_iCockingArg = -1;
};

class CTurretsMachineGun;

class CTurretsGun
{
public:
    virtual ~CTurretsGun() = default;
    // The gun as a machine gun, null for any other kind: the aim solver
    // asks it of the mount's current gun every tick, so no cast.
    virtual const CTurretsMachineGun* asMachineGun() const { return nullptr; }

    // Reads the gun's block; index is the number of guns before it.
    virtual bool init(const CFGREADER* block, CTurret* turret, int32_t index);
    virtual void collectAnimArgs(TTurretArgMap& map);
    virtual int32_t getBeltLength() const { return 0; }
    virtual int32_t getMagazineCapacity() const { return 0; }
    // The mount frame: identity rotation, the muzzle point as origin.
    virtual void getMountMatrix(double out[16]) const;
    virtual void setMountMatrix(const double matrix[16]);
    virtual void setCarrier(CPhysicsBody* body) { m_pCarrier = body; }
    virtual void simulate(float dt) { (void)dt; }
    virtual void simulateCopy(float dt) { (void)dt; }
    virtual void setCannonTrigger(bool on) { (void)on; }
    virtual void setMachineGunTrigger(bool on) { (void)on; }
    virtual void requestReload() {}
    virtual void reload() {}
    // The gun's ammunition sets from "gunammunition%i" blocks, in order.
    virtual void loadAmmoConfig(const CFGREADER* const* blocks, int32_t count)
    {
        (void)blocks;
        (void)count;
    }
    virtual void unloadCommand() {}
    virtual void fireOnce() {}
    virtual void applyDamage(float amount) { (void)amount; }
    virtual void repair(float amount) { (void)amount; }
    virtual void setDamage(float amount) { (void)amount; }
    // 0 intact .. 1 destroyed.
    virtual float getDamage() const { return 0; }
    virtual bool wasHitRecently() const { return false; }
    virtual bool isLimitAmmo() const { return m_bLimitAmmo != 0; }
    virtual void setLimitAmmo(bool on) { m_bLimitAmmo = on; }
    virtual bool hasRoundsBeyond(int32_t n) const;
    virtual void setSafetyLock(bool on) { (void)on; }
    virtual bool isSafetyLockOn() const { return true; }
    virtual bool isReloading() const { return false; }
    virtual bool isReadyForFire() const { return false; }
    virtual float getBarrelTemperature() const { return 0; }
    virtual bool needsReloadNow() const { return false; }
    virtual bool needsChatMessages() const { return true; }
    virtual bool canReload() const { return false; }
    virtual bool needsReload() const { return false; }
    virtual float getGunSightTypeArgValue() const { return -1.0f; }
    virtual int32_t getGunSightTypeArg() const { return -1; }
    // Rounds of a set (negative: the current one): without full, a reserve
    // of 20 rounds is kept back.
    virtual int32_t getRounds(bool full, int32_t set) const
    {
        (void)full;
        (void)set;
        return 0;
    }
    virtual int32_t getAmmunitionSetCount() const { return 0; }
    virtual int32_t getCurrentAmmunitionSet() const { return 0; }
    virtual int32_t getRoundsInMagazine(int32_t set) const
    {
        (void)set;
        return 0;
    }
    virtual bool isMagazineEmpty() const { return true; }
    // The full magazines of the current set left to load; -1 for a gun that
    // holds no magazines.
    int32_t getReloadCounter() const
    {
        const int32_t capacity = getMagazineCapacity();
        if (capacity <= 0 || getAmmunitionSetCount() <= 0)
            return -1;
        return getRounds(true, getCurrentAmmunitionSet()) / capacity;
    }
    virtual int32_t getRoundsFired(int32_t set) const
    {
        (void)set;
        return 0;
    }
    virtual int32_t getShellType(int32_t set) const
    {
        (void)set;
        return 0;
    }
    virtual void setBeltFill(float fraction, int32_t set)
    {
        (void)fraction;
        (void)set;
    }
    virtual void setAmmunitionSet(int32_t index) { (void)index; }
    virtual void nextAmmunitionSet() {}
    // The argument ids the gun publishes at its place of the group.
    virtual void setAnimArgIds(const SGunAnimation& ids);
    virtual int32_t getReleasedBullets() const { return 0; }
    virtual int32_t getSoundNumber() const { return m_iSoundNumber; }
    virtual bool isSnappingSound() const { return false; }
    virtual bool isMainCockingSound() const { return false; }
    virtual bool isLoadingAmmunitionSound() const { return false; }
    virtual bool isUnloadingAmmunitionSound() const { return false; }
    // The fired event, cleared by the call.
    virtual bool takeFiredEvent();
    virtual bool isFireCycleActive() const { return m_bCycleActive != 0; }
    // Whether the gun's tick now keeps to itself: no round leaves it, no
    // sound or reload starts. Only a gun that knows its model can say so.
    virtual bool isQuiet() const { return false; }
    virtual void clearFireEvents();
    virtual float getSoundParameter() const { return 3.0f; }
    virtual std::string getBulletConfig(int32_t set) const
    {
        (void)set;
        return {};
    }
    virtual std::string getFirstBulletConfig() const { return {}; }
    virtual std::string getParallaxConfig(int32_t set) const
    {
        (void)set;
        return {};
    }
    virtual float getDeviationLevel() const { return 0; }
    virtual bool isIdle() const { return true; }
    // Muzzle position and velocity of a round in world coordinates.
    virtual void computeShot(bool disperse, float speed, double position[3], float velocity[3])
    {
        (void)disperse;
        (void)speed;
        (void)position;
        (void)velocity;
    }
    virtual ITurretGunModel* getGunModel() const { return nullptr; }
    // Whether a switch of gun or of ammunition set empties the gun.
    virtual bool unloadsIfSwitched() const { return m_bUnloadIfSwitched != 0; }
    // The gun's fire animation phase (0..1; 0.5 is the shot).
    virtual float getFireAnimPhase() const { return m_fFirePhase; }

    // The animation values and phases back to rest.
    void clearAnimation();
    int32_t getGunIndex() const { return m_iGunIndex; }
    int32_t getConvexIndex() const { return m_iConvexIndex; }
    const std::string& getConvexName() const { return m_sConvex; }
    bool answersCannonTrigger() const { return m_bAC != 0; }
    bool answersMachineGunTrigger() const { return m_bMG != 0; }
    bool isReloadRequested() const { return m_bReloadRequest != 0; }
    void clearReloadRequest() { m_bReloadRequest = 0; }
    float getFiringPeriod() const { return m_fFiringPeriod; }
    float getHoldTime() const { return m_fHoldTime; }
    const double* getDisplacement() const { return m_Displacement; }
    const double* getMountFrame() const { return m_Mount; }
    CPhysicsBody* getCarrier() const { return m_pCarrier; }
    int32_t getCurrentAnimation() const { return m_iCurrentAnimation; }
    float getFireValue() const { return m_fFireValue; }
    float getCockingValue() const { return m_fCockingValue; }
    float getCockingPhase() const { return m_fCockingPhase; }
    bool isAnimationRunning() const { return m_bAnimationRunning != 0; }
    const SGunAnimation& getAnimArgIds() const { return m_AnimIds; }

protected:
    // What the mount's test to step apart reads of every gun each tick
    // before the step (isQuiet), beside the table pointer the call reads:
    // the test finds them on the object's first line.
    CTurret* m_pOwner = nullptr; // not owned
    int32_t m_iGunIndex = 0;
    float m_fHoldTime = 0;
    uint8_t m_bCycleActive = 0;
    uint8_t m_bReloadRequest = 0;
    // The model's trigger was last told to move in (it fires as it does).
    uint8_t m_bTriggerPulled = 0;
    // Whether the gun's model lies at rest (TurretsMachineGun.h): known
    // from the end of the gun's step on, forgotten by a command that may
    // move the model, then asked of the model again. Written only on the
    // thread that steps the mount or asks its update group.
    static constexpr uint8_t kModelRestUnknown = 0;
    static constexpr uint8_t kModelAtRest = 1;
    static constexpr uint8_t kModelBusy = 2;
    mutable uint8_t m_uModelRest = kModelRestUnknown;
    double m_Mount[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double m_Displacement[3] = {0, 0, 0};
    SGunAnimation m_AnimIds;
    float m_fFireValue = 0;
    float m_fCockingValue = 0;
    float m_fFirePhase = 0;
    float m_fCockingPhase = 0;
    int32_t m_iAnimationCount = 4;
    int32_t m_iCurrentAnimation = 1; // 1-based
    float m_fFireDuration = 0;
    float m_fCockingDuration = 0;
    float m_fAnimationElapsed = 0;
    uint8_t m_bAnimationRunning = 0;
    uint8_t m_bCycleRepeat = 0;
    float m_fCycleElapsed = 0;
    float m_fFiringPeriod = 0;
    float m_fLastCommand = 0;
    uint8_t m_bLimitAmmo = 1;
    CPhysicsBody* m_pCarrier = nullptr; // not owned
    std::string m_sConvex;
    int32_t m_iConvexIndex = -1;
    float m_fDamageProp = 0;
    int32_t m_iSoundNumber = 1;
    uint8_t m_bFiredEvent = 0;
    uint8_t m_bUnloadIfSwitched = 0;
    uint8_t m_bAC = 1;
    uint8_t m_bMG = 0;
};

// The gun as a machine gun, null for none or any other kind.
inline const CTurretsMachineGun* machineGunOf(const CTurretsGun* gun) { return gun ? gun->asMachineGun() : nullptr; }

// The program's gun maker: a new gun for a "TurretsGun" block. Without a
// maker a turret builds no guns.
using TTurretGunMaker = std::unique_ptr<CTurretsGun> (*)();
void setTurretGunMaker(TTurretGunMaker maker);
TTurretGunMaker getTurretGunMaker();
} // namespace SimulationSystem
