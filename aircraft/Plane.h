#pragma once
// The aircraft: every aircraft of a mission, flown by the player, an AI controller or
// another peer (the network copy); it wraps the physics aeroplane and its pilot object.
#include "aircraft/BombDoor.h"
#include "aircraft/EngineAxisControllers.h"
#include "aircraft/EngineRotation.h"
#include "aircraft/FuelSystemBlocks.h"
#include "aircraft/NamedPlaneParts.h"
#include "aircraft/PlaneAnimationState.h"
#include "aircraft/PlaneCockpitMirror.h"
#include "aircraft/PlaneConfig.h"
#include "aircraft/PlaneContactLaw.h"
#include "aircraft/PlaneControlsState.h"
#include "aircraft/PlaneCrewState.h"
#include "aircraft/PlaneDamageState.h"
#include "aircraft/PlaneExteriorAnimation.h"
#include "aircraft/PlaneForceFeedbackState.h"
#include "aircraft/PlaneGuns.h"
#include "aircraft/PlaneItemPushes.h"
#include "aircraft/PlaneMaintenanceState.h"
#include "aircraft/PlaneNetCopyState.h"
#include "aircraft/PlaneNetworkArgs.h"
#include "aircraft/PlanePayload.h"
#include "aircraft/PlanePartProtection.h"
#include "aircraft/PlaneSettingCaches.h"
#include "aircraft/PlaneSettingsState.h"
#include "aircraft/PlaneSoundState.h"
#include "aircraft/PlaneSystemsState.h"
#include "aircraft/PlaneTechMessages.h"
#include "aircraft/PlaneTrailItems.h"
#include "aircraft/PlaneTrailState.h"
#include "aircraft/PlaneTypeData.h"
#include "aircraft/PlaneWeaponsState.h"

#include "world/CameraOperatorMotion.h"
#include "world/TacticalCodeAnimator.h"

#include "objects/BombSightCarrier.h"
#include "objects/Controlled.h"
#include "objects/Damage.h"

#include "platform/core/ChangedStore.h"
#include "platform/physics/Filters.h"
#include "platform/physics/Shake.h"

#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace inputinterface
{
class ITelemetryDevice;
}

namespace Kestrin
{
class CAeroplane;
class CAnimatedRotationObject;
struct SInstruments;
class CAirscrew;
class CAtmosphere;
class CEngine;
class CItem;
class CImpeller;
struct SDirectHitToArmored;
struct SExplosionHitToArmored;
struct SUnitPart;
class CDynamicBody;
class CEarth_Terrain;
class CFuelSystem;
class CPilot;
class CPipelineSystem;
class CSimpleObject;
class CTerrainPoint;
struct BulletParameters;
struct SAdditionalElement;
} // namespace Kestrin

