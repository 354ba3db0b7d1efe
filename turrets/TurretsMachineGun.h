#pragma once
// The turret's machine gun: a gun slot over the physics engine's gun model
// and its belts. It keeps the gun's ammunition sets (one limited and one
// unlimited belt per set), loads, reloads and unloads them, and every step
// turns the rounds the model released into the gun's replicated fire
// command, from which every copy of the turret spawns its own batched
// bullets at the firing period, with dispersion, recoil, tracers and spent
// cases, and animates the gun's fire and cocking arguments.
#include "turrets/TurretGunModel.h"
#include "turrets/TurretsGun.h"

#include <string>
#include <vector>

namespace SimulationSystem
{
struct SDamageGroup;

// One "gunammunition%i" block of a gun.
struct STurretAmmunitionSet
{
    std::vector<std::string> m_BulletConfigs;
    std::vector<std::string> m_ParallaxConfigs; // exactly one, possibly empty
    int32_t m_iRoundsPerTracer = 1;
    int32_t m_iMisfiresPerMagazine = 0;
    int32_t m_iReserveMagazines = 0;
    int32_t m_iMaxReserveMagazines = 0;
    int32_t m_iRoundsPerMagazine = 100;
    int32_t m_iMaxRoundsPerMagazine = 100;
    float m_ParallaxRotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float m_fGunSightTypeArgValue = -1;
    int32_t m_iShellType = 1;

    // The sight offset (metres, from the muzzle) lays the firing table's
    // parallax rotation; host gives the projectile configurations.
    void read(const CFGREADER* block, const float sightOffset[3], ISimulationHost* host);
};

class CTurretsMachineGun : public CTurretsGun
{
public:
    static constexpr float kShotDispersionUnit = 4.656613e-10f; // 2^-31
    static constexpr int32_t kMaxLoaders = 8;
    static constexpr size_t kMaxBushConfig = 79;

    CTurretsMachineGun() = default;
    ~CTurretsMachineGun() override;
    const CTurretsMachineGun* asMachineGun() const override { return this; }

    bool init(const CFGREADER* block, CTurret* turret, int32_t index) override;
    void collectAnimArgs(TTurretArgMap& map) override;
    int32_t getBeltLength() const override;
    int32_t getMagazineCapacity() const override;
    void simulate(float dt) override;
    void simulateCopy(float dt) override;
    void setCannonTrigger(bool on) override;
    void setMachineGunTrigger(bool on) override;
    void requestReload() override { m_bReloadRequest = 1; }
    void reload() override;
    void loadAmmoConfig(const CFGREADER* const* blocks, int32_t count) override;
    void unloadCommand() override;
    void fireOnce() override;
    void applyDamage(float amount) override;
    void repair(float amount) override;
    void setDamage(float amount) override;
    float getDamage() const override;
    bool wasHitRecently() const override;
    void setLimitAmmo(bool on) override;
    bool hasRoundsBeyond(int32_t n) const override;
    void setSafetyLock(bool on) override;
    bool isSafetyLockOn() const override;
    bool isReloading() const override;
    bool isReadyForFire() const override;
    float getBarrelTemperature() const override;
    bool needsReloadNow() const override;
    bool needsChatMessages() const override { return m_bNeedChatMsgs != 0; }
    bool canReload() const override;
    bool needsReload() const override;
    float getGunSightTypeArgValue() const override;
    int32_t getGunSightTypeArg() const override { return m_iGunSightTypeArg; }
    int32_t getRounds(bool full, int32_t set) const override;
    int32_t getAmmunitionSetCount() const override { return static_cast<int32_t>(m_LimitedBelts.size()); }
    int32_t getCurrentAmmunitionSet() const override { return m_iCurrentSet; }
    int32_t getRoundsInMagazine(int32_t set) const override;
    bool isMagazineEmpty() const override;
    int32_t getRoundsFired(int32_t set) const override;
    int32_t getShellType(int32_t set) const override;
    void setBeltFill(float fraction, int32_t set) override;
    void setAmmunitionSet(int32_t index) override;
    void nextAmmunitionSet() override;
    int32_t getReleasedBullets() const override;
    bool isSnappingSound() const override;
    bool isMainCockingSound() const override;
    bool isLoadingAmmunitionSound() const override;
    bool isUnloadingAmmunitionSound() const override;
    std::string getBulletConfig(int32_t set) const override;
    std::string getFirstBulletConfig() const override;
    std::string getParallaxConfig(int32_t set) const override;
    float getDeviationLevel() const override { return m_fDeviation; }
    bool isIdle() const override;
    // Trigger home, not cycling, holding or asking for a reload, the model
    // at rest with nothing released, the fire command idle.
    bool isQuiet() const override;
    // The model at rest: its trigger home, nothing released, no misfire,
    // reload, cocking or sound. The model moves only in the gun's step and
    // by the gun's commands: the answer is taken at the end of each step
    // (where the model's lines are at hand) and kept until a command that
    // may move the model; the trigger's and safety lock's commands only set
    // what the next step moves toward.
    bool isModelAtRest() const;
    void computeShot(bool disperse, float speed, double position[3], float velocity[3]) override;
    ITurretGunModel* getGunModel() const override { return m_pModel.get(); }

