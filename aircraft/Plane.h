#pragma once
// The aircraft: the game object of every aircraft of a mission, flown by the
// local player, by an AI controller, or the network copy of an aircraft that
// another peer owns. It wraps the physics engine's aeroplane and the pilot
// object bound to it, reads its configuration and the performance of its AI
// profile, knows its named parts through its collision map, and carries its
// health and the damageable and vulnerable factors of the options and of
// the mission.
#include "aircraft/BombDoor.h"
#include "aircraft/EngineAxisControllers.h"
#include "aircraft/EngineRotation.h"
#include "aircraft/FuelSystemBlocks.h"
#include "aircraft/NamedPlaneParts.h"
#include "aircraft/PlaneAnimationState.h"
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

#include "platform/physics/Filters.h"
#include "platform/physics/Shake.h"

#include <array>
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

// The angle (rad) between unit vectors a and b, signed against the turn
// about reference: negative when (a x b) . reference is positive, 0 when
// that product is 0; opposite vectors give the single-precision pi.
double calcSignedAngleBetweenVectors(const double a[3], const double b[3], const double reference[3]);


// The aircraft's fields lie in the state records of their families, which
// the class derives from privately and reads as its own.
class CPlane : public CControlled,
               public CDamage,
               public CTacticalCodeAnimator,
               public IBombSightCarrier,
               private SPlaneSystemsState,
               private SPlaneWeaponsState,
               private SPlaneItemPushState,
               private SPlaneDamageState,
               private SPlaneControlsState,
               private SPlaneCrewState,
               private SPlaneSettingsState,
               private SPlaneMaintenanceState,
               private SPlaneForceFeedbackState,
               private SPlaneTrailState,
               private SPlaneNetCopyState
{
public:
    CPlane(int32_t gid, uint32_t networkType, ISimulationHost* owner);
    ~CPlane() override;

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
    using CPhysicsBody::simulate;

    // Creates and binds the physics aeroplane and the pilot object; false
    // for a network copy and on every failure (reported).
    virtual bool initKestrin();
    virtual void setEngageable(bool engageable) { m_bEngageable = engageable; }
    virtual bool isEngageable() const { return m_bEngageable; }
    // Factors in 0..1; another value is refused with kRefusedFactor and no
    // change. 0 when stored.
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

    // Queues an object to be created from path and attached at site during
    // the next tick; an empty path is ignored, a queued site takes the new path.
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

    // Shuts the effects down: every sound stops at once. Runs from the
    // destructor when it has not run before.
    void stopAllEffects();
    bool areEffectsStopped() const { return m_bEffectsStopped; }
    // The sound state's levels, flags and triggers cleared, every switch
    // and trigger variable at 0.5 and every value variable at 0 (the radio
    // volume 5004 kept), and what plays stops at once (PlaneSoundVariables.cpp).
    void allSoundsMute();

    // The camera's head shake in 0..1; another value is reported and limited.
    void setHeadShake(float value);
    float getHeadShake() const { return m_fHeadShake; }

    // The signal-flare store of "FlarePath" (made by init; null after
    // uninit), the flares left in colour 0..3 (-1 for another colour, 0
    // without a store) and "FlareDisabled".
    CSignalFlares* getSignalFlares() const { return m_pSignalFlares.get(); }
    int32_t getSignalFlaresCount(int32_t colour) const;
    bool isFlareDisabled() const { return m_Config.flareDisabled; }

    // --- settings of the mission and of the player's selection (PlaneSettings.cpp) ---
    // The payload variant: one outside 0..127 is reported and becomes 0, one
    // without a name becomes 0; a change marks the payload set and the guns
    // to be aimed again, and shows in byte 0 of body command 2043 and its
    // drawing argument. The payload-set flag.
    bool setPayloadVariant(int32_t variant);
    // Unlimited fuel (unlimited ammunition is among the guns' calls).
    void setUnlimFuel(bool unlimited);
    bool isUnlimFuel() const { return m_bUnlimFuel; }
    // Fuel load as a fraction of the fuel system's capacity (limited to
    // 0..1; the cockpit gauges follow; a pipeline aircraft fills only its
    // own tanks), and the fuel on board as that share; without an
    // aeroplane both report and the second answers 0.
    void setFuelCapacity(float fraction);
    virtual float getFuelCapacity() const;
    // The weapon-modification mask: body command 20013 (flags 2).
    void setWeaponMode(uint32_t mask);
    uint32_t getWeaponMode() const { return m_uWeaponMode; }
    // A drawing argument of the aircraft's model, sent with every state:
    // kept in the exterior record's extra arguments (re-sent every tick) and
    // handed to the aeroplane at once, or when the record is bound to the
    // aeroplane made later.
    void setAnimationArg(int32_t argument, float value);
    float getAnimationArg(int32_t argument, float fallback = 0) const;
    void collectArgValues(TAnimationVals& list) override;
    // Update group 3, on the pool after the serial bodies, while the tick
    // can touch nothing but the aircraft and what it carries
    // (canStepApart); the serial group 2 otherwise.
    int32_t getUpdateGroup() const override;
    bool canStepApart() const;
    // The configuration of the turret to mount at a turret id; an empty
    // text records nothing.
    void setTurretConfig(int32_t turretId, const std::string& config);
    const std::map<int32_t, std::string>& getTurretConfigs() const { return m_TurretConfigs; }
    // Plain settings of the mission's craft, each stored as given.
    void setStartInAir(int32_t start) { m_iStartMode = start; }
    void setDeleteAfterDeath(bool remove) { m_bDeleteAfterDeath = remove; }
    bool getDeleteAfterDeath() const { return m_bDeleteAfterDeath; }
    void setCallSign(uint8_t sign, uint8_t number)
    {
        m_uCallSign = sign;
        m_uCallNum = number;
    }
    uint8_t getCallSign() const { return m_uCallSign; }
    uint8_t getCallNum() const { return m_uCallNum; }
    void setRouteTime(int32_t seconds) { m_iRouteTime = seconds; }
    int32_t getRouteTime() const { return m_iRouteTime; }
    void setAiRTBDecision(bool decides) { m_bAiRTBDecision = decides; }
    bool getAiRTBDecision() const { return m_bAiRTBDecision; }
    // The banner number is a signed byte, -2 until set.
    void setBanner(int32_t number, bool advanced)
    {
        m_iBanner = static_cast<int8_t>(number);
        m_bAdvancedBanner = advanced;
    }
    int32_t getBanner() const { return m_iBanner; }
    bool isAdvancedBanner() const { return m_bAdvancedBanner; }
    // The payload setting handed to the payload items; -1 unset.
    void setPayloadSetting(float value) { m_fPayloadSetting = value; }
    float getPayloadSetting() const { return m_fPayloadSetting; }
    void setOptionFlag(bool on) { m_bOptionFlag = on; }
    bool getOptionFlag() const { return m_bOptionFlag; }
    // The selection's second value, passed through as chosen.
    void setSecondValue(float value) { m_fSecondValue = value; }
    float getSecondValue() const { return m_fSecondValue; }
    // The player's assists of the difficulty options, each stored as set.
    using SAssists = SPlaneAssists;
    const SAssists& getAssists() const { return m_Assists; }
    void setNoMisfire(bool on) { m_Assists.noMisfire = on; }
    void setAimingHelp(bool on) { m_Assists.aimingHelp = on; }
    void setCourseWeaponsAimingHelp(bool on) { m_Assists.courseWeaponsAimingHelp = on; }
    void setSimpleDevices(bool on) { m_Assists.simpleDevices = on; }
    void setAutoThrottle(bool on) { m_Assists.autoThrottle = on; }
    // Engine automation: switch 0..3 of the mixture and the radiators, 0..1
    // of the throttle limit; another switch is ignored.
    void setAutoMix(int32_t which, bool on);
    void setAutoRadiator(int32_t which, bool on);
    void setAutoThrottleLimit(int32_t which, bool on);
    void setEngineNoStop(bool on) { m_Assists.engineNoStop = on; }
    void setHotEngine(bool on) { m_Assists.hotEngine = on; }
    // The physics realism of the aeroplane: no moments.
    void setNoMoment(bool on) { m_Assists.noMoment = on; }
    void setAutoCoordination(bool on) { m_Assists.autoCoordination = on; }
    void setEasyFlight(bool on) { m_Assists.easyFlight = on; }
    void setAutoPilot(bool on) { m_Assists.autoPilot = on; }
    // Flight state the controllers read (PlaneQueries.cpp).
    // Height (m) above the terrain under the aircraft; without the terrain
    // objects it is reported and the mission's landscape answers.
    virtual double getTrueAltitude() const;
    // World velocity, and the same in the aircraft's own axes (forward first).
    virtual void getVelocity_wcs(float out[3]) const;
    virtual void getVelocity_ocs(float out[3]) const;
    // The forward axis on the horizontal plane, normalised (x, 0, z).
    virtual void getHeadingVectorHorizontal(float out[3]) const;
    // Engine 1..N: 1 running, 0 stopped (also without an aeroplane), -1
    // out of range.
    virtual int32_t getEngineState(int32_t engine) const;
    // Whether engine n (from 1)'s boost is engaged; false out of range.
    virtual bool isEngineBoostOn(int32_t engine) const;
    // The automatic engine-control unit's start mode of engine 1..N; 0 when
    // none is in progress or out of range.
    virtual uint32_t getEngineAECSStartMode(int32_t engine) const;
    // What the flight's tactical picture weighs an aircraft by: the AI
    // profile's performance values and tables, its "PriorityType" (2 or
    // less a fighter), the bombs left on its payload holders and the
    // rockets (attached stores of type 22) it carries, and whether a world
    // direction (normalised) is visible from its cockpit: false when for one "SectorLimits" record the
    // azimuth (towards the aircraft's right of its nose) lies strictly
    // inside its azimuth bounds and the elevation does not lie strictly
    // inside its elevation bounds.
    virtual float getMaxAltitude() const { return m_Performance.maxAltitude; }
    virtual float getMaxTAS(float altitude) const { return m_Performance.maxAltTAS.interpolate(altitude); }
    virtual float getClimbTime(float altitude) const { return m_Performance.climbTime.interpolate(altitude); }
    virtual float getMaxClimbCAS() const { return m_Performance.maxClimbCAS; }
    virtual float getMaxClimbRate() const { return m_Performance.maxClimbRate; }
    virtual int32_t getPriorityType() const { return m_Performance.priorityType; }
    virtual int32_t getBombsCount() const;
    virtual int32_t getRocketsCount() const;
    virtual bool getHorizontalAxesPosition(const double direction[3]) const;
    // The cockpit's take-off clearance tip: set when the leader orders
    // take-off, cleared by the tips that show it.
    void setTakeoffClearanceTip(bool on) { m_bTakeoffClearanceTip = on; }
    bool getTakeoffClearanceTip() const { return m_bTakeoffClearanceTip; }

    // --- air data, attitude and state (PlaneAirData.cpp, PlaneStateQueries.cpp) ---
    // A network copy answers the air data from its replicated state and the
    // atmosphere, never from its aeroplane; an own aircraft without an
    // aeroplane reports and answers zero. Speeds m/s, angles degrees.
    float getTAS() const;
    virtual float getEAS() const;
    float getWind() const;
    void getEquivalentAirSpeed_wcs(float out[3]) const;
    void getTrueAirSpeed_wcs(float out[3]) const;
    void getTrueAirSpeed_ocs(float out[3]) const;
    void getWindSpeed_wcs(float out[3]) const;
    void getWindSpeed_ocs(float out[3]) const;
    float getAngleOfAttack() const;
    // The heading of the air path against the nose, -180..180, and the
    // same folded into -90..90.
    float getAirPathAngle() const;
    float getFoldedHeading() const;
    // Height of a world point above the terrain below it.
    double getTrueAltitude(const float point[3]) const;
    // The true airspeed of an equivalent airspeed at an altitude (both m/s,
    // m): 0, reported, outside the Dead Sea level .. 11000 m or without an
    // atmosphere.
    double calcTAS(double altitude, double eas) const;
    // Between the aircraft's own axes and world axes: the dynamic body of an
    // own aircraft, the body's transform for a copy (or without aeroplane).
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
    // Whether a world direction lies inside the sector limits (true without
    // any): no record holds its azimuth strictly inside and its elevation not.
    bool checkSectorLimits(const float vector[3]) const;
    const std::vector<std::array<float, 4>>& getSectorLimits() const { return m_Config.sectorLimits; }
    virtual float getTurnOptimalCAS(float altitude) const
    {
        return m_Performance.turnOptimalCASAlt.interpolate(altitude);
    }
    // Places an own aircraft at its start: on the ground there (start mode
    // other than 0) or in level flight at its "InitialSpeedInAir" with the
    // level-flight automation on, heading as the body lies; reported
    // without an aeroplane.
    void setPosition(const double position[3]) override;
    // The ground start of the type and start mode: pitch (degrees), height
    // of the origin (m) and the aeroplane's mode (2 start mode 1, 1 with
    // the ground-start option, else 0).
    static SPlaneGroundStart getGroundStart(int32_t type, int32_t startMode, bool groundStartOption);
    SPlaneGroundStart getGroundStart() const
    {
        return getGroundStart(m_planeType, m_iStartMode, m_uGroundStartOption != 0);
    }
    // The render state of the root body: the dynamic body's place, motion
    // and mass (motion left at 0 while frozen); without it, reported. The
    // body follows its aeroplane from the first one (an aircraft without
    // one stays where it was placed).
    void getWorldState(SBodyRenderRecord& record);
    // The render state from a dynamic body: its place and mass, its motion
    // when asked (the broken-off fragments fill theirs the same way).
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
    // The sound band 0..5 of a firing rate (rounds a minute) with the
    // remembered band: a neighbour is taken only well past the midpoint.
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
    // The controls as the aeroplane holds them (0 or false without one,
    // except the gear and canopy commands, true).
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
    // The model name; without an aeroplane the class name, after a report
    // when asked.
    std::string getModelName(bool report) const;
    float getSeatBackAngle() const { return m_Config.seatBackAngle; }
    double getAntiGSuitValue() const { return m_dAntiGPressure; }
    int32_t getExplosionPointCount() const { return m_explosionCount; }
    float getFuelItemValue(int32_t argument) const;
    // The hit material of a hit part: metal or other, their in-flight kinds
    // while the aircraft flies; 0 for a part that takes no hits.
    int32_t getSurfaceType(const SHitPart* hitPart) const;
    int32_t getMaterialType(const SHitPart* part, const double* position) override { (void)position; return getSurfaceType(part); }
    // What the crew breathes: the oxygen supply (1 or 0), the engine's
    // exhaust in a closed cockpit (type 71 only) and the rates of both.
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
    double getCockpitAirAlarm() const { return m_dCockpitAirAlarm; }
    double getProtectiveGlassesTimer() const { return m_dGlassesTimer; }
    bool areProtectiveGlassesOn() const { return m_bGlassesOn; }
    void setGlassesOnReplica(bool on) { m_bGlassesOnReplica = on; }
    // The radio receiver's ambient sound and volume (kept by the sound step).
    void setRadioReceiverSound(bool ambient, float volume)
    {
        m_bRadioAmbientSound = ambient;
        m_fRadioReceiverVolume = volume;
    }
    int32_t getRadioChannel() const { return m_iRadioChannel; }
    // A copy's on-ground state as its owner sends it.
    void setNetOnGround(bool onGround) { m_bNetOnGround = onGround; }

    // --- sirens and the crew equipment timer (PlaneSirens.cpp, PlaneGear.cpp) ---
    // The aeroplane's sirens 1 and 2 into the two siren records (again for
    // every new aeroplane).
    void bindSirens();
    // Each siren's RPM, running flag (on above 3 RPM, off below 2), rotor
    // phase, flicker, blur and normalised speed; bits 11 and 12 of 2001 and
    // commands 2058, 2059.
    void simulateSirens(double dt);
    using SSirenRecord = SPlaneSirenRecord;
    const SSirenRecord& getSiren(int32_t k) const { return m_aSirens[static_cast<size_t>(k)]; }

    // --- the sound state ---
    // Filled each tick by the sound collection and the effect steps, read
    // by the sound publication. The sirens, the ground roll and the fuel
    // fires are read where their own steps keep them.
    SPlaneSoundState& getSoundState() { return m_SoundState; }
    const SPlaneSoundState& getSoundState() const { return m_SoundState; }
    // Engine n's (1..4) axial airflow speed (m/s): the wind along the
    // airscrew's axis, or a jet engine's air flow speed; kept each tick by
    // the systems step. 0 out of range.
    double getEngineAxialAirflow(int32_t engine) const
    {
        return engine >= 1 && engine <= kMaxPlaneEngines ? m_aEngineAxialAirflow[static_cast<size_t>(engine - 1)] : 0.0;
    }

    // --- engine animation and effects (PlaneEngineAnimation.cpp,
    // PlaneEngineEffects.cpp) ---
    // Once a tick, after the sound collection: each engine's propeller RPM
    // and pitch and turbo-supercharger RPM into the sound state, its pulse
    // streams, and for engines 1..3 the starter, running and stall bits of
    // 2002 with the engine values 2006..2024 (a fourth engine is reported).
    void enginesAnimation(double dt);
    // Once a tick in the systems step: each engine's smoke and fire levels
    // and values in the exterior record (the damage model's fire put out by
    // the airflow), the engine-fire flag, the radiators' leaks, and their
    // bits and bytes in 2002, 2003 and 2025..2030.
    void enginesEffects(double dt);
    // An engine smoke intensity (0..1) at a true airspeed (m/s) and wind
    // component into its effect value (in and out): 0.26..0.49 moving fast,
    // 0.01..0.171 slow, sliding down to 0.26 first. 0; 20 or 21 (reported,
    // value kept) for a negative airspeed or an intensity outside 0..1.
    static int32_t engineSmokeSimulation(bool fast, double tas, double windComponent, double intensity,
                                         double& value, double dt);
    // How fast the airflow puts an engine fire out (share of a fire a
    // second over 0.198): the sideslip (degrees) over 3 (10 for content type
    // 2) times how far the calibrated airspeed lies from 0.4 to 0.7 of
    // "max_CAS"; 0 below 0.4, or reported for a bad "max_CAS" or without
    // instruments.
    double calcFireOffRate() const;
    // The true airspeed (m/s) and wind component 1 m behind engine n
    // (1..count): 0, or 21 (reported, outputs untouched) out of range.
    int32_t calcEngineTrueAirSpeedAndWindComponent(int32_t engine, double& tas, double& windComponent) const;
    // Each engine's axial airflow speed of this tick: its airscrew's axis
    // wind, a jet's air flow speed, else 0.
    void storeEngineAxialAirflow();

    // --- exterior shape animation (PlaneExteriorAnimation*.cpp) ---
    // The outer airframe's values of a record (the aircraft's or a
    // fragment's) appended to its list: rows common to both argument sets,
    // the set of the aeroplane's content type (1 second-world-war models,
    // 2 first-world-war models), then the extra arguments (flags 2, also
    // set on the aeroplane again). 0; 2 without list or aeroplane, 9 for
    // another content type (both reported, nothing pushed).
    static int32_t exteriorShapeAnimation(SExteriorAnimationData& data);
    static void exteriorShapeAnimation_WW1(SExteriorAnimationData& data);
    static void exteriorShapeAnimation_WW2(SExteriorAnimationData& data);
    // The aircraft's record. bindExteriorAnimationData points it, its
    // engines, airscrews and sirens at the aeroplane and hands it the
    // extra arguments;
    // refreshExteriorAnimationData binds it again when the aeroplane
    // changed and copies in what the aircraft's systems keep themselves
    // (sirens, coolers, classic tanks, the fuel-system effects). The
    // animation collection runs the refresh, fills the header and caches
    // and sets the list before each call.
    SExteriorAnimationData& getExteriorAnimationData() { return m_ExteriorAnimation; }
    const SExteriorAnimationData& getExteriorAnimationData() const { return m_ExteriorAnimation; }
    void bindExteriorAnimationData();
    void refreshExteriorAnimationData();
    // The collection's exterior step: the record refreshed, its header
    // (aeroplane, type, engine count, player focus, speed) and the damage
    // caches and door values of the collection filled, then the exterior
    // shape animation onto the list.
    void exteriorAnimationStep(TAnimationVals& list);
    // The crew's combat-alert state: on after the alert flag lasted 3 s, off
    // 3 s after it ended; bit value 2 of command 20012 (a copy follows the
    // bit its owner shows and publishes nothing).
    void stepEquipmentTimer(double dt);
    bool isEquipmentTimerOn() const { return m_bEquipmentTimerOn; }
    double getEquipmentTimer() const { return m_dEquipmentTimer; }
    // The radio state byte (command 20005).
    void setRadioStateByte(uint8_t value) { m_uCallByte = value; }
    uint8_t getRadioStateByte() const { return m_uCallByte; }

    // --- stores, fuel and maintenance queries (PlaneStoreQueries.cpp) ---
    // Whether a store that can be dropped hangs on a loaded slot: a cargo
    // container or paratroopers still aboard (or information flag 0x100).
    bool hasDroppableCargo() const;
    // The first slot with a ready impact prediction (only a bomb's when
    // asked): its point (world) and time of flight; false with none or
    // while the prediction is off.
    bool getBombTargetingResult(double point[3], double& time, bool onlyBombs) const;
    // The pipeline's tanks, else the classic tanks the type has.
    uint32_t getNumFuelTanks() const;
    // The distant-detail levels: the largest condensation trail of the
    // engines; the largest fire above 0.1 of the engines, the classic tanks
    // and the fire entries of the fuel effects.
    double getCondensationTrailLevel() const;
    double getFireEffectLevel() const;
    // An engine's (1..4) published condensation-trail level, which the
    // condensation step keeps in the exterior record's engine.
    void setEngineCondensationTrail(int32_t engine, double value);
    // The control system's flaps query for a wanted position and tolerance.
    float queryFlapsControl(float position, float tolerance) const;
    double getDamageableFactor() const { return m_dDamageable; }
    double getVulnerableFactor() const { return m_dVulnerable; }
    // The mission settings byte copied at spawn.
    void setMissionSettingByte(int32_t value) { m_iMissionSetting = value; }
    int32_t getMissionSettingByte() const { return m_iMissionSetting; }
    // Once, at the first tick (a copy's first network update): an aircraft
    // without a copy or a player-controlled crew member aboard drops the
    // images of kind 1 (a copy keeps them with "KeepNetworkImages").
    void pruneCockpitImage();

    // --- network arguments (PlaneGunStatePacket.cpp) ---
    // The body's slots, then slot 31 of the gun states.
    void registerPackets() override;
    // The owner: when a gun-state counter changed, one byte per entry
    // present to every peer.
    void sendGunStatePacket();
    // A copy with its guns ready: each entry fires while its byte is odd or
    // jumped by 2 or more (a change was lost); a change of the aircraft's
    // entry restarts the firing timer. False (nothing read) otherwise.
    bool receiveGunStatePacket(CNetPacket* packet);
    // Set once a copy's guns are made for the owner's weapon mode.
    void setNetGunsReady(bool ready) { m_bNetGunsReady = ready; }
    bool isNetGunsReady() const { return m_bNetGunsReady; }
    // The copy's firing flag of entry 0 (the aircraft) or 1..12 (gun slot
    // 0..11), and its firing timer.
    bool isNetGunFiring(int32_t entry) const { return m_aNetGunFiring[static_cast<size_t>(entry)]; }
    double getNetFiringTimer() const { return m_dNetFiringTimer; }
    void setNetFiringTimer(double t) { m_dNetFiringTimer = t; }

    // --- the network copy of an aircraft another peer owns (PlaneNetCopy*.cpp) ---
    // The copy's network update: its physics aeroplane made (retried each
    // tick), the guns made once the weapon mode arrived, then while shown
    // and armed the fuel effects once, the crew, the equipment, the wheels
    // and the signal flares of command 2060.
    void networkUpdate(float timeStep, float delay) override;
    void preProcessNetworkData(double dt);
    // The copy's drawing arguments from the owner's commands and arguments;
    // a copy without a valid position or ready guns is hidden instead.
    void collectAnimArgs(TArgTable& table) override;
    // The gunners' reports light the cockpit's signals of aircraft type 27
    // (PlaneCockpitSignals.cpp).
    void receiveCustomMessage(int32_t senderId, const SObjectMessage* message) override;
    void receiveNetArguments(TArgTable& args);
    // The body's image step, then the copy's guns and muzzle flashes.
    void updateReplicaImage(float timeStep) override;
    // The guns of the owner's weapon mode (command 20013), once: the copy
    // then reads the gun-state packets.
    void initNetGuns();
    // The copy's aeroplane where the network has the aircraft, at most once
    // a tick: 0 done, 5 already done, 16 (reported) without aeroplane.
    int32_t setNetAeroplanePositionAndOrientation();
    // Engine 1..N, slot 0..4 through two first-order lags of 0.2 s in
    // series; the first value passes and sets both. 0, or 21 / 15 / 22 / 12
    // (reported, value unchanged).
    int32_t smoothNetEngineParameter(int32_t engine, int32_t slot, double& value);
    // The engines' start sequence, turbojet stall and pulse clocks and the
    // engine sound variables of the copy; 0.
    int32_t setNetSound(TArgTable& args);
    // The copy fires each firing gun at the owner's rate (rounds a minute).
    void netGunsSimulate(double dt);
    // Hidden with every effect argument at 0 (nothing when already hidden).
    void temporaryHideNetworkPlane(TArgTable& args);
    // One flare of colour 0..3 from "FlarePos" along "FlareDir"; the owner
    // publishes it in commands 2060 and 20006. False without the pilot's
    // crew body or the store, or when the store refuses.
    bool launchSignalFlare(double dt, int32_t colour);
    // A copy's state, for the other parts of the aircraft and for tests.
    using SNetEngine = SPlaneNetEngine;
    const SNetEngine& getNetEngine(int32_t slot) const { return m_aNetEngines[static_cast<size_t>(slot)]; }
    bool isNetHidden() const { return m_bNetHidden; }
    // 0 waiting for gear and exterior arguments, 1 seen, 2 shown.
    int32_t getNetShowState() const { return m_iNetShowState; }
    double getNetInFlight() const { return m_dNetInFlight; }
    double getNetGunRate(int32_t slot) const { return m_aNetGunRate[static_cast<size_t>(slot)]; }
    int32_t getNetFlaresSeen() const { return m_iNetFlareNumber; }
    int32_t getNetFlaresLaunched() const { return m_iNetFlaresLaunched; }
    int32_t getFlareLaunchCounter() const { return m_iFlareCounter; }
    bool isNetLocalCrew() const { return m_bNetLocalCrew; }
    uint16_t getNetRadioValue(int32_t k) const { return m_aNetRadio[static_cast<size_t>(k)]; }

    // --- wheel contact of a copy's wheels (PlaneWheelContact.cpp) ---
    // Whether a wheel at a point (aircraft axes) along its strut direction
    // touches the surface: its contact, compression (at most the strut's
    // travel) and rolling rate; the surface normal and the contact point's
    // velocity (aircraft axes) out.
    void checkWheelContact(uint32_t wheel, const double* point, const double* direction, double normal[3],
                           double velocity[3]);
    SPlaneWheel& getWheel(int32_t i) { return m_aWheels[i]; }

    // Aircraft alive in the process.
    static int32_t getPlaneCount() { return s_nPlanes; }

    // Data-file blocks. The top-level block of that name in the aircraft's
    // configuration, with the block context set to it (see DataFileBlocks.h).
    CFGREADER* getPointerToBlock(const char* name) const;
    // The cockpit ("COCKPIT") into the aeroplane's cockpit instruments.
    void initCockpit();
    // Every "CONTROL_SYSTEM_DM" block into the aeroplane's control system.
    void initControlSystemLinksDM();
    // An "AdditionalElement" or "Cargo" block: the part it hangs on (an
    // unknown name leaves the record's part), position, mass, drag area.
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
    // The wheel table of the type; a type without one is reported and has
    // no wheels.
    void initWheels();
    int32_t getNumWheels() const { return m_nWheels; }
    const SPlaneWheel& getWheel(int32_t i) const { return m_aWheels[i]; }
    bool isSpecialWheelSet() const { return m_bSpecialWheelSet; }
    const SEngineAirWash& getEngineAirWash(int32_t i) const { return m_aAirWash[i]; }
    const SClassicFuelTank& getClassicFuelTank(int32_t i) const { return m_aFuelTanks[i]; }
    const SPlaneRadiator& getOilRadiator(int32_t i) const { return m_aOilRadiators[i]; }
    const SPlaneRadiator& getWaterRadiator(int32_t i) const { return m_aWaterRadiators[i]; }
    // The sound variables the aircraft starts with (engines 2 and 3: init).
    void initSound() override;

    // Fuel. The pipeline fuel system of "FUEL_SYSTEM", once, by initKestrin;
    // without the block the classic system stays.
    void initFuelSystem();
    // A network copy: the leak and fire effects of the block's tanks into
    // the fuel effect table.
    void initNetFuelSystem();
    // Once per tick of dt s while the effects run: the classic or the
    // pipeline system's leaks and fires into body commands 2004 and
    // 2031..2034 and the fuel effect table; the classic fires grow, fade
    // and burn fuel.
    void fuelSystemEffects(double dt);
    void oldFuelSystemEffects(double dt);
    void newFuelSystemEffects();
    // Seconds until the fuel has leaked away; 0 when nothing leaks.
    double getFuelLeakRemainingTime() const;
    void setEngineNegativeUse(bool on);
    // An effect value of a leak or fire intensity (0..1) at a true airspeed
    // (m/s): 0 with the value; 21 or 20 (reported, value kept) for a switch
    // speed outside [0, 250), a negative airspeed or an intensity outside 0..1.
    static int32_t FX_animation(bool forced, double switchTAS, double tas, double intensity, double& value);
    // The air speed (m/s) at a point of the aircraft's axes and the wind's
    // component along it.
    void calcTrueAirSpeedAndWindComponent(const double* point_ocs, double& tas, double& windComponent) const;
    // Leaks vanish within 3 s once the aircraft burns: 1 .. 0.
    double getLeakFade() const;
    // The share of a classic tank fire's growth the airflow knocks down now.
    double calcSideSlipRate() const;
    SClassicFuelTank& getClassicFuelTank(int32_t i) { return m_aFuelTanks[i]; }
    const TFuelEffects& getFuelEffects() const { return m_fuelEffects; }
    TFuelEffects& getFuelEffects() { return m_fuelEffects; }
    bool isFuelLeak() const { return m_bFuelLeak; }
    bool isTankFire() const { return m_bTankFire; }
    void clearFuelEffectFlags() { m_bFuelLeak = m_bTankFire = false; }
    double getTankFireTime() const { return m_tankFireTime; }
    void setTankFireTime(double t) { m_tankFireTime = t; }
    double getBurningTime() const { return m_burningTime; }
    void setBurningTime(double t) { m_burningTime = t; }
    float getReFuelFlow() const { return m_Config.reFuelFlow; }

    // Armour: every "PlanePartProtection" block, once, by initKestrin.
    void initPlanePartsProtection();
    // The protection of a convex against a direct hit (no direction) or an
    // explosion whose direction (world axes, any length) points at the part.
    float getPlanePartProtection(const char* convexName, const float* direction) const;
    const TPlanePartProtectionMap& getPartProtection() const { return m_partProtection; }

    // The force-feedback update period (s), read once per process from the
    // settings; true.
    static bool initFFB_updateRealTimePeriod();
    static double getFFB_updateRealTimePeriod() { return s_FFBPeriod.getPeriod(); }

    using CPropBlurCalculator_forVR = SimulationSystem::CPropBlurCalculator_forVR;
    static CPropBlurCalculator_forVR& getPropBlurCalculator();

    using CFFBUpdatePeriod = SimulationSystem::CFFBUpdatePeriod;

    // Guns. The weapon modes of the loadout (bit n selects "WeaponMode" n)
    // are set with setWeaponMode above. The loadout's payload variant is applied: the guns take its
    // ammunition and are aimed again.
    void applyPayloadVariant(int32_t variant);
    bool isPayloadSet() const { return m_bPayloadSet; }
    // After a loadout change: the guns of the weapon modes (once), then
    // their belts; the cockpit's round counter is the sum of the guns'.
    void resetWeaponInstruments();
    void initGuns();
    void initGun(const CFGREADER* block);
    // The gun type reader (also the turrets'): the gun of a gun block and
    // its type file into gun, which must be empty.
    static void initGun(ISimulationHost* host, const CFGREADER* block, std::unique_ptr<Kestrin::CGun>& gun);
    // The "GunAmmunition" blocks; the number of top-level blocks.
    int32_t initGunAmmunitions();
    // The belt of a slot's ammunition in the current variant into belt.
    int32_t initGunAmmunition(int32_t slot, std::unique_ptr<Kestrin::CAmmunitionBelt>& belt);
    // Aims the fixed guns at the convergence point once per change.
    int32_t initGunsParallax();

    // Guns at run time: the control step, the physics-step parts and the
    // rounds the guns released.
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
    // The muzzle speed (m/s) of a bullet fired from a gun: the bullet's
    // "BulletSpeed" entry for that gun, else its "DefaultBulletSpeed", 800
    // without either.
    static double readBulletSpeed(ISimulationHost* host, const char* gunName, const char* bulletName);
    // The weapon steps of one tick of dt s in one call, as the tick runs
    // them: gunner orders; once the guns exist, gun controls, triggers and
    // services, the guns, carriages, lost guns and the rounds released.
    void weaponsStep(double dt);

    // Gun ammunition and the cockpit's gun indications.
    int32_t gunLoading(int32_t slot, int32_t startElement);
    void loadGunsAmmunition();
    int32_t setAmmunitionMass(int32_t slot, bool loaded);
    int32_t releaseRoundMass(int32_t slot);
    void setUnlimAmmo(bool on);
    bool isUnlimAmmo() const { return m_bUnlimitedAmmo; }
    void setNoMisfires(bool on) { m_bNoMisfires = on; }
    void gunsSwitchUnLimitedAmmo();
    void checkGunsExist();
    void requestGunsCheck() { m_bGunsCheck = true; }
    int32_t gunBulletsDigitsCountersSimulate(int32_t slot);
    void gunReadyLampArg(int32_t slot, int32_t lamp);
    void gunReadyCounterArg(int32_t slot, int32_t lamp);

    // Gunsight and aiming. The convergence in metres, 50..1000 (another
    // value is reported and limited).
    void setParallaxDistance(double distance);
    double getParallaxDistance() const { return m_dParallaxDistance; }
    void setAimingAid(bool on) { m_bAimingAid = on; }
    void setPlayerAboard(bool aboard) { m_bPlayerAboard = aboard; }
    bool isPlayerAboard() const { return m_bPlayerAboard; }
    // The aiming aid: the nearest enemy aircraft, balloon or vehicle ahead
    // within 600 m and 45 degrees of the nose, and the lead of the first
    // gun in slot order that has a solution against it, into the aiming
    // record; the target's object id (0 none).
    int32_t aimingHelper();
    int32_t getAimingTarget() const { return m_iAimingTarget; }
    const SAimingRecord& getAimingRecord() const { return m_AimingRecord; }
    SAimingRecord& getAimingRecord() { return m_AimingRecord; }
    // A gun's muzzle point for the aiming aid (its "Gun_Coord" on the
    // aircraft's plane of symmetry) and a bullet's start velocity at that
    // speed along the longitudinal axis, both world axes; false without
    // a body.
    bool getGunMuzzleVelocity(int32_t slot, double bulletSpeed, double point[3], double velocity[3]) const;
    // The AI's aiming with the payload variant's aiming gun against a
    // target (world position, velocity and acceleration) within timeLimit
    // seconds: the aim vector from the muzzle, the bullet's start velocity
    // and the time of flight; false without a solution.
    bool aimGunsAtTarget(double timeLimit, double aim[3], double bulletVelocity[3], const double target[3],
                         const float targetVelocity[3], double& time, const float targetAcceleration[3]);
    // Gun slot 0's muzzle (world) and its bullet's start velocity; zeros
    // when anything is missing.
    SGunMuzzleState& getGunMuzzleState(SGunMuzzleState& out) const;
    // The time of flight of gun slot 0's bullet to a distance (m).
    bool getGunBulletFlightTime(double distance, double& time) const;

    // --- stores: payload slots and bays (PlanePayload.cpp), releases
    // (PlaneBombs.cpp) and the cockpit's weapon indications and telemetry
    // (WeaponIndications.cpp) ---
    // The stores' steps of one tick of dt s in one call, in the tick's order
    // (the bomb and rocket controls, the payload step, the payload check,
    // the weapon indications, the bombs and rockets steps), for an aircraft
    // this peer flies without its tick.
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
    void setBombFuseDelay(float seconds) { m_Stores.fuseDelay = seconds; }
    CBombDoor& getBombDoor() { return m_BombDoor; }
    const CBombDoor& getBombDoor() const { return m_BombDoor; }
    const SPayloadSlotState& getPayloadSlot(int32_t slot) const { return m_Stores.slots[static_cast<size_t>(slot)]; }
    SPlaneStores& getStores() { return m_Stores; }
    const SPlaneStores& getStores() const { return m_Stores; }
    // The gun and payload state into the aeroplane's instruments each step.
    void setWeaponInfoToAeroplaneInstruments();
    // Declares the aircraft's engines, guns and gear posts to the device.
    void setupTelemetry(inputinterface::ITelemetryDevice* device) override;
    bool isTelemetryReady() const { return m_bTelemetryReady; }
    // Every tick while the player flies (PlaneTelemetry.cpp): engines (RPM,
    // manifold pressure, vibration), gear posts (retraction, compression)
    // and the flight state into value channels 0 to 12; nothing without a device.
    void outputTelemetry(inputinterface::ITelemetryDevice* device) override;
    // While the player flies: the set-up again every 10 s of the aircraft's age.
    void telemetrySetupStep();

    // Impact predictions (PlaneTargeting.cpp) of one slot, run by the
    // payload step for the first attached bomb and the first attached
    // rocket: where the bomb released now falls, where the bomb falls when
    // released at the bomb sight's settings (the sight vector, eased 1 % a
    // call towards each new solution), where the rocket fired now hits.
    void calcBombTargeting(int32_t slot, double dt);
    void calcBombsightTargeting(int32_t slot, double dt, float altitude, float speed, float windAngle,
                                float windSpeed);
    void calcRocketTargeting(int32_t slot, double dt);
    // The bomb sight's side: the solution is the bombsight prediction's
    // sight vector; the outputs and airspeed are kept for the cockpit.
    bool getBombSightSolution(double out[3]) const override;
    double getBombSightRoll() const override;
    double getBombSightTAS(double altitude, double eas) const override { return calcTAS(altitude, eas); }
    bool isPilotNotPlayer() const override;
    void setBombSightOutputs(bool playerAngles, float vertical, float lateral) override;
    void setBombSightAirspeed(float tas) override { m_BombSight.airspeed = tas; }
    using SBombSightRecord = SPlaneBombSightRecord;
    const SBombSightRecord& getBombSightRecord() const { return m_BombSight; }

    // Gunner orders: the order controls, and one order to every turret.
    void gunnerOrdersControl();
    void sendGunnerOrder(int32_t code);

    const SPlaneGun& getGun(int32_t slot) const { return m_aGuns[static_cast<size_t>(slot)]; }
    SPlaneGun& getGun(int32_t slot) { return m_aGuns[static_cast<size_t>(slot)]; }
    const SGunAmmunition& getGunAmmunition(int32_t i) const { return m_aGunAmmunition[static_cast<size_t>(i)]; }
    // The slot's ammunition kind in the current variant; -1 none.
    int32_t getGunAmmunitionIndex(int32_t slot) const;
    bool areGunsInitialised() const { return m_bGunsInitialised; }
    bool isConvergenceDone() const { return m_bConvergenceDone; }
    bool hasGroupGuns(int32_t group) const { return m_aGroups[static_cast<size_t>(group)].exists; }
    bool isGroupFire(int32_t group) const { return m_aGroups[static_cast<size_t>(group)].fire; }
    double getGroupTrigger(int32_t group) const { return m_aGroups[static_cast<size_t>(group)].trigger; }
    bool isGunsVisualized() const { return m_bGunsVisualize; }
    int32_t getPlaneModArg() const { return m_iPlaneModArg; }
    int32_t getPayloadAdditionalArg() const { return m_iPayloadAdditionalArg; }
    double getCargoUnloadTime() const { return m_dCargoUnloadTime; }
    int32_t getCargoState() const { return m_iCargoState; }
    double getServiceTimer() const { return m_dServiceTimer; }
    double getFlashTimer(int32_t group) const { return m_aFlashTimers[static_cast<size_t>(group)]; }
    double getFlashIntensity(int32_t group) const { return m_aFlashIntensity[static_cast<size_t>(group)]; }
    bool isGunFired() const { return m_bGunFired; }
    bool isGunStateChanged() const { return m_bGunStateChanged; }
    const std::array<uint8_t, kPlaneGuns + 1>& getGunStateCounters() const { return m_GunStates; }
    bool isTriggerPressedSound() const { return m_bTriggerPressedSound; }
    bool isTriggerReleasedSound() const { return m_bTriggerReleasedSound; }
    // The recoil and the other pushes of this tick on an item, as the mean
    // of the pushes weighted by their sizes (aircraft axes), until the next
    // physics step hands them to the item; null for an item out of range.
    const double* getItemForce(int32_t item) const;
    // A push (world axes, N s: it acts over the next physics step) at a
    // world point on an item: 0 taken, 5 too small, else the report's code.
    int32_t addExternalForce(int32_t item, const double point_wcs[3], const double force_wcs[3]);
    // What other objects push an item with, gathered until the next physics
    // step: a force and moment accumulator (each push weighted by its size)
    // and whether each was given.
    using SItemPush = SPlaneItemPush;
    static constexpr int32_t kMaxItemPushes = kMaxPlaneItemPushes;
    // The push F at a point (aircraft axes) on an item: its moment about the
    // item, then the force; the weights grow by the sizes.
    static int32_t addExternalForce(std::vector<SItemPush>* records, Kestrin::CAeroplane* aeroplane, int32_t item,
                                    const double point[3], const double force[3], double& forceWeight,
                                    double& momentWeight);
    static int32_t addExternalMoment(std::vector<SItemPush>* records, int32_t item, const double moment[3],
                                     double& momentWeight);
    // The pushes gathered since the last step into the items (item axes,
    // divided by the step), then cleared.
    void setExternalForcesAndMoments();
    // The same over any items (item axes, divided by step): an item's
    // accumulators and flags are cleared, its anchor kept only while it
    // took a push; with a function name a missing item is reported.
    static void handItemPushes(std::vector<SItemPush>& records, const std::vector<Kestrin::CSimpleObject*>& objects,
                               int32_t itemCount, double step, double& forceWeight, double& momentWeight,
                               const char* function);
    double getForceWeight() const { return m_forceWeight; }
    double getMomentWeight() const { return m_momentWeight; }

    // --- damage (PlaneHits.cpp, PlaneSystemsDamage.cpp, PlaneExplosions.cpp,
    // PlaneStateQueries.cpp) ---
    // A projectile's hit: the common handling, the push on the struck item,
    // the systems behind a piercing round, the item's own damage and a spark.
    void onHit(SHitResult* result, int32_t attackerId, const SShot* shot, const SHitRecord* hit,
               const double* position, const float* normal, const float* velocity, int32_t hitId) override;
    // The systems damage of one hit on a part; a result code (0 applied, 5
    // nothing, 8 an engine took it).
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
    // The fire step of dt s: the burning flag, the pilot's life, the tanks'
    // explosion chance and the burning time.
    void fireSimulation(double dt);
    // 1 at the start of a fire, 0 after it has burnt 3 s.
    double calcFireOnsetFade() const { return getLeakFade(); }
    // A door's draw argument breaks off with probability p: a result code
    // (0 broke, 5 no event or already off, 22 no panel or no trash, 16 no aeroplane).
    int32_t accessDoorDamage(int32_t door, double probability);
    // Whether a store of the slot still waits for one of its predecessors.
    bool isPayloadSlotBlocked(int32_t slot) const;
    // Explosions of the whole aircraft and of its fuel tanks (once each),
    // the tank detonation at a point and an explosion point kept above ground.
    void explosionAirplane(int32_t attackerId);
    void explosionFuelTanks(int32_t attackerId);
    void spawnFuelTankExplosion(const double point[3], float tntEquivalent, int32_t attackerId);
    void explosionPositionCorrection(double point[3]);
    // The kind explosionAirplane chose (0 air, 1 along the ground, 2 on the
    // ground, 3 along the water, 4 on the water), -1 before.
    int32_t getExplosionKind() const { return m_iExplosionKind; }
    bool isExploded() const { return m_bExplosion; }
    bool isFuelTanksExploded() const { return m_bFuelTanksExploded; }
    // The velocity the explosion step records when it starts (world).
    void setExplosionVelocity(const double velocity[3]);
    double getSparkTimer() const { return m_dSparkTimer; }
    void setSparkTimer(double t) { m_dSparkTimer = t; }
    bool isEngineFire() const { return m_bEngineFire; }
    void setEngineFire(bool on) { m_bEngineFire = on; }
    void setFuelFire(bool on) { m_bTankFire = on; }
    bool isBurning() const { return m_bBurning; }
    // Per engine record 1..4, the engine's fire intensity (the engine
    // effects keep it); 0 for a record out of range.
    double getEngineFireIntensity(int32_t engine) const;
    void setEngineFireIntensity(int32_t engine, double intensity);
    const SPlaneRadiatorDamage& getOilRadiatorDamage(int32_t i) const { return m_aOilRadiatorDamage[static_cast<size_t>(i)]; }
    const SPlaneRadiatorDamage& getWaterRadiatorDamage(int32_t i) const
    {
        return m_aWaterRadiatorDamage[static_cast<size_t>(i)];
    }

    // --- body contacts and propeller strikes (PlaneBodyContacts.cpp,
    // PlanePropStrike.cpp) ---
    // A contact of the pair collision: false when this body's convex is not
    // in the collision map. A record that already carries a force and
    // moment (m_Force, m_Reserved) is applied as it is; otherwise the
    // aircraft computes them, with its propeller strikes, and writes them in.
    bool onContact(SContactPoint& contact) override;
    bool onBodyContact(SContactPoint& contact);
    // The share of a contact's force an aircraft takes while its
    // damageable factor is below 1: the factor during its first 20 s of
    // flight, rising to 1 by 30 s.
    double getContactSoftening() const;
    // A propeller strikes a convex of this aircraft: 0 the item took it, 5
    // not damageable or the propeller turns too slowly, 25 a convex
    // outside the collision map, 21 or 16 on faults.
    int32_t collisionByAirscrew(const Collision::CConvexInstance* struck, Kestrin::CAirscrew* airscrew);
    static int32_t collisionByAirscrew(Kestrin::CItem* item, int32_t partCode, bool piercing,
                                       Kestrin::CAirscrew* airscrew);
    // A strike a on propeller 1..N against a surface of value b: the
    // propeller breaks above its class's limit, else it and its engine wear.
    // 0 done, 5 not damageable, 21 or 16 on faults.
    int32_t damageAirscrew(int32_t airscrew, double strike, double surface);
    static int32_t damageAirscrew(int32_t type, Kestrin::CEngine* engine, Kestrin::CAirscrew* airscrew, double strike,
                                  double surface);
    // The two strike classes by aircraft type and the breaking limit of a
    // propeller turning at rpm.
    static bool isFirstPropStrikeClass(int32_t type);
    static double calcPropStrikeLimit(int32_t type, double rpm);
    // The spark of this aircraft's propeller engine striking at a point
    // moving with pointVelocity (world axes), at most one per 0.1 s.
    void throwPropellerSpark(const double point[3], const float pointVelocity[3], int32_t engine);
    const SPlaneContactAnchor& getContactAnchor(int32_t item) const
    {
        return m_ItemPushes[static_cast<size_t>(item)].anchor;
    }
    // A moment (world axes, N m s) on an item for the next physics step.
    int32_t addExternalMomentWorld(int32_t item, const double moment_wcs[3]);

    // --- physics test commands (PlaneTestCommands.cpp) ---
    // The last step of the controls: the animation test system's record
    // command (only with such a system) and the reserved test event.
    void FOR_TEST_switchDMAnimationTestMode();
    uint8_t getTestEvent() const { return m_uTestEvent; }
    uint8_t getTestEventToggle() const { return m_uTestEventToggle; }

    // --- trail removal (PlaneTrailRemoval.cpp) ---
    // Ends engine n's (1..engine count) two trail items while the mission
    // has a batch factory and drops their references; an engine out of
    // range is reported and nothing changes. Without an argument, every
    // engine. The smoke generators' items likewise, for the generators
    // that ride on a payload slot.
    void deleteEngineTrailsEffects(int32_t engine);
    void deleteEngineTrailsEffects();
    void deleteSmokeGeneratorTrailsEffects();
    // The references the trail steps keep: item 0 air wash, 1 condensation
    // of engine 1..4; generator 0..2 with its payload slot (-1 none). Out of
    // range: nothing, null.
    void setEngineTrailItem(int32_t engine, int32_t which, SPlaneTrailItem* item);
    SPlaneTrailItem* getEngineTrailItem(int32_t engine, int32_t which) const;
    void setSmokeGenerator(int32_t generator, int32_t payloadSlot, SPlaneTrailItem* item);
    SPlaneTrailItem* getSmokeGeneratorTrailItem(int32_t generator) const;

    // --- engine air wash, condensation trails and smoke generators
    // (PlaneEngineTrails.cpp, PlaneSmokeGenerators.cpp) ---
    // Engine n's (1..engine count) air-wash and condensation items, each
    // made once while the mission has a batch factory (a refusal is
    // reported once per aircraft); an engine whose air-wash record was
    // never set up has its trails removed instead (reported). The engine
    // check runs it for every engine there.
    void createEngineTrailsEffects(int32_t engine);
    // Per engine with its item: the wash of its propeller or exhaust on the
    // ground below its air-wash point (level by the height above ground and
    // the axial airflow, none over water), the item on the ground along the
    // aircraft's heading. Without a batch factory the engines' trail
    // references go (the items went with the factory).
    void setEnginesAirWashData(double dt);
    // Per engine: the condensation level follows the engine's air
    // consumption (1 a second; a copy's running engine: full), the trail
    // level is it times the factor of speed and cold (none while a copy is
    // hidden), the item behind the exhaust.
    void setEnginesCondensationTrailsData(double dt);
    // The smoke generators on the payload slots (found once; a fourth is
    // reported and ignored), a released one inactive; commands 2062..2067.
    void calcSmokeGeneratorBombholderlData();
    // The generators' items: made only in the aircraft's first 3 s, placed
    // behind their slots at a level of the intensity and the airspeed; an
    // inactive generator's item ends; without a batch factory the
    // references go and the trails count as not made.
    void createSmokeGeneratorTrailsEffects(float intensity, const std::array<uint8_t, kSmokeGenerators>& active,
                                           const std::array<int32_t, kSmokeGenerators>& slots);
    // The systems step's share after the generators' data: the intensity
    // follows the smoke switch at 0.5 a second (command 2061) once the
    // trails exist, then the trails. A copy's from commands 2061..2067.
    void smokeGeneratorsStep(double dt);
    void netCopySmokeGenerators();
    // The state reset's share: the air wash stopped, the condensation
    // levels 0, every trail item's level 0 (none made anew).
    void resetEngineTrails();
    // Engine n's (1..4) axial airflow speed (m/s) as the systems step keeps
    // it; out of range nothing.
    void setEngineAxialAirflow(int32_t engine, double speed)
    {
        if (engine >= 1 && engine <= kMaxPlaneEngines)
            m_aEngineAxialAirflow[static_cast<size_t>(engine - 1)] = speed;
    }
    // Per engine: the air wash's surface timer, over-water flag, set-up
    // marker (the record's propeller radius, -1 until the record is set up)
    // and world point; the condensation level (0..1).
    using SEngineTrailState = SPlaneEngineTrailState;
    // Engine 1..4 (not checked).
    const SEngineTrailState& getEngineTrailState(int32_t engine) const
    {
        return m_aEngineTrails[static_cast<size_t>(engine - 1)];
    }
    // The factor of speed and cold of the last condensation step (0..1).
    double getCondensationFactor() const { return m_dCondensationFactor; }
    bool isSmokeGeneratorActive(int32_t generator) const
    {
        return m_aSmokeGeneratorTrails[static_cast<size_t>(generator)].active;
    }
    int32_t getSmokeGeneratorSlot(int32_t generator) const
    {
        return m_aSmokeGeneratorTrails[static_cast<size_t>(generator)].payloadSlot;
    }
    bool isSmokeGeneratorScanDone() const { return m_bSmokeGeneratorScanDone; }
    bool areSmokeTrailsCreated() const { return m_bSmokeTrailsCreated; }
    double getSmokeIntensity() const { return m_dSmokeIntensity; }

    // --- broken-off parts (PlaneFragmentRelease.cpp) ---
    // The aircraft's fragment record, made on the first call (null before).
    SAeroplaneFragment* createAeroplaneFragmentsInitData();
    SAeroplaneFragment* getFragmentRecord() const { return m_pFragmentRecord.get(); }
    // The record brought up to date just before parts come off: the
    // attributes, the owner id and the effects the fragments take over.
    void fillFragmentInitData();
    // Every part the aeroplane lets go becomes a fragment of the record
    // (none without a record or on a dedicated server: the part is hidden
    // and deleted); false when the first part cannot be let go.
    bool createAeroplaneFragments(Kestrin::CAeroplane* aeroplane, SAeroplaneFragment* record);
    // The tick's step after the ground contact.
    void releaseBrokenOffParts();

    // State queries.
    bool isFighter() const { return static_cast<uint32_t>(getPriorityType()) < 3; }
    bool isBomber() const { return getPriorityType() == 3 || getPriorityType() == 4; }
    bool isEngineOnFire(int32_t engine) const;
    virtual uint8_t isFireOnBoard() const { return m_bBurning ? 1 : 0; }
    uint8_t isAirborneReported() const { return m_bAirborneReported ? 1 : 0; }
    void setAirborneReported(bool on) { m_bAirborneReported = on; }
    uint8_t isCrewArmored();
    bool isOutOfAction() const;
    bool isOilTemperatureReadyForTakeOff() const;
    uint8_t isPlayerPresent() const { return m_bPlayerAboard ? 1 : 0; }
    bool isGunSafetyLockMoving() const;
    // The removal countdown (negative while not started).
    void setRemovalCountdown(double seconds) { m_dRemovalCountdown = seconds; }
    double getRemovalCountdown() const { return m_dRemovalCountdown; }
    bool getChildrenFlag() const { return m_dVulnerable > kEngageableVulnerability; }
    bool kill() override;
    void syncAdjustableStabilizer();

    // --- the sound state collection (PlaneSoundCollection*.cpp) ---
    // Each tick of a local aircraft, after the systems step: what the
    // physics aeroplane reports into the sound state, the lever and crank
    // wheel sounds of the moving cockpit controls by aircraft type, the
    // air noise of the extended gear and open bomb bay, and the gear doors
    // and bulges the aeroplane reports damaged broken off, once each. A
    // broken panel raises the break-up sound in the same record.
    void setSound(double dt);

    // --- the tick (PlaneTick.cpp) ---
    // The physics step of a tick of dt s in substeps (0.004 s near the
    // ground or in contact), the systems step, whether the player is aboard
    // and who flies the aircraft, the explosion timer.
    virtual void KestrinObjectSimulate(double dt);
    virtual void systemsSimulate(double dt);
    virtual void playerPresenceUpdate(double dt);
    virtual void explosionTimerSimulate(double dt);
    virtual void checkGroundCollision(double dt);
    // The information and local flags of the aircraft, every tick for the
    // first 10, then every 57th.
    void updateStatusFlags();
    double getPhysicsStep() const { return m_dPhysicsStep; }
    double getAge() const { return m_age; }
    double getStepEAS() const { return m_eas; }
    double getSmoothedVerticalSpeed() const { return m_dSmoothedVerticalSpeed; }
    double getBurnThreshold() const { return m_burnThreshold; }
    // 0 nobody flies the pilot, 1 an AI controller, 2 a human one.
    int32_t getControlMode() const { return m_controlMode; }
    bool isGunsightResync() const { return m_bGunsightResync; }
    int32_t getStatusCounter() const { return m_statusCounter; }
    // A point of an explosion near the aircraft: a new one is counted.
    void setExplosionPoint(const double point[3]);
    int32_t getExplosionCount() const { return m_explosionCount; }
    const double* getExplosionPoint() const { return m_explosionPoint; }

    // --- the controls (PlaneControls.cpp) ---
    // Once a step: the aircraft's numbered controls into the pilot.
    virtual void updateControls(double dt);
    // Every control released: nobody can act.
    virtual void controlsReset();
    virtual void flightControl(double dt);
    void checkInputAxesSettings();
    void checkReSetTrimmersControl(bool force);
    void adjustableStabilizerControl();
    void altimeterControl();
    // Pilot byte 18, the direction-commanded flag: set while the aircraft's
    // own commanded direction is on, or a human flies it with the mouse
    // steering of the simulation on (the mouse-control rig's aim); then the
    // pilot steers there and the aim point lies 5000 m along it.
    bool commandedDirectionControl();
    const double* getMouseAimPoint() const { return m_MouseAimPoint; }
    // While a mission runs: the pilot's altimeter reference to the height of
    // the nearest airfield whose side is no enemy of the aircraft's country
    // (0 without one).
    void setAltimeterToNearestAirfield();
    // --- the engine controls (PlaneEngines.cpp) ---
    // The engine step of the controls: selection, start and stop, ignition,
    // boost, superchargers, propeller, radiators, interconnects, then the
    // nine levers of each engine through the engine-axis bank.
    void multiEnginesControl(double dt);
    // The start-up status of each engine (0 idle, 1 starting, 2 just
    // started); a selected engine that has just started takes the mean
    // levers of the other running, selected engines.
    void checkEnginesStartUpStatus();
    // Per press of the control: every selected engine stopped when one of
    // them runs or is about to, else every selected engine started.
    void toggleEnginesStartStop(int32_t control);
    // Per press of the control, when an engine's propeller offers it: the
    // automatic pitch off and the pitch-control mode of every selected
    // engine switched.
    void togglePropPitchControlMode(int32_t control);
    // The direct switches (-1, 0, +1) of every selected engine.
    void setPropsPitchDirectControl(int32_t direction);
    void setOilRadiatorsDirectControl(int32_t direction);
    void setWaterRadiatorsDirectControl(int32_t direction);
    void engineInterconnectControl();
    // The bank's selection of engine n, the link of every engine's lever of
    // an axis to the all-engines lever, and a value handed to an axis in a
    // mode (see EngineAxisControllers.h).
    int32_t switchEngineSelection(int32_t engine) { return m_EngineAxes.switchEngineSelection(engine); }
    int32_t linkEngineAxesToAll(int32_t axis) { return m_EngineAxes.linkEngineAxesToAll(axis); }
    int32_t changeEngineAxisInput(int32_t slot, int32_t axis, int32_t mode, double value)
    {
        return m_EngineAxes.changeEngineAxisInput(slot, axis, mode, value);
    }
    IEAC_controllersBank& getEngineAxesBank() { return m_EngineAxes; }
    const IEAC_controllersBank& getEngineAxesBank() const { return m_EngineAxes; }
    // Engine rotation phases and pulses (PlaneEngineRotation.cpp): the
    // phase of every engine 1..count that has an engine, and engine n's
    // two pulse streams (n outside 1..count: nothing); the engine readings
    // they run on (speed and state byte), stored each systems step.
    void stepEngineRotation(double dt);
    void stepEnginePulses(int32_t engine, double dt);
    void storeEngineRotationReadings();
    // Engine 1..4's clocks (not checked).
    SEngineRotation& getEngineRotation(int32_t engine) { return m_aEngineRotation[static_cast<size_t>(engine - 1)]; }
    const SEngineRotation& getEngineRotation(int32_t engine) const
    {
        return m_aEngineRotation[static_cast<size_t>(engine - 1)];
    }
    // A hit material (MT_*) of the aircraft's parts: armour, metal and
    // miscellaneous surfaces take their in-flight twins while it flies.
    int32_t getInFlightMaterial(int32_t material) const;
    // An animation value of a list: raised, an entry of the id below value
    // takes it with its flags cleared (no entry is added); otherwise the
    // id's entry (added when absent) is set to 0, never smoothed.
    static void changeAnimationArg(CPhysicsBody::TArgTable& values, int32_t id, bool raise, float value);
    // Throws the canopy off unless the aircraft keeps it: null when it went,
    // else the aeroplane (null without one). The turrets of the aircraft ask
    // through the controlled body's removeCanopy.
    Kestrin::CAeroplane* canopyRemove();
    void removeCanopy() override { canopyRemove(); }
    void setCanopyKept(bool kept) { m_bCanopyKept = kept; }
    // Whether a release would still drop something: the cockpit's payload
    // flag, or a slot holding its store (a rocket slot only while its store
    // still carries a load).
    bool hasStoresToRelease() const;
    // Engine 1..4's start-up status; 0 out of range.
    uint8_t getEngineStartUpStatus(int32_t engine) const;
    // Engine 1..4's turbosupercharger interlock as the cockpit shows it:
    // engaged, active.
    bool isTurboInterlockEngagedShown(int32_t engine) const;
    bool isTurboInterlockActiveShown(int32_t engine) const;
    // A control's button state (through its curve), axis value (through its
    // curve) and the code of a momentary switch pair; 0 for a control the
    // driver does not supply.
    uint8_t getInputControlState(int32_t control);
    double getInputControlValue(int32_t control);
    int32_t getThreePositionSwitchState(int32_t first, int32_t second);
    // The movement parameters of the axis bound to a control number.
    void setInputAxisMovementTime(int32_t control, double time, double second, double third);
    // The axis value of a control, when the control exists.
    void setInputControlValue(int32_t control, double value);
    bool isInputAxesConfigured() const { return m_bInputAxesConfigured; }
    double getThrottleAxisMovement(int32_t slot) const { return m_EngineAxes.axisState(slot, kAxisThrottle).movement; }
    bool isRefuelRequested() const { return m_bRefuelRequest; }
    bool isRearmRequested() const { return m_bRearmRequest; }
    void setRepairStage(int32_t stage) { m_iRepairStage = stage; }
    void setCockpitAirAlarm(double level) { m_dCockpitAirAlarm = level; }
    bool isEngineAxesResync() const { return m_EngineAxes.isResyncFromPilot(); }
    int32_t getPendingBombs() const { return m_iPendingBombs; }
    int32_t getPendingRockets() const { return m_iPendingRockets; }
    void setPendingBombs(int32_t count) { m_iPendingBombs = count; }
    void setPendingRockets(int32_t count) { m_iPendingRockets = count; }
    void setGroupFire(int32_t group, bool fire) { m_aGroups[static_cast<size_t>(group)].fire = fire; }

    // --- cockpit technical messages and flight tips (PlaneTechMessages.cpp,
    // PlaneFlightTips.cpp) ---
    // Once a step while the player is aboard: at most every 0.125 s of
    // wall-clock time a pass posts a message for every change of the
    // cockpit (a person in the pilot's seat), then the flight tips with
    // the simulation time the pass covers.
    void technochat(double dt);
    void tipsInTechnochat(double elapsed);
    const SPlaneTechChat& getTechChat() const { return m_TechChat; }
    const SPlaneFlightTips& getFlightTips() const { return m_FlightTips; }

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
    // The player's allow flags of automation switches 2..7 and radiator
    // bytes 8..11: a non-zero value is also written into its pilot byte.
    void setAutomationAllowed(int32_t index, uint8_t value);
    uint8_t isAutomationAllowed(int32_t index) const;
    // Non-zero: the simple physics (realism 0); zero: the full (1).
    void setPhysicsRealism(uint8_t simple);
    void setImpactMarkersEnabled(uint8_t on) { m_bImpactMarkers = on != 0; }
    bool isImpactMarkersEnabled() const { return m_bImpactMarkers; }
    void setAimingHelperEnabled(uint8_t on) { m_bAimingHelperWanted = on != 0; }
    bool isAimingHelperEnabled() const { return m_bAimingHelperWanted; }
    void setBombTargetingEnabled(uint8_t on) { m_bBombTargeting = on != 0; }
    bool isBombTargetingEnabled() const { return m_bBombTargeting; }
    // The AI pilot's request of the equipment timer is the combat-alert flag.
    void setEquipmentTimerRequest(uint8_t request) { m_uCombatAlert = request; }
    uint8_t getEquipmentTimerRequest() const { return m_uCombatAlert; }
    void setMaintenanceRequested(uint8_t on) { m_bMaintenanceRequested = on != 0; }
    bool isMaintenanceRequested() const { return m_bMaintenanceRequested; }
    void setGroundStartOption(uint8_t option) { m_uGroundStartOption = option; }
    uint8_t getGroundStartOption() const { return m_uGroundStartOption; }
    void setPlayerOptionByte(uint8_t value) { m_uPlayerOption = value; }
    uint8_t getPlayerOptionByte() const { return m_uPlayerOption; }
    // The commanded direction the pilot steers to (world axes); on without
    // a vector clears it.
    void setDesiredPoint(bool on, const double* direction);
    bool isDesiredPointOn() const { return m_bDesiredDirection; }
    const double* getDesiredDirection() const { return m_DesiredDirection; }
    // 1 minor, 2 major, 3 kill (the fuel tanks go off); other kinds nothing.
    void setDamageLevel(int32_t kind);
    int32_t getDamageLevel() const { return m_iDamageLevel; }

    // --- field maintenance (PlaneFieldMaintenance.cpp, PlaneMaintenanceFilter.cpp) ---
    // The rate of service level k (1..8) of a maintenance word: 0 for a
    // level of 0, else 10^((level - 1) / 7).
    static double calcServiceRate(uint32_t word, int32_t k);
    // Each tick of a local aircraft, after the controls: which services are
    // offered, needed, waiting or running, and their work; 5 when the word
    // is 0, else 0.
    int32_t maintenanceStep(double dt);
    // On the ground 5 s and nearly still: the damage component looks for
    // maintenance only then.
    bool needSeekForMaintain();
    bool isReadyForRepair() override { return needSeekForMaintain(); }
    // Keeps the word for the maintenance step; the crew and turrets get
    // re-arming only while the aircraft re-arms, healing only while its
    // engines are stopped.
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
    // The aeroplane's part for a repair query; null (reported) when the
    // index is out of range or the part is missing.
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
    // The service states: 0 not offered, 1 engines not stopped, 2 waiting
    // for the crew's request, 3 running, 4 not needed or done.
    uint32_t getMaintenanceWord() const { return m_uMaintenanceWord; }
    uint8_t getRefuelState() const { return m_uRefuelState; }
    uint8_t getRearmState() const { return m_uRearmState; }
    uint8_t getRepairState() const { return m_uRepairState; }
    uint8_t getRearmStep() const { return m_uRearmStage; }
    uint32_t getRearmIndex() const { return m_uRearmIndex; }
    double getRearmProgress() const { return m_dRearmProgress; }
    int32_t getRepairStage() const { return m_iRepairStage; }
    uint32_t getRepairIndex() const { return m_uRepairIndex; }
    double getRepairProgress() const { return m_dRepairProgress; }
    void setRefuelRequest(bool on) { m_bRefuelRequest = on; }
    void setRearmRequest(bool on) { m_bRearmRequest = on; }
    // The oil on the windscreen (0 clean); the engine's oil spray sets it.
    double getWindscreenOil() const { return m_dWindscreenOil; }
    void setWindscreenOil(double level) { m_dWindscreenOil = level > 0 ? level : 0; }

    // --- force feedback and view shake (PlaneForceFeedback.cpp) ---
    // While a player flies: the stick's force and shake on crew channels 4
    // (pitch) and 5 (roll), at most at the force-feedback rate and only on
    // a change; 5 when not due or no channel, else 0. The reset zeroes both
    // channels once.
    int32_t FFB_update(double dt);
    void FFB_reset();
    void FFB_updatePitchAxis(const Kestrin::CShake& shake);
    void FFB_updateRollAxis(const Kestrin::CShake& shake);
    void FFB_addWheelsRollShake(Kestrin::CShake& shake);
    // The load and speed factors of a ground contact: g = load / (m g0)
    // limited to gLimit, times speed / speedForG limited to 1; s = speed /
    // speedForS limited to 1.
    void calcGLoadFactorAndSpeedFactor(double load, double speed, double speedForG, double speedForS,
                                       double gLimit, double& g, double& s) const;
    // The pilot's head shakes with the engines, the guns and the airframe.
    void updateHeadShake(double dt);
    // The physics step keeps the largest pitch and roll kicks between sends.
    void keepForceFeedbackKicks();
    bool isForceFeedbackActive() const { return m_bForceFeedbackActive; }
    double getForceScale() const { return m_dForceScale; }
    double getPitchKick() const { return m_dPitchKick; }
    double getRollKick() const { return m_dRollKick; }
    void setFFBKicks(double pitch, double roll)
    {
        m_dPitchKick = pitch;
        m_dRollKick = roll;
    }
    // Real seconds of the last update; a gun's change of firing moves it one
    // period back.
    double getFFBLastUpdateTime() const { return m_dFFBLastUpdate; }
    void setFFBLastUpdateTime(double seconds) { m_dFFBLastUpdate = seconds; }
    // The smoothed view shake: translation and rotation amplitude and frequency.
    const double* getViewShake() const { return m_adViewShake; }

    // State, for the other parts of the aircraft and for tests.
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
    double getExplosionTime() const { return m_explosionTime; }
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
    int32_t getStartMode() const { return m_iStartMode; }
    // The sway of the snow trail, from the "snowtrail" block; null without one.
    const CCameraOperatorMotion* getSnowTrailShake() const { return m_pSnowTrailShake.get(); }
    double getCreationStamp() const { return m_dCreationStamp; }

    // --- what the flight command monitor reads and sets (PlaneMonitorQueries.cpp) ---
    // Cargo loaded and not yet unloaded (cargo state 1 to 3).
    virtual bool hasCargo() const;
    // The physics aeroplane's instrument record and life (the structure's
    // health): null and 1 without an aeroplane.
    virtual const Kestrin::SInstruments* getInstruments() const;
    virtual double getStructureLife() const;
    // Fires one signal flare of that colour (0..3) straight up from the
    // aircraft; false while the store is locked, empty or absent.
    bool fireFlare(float dt, int32_t colour);
    // The crew figures' combat alert, held by the monitor.
    void setCombatAlert(uint8_t on) { m_uCombatAlert = on; }
    uint8_t getCombatAlert() const { return m_uCombatAlert; }
    // The mission's choice of the alternative cockpit messages.
    void setAltMessagesFlag(uint8_t value) { m_uAltMessages = value; }
    uint8_t getAltMessagesFlag() const { return m_uAltMessages; }

    // --- ground trail, crew cues and small setters (PlaneGroundTrail.cpp,
    // PlaneCrewCues.cpp; the value appenders with the exterior animation) ---
    // Each systems step: how hard the fuselage scrapes the ground (0..1, by
    // the speed from 5 to 100 km/h and the body's ground reaction), on what
    // (kind 0 no trail, 1 ground, 2 loose ground, 3 water) and how fast
    // (m/s, 0..60), and the fuselage trail item placed on the aircraft.
    void setGroundTrail(double dt);
    // What the ground-roll sound and the trail argument read: the level
    // published this step, the ground kind and the ground speed.
    double getGroundTrailLevel() const { return m_dGroundTrailLevel; }
    double getGroundKind() const { return m_dGroundKind; }
    double getGroundSpeed() const { return m_dGroundSpeed; }
    float getGroundScrapeLevel() const { return m_fGroundScrape; }
    // The fuselage trail item (null while there is none).
    SPlaneTrailItem* getFuselageTrailItem() const { return m_pFuselageTrail; }
    // Why the pilot wants his goggles: an engine runs, or the aircraft flies
    // (a copy: its owner says it is off the ground; an own aircraft: more
    // than 3 s in flight) or rolls faster than 1 m/s.
    bool checkReasonToPutOnProtectiveGlasses() const;
    // One step of the goggles' 3 s hysteresis on a reason; bit 0 of 20012.
    void updateProtectiveGlasses(bool reason, double dt);
    // A copy's goggles and combat alert start once its owner's state bits
    // have arrived: the goggles as the reason says, the alert as shown.
    void startNetCrewCues();
    bool isCombatAlertOn() const { return m_bEquipmentTimerOn; }
    // Every 20 s the heartbeat bit 0x8000 of 2001 flips; a copy reads it.
    void stepHeartbeatBit(double dt);
    bool getHeartbeatState() const { return m_bHeartbeat; }
    // A person attached to the aircraft is credited to the aircraft's owner.
    bool attachChild(CPhysicsBody* child, int32_t siteId) override;
    // Who is credited with what the aircraft does: its body owner, else itself.
    int32_t getOwnerId() const;
    // The mission's permissions of the automation aids: switches 2..7 and
    // pilot bytes 8..11; a permission also switches its aid on at once.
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
    // A turning object's two rotation arguments (those not negative) with
    // its draw value, the first with flags 128, while it animates.
    static void pushRotationAnimationArgs(TAnimationVals* list, const Kestrin::CAnimatedRotationObject* object);

private:
    using SWeaponGroup = SPlaneWeaponGroup;
    using SSmokeGeneratorTrail = SPlaneSmokeGeneratorTrail;

    // --- set-up and the early ticks (Plane.cpp, PlaneInit.cpp) ---
    void setNumberOfEnginesByType();
    void markCockpitEngineByType();
    void createTerrainObjects();
    void resolvePayloadConvexes();
    // Early ticks: the camera's head shake is taken, the engines are
    // re-checked, the factors reach the aeroplane, queued objects are attached.
    void startUpSteps();
    void attachPendingObjects();
    // Tick 150: the banner of a content package that has one.
    void createBanner();
    void applyDamageable();
    void updateVulnerability();
    // Stores a factor in 0..1 and re-applies it; refuses any other value.
    int32_t setFactor(double value, double& target, const char* function, void (CPlane::*apply)());
    void checkEnginesExist();
    // The fuel system in use (the classic one first): false, reported, when
    // the aircraft has no aeroplane or the aeroplane no fuel system.
    bool findFuelSystem(const char* function, Kestrin::CFuelSystem*& classic, Kestrin::CPipelineSystem*& pipeline) const;

    // --- guns ---
    // Two normal numbers (the second through second) of the aircraft's own sequence.
    double gaussianRandom(double& second);
    bool checkGunSlot(int32_t slot, const char* function, int32_t line) const;
    void readGunBlock(const CFGREADER& block, SPlaneGun& gun, Kestrin::SCarriagePerformance& carriage,
                      bool& ejectionGiven);
    void readWeaponMode(const CFGREADER& block, uint32_t bit);
    int32_t partIndexOf(const char* name) const;
    int32_t gunShotChecks(int32_t slot, const char* const (&texts)[6]) const;
    bool isInServicePosition(const SPlaneGun& gun) const;
    void serviceStep(int32_t slot, double dt);
    // Item axes to world axes, and the world velocity of a world point.
    void itemToWorld(int32_t item, const double ics[3], double wcs[3]) const;
    void itemVectorToWorld(int32_t item, const double ics[3], double wcs[3]) const;
    void pointVelocity(const double wcs[3], double out[3]) const;
    // Takes rounds' mass on (kg > 0) or off the ammunition item of a slot.
    bool changeAmmunitionMass(const SPlaneGun& gun, double kg) const;
    int32_t checkAmmunitionItem(int32_t slot, const char* function, int32_t line) const;
    // The bullet a gun slot fires now (its ammunition's pattern index, or
    // the first), its parameters and muzzle speed; false when the payload
    // variant, the gun, its ammunition, rounds or the configuration are
    // missing.
    bool gunBullet(int32_t slot, bool first, Kestrin::BulletParameters& params, double& speed) const;
    // A gun's muzzle through its carrying item and the start velocity of a
    // bullet of that speed along the gun, both world axes.
    void gunMuzzle(const SPlaneGun& gun, double speed, double position[3], double velocity[3]) const;

    // --- stores ---
    void loadPayloadSlot(int32_t slot);
    void pushReleasedStore(int32_t slot, double dt);
    void releaseStore(int32_t slot, CAttachedObject& store, float delay);
    // A slot that a release can take now: holder there, store attached,
    // its bay admitting, no slot it waits for still attached.
    bool isSlotReleasable(int32_t slot) const;
    // The bay of a slot opens for its release (unless its stores push the
    // doors); the time it still needs.
    float openBayFor(int32_t slot);
    void racksStep();
    void lostHoldersStep();
    void bombSequenceStep(double dt);
    void rocketSequenceStep(double dt);
    int32_t countBombsOf(int32_t slot, int32_t& next, int32_t& containers) const;
    void buildPayloadLists();
    void updatePayloadLists();
    // Where a store of a slot leaves (world), the unit push direction
    // (world), the acceleration along the push and the push-out time;
    // false when the acceleration is below 0.01 m/s^2.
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
    // The engine, systems, maintenance and gun messages
    // (PlaneTechMessagesEngine.cpp, PlaneTechMessagesSystems.cpp,
    // PlaneTechMessagesMaintenance.cpp, PlaneTechMessagesGuns.cpp).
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
    // The flight tips of the engines, the tank leak and the oxygen system
    // (PlaneFlightTipsEngines.cpp), posted in their turn of a tips pass.
    void engineFlightTips(double elapsed, double height);
    void tankAndOxygenTips(const Kestrin::CFuelSystem* classic, const Kestrin::CPipelineSystem* pipeline);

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
    // The network damage (PlaneNetCopyDamage.cpp): an owner shows its
    // aeroplane's part damage among its drawing arguments; a copy breaks off
    // the doors and parts the owner lost.
    void collectNetDamageArgs(TAnimationVals& list);
    void netCopyDamage(TArgTable& args);
    // The copy's sirens, distant-detail and gun arguments
    // (PlaneSirens.cpp, PlaneNetCopyArgs.cpp); a siren's rotor turned at its
    // record's RPM (both sides).
    void netCopySirens(TArgTable& args);
    void netCopyDetailArguments(TArgTable& args);
    void netCopyGunArguments(TArgTable& args);
    void turnSiren(SSirenRecord& record, double dt);
    // A received float command; false (out untouched) while absent.
    bool getNetFloat(int32_t id, double& out) const;
    // Writes a byte-fed argument when it moved by more than 0.001.
    void writeNetByteArgument(TArgTable& args, int32_t id, double value);

    // --- the engine effects' own steps: the true airspeed and wind
    // component at engines 1..4 (PlaneSystemsState.h), and one kind of
    // radiator's leaks ---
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

    // --- trails: air wash, condensation and smoke generators
    // (PlaneEngineTrails.cpp, PlaneSmokeGenerators.cpp), the ground trail
    // (PlaneGroundTrail.cpp) ---
    void initEngineAirWashTimers();
    SPlaneTrailItem* createTrailItem(const char* path, const char* function);
    bool isEngineRunningForTrails(int32_t engine) const;
    double getPropellerRPMForTrails(int32_t engine) const;
    void placeFuselageTrail(const Kestrin::CEarth_Terrain* terrain);

    // --- the aircraft's own state; the rest lies in the state records of
    // the families the class derives from ---
    std::unique_ptr<Kestrin::CAeroplane> m_pAeroplane;
    std::unique_ptr<Kestrin::CPilot> m_pPilot;
    Kestrin::CDynamicBody* m_pDynamicBody = nullptr; // the aeroplane's
    Kestrin::CAtmosphere* m_pAtmosphere = nullptr;   // the engine's singleton
    std::unique_ptr<Kestrin::CEarth_Terrain> m_pTerrain[2];
    std::unique_ptr<Kestrin::CTerrainPoint> m_pTerrainPoint;
    std::unique_ptr<CCameraOperatorMotion> m_pSnowTrailShake;
    int32_t m_planeType = 0;
    int32_t m_nItems = 0;
    const std::vector<Kestrin::CSimpleObject*>* m_apItems = nullptr;
    const bool* m_abItemExists = nullptr;
    int32_t m_nEngines = 0;
    int32_t m_iCockpitEngine = 0;

    SPlaneConfig m_Config;
    SPlanePerformance m_Performance;
    TPlaneCollisionMap m_collisionMap;
    std::vector<const Collision::CConvexInstance*> m_PayloadConvexes;
    std::map<int32_t, std::string> m_PendingAttachments;
    std::unique_ptr<CSignalFlares> m_pSignalFlares;
    int32_t m_iContentType = 0;

    CPhysicsBody* m_pLastCrew = nullptr;
    int32_t m_lastCrewId = -1;
    int32_t m_iPayloadVariant = -1;
    bool m_bEngageable = false;
    bool m_bRemovalEnabled = true;
    bool m_bEffectsStopped = false;
    bool m_bDestroyed = false;
    bool m_bAeroplaneReady = false;
    double m_dPhysicsStep = 0.02;
    float m_fHealth = 1;
    double m_dOptionsDamageable = 1, m_dMissionDamageable = 1, m_dDamageable = 1;
    double m_dOptionsVulnerable = 1, m_dMissionVulnerable = 1, m_dVulnerable = 1;
    float m_fHeadShake = 0;
    bool m_bTakeoffClearanceTip = false;
    double m_dCreationStamp = 0;
    double m_dCreationStamp2 = 0;
    // The exterior animation record (its extra arguments are the drawing
    // arguments set on the aircraft).
    SExteriorAnimationData m_ExteriorAnimation;
    SPlaneTechChat m_TechChat;
    SPlaneFlightTips m_FlightTips;
    std::array<SPlaneGunsightMemory, 4> m_GunsightMemory{};
    SPlaneSoundState m_SoundState;
    // Broken-off parts (PlaneFragmentRelease.cpp).
    std::unique_ptr<SAeroplaneFragment> m_pFragmentRecord;

    static int32_t s_nPlanes;
    static CFFBUpdatePeriod s_FFBPeriod;

    // --- the animation collection of the tick and the gun and
    // ammunition-counter animation (PlaneAnimationState*.cpp,
    // PlaneGunAnimation.cpp) ---
public:
    // The aircraft's animation values of this tick into list (the body's
    // collection runs it for an aircraft this peer simulates), and its
    // packed cockpit commands 28000 + position.
    void getAnimationState(TAnimationVals& list);
    // Appends (argument, value, flags) when the value lies within 0..1 (a
    // NaN or a value outside is dropped); without a list reported.
    // Called for every argument of every tick: inline.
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
    // Cylinder counter slot (0..3) of position 470 for gun (its rounds over
    // size, or over its magazines when size is 0).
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
    bool m_bCustomPhoto = false;

    // --- the sound publication (PlaneSoundVariables*.cpp): the sound state
    // into the body's sound variables, whose ids and kinds
    // PlaneSoundVariables.h names ---
public:
    // The body's local step of an aircraft this peer simulates: its sound
    // variables of the tick, before the body's sound step copies them.
    void simulateLocal(float timeStep) override { prepareSoundArguments(timeStep); }
    // Every variable of the tick (the engines' and the guns' fire through
    // the three below); nothing once blown apart and hidden, nothing
    // (reported) while the content type is not set.
    void prepareSoundArguments(float dt);
    // Engines 1..3 (an engine beyond reports each variable it would
    // write); 0, or 9 (reported) while the content type is not set.
    int32_t setEnginesSound();
    // The guns' fire by shot sound type (0..5) and by gun sound index
    // (1..10): the highest firing rate of each in its rate band; 0.
    int32_t setShootingExternalSound();
    int32_t setShootingInternalSound();

private:
    // The guns' sound records from the physics guns: rate of fire, sound
    // index, shot sound type, and the single-shot trigger.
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
    // The total fire of the fuel tanks (the classic ones or the pipeline's),
    // limited to 1; 0 (reported) without a fuel system.
    double getFuelFireTotal() const;
    // A copy's engine sound state from what it replicates.
    void netEngineSoundState(int32_t slot, bool jet);
};
} // namespace SimulationSystem
