#pragma once
// A turret machine gun's model over the physics engine's gun: the gun type
// of the gun block is read as the aircraft reads its guns, the belts are
// built as the aircraft builds its own, and the turret's gun slot drives the
// engine's gun through them. Made by `makeTurretGunModel`, the program's
// gun-model maker that world creation registers.
#include "turrets/TurretGunModel.h"

#include "platform/physics/Guns.h"

#include <memory>
#include <vector>

namespace SimulationSystem
{
// An engine belt as the gun slot counts it: R + 1 magazines of N rounds.
class CTurretKestrinBelt : public ITurretAmmunitionBelt
{
public:
    CTurretKestrinBelt(std::unique_ptr<Kestrin::CAmmunitionBelt> belt, int32_t reserve, int32_t rounds);
    int32_t getRoundsLeft() const override { return m_pBelt->countLiveRounds(0); }
    int32_t getNumberOfElements() const override { return m_pBelt->getNumberOfElements(); }
    uint8_t getCartridgeStatus(int32_t element) const override;
    void clearElement(int32_t element) override { m_pBelt->clearElement(element); }
    int32_t getMagazineCount() const override { return m_iMagazines; }
    int32_t getCartridgesPerMagazine() const override { return m_iRounds; }
    int32_t getMagazinesLeft() const override;
    Kestrin::CAmmunitionBelt& belt() { return *m_pBelt; }

private:
    std::unique_ptr<Kestrin::CAmmunitionBelt> m_pBelt;
    int32_t m_iMagazines = 1;
    int32_t m_iRounds = 0;
};

class CTurretKestrinGunModel : public ITurretGunModel
{
public:
    CTurretKestrinGunModel(ISimulationHost* host, std::unique_ptr<Kestrin::CGun> gun);

    double getClaimedRateOfFire() const override { return m_pGun->getRateOfFire(); }
    double getShotAnimationPeriod() const override { return m_pGun->getPerformance().shotAnimationPeriod; }
    double getAutoCockingTime() const override { return m_pGun->getPerformance().autoCockingTime; }
    const char* getModelName() const override { return m_pGun->getModelName().c_str(); }
    float getBulletSpeed(const char* bulletConfig) const override;

    bool isReadyForFire() const override { return m_pGun->isReadyForFire(); }
    bool needReload() const override;
    int32_t getMode() const override { return m_pGun->getMode(); }
    double getFiringPinPosition() const override { return m_pGun->getFiringPinPosition(); }
    bool isReCockingAnimation() const override { return m_pGun->isReCockingAnimation(); }
    bool canReload() const override { return m_pGun->hasNextMagazine(); }
    bool isMainManuallyCocking() const override { return m_pGun->isMainManuallyCocking(); }
    bool isReserveManuallyCocking() const override { return m_pGun->isReserveManuallyCocking(); }
    bool isAutoCocking() const override { return false; }
    bool isReLoading() const override { return m_pGun->isReloading(); }
    bool isMisFire() const override { return m_pGun->isMisFire(); }
    int32_t getReleasedBullets() const override { return m_pGun->getReleasedBullets(); }
    double getBarrelTemperature() const override { return m_pGun->getBarrelTemperature(); }
    double getSafetyLockMoveTimeCommand() const override { return m_pGun->getSafetyLockMoveCommand(); }
    double getBulletSpeedReducingCoefficient() const override { return m_pGun->getBulletSpeedReducingCoefficient(); }
    bool isSnappingSound() const override { return false; }
    bool isMainCockingSound() const override { return m_pGun->isMainManuallyCocking(); }
    bool isLoadingAmmunitionSound() const override { return m_pGun->isReloading(); }
    bool isUnLoadingAmmunitionSound() const override { return false; }
    float getLife() const override { return static_cast<float>(m_pGun->getLife()); }
    // The base's questions asked of the engine's gun directly (no auto
    // cocking, no snapping or unloading sound; the cocking and loading
    // sounds are the cocking and the reload).
    bool isAtRest() const override
    {
        const Kestrin::CGun& gun = *m_pGun;
        return !(static_cast<float>(gun.getTriggerPosition()) > 0 || gun.getReleasedBullets() > 0 || gun.isMisFire() ||
                 gun.isReloading() || gun.isReCockingAnimation() || gun.isMainManuallyCocking() ||
                 gun.isReserveManuallyCocking());
    }