    // The steps of simulate.
    void updateLoaders(float dt);
    // The gun's fire command as the turret holds it (0 without a turret).
    float fireCommand() const;
    // The firing cycle after the fire command v (the command held, without).
    void updateFireCycle(float dt, float v);
    void updateFireCycle(float dt) { updateFireCycle(dt, fireCommand()); }
    void updateGunAnimation(float dt);
    void fireRound(float timeOffset);

    const std::vector<STurretAmmunitionSet>& getSets() const { return m_Sets; }
    ITurretAmmunitionBelt* getLimitedBelt(int32_t set) const;
    ITurretAmmunitionBelt* getUnlimitedBelt(int32_t set) const;
    const float* getDeviationParameters() const { return m_DeviationParams; }
    void setDeviationLevel(float level) { m_fDeviation = level; }
    float getParallaxDistance() const { return m_fParallaxDistance; }
    const float* getGunsightPosition() const { return m_GunsightPosition; }
    float getLoaderCompleteness() const { return m_fLoaderCompleteness; }
    int32_t getMostLoaderPlaces() const { return m_iMostLoaderPlaces; }
    float getPoisoningForce() const { return m_fPoisoningForce; }
    const std::string& getBushConfig() const { return m_sBushConfig; }
    // The ground under the last round, half metres.
    int16_t getLastGroundRef() const { return m_iLastGroundRef; }
    // The total-cartridges fraction the argument shows.
    float getTotalFraction() const;

private:
    using TBelts = std::vector<std::unique_ptr<ITurretAmmunitionBelt>>;
    TBelts& activeBelts() { return m_bLimitAmmo ? m_LimitedBelts : m_UnlimitedBelts; }
    const TBelts& activeBelts() const { return m_bLimitAmmo ? m_LimitedBelts : m_UnlimitedBelts; }
    void createBelt(std::unique_ptr<ITurretAmmunitionBelt>& entry, const STurretAmmunitionSet& set);
    static void destroyBelt(std::unique_ptr<ITurretAmmunitionBelt>& entry) { entry.reset(); }
    ISimulationHost* host() const;
    bool ownerIsCopy() const;
    bool crewIsArtificial() const;
    void writeFireCommand(float value);
    void forgetModelRest() { m_uModelRest = kModelRestUnknown; }
    void decayDeviation(float dt);

    float m_fDeviation = 0;
    // Base spread, full spread, speed loss, growth per round, decay at
    // rest, decay at speed.
    float m_DeviationParams[6] = {0, 0, 0, 0, 0, 0};
    float m_fParallaxDistance = 150;
    int32_t m_iCurrentSet = 0;
    TBelts m_LimitedBelts;
    TBelts m_UnlimitedBelts;
    std::unique_ptr<ITurretGunModel> m_pModel;
    SDamageGroup* m_pDamageGroup = nullptr; // not owned
    int32_t m_iSavedBeltPosition = 0;
    int32_t m_iReserveMagazinesArg = 3;
    int32_t m_iCartridgesTotalArg = 1;
    int32_t m_iMaxRoundsTotal = 1;
    uint8_t m_bShowAutoReloading = 0;
    std::vector<STurretAmmunitionSet> m_Sets;
    double m_BushCoord[3] = {0, 0, 0};
    double m_BushSpeed[3] = {0, 0, 0};
    std::string m_sBushConfig;
    float m_GunsightPosition[3] = {0, 0, 0};
    int32_t m_iBulletCursor = 0;
    float m_fTracerAccumulator = 0;
    int32_t m_iGunSightTypeArg = -1;
    uint8_t m_bNeedChatMsgs = 1;
    int32_t m_iAbleLoaders = kMaxLoaders;
    int32_t m_Loaders[kMaxLoaders] = {-1, -1, -1, -1, -1, -1, -1, -1};
    float m_fLoaderCountdown = 0;
    int32_t m_iLoaderPlaces = 0;
    int32_t m_iMostLoaderPlaces = 0;
    float m_fLoaderCompleteness = 1;
    float m_fPoisoningForce = 0;
    int16_t m_iLastGroundRef = 0;
};

// The program's gun maker for turrets: a machine gun.
std::unique_ptr<CTurretsGun> makeTurretMachineGun();
} // namespace SimulationSystem
