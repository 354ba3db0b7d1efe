#pragma once
// A gun slot of a turret as the turret drives it: triggers, safety lock,
// reloading, ammunition sets and rounds, the animation arguments of the
// gun's fire and cocking, and its dispersion level. Every gun of a turret
// is made by the program's gun maker when the turret reads its "TurretsGun"
// blocks; the machine gun over the physics engine's gun model is one.
#include "objects/AnimationVal.h"

#include <cstdint>
#include <map>
#include <memory>

class CFGREADER;

namespace SimulationSystem
{
class CTurret;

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

class CTurretsGun
{
public:
    virtual ~CTurretsGun() = default;

    // Reads the gun's block; index is the number of guns before it.
    virtual bool init(const CFGREADER* block, CTurret* turret, int32_t index) = 0;
    // 0 intact .. 1 destroyed.
    virtual float getDamage() const = 0;
    virtual bool needsReloadNow() const = 0;
    virtual bool canReload() const = 0;
    virtual int32_t getAmmunitionSetCount() const = 0;
    virtual int32_t getCurrentAmmunitionSet() const = 0;
    // Rounds of a set: with full, the reserve magazines as well.
    virtual int32_t getRounds(bool full, int32_t set) const = 0;
    virtual bool hasRoundsBeyond(int32_t n) const = 0;
    virtual int32_t getMagazineCapacity() const = 0;
    virtual bool isLimitAmmo() const = 0;
    virtual void setLimitAmmo(bool on) = 0;
    virtual float getDeviationLevel() const = 0;
    virtual void requestReload() = 0;
    virtual void setCannonTrigger(bool on) = 0;
    virtual void setMachineGunTrigger(bool on) = 0;
    virtual void setSafetyLock(bool on) = 0;
    virtual bool isSafetyLockOn() const = 0;
    // Whether a switch of gun or of ammunition set empties the gun.
    virtual bool unloadsIfSwitched() const = 0;
    virtual void unloadCommand() = 0;
    virtual void nextAmmunitionSet() = 0;
    // The gun's fire animation phase (0..1; 0.5 is the shot).
    virtual float getFireAnimPhase() const = 0;
    // The argument ids the gun publishes at its place of the group.
    virtual void setAnimArgIds(const SGunAnimation& ids) = 0;
    virtual void collectAnimArgs(TTurretArgMap& map) = 0;
};

// The program's gun maker: a new gun for a "TurretsGun" block. Without a
// maker a turret builds no guns.
using TTurretGunMaker = std::unique_ptr<CTurretsGun> (*)();
void setTurretGunMaker(TTurretGunMaker maker);
TTurretGunMaker getTurretGunMaker();
} // namespace SimulationSystem