    void setTriggerMoveTimeCommand(double command) override { m_pGun->setTriggerMoveCommand(command); }
    void setSafetyLockMoveTimeCommand(double command) override { m_pGun->setSafetyLockMoveCommand(command); }
    void setCockingTimeCommand(double delay) override { m_pGun->setCockingCommand(delay); }
    // The used magazine goes, the next comes up.
    void unLoadCommand() override { m_pGun->setReLoadCommand(); }
    void loadAmmunitionBelt(ITurretAmmunitionBelt* belt, int32_t start) override;
    void unLoadAmmunitionBelt() override;
    ITurretAmmunitionBelt* getLoadedBelt() const override { return m_pLoaded; }
    int32_t getCurrentBeltPosition() const override { return m_pGun->getCurrentBeltElement(); }
    int32_t getCartridgesInCurrentMagazine() const override { return m_pGun->getCartridgesInCurrentMagazine(); }
    void applyDamage(float amount) override { m_pGun->applyDamage(amount); }
    void repair(float amount) override { m_pGun->repair(amount); }

    void setAirTemperatureAndDynamicPressure(double temperature, double pressure) override;
    void simulation(double dt) override;

    bool isNeedLoader() const override { return m_pGun->getPerformance().loadersRequired; }
    void setCompletenessLoaders(float fraction) override { m_fLoaders = fraction; }
    float getCompletenessLoaders() const override { return m_fLoaders; }
    double getCockingArgPausePhase() const override { return m_pGun->getPerformance().cockingArgPausePhase; }
    double getCockingPauseIfNoLoader() const override { return m_pGun->getPerformance().cockingPauseIfNoLoader; }

    const STurretGunModelArgs& getArgIds() const override { return m_Args; }
    float getSafetyLockPosition() const override { return static_cast<float>(m_pGun->getSafetyLockPosition()); }
    float getTriggerPosition() const override { return static_cast<float>(m_pGun->getTriggerPosition()); }
    float getAmmunitionMovingValue() const override { return static_cast<float>(m_pGun->getFiringPinPosition()); }
    float getCartridgesInMagazineArg(int32_t maxRounds, int32_t rounds) const override;
    float getHideAmmunitionArg() const override { return m_pLoaded ? 0.0f : 1.0f; }
    // The engine's gun has no moving carriage under a turret.
    float getAzimuthDeviation() const override { return 0; }
    float getElevationDeviation() const override { return 0; }
    float getReLoadingValue() const override;
    int32_t getDrawAnimations(const STurretGunDrawAnimation** out) const override;

    std::unique_ptr<ITurretAmmunitionBelt> createBelt(double gage, int32_t reserve, int32_t rounds,
                                                      int32_t misfires) override;

    Kestrin::CGun& gun() { return *m_pGun; }

private:
    ISimulationHost* m_pHost = nullptr; // not owned
    std::unique_ptr<Kestrin::CGun> m_pGun;
    ITurretAmmunitionBelt* m_pLoaded = nullptr; // not owned: the gun slot's
    STurretGunModelArgs m_Args;
    double m_dAirTemperature = 288.15;
    float m_fLoaders = 0;
    mutable std::vector<STurretGunDrawAnimation> m_Draws;
};

// The program's gun-model maker: the gun block's gun type over the engine's
// gun, or null when the block names none that can be read.
std::unique_ptr<ITurretGunModel> makeTurretGunModel(ISimulationHost* host, const CFGREADER* block);
} // namespace SimulationSystem
