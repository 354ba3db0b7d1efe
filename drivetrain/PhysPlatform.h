#pragma once
// The physical platform: the body of a device-driven ground vehicle
// (GOT_PHYS_PLATFORM). It moves under its solid property (gravity and
// contacts) and through the devices it creates from its "device" blocks
// (engines, hubs with gearboxes, wheels, tracks), which it steps every
// tick. Around that it reads the driver's controls, publishes its state
// to sound, animation and network through body commands, keeps a life
// state, kills what it carries when it is destroyed, throws off detached
// parts as debris and removes itself once it has stood without a crew for
// its "DestroyDelay". The platform vehicles derive from it.
#include "drivetrain/PlatformHatch.h"
#include "drivetrain/PlatformIds.h"
#include "drivetrain/PlatformIndicators.h"
#include "drivetrain/SolidControlled.h"

#include "cameras/TurretCameraBody.h"
#include "collision/bodies/DamageGroups.h"
#include "collision/bodies/TrashSpawner.h"
#include "vehicles/CommObjProperties.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace SimulationSystem
{
class CPhysDevice;
class CPhysEngine;
class CPhysHub;
class CPhysWheel;

// What the mission gives a platform it places.
struct SPlatformSettings
{
    float fuel = 1.0f; // fuel fraction of the engines with their systems
    int32_t callSign = 0;
    int32_t callNumber = 0;
    uint8_t limitAmmo = 0;    // not used by the platform itself
    bool hasRealism = false;  // the mission's realism options are given
    bool warmEngines = false; // realism option: the engines start warm
};

class CPhysPlatform : public CSolidControlled,
                      public CDamageGroups,
                      public CCommObjProperties,
                      public CTrashSpawner,
                      public CVisorCameraCarrier,
                      public CPlatformPoisoningProvider
{
public:
    CPhysPlatform(int32_t gid, uint32_t networkType, ISimulationHost* owner, int32_t typeCode);
    // As the object factory builds it (GOT_PHYS_PLATFORM).
    CPhysPlatform(int32_t gid, uint32_t configHash, ISimulationHost* owner);
    ~CPhysPlatform() override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CPhysPlatform"; }

    // --- The body's operations ---
    bool init(CFGREADER* config, const SObjectAttr& attributes) override;
    // Also the solid property's and the damage part's uninit.
    bool uninit() override;
    // Before the first tick the height becomes the ground's + 1.25 m.
    void setPosition(const double position[3]) override;
    // The tick of a locally simulated platform.
    void update(float dt) override;
    // The tick of a network copy.
    void networkUpdate(float dt, float delay) override;
    void initSound() override;
    void collectArgValues(TAnimationVals& list) override;
    void collectAnimArgs(TArgTable& table) override;
    // A visor camera is also carried (or no longer).
    bool attachChild(CPhysicsBody* child, int32_t siteId) override;
    void detachChild(CPhysicsBody* child) override;
    using CSolidControlled::simulate;

    // --- The damage part ---
    // 0 while the platform is disabled or destroyed, else the groups' condition.
    float getLocalHealth() override;
    // A projectile's push (its momentum x 50 along its flight, once per hit
    // record) and the hit sound above a momentum of 200; then the groups' hit.
    void onHit(SHitResult* result, int32_t attackerId, const SShot* shot, const SHitRecord* hit,
               const double* position, const float* normal, const float* velocity, int32_t hitId) override;
    // The children flag, then command 2000 bytes 0 and 1 := the flag.
    void setVulnerable(bool vulnerable) override;

    // --- The solid property ---
    // The solid property's handling, then the contact and dust of the
    // ground or of another body (of two platforms, the one with the larger
    // object id stays silent).
    void applyDamage(const SContactPoint& contact) override;
    // The contact step's hook: the wheels' contacts.
    void collectContacts(float dt, std::vector<SContactPoint>& contacts) override;
    // The smoothed roughness while on the ground, else 0.
    float getRoughness() const override;

    // --- The mission's properties ---
    void setDeleteAfterDeath(uint8_t on) override { m_bDeleteAfterDeath = on; }
    bool isDeleteAfterDeath() const override { return m_bDeleteAfterDeath != 0; }

    // --- The visor cameras: each is on exactly while the local player
    // drives and (with "NoVisorCameraWhenOpened") the hatch is nearly shut ---
    void updateVisorCameras() override;

    // --- The platform's own steps ---
    virtual void wakeUp() { unfreeze(); }
    virtual void updateStateFlags();
    virtual void applyDriverControls();
    virtual void updateLifeState(float dt);
    virtual void onLifeStateChanged(int32_t state);
    virtual void spawnDetachedParts();
    virtual std::unique_ptr<CPPIndicators> createIndicators();
    // The hatch and window of the driver's place (a tank's knows its gun).
    virtual std::unique_ptr<CPlatformHatch> createHatch();
    virtual void updateEngineRunningFlag(float dt);
    virtual void simulateWheels(float dt);
    virtual void applyMissionSettings(const SPlatformSettings& settings);

    // --- Devices ---
    // A device from a "device" block: the first prototype whose class name
    // (letter case ignored) is the block's title, cloned, configured and
    // listed; none for a title no prototype has, or one that does not begin
    // with the class filter (letter case ignored) when one is given.
    CPhysDevice* createDevice(CFGREADER* block, const char* classFilter);
    // uninit, delete and unlist; false for a device not listed.
    bool removeDevice(CPhysDevice* device);
    // The first device of that exact name whose class name begins with the
    // prefix (letter case kept); none for an empty name.
    CPhysDevice* findDevice(const char* name, const char* classPrefix) const;
    // The wheel's place in the wheel list; 255 when absent.
    uint8_t getWheelIndex(const CPhysWheel* wheel) const;
    const std::vector<std::unique_ptr<CPhysDevice>>& getDevices() const { return m_Devices; }
    const std::vector<std::unique_ptr<CPhysDevice>>& getPrototypes() const { return m_Prototypes; }
    const std::vector<CPhysWheel*>& getWheels() const { return m_Wheels; }
    const std::vector<CPhysEngine*>& getEngines() const { return m_Engines; }
    const std::vector<CPhysHub*>& getHubs() const { return m_Hubs; }

    // --- State ---
    bool isDebugOutput() const { return m_bDebug != 0; }
    int32_t getLifeState() const { return m_iLifeState; }
    // Body command 0 := state (the life state follows at the next tick).
    void setLifeState(int32_t state);
    // Sets the event's sound variable to 0.76..0.86, unless it sounded in
    // the last 50 ticks; an index outside the table is ignored.
    void playSoundEvent(int32_t index);
    // 0 in rain; else the mean over the wheels of |dust value - 0.5| x 2 (0
    // without wheels).
    float getDustLevel() const;
    float getSurfaceRoughness() const { return getRoughness(); }
    bool isInWater() const { return m_bInWater != 0; }
    bool isOnRiverIce() const { return m_bOnRiverIce != 0; }
    bool isOnGround() const { return m_bOnGround != 0; }
    float getEngineRPM() const { return m_fEngineRPM; }
    bool isCrewPlayerControlled() const { return m_bCrewPlayerControlled != 0; }
    // The local flags say the local player drives (value 2).
    bool isPlayerDriven() const { return (getLocalFlags() & 2u) != 0; }
    // The platform's current world matrix: a network copy's replicated one,
    // else the solid property's.
    void getCurrentWorldMatrix(double out[16]) const;
    CPPIndicators* getIndicators() const { return m_pIndicators.get(); }
    CPlatformHatch* getHatch() const { return m_pHatch.get(); }
    const std::map<int16_t, std::string>& getDetachParts() const { return m_DetachParts; }
    SDamageGroup* getBodyGroup() const { return m_pBodyGroup; }
    int32_t getCallSign() const { return m_iCallSign; }
    int32_t getCallNumber() const { return m_iCallNumber; }
    int32_t getDestroyCountdown() const { return m_iDestroyCountdown; }
    float getExhaustLevel() const { return m_fExhaustLevel; }
    float getEngineLoad() const { return m_fEngineLoad; }
    float getAirResistanceFactor() const { return m_fAirResistanceMul; }
    float getBrakesSoundSpeed() const { return m_fSndBrakesMinSpeed; }
    int32_t getExhaustArg() const { return m_iExhaustArg; }
    int32_t getDustArg() const { return m_iDustArg; }
    // Refreshes the surface state (unless forced: every 64th tick while
    // moving faster than 0.2 m/s).
    void updateSurfaceState(bool force);
    // Kills the damage parts of what the platform carries and of what that carries.
    void killAttached();

private:
    // The two sound events of an engine start or stop, once as it begins
    // (`seen` remembers whether it was on).
    void soundWhenBegun(bool on, uint8_t& seen, int32_t first, int32_t second);
    void rebuildDeviceLists();
    void readConfig(CFGREADER* config);
    // The platform's steps of one local tick after the devices.
    void publishWheels(float& fastestWheel);
    void publishEngines(float& gearRatio, float& brakes, float& engineHealth, bool& working, bool& starting,
                        bool& stopping);
    void publishEngineSounds(const CPhysEngine& engine, int32_t k);
    float fastestWheelSpeed() const;
    void applyAirResistance();
    void stepRemovalCountdown();
    bool isRaining() const;

    std::unique_ptr<CPPIndicators> m_pIndicators;
    std::unique_ptr<CPlatformHatch> m_pHatch;
    std::vector<std::unique_ptr<CPhysDevice>> m_Prototypes;
    std::vector<std::unique_ptr<CPhysDevice>> m_Devices; // in configuration order
    std::vector<CPhysWheel*> m_Wheels;   // into m_Devices
    std::vector<CPhysEngine*> m_Engines; // into m_Devices
    std::vector<CPhysHub*> m_Hubs;       // into m_Devices
    std::map<int16_t, std::string> m_DetachParts; // attach site -> debris configuration
    uint8_t m_bDebug = 0;
    uint8_t m_bStartingSeen = 0;
    uint8_t m_bStoppingSeen = 0;
    uint8_t m_bInWater = 0;
    uint8_t m_bOnRiverIce = 0;
    uint8_t m_bOnGround = 0;
    int32_t m_iCallSign = 0;
    int32_t m_iCallNumber = 0;
    float m_fLastGearRatio = 0;
    float m_fAirResistanceMul = 1.0f;
    int32_t m_iLifeState = 0;
    SDamageGroup* m_pBodyGroup = nullptr; // not owned
    float m_fEngineLoad = 0;
    float m_fExhaustLevel = 0;
    float m_fSndBrakesMinSpeed = 5.0f;
    int32_t m_iExhaustArg = 0;
    int32_t m_iDustArg = 0;
    int32_t m_iDestroyCountdown = 0;
    int32_t m_SoundEventTicks[kSoundEventTicks];
    int32_t m_iNextDustTick = 0;
    float m_fEngineRPM = 0;
    uint8_t m_bCrewPlayerControlled = 0;
    uint8_t m_bDeleteAfterDeath = 1;
    int32_t m_iLastHitId = -1;
};
} // namespace SimulationSystem
