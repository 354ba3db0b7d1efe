#pragma once
// What a turret's machine gun asks of the physics engine's gun model and of
// its ammunition belts. The gun model decides when rounds leave the barrel
// and consumes the belt; the gun slot only reads its answers and gives its
// commands. The program's gun-model maker builds a model for a gun block
// (the aircraft's gun reader, over the engine's gun); without a maker a
// machine gun has no model, cannot fire and answers the defaults.
#include <cstdint>
#include <memory>

class CFGREADER;

namespace SimulationSystem
{
class ISimulationHost;

// Cartridge status of a belt element.
constexpr uint8_t TURRET_CARTRIDGE_NONE = 0;
constexpr uint8_t TURRET_CARTRIDGE_SPENT = 1;
constexpr uint8_t TURRET_CARTRIDGE_LIVE = 2;

// A belt: R + 1 magazines of N cartridges with one separator element
// between magazines.
class ITurretAmmunitionBelt
{
public:
    virtual ~ITurretAmmunitionBelt() = default;
    virtual int32_t getRoundsLeft() const = 0;
    virtual int32_t getNumberOfElements() const = 0;
    virtual uint8_t getCartridgeStatus(int32_t element) const = 0;
    virtual void clearElement(int32_t element) = 0;
    virtual int32_t getMagazineCount() const = 0;
    virtual int32_t getCartridgesPerMagazine() const = 0;
    // Magazines from the one in use to the last.
    virtual int32_t getMagazinesLeft() const = 0;
    // Elements taken from the belt: those before its first live round (the
    // element count when none is left). The boundaries between magazines
    // ahead of the gun are not taken, so a fresh belt has used none.
    int32_t getElementsUsed() const
    {
        const int32_t n = getNumberOfElements();
        for (int32_t e = 0; e < n; ++e)
            if (getCartridgeStatus(e) == TURRET_CARTRIDGE_LIVE)
                return e;
        return n;
    }
};

// A draw animation of the gun model (an argument it drives itself).
struct STurretGunDrawAnimation
{
    int32_t m_iArg = -1;
    float m_fValue = 0;
    bool m_bPeriodic = false;
};

// The gun model's argument ids (-1 or 0: none).
struct STurretGunModelArgs
{
    int32_t m_iSafetyLock = -1, m_iTrigger = -1, m_iFiringPin = -1, m_iAmmunitionMoving = -1;
    int32_t m_iRoundsInMagazine = -1, m_iHideAmmunition = -1, m_iAzimuthDeviation = -1;
    int32_t m_iElevationDeviation = -1, m_iReLoading = -1;
};

class ITurretGunModel
{
public:
    virtual ~ITurretGunModel() = default;

    // Timing.
    virtual double getClaimedRateOfFire() const = 0; // rounds a minute
    virtual double getShotAnimationPeriod() const = 0;
    virtual double getAutoCockingTime() const = 0;
    virtual const char* getModelName() const = 0;
    // The muzzle speed (m/s) a projectile configuration gives this gun.
    virtual float getBulletSpeed(const char* bulletConfig) const = 0;

    // State.
    virtual bool isReadyForFire() const = 0;
    virtual bool needReload() const = 0;
    virtual int32_t getMode() const = 0;
    virtual double getFiringPinPosition() const = 0;
    virtual bool isReCockingAnimation() const = 0;
    virtual bool canReload() const = 0;
    virtual bool isMainManuallyCocking() const = 0;
    virtual bool isReserveManuallyCocking() const = 0;
    virtual bool isAutoCocking() const = 0;
    virtual bool isReLoading() const = 0;
    virtual bool isMisFire() const = 0;
    virtual int32_t getReleasedBullets() const = 0;
    virtual double getBarrelTemperature() const = 0;
    virtual double getSafetyLockMoveTimeCommand() const = 0;
    virtual double getBulletSpeedReducingCoefficient() const = 0;
    virtual bool isSnappingSound() const = 0;
    virtual bool isMainCockingSound() const = 0;
    virtual bool isLoadingAmmunitionSound() const = 0;
    virtual bool isUnLoadingAmmunitionSound() const = 0;
    virtual float getLife() const = 0;
    // No trigger travel, no rounds released, no misfire, no reload or
    // cocking under way and none of their sounds: the gun at rest, which
    // the mount's test to step apart asks of every gun after its step. A
    // model that knows its own state answers in one call.
    virtual bool isAtRest() const
    {
        if (getTriggerPosition() > 0 || getReleasedBullets() > 0 || isMisFire() || isReLoading() || isAutoCocking() ||
            isReCockingAnimation() || isMainManuallyCocking() || isReserveManuallyCocking())
            return false;
        return !(isSnappingSound() || isMainCockingSound() || isLoadingAmmunitionSound() || isUnLoadingAmmunitionSound());
    }

    // Commands.
    virtual void setTriggerMoveTimeCommand(double command) = 0;
    virtual void setSafetyLockMoveTimeCommand(double command) = 0;
    virtual void setCockingTimeCommand(double delay) = 0;
    virtual void unLoadCommand() = 0;
    virtual void loadAmmunitionBelt(ITurretAmmunitionBelt* belt, int32_t start) = 0;
    virtual void unLoadAmmunitionBelt() = 0;
    virtual ITurretAmmunitionBelt* getLoadedBelt() const = 0;
    virtual int32_t getCurrentBeltPosition() const = 0;
    virtual int32_t getCartridgesInCurrentMagazine() const = 0;
    virtual void applyDamage(float amount) = 0;
    virtual void repair(float amount) = 0;

    // The step.
    virtual void setAirTemperatureAndDynamicPressure(double temperature, double pressure) = 0;
    virtual void simulation(double dt) = 0;

    // Loaders.
    virtual bool isNeedLoader() const = 0;
    virtual void setCompletenessLoaders(float fraction) = 0;
    virtual float getCompletenessLoaders() const = 0;
    virtual double getCockingArgPausePhase() const = 0;
    virtual double getCockingPauseIfNoLoader() const = 0;

    // Animation values.
    virtual const STurretGunModelArgs& getArgIds() const = 0;
    virtual float getSafetyLockPosition() const = 0;
    virtual float getTriggerPosition() const = 0;
    virtual float getAmmunitionMovingValue() const = 0;
    virtual float getCartridgesInMagazineArg(int32_t maxRounds, int32_t rounds) const = 0;
    virtual float getHideAmmunitionArg() const = 0;
    virtual float getAzimuthDeviation() const = 0;   // radians
    virtual float getElevationDeviation() const = 0; // radians
    virtual float getReLoadingValue() const = 0;
    virtual int32_t getDrawAnimations(const STurretGunDrawAnimation** out) const = 0;

    // A belt of the gage with reserve magazines R, N rounds per magazine and
    // up to M misfires per magazine; null when none can be built.
    virtual std::unique_ptr<ITurretAmmunitionBelt> createBelt(double gage, int32_t reserve, int32_t rounds,
                                                              int32_t misfires) = 0;
};

// The program's gun-model maker: the model a gun block names, or null.
using TTurretGunModelMaker = std::unique_ptr<ITurretGunModel> (*)(ISimulationHost* host, const CFGREADER* block);
void setTurretGunModelMaker(TTurretGunModelMaker maker);
TTurretGunModelMaker getTurretGunModelMaker();
} // namespace SimulationSystem