namespace SimulationSystem
{
class CSignalFlares;
struct SAeroplaneFragment;

struct SPlaneGroundStart
{
    double pitch;
    double height;
    int32_t mode;
};

// Two standard normal numbers from the caller's generator state (the
// second through second when given).
float gaussianRandom(uint32_t& state, float* second = nullptr);

// Collision group bit of every aircraft.
constexpr uint32_t kPlaneCollisionGroup = 0x40;
// The aircraft is no longer engageable by the vulnerability rule below this.
constexpr double kEngageableVulnerability = 0.3;

// The angle (rad) from a to b (unit vectors), negative when (a x b) . reference > 0.
double calcSignedAngleBetweenVectors(const double a[3], const double b[3], const double reference[3]);


// The aircraft; its families' state and plain accessors live in the records it derives from.
class CPlane : public CControlled,
               public CDamage,
               public CTacticalCodeAnimator,
               public IBombSightCarrier,
               private SPlaneSystemsState,
               public CPlaneWeaponsState,
               private SPlaneItemPushState,
               public CPlaneDamageState,
               public CPlaneControlsState,
               public CPlaneCrewState,
               public CPlaneSettingsState,
               public CPlaneMaintenanceState,
               public CPlaneForceFeedbackState,
               public CPlaneTrailState,
               public CPlaneNetCopyState
{
public:
    CPlane(int32_t gid, uint32_t networkType, ISimulationHost* owner);
    ~CPlane() override;

    // --- life cycle, factors, named parts and effects (Plane.cpp, PlaneInit.cpp) ---
    using CDamage::init;
    using CTacticalCodeAnimator::init;
    using CTacticalCodeAnimator::update;
    // Reads the configuration and the AI profile; always true.
    bool init(CFGREADER* config, const SObjectAttr& attributes) override;
    bool uninit() override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CPlane"; }
    CPlane* asPlane() override { return this; }
    // Disabling mutes the aircraft at once.
    void setEnabled(bool enabled) override;
    // The body leaving the pilot's crew site is remembered.
    void detachChild(CPhysicsBody* child) override;
    // The early-tick steps, then the body's update.
    void update(float timeStep) override;
    // The body's lists, then the object itself and its aeroplane, read all
    // over by each tick.
    void prefetchForNextTick(Kestrin::CLineAsks& asks) const override;
    void prefetchObjectLines(Kestrin::CLineAsks& asks) const override;
    // Asks for what the command monitor's step reads of the aircraft, a
    // depth a step: 0 the aircraft's own lines, 1 what they link to (its
    // records, crew member, guns and terrain), 2 the guns' belts.
    void prefetchForMonitor(Kestrin::CLineAsks& asks, int depth) const;
    using CPhysicsBody::simulate;

    // Creates and binds the physics aeroplane and pilot; false for a copy and on failure.
    virtual bool initKestrin();
    virtual void setEngageable(bool engageable) { m_bEngageable = engageable; }
    virtual bool isEngageable() const { return m_bEngageable; }
    // Factors in 0..1 (0 stored); another value is refused with kRefusedFactor.
    virtual int32_t setOptionsDamageable(double value);
    virtual int32_t setMissionManagerDamageable(double value);
    virtual int32_t setOptionsVulnerable(double value);
    virtual int32_t setMissionManagerVulnerable(double value);

    // Damage part: the health, and vulnerability by the combined factor.
    float getLocalHealth() override { return calcHealth(); }
    bool isVulnerable() const override { return m_dVulnerable > kEngageableVulnerability; }
    float calcHealth();
    // The aircraft is destroyed whatever its aeroplane says.
    void setDestroyed(bool destroyed) { m_bDestroyed = destroyed; }

    // Queues an object from path for site, made and attached next tick (empty path ignored).
    void addObjectToAttach(int32_t site, const char* path);
    const std::map<int32_t, std::string>& getPendingAttachments() const { return m_PendingAttachments; }

    // Named parts.
    int32_t initCollisionMap();
    bool getPlanePart(const Collision::CConvexInstance* instance, SPlanePart& out) const;
    static bool getPlanePart(const char* modelName, const TPlaneCollisionMap& map, const char* convexName,
                             SPlanePart& out)
    {
        return findPlanePart(modelName, map, convexName, out);
    }
    static bool getPlanePart(const char* modelName, const TPlaneCollisionMap& map,
                             const Collision::CConvexInstance* instance, SPlanePart& out)
    {
        return findPlanePart(modelName, map, instance, out);
    }
    static int32_t getEngineNumberByPartName(const char* name) { return SimulationSystem::getEngineNumberByPartName(name); }
    const TPlaneCollisionMap& getCollisionMap() const { return m_collisionMap; }

    // The configured "plane_class"; "unknown" (reported) without one.
    std::string getPlaneClassName() const;
    // The physics aeroplane's model name, else the configured class name.
    std::string getModelName() const;
    // Engine number within 1..engine count with an engine there; reported otherwise.
    bool isEngineExist(int32_t engine) const;
    // The report of an engine whose first rotor is missing; its result code.
    static int32_t reportRotorNotFound(int32_t rotor, int32_t engine);
    // "The pointer to the Airplane is NULL!" with the class name, reported for function; its code.
    int32_t reportNoAeroplane(const char* function, int32_t line) const;

    // Every sound stops at once; the destructor runs it unless it has run.
    void stopAllEffects();
    bool areEffectsStopped() const { return m_bEffectsStopped; }
    // The sound state cleared and every sound variable at rest (5004 kept) (PlaneSoundVariables.cpp).
    void allSoundsMute();

    // The camera's head shake in 0..1; another value is reported and limited.
    void setHeadShake(float value);
    float getHeadShake() const { return m_fHeadShake; }

    // The flare store of "FlarePath" (null after uninit); flares left in colour 0..3 (-1 other).
    CSignalFlares* getSignalFlares() const { return m_pSignalFlares.get(); }
    int32_t getSignalFlaresCount(int32_t colour) const;
    bool isFlareDisabled() const { return m_Config.flareDisabled; }

    // --- settings of the mission and of the player's selection (PlaneSettings.cpp) ---
    // The payload variant (outside 0..127 or unnamed: 0); a change shows in 2043 byte 0.
    bool setPayloadVariant(int32_t variant);
    // Unlimited fuel (unlimited ammunition is among the guns' calls).
    void setUnlimFuel(bool unlimited);
    // Fuel load as a share of the capacity (0..1), and the share on board.
    void setFuelCapacity(float fraction);
    virtual float getFuelCapacity() const;
    // The weapon-modification mask: body command 20013 (flags 2).
    void setWeaponMode(uint32_t mask);
    // A drawing argument sent with every state: kept in the exterior record and set on the aeroplane.
    void setAnimationArg(int32_t argument, float value);
    float getAnimationArg(int32_t argument, float fallback = 0) const;
    void collectArgValues(TAnimationVals& list) override;
    // Update group 3 (the pool) while the tick touches only the aircraft (canStepApart), else 2.
    int32_t getUpdateGroup() const override;
    bool canStepApart() const;
    // The aircraft's own reasons to keep its tick in the serial group, one
    // bit each: every writer of what a bit stands for moves the bit with it,
    // so that the test to step apart reads one byte instead of the lines
    // those flags lie on.
    enum ESerialReason : uint8_t
    {
        SERIAL_PLAYER = 1,          // the player aboard
        SERIAL_MAINTENANCE = 2,     // a maintenance word collected
        SERIAL_EXPLODED = 4,        // the explosion has begun, or the wreck is hidden
        SERIAL_EFFECTS_STOPPED = 8, // every effect stopped
        SERIAL_FIRE = 16,           // a tank fire or a fuel leak, or a tank fire's time running
        SERIAL_GUNS = 32,           // a round fired this tick, or a taken gun out of its idle service
        SERIAL_SIRENS = 64,         // sirens bound
    };
    uint8_t getSerialReasons() const { return m_uSerialReasons; }
    // 0 nobody flies the pilot, 1 an AI controller, 2 a human one.
    int32_t getControlMode() const { return m_controlMode; }
    // The player aboard (the presence step writes it each tick from the crew).
    void setPlayerAboard(bool aboard)
    {
        m_bPlayerAboard = aboard;
        markSerial(SERIAL_PLAYER, aboard);
    }
    // The turret configuration of a turret id; an empty text records nothing.
    void setTurretConfig(int32_t turretId, const std::string& config);
    using SAssists = SPlaneAssists;
    // Engine automation: switch 0..3 of mixture and radiators, 0..1 of the throttle limit.
    void setAutoMix(int32_t which, bool on);
    void setAutoRadiator(int32_t which, bool on);
    void setAutoThrottleLimit(int32_t which, bool on);
    // --- flight state the controllers read (PlaneQueries.cpp) ---
    // Height above the terrain below (without terrain objects: reported, the landscape's).
    virtual double getTrueAltitude() const;
    // World velocity, and the same in the aircraft's own axes (forward first).
    virtual void getVelocity_wcs(float out[3]) const;
    virtual void getVelocity_ocs(float out[3]) const;
    // The forward axis on the horizontal plane, normalised (x, 0, z).
    virtual void getHeadingVectorHorizontal(float out[3]) const;
    // Engine 1..N: 1 running, 0 stopped, -1 out of range.
    virtual int32_t getEngineState(int32_t engine) const;
    // Whether engine n (from 1)'s boost is engaged; false out of range.
    virtual bool isEngineBoostOn(int32_t engine) const;
    // Engine 1..N's automatic start mode; 0 none or out of range.
    virtual uint32_t getEngineAECSStartMode(int32_t engine) const;
    // The tactical picture's weights: profile values, "PriorityType", bombs and rockets left,
    // and whether a world direction is visible from the cockpit ("SectorLimits").
    virtual float getMaxAltitude() const { return m_Performance.maxAltitude; }
    virtual float getMaxTAS(float altitude) const { return m_Performance.maxAltTAS.interpolate(altitude); }
    virtual float getClimbTime(float altitude) const { return m_Performance.climbTime.interpolate(altitude); }
    virtual float getMaxClimbCAS() const { return m_Performance.maxClimbCAS; }
    virtual float getMaxClimbRate() const { return m_Performance.maxClimbRate; }
    virtual int32_t getPriorityType() const { return m_Performance.priorityType; }
    virtual int32_t getBombsCount() const;
    virtual int32_t getRocketsCount() const;
    virtual bool getHorizontalAxesPosition(const double direction[3]) const;
    // The take-off clearance tip: set when the leader orders take-off.
    void setTakeoffClearanceTip(bool on) { m_bTakeoffClearanceTip = on; }
    bool getTakeoffClearanceTip() const { return m_bTakeoffClearanceTip; }

    // --- air data, attitude and state (PlaneAirData.cpp, PlaneStateQueries.cpp) ---
    // A copy answers from its replicated state; m/s and degrees.
    float getTAS() const;
    virtual float getEAS() const;
    float getWind() const;
    void getEquivalentAirSpeed_wcs(float out[3]) const;
    void getTrueAirSpeed_wcs(float out[3]) const;
    void getTrueAirSpeed_ocs(float out[3]) const;
    void getWindSpeed_wcs(float out[3]) const;
    void getWindSpeed_ocs(float out[3]) const;
    float getAngleOfAttack() const;
    // The air path's heading against the nose, -180..180, and folded into -90..90.
    float getAirPathAngle() const;
    float getFoldedHeading() const;
    // Height of a world point above the terrain below it.
    double getTrueAltitude(const float point[3]) const;
    // TAS of an EAS at an altitude; 0 (reported) outside Dead Sea level .. 11000 m.
    double calcTAS(double altitude, double eas) const;
    // Own axes <-> world axes (the dynamic body, or the body's transform).
    void calcVector3D_ocsByVector3D_wcs(const double wcs[3], double ocs[3]) const;
    void calcVector3D_wcsByVector3D_ocs(const double ocs[3], double wcs[3]) const;
    void calcPosition_wcsByPosition_ocs(const double ocs[3], double wcs[3]) const;
    void toOwnAxes(const float wcs[3], float out[3]) const;
    float getYaw() const;
    float getPitch() const;
    float getRoll() const;
    float getRollRate() const;
    float getYawRate() const;
    float getPitchRate() const;
    void getHeadingVector(float out[3]) const;
    // Whether a world direction lies inside the sector limits (true without any).
    bool checkSectorLimits(const float vector[3]) const;
    const std::vector<std::array<float, 4>>& getSectorLimits() const { return m_Config.sectorLimits; }
    virtual float getTurnOptimalCAS(float altitude) const
    {
        return m_Performance.turnOptimalCASAlt.interpolate(altitude);
    }
    // An own aircraft's start: on the ground, or in level flight at "InitialSpeedInAir".
    void setPosition(const double position[3]) override;
    // Pitch (degrees), origin height (m) and aeroplane mode of a ground start.
    static SPlaneGroundStart getGroundStart(int32_t type, int32_t startMode, bool groundStartOption);
    SPlaneGroundStart getGroundStart() const
    {
        return getGroundStart(m_planeType, m_iStartMode, m_uGroundStartOption != 0);
    }
    // The root body's render state from the dynamic body (reported without one).
    void getWorldState(SBodyRenderRecord& record);
    // The render state of a dynamic body (the fragments fill theirs the same way).
    static void fillWorldState(const Kestrin::CDynamicBody& body, bool motion, SBodyRenderRecord& record);
    void fillRootRenderState(SBodyRenderRecord& record) override
    {
        if (m_pDynamicBody)
            getWorldState(record);
    }

    // Engines 1..N: 0 (or null) outside, missing objects 0.
    float getEngineParameter(int32_t engine) const;
    double getAirscrewRotation(int32_t engine) const;
    double getEngineThrottle(int32_t engine) const;
    bool isEngineAECSSwitchOn(int32_t engine) const;
    // Reported out of range.
    Kestrin::CAirscrew* getPointerToAirscrew(int32_t engine) const;
    // The sound band 0..5 of a firing rate; a neighbour is taken well past the midpoint.
    static uint32_t selectFireRateSoundBand(double rate, uint32_t& band);
    // Rounds left in the guns' belts.
    virtual int32_t getAmmoCount() const;
    uint32_t getNumBombBays() const;
    // The pilot's flag bytes; 0 without a pilot.
    uint8_t getPilotFlag(int32_t index) const;
    uint8_t getPilotFlag0() const { return getPilotFlag(0); }
    uint8_t getPilotFlag1() const { return getPilotFlag(1); }
    uint8_t getPilotFlag2() const { return getPilotFlag(2); }
    uint8_t getPilotAutomationSwitch3() const { return getPilotFlag(3); }
    uint8_t getPilotFlag4() const { return getPilotFlag(4); }
    uint8_t getPilotFlag5() const { return getPilotFlag(5); }
    uint8_t getPilotFlag6() const { return getPilotFlag(6); }
    uint8_t getPilotFlag7() const { return getPilotFlag(7); }
    uint8_t getPilotFlag8() const { return getPilotFlag(8); }
    uint8_t getPilotFlag9() const { return getPilotFlag(9); }
    uint8_t getPilotFlag10() const { return getPilotFlag(10); }
    uint8_t getPilotFlag11() const { return getPilotFlag(11); }
    uint8_t getPilotFlag15() const { return getPilotFlag(15); }
    uint8_t getPilotFlag16() const { return getPilotFlag(16); }
    uint8_t getPilotAutomationFlag17() const { return getPilotFlag(17); }
    // The controls as the aeroplane holds them (gear and canopy true without one).
    bool getGearDnCommand() const;
    bool getTailWheelLockCommand() const;
    bool getAirBrakesCommand() const;
    // 0 at rest, -1 while the flaps rise, 1 while they go down.
    int8_t getFlapsCommand() const;
    int8_t getFlapsPositionCommand() const;
    float getFlapsPosition() const;
    bool getOpenCanopyCommand() const;
    uint8_t getLandingLights() const;
    uint8_t getNavigationLights() const;
    uint8_t getAttackSirenState() const;
    // The model name; without an aeroplane the class name (reported when asked).
    std::string getModelName(bool report) const;
    float getSeatBackAngle() const { return m_Config.seatBackAngle; }
    float getFuelItemValue(int32_t argument) const;
    // The hit material of a part (metal or other, in-flight kinds while flying).
    int32_t getSurfaceType(const SHitPart* hitPart) const;
    int32_t getMaterialType(const SHitPart* part, const double* position) override { (void)position; return getSurfaceType(part); }
    // What the crew breathes: oxygen supply, exhaust in a closed cockpit, their rates.
    float getSupply() override;
    float getGasConcentration() override;
    float getPoisoningRate() override { return kOxygenRate; }
    float getRecoveryRate() override { return kOxygenRate; }
    static constexpr float kOxygenRate = 1.0f / 60.0f;

    // --- gear, lights, fuel controls and the crew's equipment (PlaneGear.cpp) ---
    void landingGearControl();
    void lightsControl();
    void fuelSystemControl();
    // Each tick: radio, anti-g valve, oxygen, cockpit-air alarm, glasses, canopy.
    void equipmentSimulation(double dt);
    void radioEquipmentSimulate();
    void protectiveGlassesStep(double dt);

    // --- sirens and the crew equipment timer (PlaneSirens.cpp, PlaneGear.cpp) ---
    // The aeroplane's sirens 1 and 2 into the siren records (again for a new aeroplane).
    void bindSirens();
    // Each siren's RPM, running flag, phase, flicker and blur; 2001 bits 11, 12, 2058, 2059.
    void simulateSirens(double dt);
    using SSirenRecord = SPlaneSirenRecord;

    // --- the sound state: filled by the collection and the effect steps, read by the publication ---
    SPlaneSoundState& getSoundState() { return m_SoundState; }
    const SPlaneSoundState& getSoundState() const { return m_SoundState; }
    // Engine n's (1..4) axial airflow (m/s) kept by the systems step; 0 out of range.
    double getEngineAxialAirflow(int32_t engine) const
    {
        return engine >= 1 && engine <= kMaxPlaneEngines ? m_aEngineAxialAirflow[static_cast<size_t>(engine - 1)] : 0.0;
    }

    // --- engine animation and effects (PlaneEngineAnimation.cpp, PlaneEngineEffects.cpp) ---
    // After the sound collection: propeller and turbo RPM, pulses, 2002 bits and 2006..2024.
    void enginesAnimation(double dt);
    // In the systems step: smoke, fire and radiator leaks; 2002, 2003 and 2025..2030.
    void enginesEffects(double dt);
    // A smoke intensity's effect value at a TAS and wind; 20 or 21 (reported) on bad input.
    static int32_t engineSmokeSimulation(bool fast, double tas, double windComponent, double intensity,
                                         double& value, double dt);
    // How fast the airflow puts an engine fire out (sideslip and CAS against "max_CAS").
    double calcFireOffRate() const;
    // TAS and wind component 1 m behind engine n; 21 (reported) out of range.
    int32_t calcEngineTrueAirSpeedAndWindComponent(int32_t engine, double& tas, double& windComponent) const;
    void storeEngineAxialAirflow();

    // --- exterior shape animation (PlaneExteriorAnimation*.cpp) ---
    // A record's airframe values onto its list; 2 without list or aeroplane, 9 other content.
    static int32_t exteriorShapeAnimation(SExteriorAnimationData& data);
    static void exteriorShapeAnimation_WW1(SExteriorAnimationData& data);
    static void exteriorShapeAnimation_WW2(SExteriorAnimationData& data);
    // The aircraft's exterior record: bound to the aeroplane, refreshed from the systems.
    SExteriorAnimationData& getExteriorAnimationData() { return m_ExteriorAnimation; }
    const SExteriorAnimationData& getExteriorAnimationData() const { return m_ExteriorAnimation; }
    void bindExteriorAnimationData();
    void refreshExteriorAnimationData();
    // The collection's exterior step: refresh, header and caches, then the shape animation.
    void exteriorAnimationStep(TAnimationVals& list);
    // The combat-alert state: 3 s on and off hysteresis; bit value 2 of 20012.
    void stepEquipmentTimer(double dt);

    // --- stores, fuel and maintenance queries (PlaneStoreQueries.cpp) ---
    // A droppable store on a loaded slot: cargo or paratroopers aboard (or flag 0x100).
    bool hasDroppableCargo() const;
    // The first ready impact prediction (a bomb's only when asked): point and time.
    bool getBombTargetingResult(double point[3], double& time, bool onlyBombs) const;
    // The pipeline's tanks, else the classic tanks the type has.
    uint32_t getNumFuelTanks() const;
    // The distant-detail levels: largest condensation trail; largest fire above 0.1.
    double getCondensationTrailLevel() const;
    double getFireEffectLevel() const;
    // Engine n's (1..4) published condensation-trail level.
    void setEngineCondensationTrail(int32_t engine, double value);
    // The control system's flaps query for a wanted position and tolerance.
    float queryFlapsControl(float position, float tolerance) const;
    double getDamageableFactor() const { return m_dDamageable; }
    double getVulnerableFactor() const { return m_dVulnerable; }
    // At the first tick: without a copy or a player aboard, the kind-1 images go.
    void pruneCockpitImage();

    // --- network arguments (PlaneGunStatePacket.cpp) ---
    // The body's slots, then slot 31 of the gun states.
    void registerPackets() override;
    // The owner: a byte per entry to every peer when a gun-state counter changed.
    void sendGunStatePacket();
    // A copy: an entry fires while its byte is odd or jumped by 2 or more.
    bool receiveGunStatePacket(CNetPacket* packet);

    // --- the network copy of an aircraft another peer owns (PlaneNetCopy*.cpp) ---
    // Aeroplane made (retried), guns once the weapon mode arrived, then effects and flares.
    void networkUpdate(float timeStep, float delay) override;
    void preProcessNetworkData(double dt);
    // Drawing arguments from the owner's; hidden without a valid position or ready guns.
    void collectAnimArgs(TArgTable& table) override;
    // The gunners' reports light the cockpit signals of type 27 (PlaneCockpitSignals.cpp).
    void receiveCustomMessage(int32_t senderId, const SObjectMessage* message) override;
    void receiveNetArguments(TArgTable& args);
    // The body's image step, then the copy's guns and muzzle flashes.
    void updateReplicaImage(float timeStep) override;
    // The guns of the owner's weapon mode (20013), once.
    void initNetGuns();
    // Places the copy's aeroplane once a tick: 0, 5 already done, 16 without aeroplane.
    int32_t setNetAeroplanePositionAndOrientation();
    // Engine 1..N, slot 0..4 through two 0.2 s lags; 21 / 15 / 22 / 12 (reported) on faults.
    int32_t smoothNetEngineParameter(int32_t engine, int32_t slot, double& value);
    int32_t setNetSound(TArgTable& args);
    // The copy fires each firing gun at the owner's rate (rounds a minute).
    void netGunsSimulate(double dt);
    // Hidden with every effect argument at 0 (nothing when already hidden).
    void temporaryHideNetworkPlane(TArgTable& args);
    // A flare of colour 0..3 from "FlarePos" along "FlareDir" (2060, 20006).
    bool launchSignalFlare(double dt, int32_t colour);
    // A copy's state, for the other parts of the aircraft and for tests.
    using SNetEngine = SPlaneNetEngine;

    // --- wheel contact of a copy's wheels (PlaneWheelContact.cpp) ---
    // A wheel's contact, compression and rolling rate; the surface normal and point velocity out.
    void checkWheelContact(uint32_t wheel, const double* point, const double* direction, double normal[3],
                           double velocity[3]);
    SPlaneWheel& getWheel(int32_t i) { return m_aWheels[i]; }

    // Aircraft alive in the process.
    static int32_t getPlaneCount() { return s_nPlanes; }

    // --- set-up from the configuration and the type (PlaneDataInit.cpp) ---
    // Data-file blocks: the top-level block of a name, its context set (DataFileBlocks.h).
    CFGREADER* getPointerToBlock(const char* name) const;
    // The cockpit ("COCKPIT") into the aeroplane's cockpit instruments.
    void initCockpit();
    // Every "CONTROL_SYSTEM_DM" block into the aeroplane's control system.
    void initControlSystemLinksDM();
    // An "AdditionalElement" or "Cargo" block: part, position, mass, drag area.
    void initAdditionalElement(const CFGREADER* block, Kestrin::SAdditionalElement& out) const;
    // The content package of the aeroplane's type: 0, or 16 without aeroplane.
    int32_t initContentType();
    int32_t getContentType() const { return m_iContentType; }
    bool isAntiGSuitSupported() const { return m_Config.antiGSuitSupport; }

    // Per-type systems, set by init.
    void initEnginesAirWashData();
    void initFuelTanks();
    void initOilRadiators(const CFGREADER* config);
    void initWaterRadiators(const CFGREADER* config);
    // The type's wheel table; a type without one is reported.
    void initWheels();
    int32_t getNumWheels() const { return m_nWheels; }
    const SPlaneWheel& getWheel(int32_t i) const { return m_aWheels[i]; }
    bool isSpecialWheelSet() const { return m_bSpecialWheelSet; }
    const SEngineAirWash& getEngineAirWash(int32_t i) const { return m_aAirWash[i]; }
    const SClassicFuelTank& getClassicFuelTank(int32_t i) const { return m_aFuelTanks[i]; }
    SPlaneRadiator getOilRadiator(int32_t i) const
    {
        return SPlaneRadiator{m_aOilRadiators[i], m_aOilRadiatorConvexes[static_cast<size_t>(i)]};
    }
    SPlaneRadiator getWaterRadiator(int32_t i) const
    {
        return SPlaneRadiator{m_aWaterRadiators[i], m_aWaterRadiatorConvexes[static_cast<size_t>(i)]};
    }
    // The sound variables the aircraft starts with (engines 2 and 3: init).
    void initSound() override;

    // --- fuel (PlaneFuel.cpp) ---
    // The pipeline system of "FUEL_SYSTEM", once (else the classic one stays).
    void initFuelSystem();
    // A copy: the block's tanks' leak and fire effects.
    void initNetFuelSystem();
    // Each tick while effects run: leaks and fires into 2004, 2031..2034 and the effects.
    void fuelSystemEffects(double dt);
    void oldFuelSystemEffects(double dt);
    void newFuelSystemEffects();
    // Seconds until the fuel has leaked away; 0 when nothing leaks.
    double getFuelLeakRemainingTime() const;
    void setEngineNegativeUse(bool on);
    // A leak or fire intensity's effect value at a TAS; 20 or 21 (reported) on bad input.
    static int32_t FX_animation(bool forced, double switchTAS, double tas, double intensity, double& value);
    // Air speed at a point (own axes) and the wind's component along it.
    void calcTrueAirSpeedAndWindComponent(const double* point_ocs, double& tas, double& windComponent) const;
    // Leaks vanish within 3 s once the aircraft burns: 1 .. 0.
    double getLeakFade() const;
    // The share of a classic tank fire's growth the airflow knocks down now.
    double calcSideSlipRate() const;
    SClassicFuelTank& getClassicFuelTank(int32_t i) { return m_aFuelTanks[i]; }
    // The item of classic tank t's part (null: none), looked up once for
    // each part the tank names and each item list of the aeroplane.
    Kestrin::CItem* getFuelTankItem(int32_t t)
    {
        const SClassicFuelTank& tank = m_aFuelTanks[t];
        return tank.itemPart == tank.part ? tank.item : lookUpFuelTankItem(t);
    }
    const TFuelEffects& getFuelEffects() const { return m_fuelEffects; }
    TFuelEffects& getFuelEffects() { return m_fuelEffects; }
    bool isFuelLeak() const { return m_bFuelLeak; }
    bool isTankFire() const { return m_bTankFire; }
    void clearFuelEffectFlags()
    {
        core::storeChanged(m_bFuelLeak, false);
        core::storeChanged(m_bTankFire, false);
        markFireReason();
    }
    double getTankFireTime() const { return m_tankFireTime; }
    void setTankFireTime(double t)
    {
        m_tankFireTime = t;
        markFireReason();
    }
    double getBurningTime() const { return m_burningTime; }
    void setBurningTime(double t) { m_burningTime = t; }
    float getReFuelFlow() const { return m_Config.reFuelFlow; }

    // --- armour (PlaneDataInit.cpp) ---
    // Every "PlanePartProtection" block, once, by initKestrin.
    void initPlanePartsProtection();
    // A convex's protection against a direct hit (no direction) or an explosion.
    float getPlanePartProtection(const char* convexName, const float* direction) const;
    const TPlanePartProtectionMap& getPartProtection() const { return m_partProtection; }

    // --- process-wide settings ---
    // The force-feedback period (s), read once per process.
    static bool initFFB_updateRealTimePeriod();
    static double getFFB_updateRealTimePeriod() { return s_FFBPeriod.getPeriod(); }

    using CPropBlurCalculator_forVR = SimulationSystem::CPropBlurCalculator_forVR;
    static CPropBlurCalculator_forVR& getPropBlurCalculator();

    using CFFBUpdatePeriod = SimulationSystem::CFFBUpdatePeriod;

    // --- guns (PlaneGuns*.cpp, PlaneGunAmmo.cpp) ---
    // The payload variant applied: the guns take its ammunition and are aimed again.
    void applyPayloadVariant(int32_t variant);
    // After a loadout change: the guns of the weapon modes, then their belts.
    void resetWeaponInstruments();
    void initGuns();
    void initGun(const CFGREADER* block);
    // The gun of a gun block and its type file (also the turrets'); gun must be empty.
    static void initGun(ISimulationHost* host, const CFGREADER* block, std::unique_ptr<Kestrin::CGun>& gun);
    // The "GunAmmunition" blocks; the number of top-level blocks.
    int32_t initGunAmmunitions();
    // The belt of a slot's ammunition in the current variant into belt.
    int32_t initGunAmmunition(int32_t slot, std::unique_ptr<Kestrin::CAmmunitionBelt>& belt);
    // Aims the fixed guns at the convergence point once per change.
    int32_t initGunsParallax();

    // Guns at run time.
    void gunsMove();
    void gunFireControl(int32_t slot);
    void gunsControl(double dt);
    void gunsMoving(double dt);
    void gunsReleasedRoundsSimulate(double dt);
    void gunShot(int32_t slot, double timeOffset);
    void ejectCartridgeCase(int32_t slot, bool live);
    void increaseBulletsCounter(int32_t slot);
    void gunCocking(int32_t slot);
    void gunCockingCommand(int32_t slot);
    void gunsFlashSimulate(double dt);
    bool isGunFireCommand(int32_t slot) const;
    // A bullet's muzzle speed: "BulletSpeed" of the gun, "DefaultBulletSpeed", else 800.
    static double readBulletSpeed(ISimulationHost* host, const char* gunName, const char* bulletName);
    // The tick's weapon steps in one call.
    void weaponsStep(double dt);

    // Gun ammunition and the cockpit's gun indications.
    int32_t gunLoading(int32_t slot, int32_t startElement);
    void loadGunsAmmunition();
    int32_t setAmmunitionMass(int32_t slot, bool loaded);
    int32_t releaseRoundMass(int32_t slot);
    void setUnlimAmmo(bool on);
    void gunsSwitchUnLimitedAmmo();
    void checkGunsExist();
    int32_t gunBulletsDigitsCountersSimulate(int32_t slot);
    void gunReadyLampArg(int32_t slot, int32_t lamp);
    void gunReadyCounterArg(int32_t slot, int32_t lamp);

    // Gunsight and aiming: the convergence, 50..1000 m (reported and limited outside).
    void setParallaxDistance(double distance);
    // The aiming aid's target (600 m, 45 degrees) and lead; its object id (0 none).
    int32_t aimingHelper();
    // A gun's muzzle on the plane of symmetry and a bullet's start velocity (world).
    bool getGunMuzzleVelocity(int32_t slot, double bulletSpeed, double point[3], double velocity[3]) const;
    // The AI's aim with the variant's aiming gun; false without a solution.
    bool aimGunsAtTarget(double timeLimit, double aim[3], double bulletVelocity[3], const double target[3],
                         const float targetVelocity[3], double& time, const float targetAcceleration[3]);
    // Gun slot 0's muzzle and bullet start velocity; zeros when anything is missing.
    SGunMuzzleState& getGunMuzzleState(SGunMuzzleState& out) const;
    // The time of flight of gun slot 0's bullet to a distance (m).
    bool getGunBulletFlightTime(double distance, double& time) const;

    // --- stores: slots and bays (PlanePayload.cpp), releases (PlaneBombs.cpp), indications ---
    // The tick's store steps in one call, for an aircraft flown without its tick.
    void storesStep(double dt);
    // Fuses, bays, loading, the push of released stores out of their holders.
    void payloadSimulation(double dt);
    // Drop tanks asked for, holders in the mass model, the instrument record.
    void checkPayLoad();
    // The store of the slot the cockpit has selected; null when none.
    CAttachedObject* getSelectedPayloadObject() const;
    bool isPayloadSlotWaiting(int32_t slot) const;
    // On the ground over 5 s, doors open and standing: cargo may leave.
    bool isReadyForCargoUnloading() const;
    void bombsControl();
    void rocketsControl();
    void bombsThrowSimulation(double dt);
    void rocketsLaunchSimulation(double dt);
    // Salvos of mode 0 (the release panel's count), 1 (two) or 2 (one).
    void throwBombSalvo(int32_t mode);
    void launchRocketSalvo(int32_t mode);
    // Marks the stores of a slot (every slot for -1) for release after delay s.
    void releasePayloadSlot(int32_t slot, float delay, bool automatic);
    void launchRockets(int32_t slot, float delay);
    int32_t attachDropFuelTank(int32_t holder);
    int32_t dropFuelTank(int32_t holder);
    // Whether any bay door is open (true when no bay has doors).
    bool isAnyBombBayOpen() const;
    // No holder that carries a store is assigned to a bay door.
    bool isPayloadClearOfBombDoors() const;
    // The gun and payload state into the aeroplane's instruments each step.
    void setWeaponInfoToAeroplaneInstruments();
    // Declares the aircraft's engines, guns and gear posts to the device.
    void setupTelemetry(inputinterface::ITelemetryDevice* device) override;
    // While the player flies (PlaneTelemetry.cpp): value channels 0 to 12.
    void outputTelemetry(inputinterface::ITelemetryDevice* device) override;
    // While the player flies: the set-up again every 10 s of the aircraft's age.
    void telemetrySetupStep();

    // Impact predictions of a slot (PlaneTargeting.cpp): bomb now, at the sight, rocket.
    void calcBombTargeting(int32_t slot, double dt);
    void calcBombsightTargeting(int32_t slot, double dt, float altitude, float speed, float windAngle,
                                float windSpeed);
    void calcRocketTargeting(int32_t slot, double dt);
    // The bomb sight's side.
    bool getBombSightSolution(double out[3]) const override;
    double getBombSightRoll() const override;
    double getBombSightTAS(double altitude, double eas) const override { return calcTAS(altitude, eas); }
    bool isPilotNotPlayer() const override;
    void setBombSightOutputs(bool playerAngles, float vertical, float lateral) override;
    void setBombSightAirspeed(float tas) override { m_BombSight.airspeed = tas; }
    using SBombSightRecord = SPlaneBombSightRecord;

    // Gunner orders: the order controls, and one order to every turret.
    void gunnerOrdersControl();
    void sendGunnerOrder(int32_t code);

    // The slot's ammunition kind in the current variant; -1 none.
    int32_t getGunAmmunitionIndex(int32_t slot) const;
    // An item's pushes of this tick (weighted mean, own axes); null out of range.
    const double* getItemForce(int32_t item) const;
    // A push (world, N s) at a world point: 0 taken, 5 too small.
    int32_t addExternalForce(int32_t item, const double point_wcs[3], const double force_wcs[3]);
    using SItemPush = SPlaneItemPush;
    static constexpr int32_t kMaxItemPushes = kMaxPlaneItemPushes;
    // The push at a point (own axes) on an item: its moment, then the force.
    static int32_t addExternalForce(std::vector<SItemPush>* records, Kestrin::CAeroplane* aeroplane, int32_t item,
                                    const double point[3], const double force[3], double& forceWeight,
                                    double& momentWeight);
    static int32_t addExternalMoment(std::vector<SItemPush>* records, int32_t item, const double moment[3],
                                     double& momentWeight);
    // The gathered pushes into the items (divided by the step), then cleared.
    void setExternalForcesAndMoments();
    // The same over any items; a missing item is reported when a function is named.
    static void handItemPushes(std::vector<SItemPush>& records, const std::vector<Kestrin::CSimpleObject*>& objects,
                               int32_t itemCount, double step, double& forceWeight, double& momentWeight,
                               const char* function);
    double getForceWeight() const { return m_forceWeight; }
    double getMomentWeight() const { return m_momentWeight; }

    // --- damage (PlaneHits.cpp, PlaneSystemsDamage.cpp, PlaneExplosions.cpp) ---
    void onHit(SHitResult* result, int32_t attackerId, const SShot* shot, const SHitRecord* hit,
               const double* position, const float* normal, const float* velocity, int32_t hitId) override;
    // A hit on a part's systems: 0 applied, 5 nothing, 8 an engine took it.
    int32_t hitSystems(int32_t attackerId, const Kestrin::SUnitPart& part, const Kestrin::SDirectHitToArmored* direct,
                       const Kestrin::SExplosionHitToArmored* explosion);
    int32_t hitEngines(const char* part, const Kestrin::SDirectHitToArmored* direct,
                       const Kestrin::SExplosionHitToArmored* explosion);
    int32_t hitFuelSystem(int32_t attackerId, const char* part, const Kestrin::SDirectHitToArmored* direct,
                          const Kestrin::SExplosionHitToArmored* explosion);
    uint32_t calcNumHitHoles(const Kestrin::SDirectHitToArmored* direct,
                             const Kestrin::SExplosionHitToArmored* explosion) const;
    double calcHitHoleLeak(const Kestrin::SDirectHitToArmored* direct,
                           const Kestrin::SExplosionHitToArmored* explosion) const;
    // The fire step: burning, the pilot's life, the tanks' explosion, the burning time.
    void fireSimulation(double dt);
    // 1 at the start of a fire, 0 after it has burnt 3 s.
    double calcFireOnsetFade() const { return getLeakFade(); }
    // A door breaks off with probability p: 0, 5, 22 or 16.
    int32_t accessDoorDamage(int32_t door, double probability);
    // Whether a store of the slot still waits for one of its predecessors.
    bool isPayloadSlotBlocked(int32_t slot) const;
    // Explosions of the aircraft and its tanks (once each).
    void explosionAirplane(int32_t attackerId);
    void explosionFuelTanks(int32_t attackerId);
    void spawnFuelTankExplosion(const double point[3], float tntEquivalent, int32_t attackerId);
    void explosionPositionCorrection(double point[3]);
    // The velocity the explosion step records when it starts (world).
    void setExplosionVelocity(const double velocity[3]);
    void setFuelFire(bool on)
    {
        m_bTankFire = on;
        markFireReason();
    }
    // Engine record 1..4's fire intensity; 0 out of range.
    double getEngineFireIntensity(int32_t engine) const;
    void setEngineFireIntensity(int32_t engine, double intensity);

    // --- body contacts and propeller strikes (PlaneBodyContacts.cpp, PlanePropStrike.cpp) ---
    // A pair contact; false when the convex is not in the collision map.
    bool onContact(SContactPoint& contact) override;
    bool onBodyContact(SContactPoint& contact);
    // The share of a contact force taken while damageable below 1 (20 s to 30 s of flight).
    double getContactSoftening() const;
    // A propeller strikes a convex: 0 taken, 5 not damageable or slow, 25 unknown convex.
    int32_t collisionByAirscrew(const Collision::CConvexInstance* struck, Kestrin::CAirscrew* airscrew);
    static int32_t collisionByAirscrew(Kestrin::CItem* item, int32_t partCode, bool piercing,
                                       Kestrin::CAirscrew* airscrew);
    // A strike on propeller 1..N: broken above its class's limit, else worn.
    int32_t damageAirscrew(int32_t airscrew, double strike, double surface);
    static int32_t damageAirscrew(int32_t type, Kestrin::CEngine* engine, Kestrin::CAirscrew* airscrew, double strike,
                                  double surface);
    static bool isFirstPropStrikeClass(int32_t type);
    static double calcPropStrikeLimit(int32_t type, double rpm);
    // A propeller spark at a point, at most one per 0.1 s.
    void throwPropellerSpark(const double point[3], const float pointVelocity[3], int32_t engine);
    const SPlaneContactAnchor& getContactAnchor(int32_t item) const
    {
        return m_ItemPushes[static_cast<size_t>(item)].anchor;
    }
    // A moment (world axes, N m s) on an item for the next physics step.
    int32_t addExternalMomentWorld(int32_t item, const double moment_wcs[3]);

    // --- physics test commands (PlaneTestCommands.cpp) ---
    void FOR_TEST_switchDMAnimationTestMode();

    // --- trail removal (PlaneTrailRemoval.cpp) ---
    // Ends engine n's (all engines') or the smoke generators' trail items.
    void deleteEngineTrailsEffects(int32_t engine);
    void deleteEngineTrailsEffects();
    void deleteSmokeGeneratorTrailsEffects();
    // The trail steps' references: item 0 air wash, 1 condensation; generators 0..2.
    void setEngineTrailItem(int32_t engine, int32_t which, SPlaneTrailItem* item);
    SPlaneTrailItem* getEngineTrailItem(int32_t engine, int32_t which) const;
    void setSmokeGenerator(int32_t generator, int32_t payloadSlot, SPlaneTrailItem* item);
    SPlaneTrailItem* getSmokeGeneratorTrailItem(int32_t generator) const;

    // --- air wash, condensation trails, smoke generators (PlaneEngineTrails.cpp, PlaneSmokeGenerators.cpp) ---
    // Engine n's air-wash and condensation items, made once while a batch factory exists.
    void createEngineTrailsEffects(int32_t engine);
    // The engines' air wash on the ground below.
    void setEnginesAirWashData(double dt);
    // The engines' condensation trails (speed and cold).
    void setEnginesCondensationTrailsData(double dt);
    // The smoke generators on the payload slots (found once); commands 2062..2067.
    void calcSmokeGeneratorBombholderlData();
    // The generators' items (made only in the first 3 s).
    void createSmokeGeneratorTrailsEffects(float intensity, const std::array<uint8_t, kSmokeGenerators>& active,
                                           const std::array<int32_t, kSmokeGenerators>& slots);
    // The smoke switch (2061) and the generators' trails; a copy's from 2061..2067.
    void smokeGeneratorsStep(double dt);
    void netCopySmokeGenerators();
    // The state reset's share: every trail level 0.
    void resetEngineTrails();
    // Engine n's (1..4) axial airflow; out of range nothing.
    void setEngineAxialAirflow(int32_t engine, double speed)
    {
        if (engine >= 1 && engine <= kMaxPlaneEngines)
            m_aEngineAxialAirflow[static_cast<size_t>(engine - 1)] = speed;
    }
    using SEngineTrailState = SPlaneEngineTrailState;

    // --- broken-off parts (PlaneFragmentRelease.cpp) ---
    // The fragment record, made on the first call.
    SAeroplaneFragment* createAeroplaneFragmentsInitData();
    SAeroplaneFragment* getFragmentRecord() const { return m_pFragmentRecord.get(); }
    // The record brought up to date just before parts come off.
    void fillFragmentInitData();
    // Every part the aeroplane lets go becomes a fragment; false when the first cannot.
    bool createAeroplaneFragments(Kestrin::CAeroplane* aeroplane, SAeroplaneFragment* record);
    // The tick's step after the ground contact.
    void releaseBrokenOffParts();

    // --- state queries ---
    bool isFighter() const { return static_cast<uint32_t>(getPriorityType()) < 3; }
    bool isBomber() const { return getPriorityType() == 3 || getPriorityType() == 4; }
    bool isEngineOnFire(int32_t engine) const;
    virtual uint8_t isFireOnBoard() const { return m_bBurning ? 1 : 0; }
    uint8_t isCrewArmored();
    bool isOutOfAction() const;
    bool isOilTemperatureReadyForTakeOff() const;
    bool isGunSafetyLockMoving() const;
    bool getChildrenFlag() const { return m_dVulnerable > kEngageableVulnerability; }
    bool kill() override;
    void syncAdjustableStabilizer();

    // --- the sound state collection (PlaneSoundCollection*.cpp), after the systems step ---
    void setSound(double dt);
    // The gear doors and bulges the aeroplane reports damaged and this
    // aircraft has not broken off yet, broken off now.
    void breakOffDamagedDoorsAndBulges(SPlaneSoundState& state, const Kestrin::CAeroplane& aeroplane);

    // --- the tick (PlaneTick.cpp) ---
    // The physics step in substeps, the systems step, presence and control, explosion timer.
    virtual void KestrinObjectSimulate(double dt);
    virtual void systemsSimulate(double dt);
    virtual void playerPresenceUpdate(double dt);
    virtual void explosionTimerSimulate(double dt);
    virtual void checkGroundCollision(double dt);
    // Information and local flags: every tick for 10, then every 57th.
    void updateStatusFlags();
    double getPhysicsStep() const { return m_dPhysicsStep; }
    // A point of an explosion near the aircraft: a new one is counted.
    void setExplosionPoint(const double point[3]);

    // --- the controls (PlaneControls.cpp) ---
    virtual void updateControls(double dt);
    // Every control released: nobody can act.
    virtual void controlsReset();
    virtual void flightControl(double dt);
    void checkInputAxesSettings();
    void checkReSetTrimmersControl(bool force);
    void adjustableStabilizerControl();
    void altimeterControl();
    // Pilot byte 18: the aircraft's commanded direction, or a human's mouse steering.
    bool commandedDirectionControl();
    // The altimeter to the nearest friendly airfield's height (0 without one).
    void setAltimeterToNearestAirfield();
    // --- the engine controls (PlaneEngines.cpp) ---
    void multiEnginesControl(double dt);
    // Start-up status per engine (0 idle, 1 starting, 2 just started).
    void checkEnginesStartUpStatus();
    // Per press: the selected engines stopped when one runs, else started.
    void toggleEnginesStartStop(int32_t control);
    // Per press: the selected engines' pitch-control mode switched.
    void togglePropPitchControlMode(int32_t control);
    // The direct switches (-1, 0, +1) of every selected engine.
    void setPropsPitchDirectControl(int32_t direction);
    void setOilRadiatorsDirectControl(int32_t direction);
    void setWaterRadiatorsDirectControl(int32_t direction);
    void engineInterconnectControl();
    // Engine rotation phases and pulses (PlaneEngineRotation.cpp).
    void stepEngineRotation(double dt);
    void stepEnginePulses(int32_t engine, double dt);
    void storeEngineRotationReadings();
    // A hit material (MT_*) with its in-flight twin while the aircraft flies.
    int32_t getInFlightMaterial(int32_t material) const;
    // Raises an animation value of a list (raise), or sets its entry to 0.
    static void changeAnimationArg(CPhysicsBody::TArgTable& values, int32_t id, bool raise, float value);
    // Throws the canopy off unless kept: null when it went, else the aeroplane.
    Kestrin::CAeroplane* canopyRemove();
    void removeCanopy() override { canopyRemove(); }
    // Whether a release would still drop something.
    bool hasStoresToRelease() const;
    // Engine 1..4's start-up status; 0 out of range.
    uint8_t getEngineStartUpStatus(int32_t engine) const;
    // Engine 1..4's turbosupercharger interlock as the cockpit shows it.
    bool isTurboInterlockEngagedShown(int32_t engine) const;
    bool isTurboInterlockActiveShown(int32_t engine) const;
    // A control's button, axis value and switch-pair code; 0 when not supplied.
    uint8_t getInputControlState(int32_t control);
    double getInputControlValue(int32_t control);
    int32_t getThreePositionSwitchState(int32_t first, int32_t second);
    // The movement parameters of the axis bound to a control number.
    void setInputAxisMovementTime(int32_t control, double time, double second, double third);
    // The axis value of a control, when the control exists.
    void setInputControlValue(int32_t control, double value);

    // --- cockpit technical messages and flight tips (PlaneTechMessages.cpp, PlaneFlightTips.cpp) ---
    // While the player is aboard: a pass at most every 0.125 s of wall-clock time.
    void technochat(double dt);
    void tipsInTechnochat(double elapsed);
    const SPlaneTechChat& getTechChat() const { return *m_TechChat; }
    const SPlaneFlightTips& getFlightTips() const { return *m_FlightTips; }

    // --- pilot automation and options (PlaneAutomation.cpp) ---
    // Automation switch n (1..7): pilot byte n, then byte 0 = any of 1..7.
    void setPilotAutomationSwitch(int32_t n, bool on);
    void setPilotAutomationSwitch1(bool on) { setPilotAutomationSwitch(1, on); }
    void setPilotAutomationSwitch2(bool on) { setPilotAutomationSwitch(2, on); }
    void setPilotAutomationSwitch3(bool on) { setPilotAutomationSwitch(3, on); }
    void setPilotAutomationSwitch4(bool on) { setPilotAutomationSwitch(4, on); }
    void setPilotAutomationSwitch5(bool on) { setPilotAutomationSwitch(5, on); }
    void setPilotAutomationSwitch6(bool on) { setPilotAutomationSwitch(6, on); }
    void setPilotAutomationSwitch7(bool on) { setPilotAutomationSwitch(7, on); }
    // Pilot bytes written directly, byte 0 left as it is.
    void setPilotFlag(int32_t index, uint8_t value);
    void setPilotFlag0(uint8_t value) { setPilotFlag(0, value); }
    void setPilotFlag8(uint8_t value) { setPilotFlag(8, value); }
    void setPilotFlag9(uint8_t value) { setPilotFlag(9, value); }
    void setPilotFlag10(uint8_t value) { setPilotFlag(10, value); }
    void setPilotFlag11(uint8_t value) { setPilotFlag(11, value); }
    void setPilotFlag15(uint8_t value) { setPilotFlag(15, value); }
    void setPilotFlag16(uint8_t value) { setPilotFlag(16, value); }
    void setPilotFlag17(uint8_t value) { setPilotFlag(17, value); }
    // Allow flags of switches 2..7 and radiator bytes 8..11 (non-zero also sets the byte).
    void setAutomationAllowed(int32_t index, uint8_t value);
    uint8_t isAutomationAllowed(int32_t index) const;
    // Non-zero: the simple physics (realism 0); zero: the full (1).
    void setPhysicsRealism(uint8_t simple);
    // The commanded direction (world); on without a vector clears it.
    void setDesiredPoint(bool on, const double* direction);
    // 1 minor, 2 major, 3 kill (the fuel tanks go off); other kinds nothing.
    void setDamageLevel(int32_t kind);

    // --- field maintenance (PlaneFieldMaintenance.cpp, PlaneMaintenanceFilter.cpp) ---
    // The crew's maintenance request hides the controlled body's flag of the same name.
    using CPlaneMaintenanceState::isMaintenanceRequested;
    using CPlaneMaintenanceState::setMaintenanceRequested;
    // Service level k's (1..8) rate: 0, else 10^((level - 1) / 7).
    static double calcServiceRate(uint32_t word, int32_t k);
    // Each tick after the controls: the services and their work; 5 when the word is 0.
    int32_t maintenanceStep(double dt);
    // On the ground 5 s and nearly still.
    bool needSeekForMaintain();
    bool isReadyForRepair() override { return needSeekForMaintain(); }
    // Keeps the word; re-arming and healing offered only while they apply.
    uint32_t filterMaintenanceState(uint32_t word) override;
    // Every engine stopped: state 0, no start running, at most 30 RPM.
    bool checkConditionsForMaintain();
    int32_t reFuel(double rate, double dt);
    int32_t reArm(double rate, double dt);
    int32_t rePair(double rate, double dt);
    void resetRepairStatus();
    int32_t gunUnLoading(int32_t gun);
    // Need queries; the re-arm queries answer 0 for yes and 5 for no.
    bool isNeedToReFuel();
    int32_t isGunNeedToReArm(int32_t gun);
    int32_t isBombHolderNeedToReArm(int32_t slot);
    // A loadout is chosen and in range (reported when not), for the re-arm queries.
    bool hasReArmablePayloadVariant(const char* function) const;
    bool isCrewWeaponNeedToReArm();
    bool isNeedToRepair();
    bool isNeedToRepairAirframe(int32_t item);
    bool isNeedToRepairSkin(int32_t item);
    // The part of a repair query; null (reported) out of range or missing.
    Kestrin::CItem* findRepairItem(int32_t item, const char* function);
    bool isNeedToRepairEngine(int32_t engine);
    bool isNeedToRepairProp(int32_t engine);
    bool isNeedToRepairOilSystem(int32_t engine);
    bool isNeedToRepairCoolingSystem(int32_t engine);
    bool isNeedToWarmingOilSystem(int32_t engine);
    bool isNeedToWarmingCoolingSystem(int32_t engine);
    bool isNeedToRepairFuelSystem();
    bool isNeedToRepairGun(int32_t gun);
    bool isNeedToRepairLandingGear();
    bool isNeedToRepairControlSystem();
    bool isNeedToRepairOxygenSystem();

    // --- force feedback and view shake (PlaneForceFeedback.cpp) ---
    // While a player flies: stick force on channels 4 and 5; 5 when not due.
    int32_t FFB_update(double dt);
    void FFB_reset();
    void FFB_updatePitchAxis(const Kestrin::CShake& shake);
    void FFB_updateRollAxis(const Kestrin::CShake& shake);
    void FFB_addWheelsRollShake(Kestrin::CShake& shake);
    // A ground contact's load and speed factors.
    void calcGLoadFactorAndSpeedFactor(double load, double speed, double speedForG, double speedForS,
                                       double gLimit, double& g, double& s) const;
    // The pilot's head shakes with the engines, the guns and the airframe.
    void updateHeadShake(double dt);
    // The physics step keeps the largest pitch and roll kicks between sends.
    void keepForceFeedbackKicks();

    // --- state, for the other parts of the aircraft and for tests ---
    Kestrin::CAeroplane* getAeroplane() const { return m_pAeroplane.get(); }
    Kestrin::CPilot* getPilot() const { return m_pPilot.get(); }
    Kestrin::CDynamicBody* getDynamicBody() const { return m_pDynamicBody; }
    Kestrin::CAtmosphere* getAtmosphere() const { return m_pAtmosphere; }
    Kestrin::CEarth_Terrain* getTerrain(int i) const { return m_pTerrain[i != 0].get(); }
    Kestrin::CTerrainPoint* getTerrainPoint() const { return m_pTerrainPoint.get(); }
    const SPlaneConfig& getPlaneConfig() const { return m_Config; }
    virtual const SPlanePerformance& getPerformance() const { return m_Performance; }
    int32_t getPlaneType() const { return m_planeType; }
    virtual int32_t getNumEngines() const { return m_nEngines; }
    // The engine record (1..) whose cockpit the player sits in; 0 none.
    int32_t getCockpitEngine() const { return m_iCockpitEngine; }
    int32_t getNumItems() const { return m_nItems; }
    int32_t getCurrentPayloadVariant() const { return m_iPayloadVariant; }
    int32_t getLastCrewId() const { return m_lastCrewId; }
    CPhysicsBody* getLastCrew() const { return m_pLastCrew; }
    bool isAeroplaneReady() const { return m_bAeroplaneReady; }
    double getOptionsDamageable() const { return m_dOptionsDamageable; }
    double getMissionDamageable() const { return m_dMissionDamageable; }
    double getDamageable() const { return m_dDamageable; }
    double getOptionsVulnerable() const { return m_dOptionsVulnerable; }
    double getMissionVulnerable() const { return m_dMissionVulnerable; }
    double getVulnerable() const { return m_dVulnerable; }
    // The visual part carrying payload slot i, or null.
    const Collision::CConvexInstance* getPayloadSlotConvex(int32_t slot) const;
    // The sway of the snow trail, from the "snowtrail" block; null without one.
    const CCameraOperatorMotion* getSnowTrailShake() const { return m_pSnowTrailShake.get(); }
    double getCreationStamp() const { return m_dCreationStamp; }

    // --- what the flight command monitor reads and sets (PlaneMonitorQueries.cpp) ---
    virtual bool hasCargo() const;
    // The aeroplane's instruments and structure life (null and 1 without).
    virtual const Kestrin::SInstruments* getInstruments() const;
    virtual double getStructureLife() const;
    // One signal flare of a colour straight up; false when locked, empty or absent.
    bool fireFlare(float dt, int32_t colour);

    // --- ground trail and crew cues (PlaneGroundTrail.cpp, PlaneCrewCues.cpp) ---
    // Each systems step: the fuselage's ground scrape, ground kind, speed and trail item.
    void setGroundTrail(double dt);
    // Why the pilot wants his goggles: an engine runs, or it flies or rolls.
    bool checkReasonToPutOnProtectiveGlasses() const;
    // One step of the goggles' 3 s hysteresis on a reason; bit 0 of 20012.
    void updateProtectiveGlasses(bool reason, double dt);
    // A copy's goggles and combat alert start once its owner's bits arrived.
    void startNetCrewCues();
    // Every 20 s the heartbeat bit 0x8000 of 2001 flips; a copy reads it.
    void stepHeartbeatBit(double dt);
    // A person attached to the aircraft is credited to the aircraft's owner.
    bool attachChild(CPhysicsBody* child, int32_t siteId) override;
    // Who is credited with what the aircraft does: its body owner, else itself.
    int32_t getOwnerId() const;
    // The mission's permissions of switches 2..7 and pilot bytes 8..11.
    void allowPilotAutomation2(uint8_t allowed) { setAutomationAllowed(2, allowed); }
    void allowPilotAutomation3(uint8_t allowed) { setAutomationAllowed(3, allowed); }
    void allowPilotAutomation4(uint8_t allowed) { setAutomationAllowed(4, allowed); }
    void allowPilotAutomation5(uint8_t allowed) { setAutomationAllowed(5, allowed); }
    void allowPilotAutomation6(uint8_t allowed) { setAutomationAllowed(6, allowed); }
    void allowPilotAutomation7(uint8_t allowed) { setAutomationAllowed(7, allowed); }
    void allowPilotAutomation8(uint8_t allowed) { setAutomationAllowed(8, allowed); }
    void allowPilotAutomation9(uint8_t allowed) { setAutomationAllowed(9, allowed); }
    void allowPilotAutomation10(uint8_t allowed) { setAutomationAllowed(10, allowed); }
    void allowPilotAutomation11(uint8_t allowed) { setAutomationAllowed(11, allowed); }
    // A turning object's two rotation arguments, the first with flags 128.
    static void pushRotationAnimationArgs(TAnimationVals* list, const Kestrin::CAnimatedRotationObject* object);

private:
    using SWeaponGroup = SPlaneWeaponGroup;
    using SSmokeGeneratorTrail = SPlaneSmokeGeneratorTrail;

    // --- set-up and the early ticks (Plane.cpp, PlaneInit.cpp) ---
    void setNumberOfEnginesByType();
    void markCockpitEngineByType();
    void createTerrainObjects();
    void resolvePayloadConvexes();
    // Early ticks: head shake, engine check, factors, queued attachments.
    void startUpSteps();
    void attachPendingObjects();
    // Tick 150: the banner of a content package that has one.
    void createBanner();
    void applyDamageable();
    void updateVulnerability();
    // Stores a factor in 0..1 and re-applies it; refuses any other value.
    int32_t setFactor(double value, double& target, const char* function, void (CPlane::*apply)());
    void checkEnginesExist();
    // The fuel system in use (classic first); false, reported, without one.
    bool findFuelSystem(const char* function, Kestrin::CFuelSystem*& classic, Kestrin::CPipelineSystem*& pipeline) const;

    // --- guns ---
    double gaussianRandom(double& second);
    bool checkGunSlot(int32_t slot, const char* function, int32_t line) const;
    // The slot's record while it holds a gun; null otherwise (a bad slot reported).
    SPlaneGun* gunOfSlot(int32_t slot, int32_t line);
    void readGunBlock(const CFGREADER& block, SPlaneGun& gun, Kestrin::SCarriagePerformance& carriage,
                      bool& ejectionGiven);
    void readWeaponMode(const CFGREADER& block, uint32_t bit);
    int32_t partIndexOf(const char* name) const;
    // What a shot and its cartridge case both need: the ammunition kind index, the carrying item
    // and the body; false after the report of texts (ammunition, item index, missing item).
    bool checkGunRelease(int32_t slot, int32_t index, const SPlaneGun& gun, const char* function,
                         const std::string& model, const char* const (&texts)[3]) const;
    bool isInServicePosition(const SPlaneGun& gun) const;
    void serviceStep(int32_t slot, double dt);
    // Item axes to world axes, and the world velocity of a world point.
    void itemToWorld(int32_t item, const double ics[3], double wcs[3]) const;
    void itemVectorToWorld(int32_t item, const double ics[3], double wcs[3]) const;
    void pointVelocity(const double wcs[3], double out[3]) const;
    // Takes rounds' mass on (kg > 0) or off the ammunition item of a slot.
    bool changeAmmunitionMass(const SPlaneGun& gun, double kg) const;
    int32_t checkAmmunitionItem(int32_t slot, const char* function, int32_t line) const;
    // The bullet a gun slot fires now, its parameters and muzzle speed.
    bool gunBullet(int32_t slot, bool first, Kestrin::BulletParameters& params, double& speed) const;
    // A gun's muzzle and a bullet's start velocity along the gun (world).
    void gunMuzzle(const SPlaneGun& gun, double speed, double position[3], double velocity[3]) const;

    // --- stores ---
    void loadPayloadSlot(int32_t slot);
    void pushReleasedStore(int32_t slot, double dt);
    void releaseStore(int32_t slot, CAttachedObject& store, float delay);
    // A slot a release can take now.
    bool isSlotReleasable(int32_t slot) const;
    // The slot's bay opens for its release; the time it still needs.
    float openBayFor(int32_t slot);
    void racksStep();
    void lostHoldersStep();
    void bombSequenceStep(double dt);
    void rocketSequenceStep(double dt);
    int32_t countBombsOf(int32_t slot, int32_t& next, int32_t& containers) const;
    void buildPayloadLists();
    void updatePayloadLists();
    // Where a slot's store leaves, its push and push-out time; false below 0.01 m/s^2.
    bool storeLeaving(int32_t slot, double release[3], double push[3], double& acceleration, double& pushTime) const;

    // --- the tick and the controls ---
    bool checkPointers() const;
    void canopyControl();
    void cockpitToggles();
    void updateDetectionLevel();
    void updateBurnThreshold();

    // --- the cockpit messages and flight tips ---
    void postTechMessage(int32_t id, float value, float param = 0);
    void switchReport(int32_t id, bool on);
    void changeReport(int32_t id, int32_t value);
    void technicalMessages();
    void engineSelectionMessages();
    void engineStartMessages();
    void gearMessages();
    void selectorMessages();
    void gunsightMessages();
    // The engine, systems, maintenance and gun messages (PlaneTechMessages*.cpp).
    void oneShotReport(int32_t id, bool condition);
    void valueReport(int32_t id, int32_t value);
    void engineControlMessages(uint32_t caps);
    void radiatorMessages(uint32_t caps, int32_t engine);
    void engineModeMessages(int32_t engine);
    void controlSystemMessages();
    void cockpitSwitchMessages();
    void maintenanceMessages();
    void serviceMessages(int32_t service, int32_t state);
    void repairItemMessages();
    bool techChatFuel(double& quantity, double& capacity);
    void engineConditionMessages();
    void damageMessages();
    void gunMessages();
    void oxygenMessages();
    // The flight tips of the engines, tanks and oxygen (PlaneFlightTipsEngines.cpp).
    void engineFlightTips(double elapsed, double height);
    void tankAndOxygenTips(const Kestrin::CFuelSystem* classic, const Kestrin::CPipelineSystem* pipeline);

    // Takes the item list, its count and the presence flags of the
    // aeroplane (none without one), and forgets the items the classic tanks
    // kept: every change of the aeroplane goes through here.
    void bindAeroplaneItems();
    void forgetFuelTankItems();
    Kestrin::CItem* lookUpFuelTankItem(int32_t t);

    // --- the network copy (PlaneNetCopy*.cpp) ---
    void netCopyCreateAeroplane();
    void netCopyWheels(double dt);
    void netCopyFlares(double dt);
    void netCopyEngines(TArgTable& args);
    void netCopyByteArguments(TArgTable& args);
    void netCopyGearLegs(TArgTable& args);
    void netCopyShow(const TArgTable& args);
    void netCopyEffectArguments(TArgTable& args);
    void netCopyVapour(TArgTable& args);
    void netCopyEffects(TArgTable& args);
    // The network damage (PlaneNetCopyDamage.cpp).
    void collectNetDamageArgs(TAnimationVals& list);
    void netCopyDamage(TArgTable& args);
    // The copy's sirens, distant-detail and gun arguments.
    void netCopySirens(TArgTable& args);
    void netCopyDetailArguments(TArgTable& args);
    void netCopyGunArguments(TArgTable& args);
    void turnSiren(SSirenRecord& record, double dt);
    // A received float command; false (out untouched) while absent.
    bool getNetFloat(int32_t id, double& out) const;
    // Writes a byte-fed argument when it moved by more than 0.001.
    void writeNetByteArgument(TArgTable& args, int32_t id, double value);

    // --- the engine effects' own steps ---
    using SEngineAirspeeds = SPlaneEngineAirspeeds;
    double engineAirspeed(int32_t engine, SEngineAirspeeds& airspeeds) const;
    void radiatorsEffects(bool oil, bool fast, double fade, SEngineAirspeeds& airspeeds, double dt);

    // --- damage ---
    int32_t hitRadiators(bool oil, const char* part, int32_t count, float damage,
                         const Kestrin::SDirectHitToArmored* direct, const Kestrin::SExplosionHitToArmored* explosion,
                         bool& claimed);
    int32_t hitLaterStages(int32_t attackerId, const char* part, int32_t count, float damage,
                           const Kestrin::SDirectHitToArmored* direct, const Kestrin::SExplosionHitToArmored* explosion,
                           bool& claimed);
    void knockOffStore(int32_t slot);
    int32_t detonateAmmunitionBox(int32_t attackerId, int32_t gun, float damage);
    void createSpark(const double position[3]);
    void createSpark(const double position[3], const float velocity[3]);
    void propellerStrikes(const SContactPoint& contact, CPlane* otherPlane, double speed, double surface);
    void anchorStep(int32_t item, const SContactPoint& contact, double speed, double normalForce,
                    std::array<double, 3>& force, std::array<double, 3>& moment);

    // --- force feedback and view shake ---
    void FFB_updateAxis(bool pitch, const Kestrin::CShake& shake);

    // --- field maintenance ---
    enum class ERepairRun : int32_t;
    ERepairRun repairStageStep(double rate, double dt);
    ERepairRun repairFires(double rate, double dt, double time);
    ERepairRun repairFuelSystem(double rate, double dt, double time);
    ERepairRun repairCockpit(double rate, double dt, double time);
    bool reArmGun(double rate, double dt);
    bool reArmSlots(double rate, double dt);
    bool isBurningNow() const;
    void clearRearm();

    // --- trails (PlaneEngineTrails.cpp, PlaneSmokeGenerators.cpp, PlaneGroundTrail.cpp) ---
    void initEngineAirWashTimers();
    SPlaneTrailItem* createTrailItem(const char* path, const char* function);
    bool isEngineRunningForTrails(int32_t engine) const;
    double getPropellerRPMForTrails(int32_t engine) const;
    void placeFuselageTrail(const Kestrin::CEarth_Terrain* terrain);

    // --- the aircraft's own state ---
    void markSerial(uint8_t reason, bool on)
    {
        core::storeChanged(m_uSerialReasons,
                           static_cast<uint8_t>(on ? m_uSerialReasons | reason : m_uSerialReasons & ~reason));
    }
    void markFireReason() { markSerial(SERIAL_FIRE, m_bTankFire || m_bFuelLeak || m_tankFireTime > 0); }
    void markExplodedReason() { markSerial(SERIAL_EXPLODED, m_explosionTime >= 0 || m_bHidden); }
    // From the guns' records: after a shot, a service step or a re-arming step.
    void markGunsReason();

    // The members every tick reads lie together, in two stretches: from
    // the profile's priority (its tables before it are read by the command
    // AI alone) through the configuration's payload lists and limits, and
    // from the exterior record's door and revision caches to the sound
    // state's engines at the end of the object (the exterior rows, the
    // animation record, the cockpit mirror, the sound slots and the sound
    // state). Between them lies what a tick leaves. The walk ahead asks
    // these two stretches: a member the tick comes to read goes inside one
    // of them.
    SPlanePerformance m_Performance;
    std::unique_ptr<Kestrin::CAeroplane> m_pAeroplane;
    // Beside the aeroplane, which the test to step apart reads anyway: the
    // reasons, the configuration's payload slots in use (at most 100) whose
    // stores it walks, and who flies.
    uint8_t m_uSerialReasons = 0;
    uint8_t m_uPayloadSlotsInUse = 0;
    bool m_bEffectsStopped = false;
    bool m_bDestroyed = false;
    int32_t m_controlMode = 0;
    std::unique_ptr<Kestrin::CPilot> m_pPilot;
    Kestrin::CDynamicBody* m_pDynamicBody = nullptr; // the aeroplane's
    Kestrin::CAtmosphere* m_pAtmosphere = nullptr;   // the engine's singleton
    std::unique_ptr<Kestrin::CEarth_Terrain> m_pTerrain[2];
    std::unique_ptr<Kestrin::CTerrainPoint> m_pTerrainPoint;
    std::unique_ptr<CCameraOperatorMotion> m_pSnowTrailShake;
    std::unique_ptr<CSignalFlares> m_pSignalFlares;
    int32_t m_planeType = 0;
    // The aeroplane's items as bindAeroplaneItems took them.
    int32_t m_nItems = 0;
    const std::vector<Kestrin::CSimpleObject*>* m_apItems = nullptr;
    const bool* m_abItemExists = nullptr;
    int32_t m_nEngines = 0;
    int32_t m_iCockpitEngine = 0;
    int32_t m_iContentType = 0;
    float m_fHealth = 1;
    double m_dPhysicsStep = 0.02;
    // The current variant's ammunition kind of each gun slot (-1 without a
    // variant), kept by selectPayloadVariant: the guns' every-tick asks
    // read it here rather than through the configuration's variants.
    std::array<int32_t, kPlaneGuns> m_aPayloadGunAmmunition = makeNoGunAmmunition();
    SPlaneConfig m_Config;

    TPlaneCollisionMap m_collisionMap;
    std::vector<const Collision::CConvexInstance*> m_PayloadConvexes;
    std::map<int32_t, std::string> m_PendingAttachments;
    CPhysicsBody* m_pLastCrew = nullptr;
    int32_t m_lastCrewId = -1;
    int32_t m_iPayloadVariant = -1;
    bool m_bEngageable = false;
    bool m_bRemovalEnabled = true;
    bool m_bAeroplaneReady = false;
    bool m_bTakeoffClearanceTip = false;
    float m_fHeadShake = 0;
    double m_dOptionsDamageable = 1, m_dMissionDamageable = 1, m_dDamageable = 1;
    double m_dOptionsVulnerable = 1, m_dMissionVulnerable = 1, m_dVulnerable = 1;
    double m_dCreationStamp = 0;
    double m_dCreationStamp2 = 0;
    CPlaneColdBlock<SPlaneTechChat> m_TechChat;
    CPlaneColdBlock<SPlaneFlightTips> m_FlightTips;
    std::array<SPlaneGunsightMemory, 4> m_GunsightMemory{};
    // Broken-off parts (PlaneFragmentRelease.cpp).
    std::unique_ptr<SAeroplaneFragment> m_pFragmentRecord;

    // The exterior record (its extra arguments are the aircraft's drawing
    // arguments), its caches' frames first; then, in the sections below,
    // the animation record, the cockpit mirror, the sound slots and the
    // sound state: declared last and in this order, they are the second
    // stretch the tick reads, to the sound state's engines.
    SExteriorAnimationData m_ExteriorAnimation;

    static constexpr std::array<int32_t, kPlaneGuns> makeNoGunAmmunition()
    {
        std::array<int32_t, kPlaneGuns> none{};
        none.fill(-1);
        return none;
    }
    // The payload variant (-1: none) and its guns' ammunition kinds.
    void selectPayloadVariant(int32_t variant);

    static int32_t s_nPlanes;
    static CFFBUpdatePeriod s_FFBPeriod;

    // --- the animation collection (PlaneAnimationState*.cpp, PlaneGunAnimation.cpp) ---
public:
    // The tick's animation values and packed cockpit commands 28000 + position.
    void getAnimationState(TAnimationVals& list);
    // Appends a value within 0..1 (others dropped); every argument of every tick: inline.
    static void animationArg_push_back(TAnimationVals* list, int32_t argument, float value, uint16_t flags)
    {
        if (!list)
        {
            reportNoAnimationList();
            return;
        }
        if (value >= 0.0f && value <= 1.0f)
            addAnimationVal(*list, argument, value, flags);
    }
    static void reportNoAnimationList();
    // Cylinder counter slot (0..3) of position 470 for a gun.
    void cylindricalAmmoCounterAnimation(int32_t gun, int32_t slot, int32_t size);
    // The photo of the mission's own ("CustomPhotoArg").
    void setCustomPhoto(bool on) { m_bCustomPhoto = on; }
    const SPlaneAnimationState& getAnimationRecord() const { return m_Animation; }

private:
    void animateLightsAndEngines(TAnimationVals& list);
    void animateOil(TAnimationVals& list);
    void animateClouds(TAnimationVals& list);
    void animateWheels(TAnimationVals& list);
    void animateGroundTrail();
    void animateVapour(TAnimationVals& list);
    void smoothControls();
    void cockpitMirrorControlsAndEngines();
    void cockpitClock();
    void cockpitMirrorInstruments();
    void cockpitMirrorWeapons();
    // The cockpit mirror's plans for the aircraft's engines, type and content.
    void makeCockpitMirror();
    // The plan of a part (SCockpitMirror::EPart), made again first when the
    // aircraft's engines, type or content are not what it was made for.
    SCockpitMirrorPart& cockpitMirrorPart(int32_t part);
    // A part's words worked out from its sources (own: the part's own
    // values of the tick) and written.
    void writeCockpitMirrorPart(SCockpitMirrorPart& part, const float* own);
    void animateHandGuns(TAnimationVals& list);
    void animateCanopyBits();
    void refreshDamageCaches();
    void animateDistantModel(TAnimationVals& list);
    void animateCockpitHandGun(TAnimationVals& list);
    // Gun slots 0..11 and the type's counters.
    void gunsAnimation(TAnimationVals& list);
    void gunSlotAnimation(TAnimationVals& list, int32_t slot);
    void gunCountersAnimation(int32_t slot, std::array<bool, kPlaneGuns>& lowAmmunition);
    SPlaneAnimationState m_Animation;
    SCockpitMirror m_CockpitMirror;
    bool m_bCustomPhoto = false;

    // --- the sound publication (PlaneSoundVariables*.cpp) ---
public:
    // The local step: the tick's sound variables, before the body's sound step.
    void simulateLocal(float timeStep) override { prepareSoundArguments(timeStep); }
    // Every variable of the tick; nothing once blown apart and hidden, 9 without content type.
    void prepareSoundArguments(float dt);
    // Engines 1..3; 9 (reported) without content type.
    int32_t setEnginesSound();
    // The guns' fire by shot sound type (0..5) and gun sound index (1..10).
    int32_t setShootingExternalSound();
    int32_t setShootingInternalSound();
    // Sound variable id takes value (flag 0 when it is created), through
    // the aircraft's slots of the sound variables' ids.
    void setSoundVariable(int32_t id, float value)
    {
        setCommandInSlots(m_SoundSlots, id, std::bit_cast<uint32_t>(value), 0);
    }
    const CCommandSlots& getSoundSlots() const { return m_SoundSlots; }

private:
    // The guns' sound records from the physics guns.
    void refreshGunSoundRecords();
    void publishEngineSound(int32_t engine, SPlaneEngineSound& state, bool player);
    void publishAirflow(double dt);
    void publishFlightModel();
    void publishSirens();
    void publishGunHandling();
    void publishControlsAndGear();
    void publishGroundAndCanopy();
    void publishCockpit(double dt);
    void publishControlsMovement(double dt);
    void publishDamage();
    // The fuel tanks' total fire (at most 1); 0 (reported) without a fuel system.
    double getFuelFireTotal() const;
    // A copy's engine sound state from what it replicates.
    void netEngineSoundState(int32_t slot, bool jet);

    // The table's entries of the sound variables the aircraft publishes.
    CCommandSlots m_SoundSlots{kSoundVariableFirst, kSoundVariableLast - kSoundVariableFirst + 1};
    // Last: its engines' records end what the walk ahead asks (those of the
    // engines the aircraft has); only the breaks' flags lie after them.
    SPlaneSoundState m_SoundState;
};
} // namespace SimulationSystem
