#pragma once
// The surface ship: a replicated, crewed, damageable body that floats on its
// own buoyancy model (the floating platform), steers by one throttle, one
// rudder and one brake input (controls 331, 332, 334), carries its turrets
// as attached children, floods through its destroyed sections and sinks,
// grounds and rests on shores (frozen on the beach with a landing apron
// down), and drives its sounds and model arguments (ShipSounds.cpp). It
// derives from the controlled body directly, not from the land object.
#include "vehicles/ships/LandingCraft.h"
#include "vehicles/ships/OnWaterPlatform.h"
#include "vehicles/ships/SectionAnimObject.h"

#include "vehicles/CommObjProperties.h"
#include "vehicles/CrewEscape.h"
#include "vehicles/MovingObjProperties.h"
#include "vehicles/TurretFireArgs.h"

#include "world/TacticalCodeAnimator.h"

#include "objects/Controlled.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace MissionManagerSpace
{
class DBLandscape;
}

namespace SimulationSystem
{
class IVehicleTurret;

// A point whose immersion drives an argument ("floathook": x y z arg mode).
struct SShipFloatHook
{
    float local[3] = {0, 0, 0};
    int32_t arg = 0;
    float value = 0.5f;
    uint8_t waves = 0; // 1: the wave surface, 0: the water level
};

// A bow point that splashes when it drops into the water (a "splash" block).
struct SShipSplashPoint
{
    float local[3] = {0, 0, 0};
    int32_t arg = 63224;
    float timer = 0;
    float totalTime = 1;
    float attackTime = 0.5f;
    float startValue = 0.5f;
    std::deque<float> heights; // above the water, oldest first
    double lastSample = 0;
    double running = 0;
    float diffHeight = 2;
    int32_t stackCount = 30;
    float stackTime = 0.1f;
};

// A torpedo assignment of the ship's turrets: how many are on the way to a
// target.
struct STorpedoAssignment
{
    int32_t target = -1;
    int32_t count = 0;
    int32_t stamp = 0; // ticks
};

class CShip : public CControlled,
              public COnWaterPlatform,
              public CSectionAnimObject,
              public CMovingObjProperties,
              public CCommObjProperties,
              public CCrewEscape,
              public CTacticalCodeAnimator,
              public IWaterWorld,
              public ILandingCraft
{
public:
    // Throttle change per second toward the input; easing off is 5 times faster.
    static constexpr float kThrottleRate = 0.2f;
    static constexpr float kEaseOffFactor = 5.0f;
    static constexpr float kAlarmRange = 1000.0f;
    static constexpr int32_t kAlarmTicks = 50;
    static constexpr int32_t kStatusTicks = 100;
    static constexpr int32_t kPushBackTick = 21;
    static constexpr int32_t kRestTick = 20;
    static constexpr float kBowCheckPeriod = 3.0f;

    CShip(int32_t gid, uint32_t networkType, ISimulationHost* owner);
    CShip(int32_t gid, uint32_t networkType, ISimulationHost* owner, int32_t typeCode);
    ~CShip() override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CShip"; }

    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    bool uninit() override;
    using CPhysicsBody::simulate;
    void setEnabled(bool enabled) override;
    // On the wave surface at (x, z).
    void setPosition(const double position[3]) override;
    // The heading (the second angle, degrees) about the vertical.
    void setOrientation(const float angles[4]) override;

    // The step, its contacts and the mission's commands.
    void update(float timeStep) override;
    bool onContact(SContactPoint& contact) override;
    void onMissionCommand(int32_t sourceKey, const SScenarioMessage* message) override;
    // What is drawn and heard: the ship's sound variables after its step.
    void collectArgValues(TAnimationVals& list) override;
    void collectAnimArgs(TArgTable& table) override;
    void fillRootRenderState(SBodyRenderRecord& record) override;
    void initSound() override;
    void simulateLocal(float timeStep) override;
    // The network copy.
    void networkUpdate(float timeStep, float delay) override;
    void updateReplicaImage(float timeStep) override;

    // The carried bodies.
    bool attachChild(CPhysicsBody* child, int32_t siteId) override;
    void detachChild(CPhysicsBody* child) override;
    const double* getPosition() const override
    {
        return getParent() || isNetReplica() ? CControlled::getPosition() : m_Position;
    }
    // The helm: 331 throttle, 332 rudder, 334 brake; others are ignored.
    void setDriveControl(int32_t controlId, float value) override { setControlValue(controlId, value); }
    virtual void setControlValue(int32_t controlId, float value);
    virtual void setHeading(double angle);

    // The ship's own operations.
    virtual void updateSectionHealth(float dt);
    virtual float applyCollisionDamage(float impulse, const SContactPoint& contact);
    virtual void queueSoundCue(int32_t cue, float value);
    virtual void restOnGround();
    virtual void applyDelayedCollisionDamage(float force, const SContactPoint& contact);
    virtual void updateSounds(float dt);

    // Damage: the sections; a ship with a destroyed section has no life.
    float getLocalHealth() override;
    void decreaseLife(float amount) override;
    void simulateSections() override;
    void onSmokeStarted() override;
    bool isEffectAboveWater(int32_t section) override;
    void onSectionDestroyed(int32_t section) override;
    using CSectionAnimObject::onSectionDestroyed;
    void sectionPointToWorld(const double local[3], double out[3]) const override;
    void sectionOwnerVelocity(float out[3]) const override;

    // Common properties passed on to the controlled children.
    void setEngageable(uint8_t on) override;
    void setAmmoLimited(uint8_t on) override;
    float getDisableHealth() const override { return m_fMinMovementHealth; }
    float getMinMovementHealth() const override { return m_fMinMovementHealth; }

    // The water world of the platform: the mission's landscape and random state.
    bool hasWater() const override;
    double waterHeight(double x, double z, int32_t kind) const override;
    // The landscape's water factor, 1 where the water is at least as deep
    // as the hull is tall.
    float waterFactor(double x, double z) const override;
    int32_t drawRandom() override;
    int32_t nowTick() const override { return m_iShipTicks; }

    // Torpedo turrets: the launch countdown and the assignments by target.
    float getTorpedoLaunchTimeout() const { return m_fTorpedoLaunchTimeout; }
    void holdTorpedoLaunchTimeout() { m_fTorpedoLaunchTimeout = m_fMinTorpedoLaunchTimeout; }
    float getMinTorpedoLaunchTimeout() const { return m_fMinTorpedoLaunchTimeout; }
    int32_t getTorpedoAssignments(int32_t target);
    void addTorpedoAssignment(int32_t target);

    float shipHealth() const { return health(); }
    float getThrottle() const { return m_fThrottle; }
    float getThrottleInput() const { return m_fThrottleInput; }
    float getRudderInput() const { return m_fRudderInput; }
    float getBrakeInput() const { return m_fBrakeInput; }
    float getRudder() const { return m_fRudder; }
    float getMaxEngineForce() const { return m_fMaxEngineForce; }
    float getCurrentMaxEngineForce() const { return m_fCurrentMaxEngineForce; }
    void setCurrentMaxEngineForce(float force) { m_fCurrentMaxEngineForce = force; }
    bool isPropellerInWater() const { return m_bPropInWater != 0; }
    bool isBowInWater() const { return m_bBowInWater != 0; }
    bool isSternInWater() const { return m_bSternInWater != 0; }
    bool isBeachedFrozen() const { return m_bBeachedFrozen != 0; }
    bool isPropulsionLost() const { return m_bPropulsionLost != 0; }
    float getApronValue() const { return m_fApronValue; }
    void setApronValue(float value) { m_fApronValue = value; }

    // The landing craft: the apron ("LandingApronArg", "LandingApronTime")
    // and the speed over the water (horizontal). No body takes a slot of a
    // ship yet: all four are free.
    int32_t getLandingApronArg() const override { return m_iLandingApronArg; }
    bool hasFreeSlot() const override { return true; }
    float getLandingApronPosition() const override { return m_fApronValue; }
    void setLandingApronPosition(float position) override { m_fApronValue = position; }
    float getLandingApronTime() const override { return m_fLandingApronTime; }
    double getSpeedSquared() const override;
    float getWakeIntensity() const { return m_fWakeIntensity; }
    float getTimeSinceDestruction() const { return m_fTimeSinceDestruction; }
    float getMaxDeleteTime() const { return m_fMaxDeleteTime; }
    float getRightingTimer() const { return m_fRightingTimer; }
    int32_t getCollisionCountdown() const { return m_iColDamageCountdown; }
    int32_t getShipTicks() const { return m_iShipTicks; }
    float horizontalSpeed() const;
    float speed() const;
    const std::map<int32_t, std::vector<int32_t>>& getSectionPoints() const { return m_SectionPoints; }
    const std::vector<int32_t>& getEnemyAircraft() const { return m_EnemyAircraft; }
    const std::vector<IVehicleTurret*>& getTurrets() const { return m_Turrets; }
    const std::vector<SShipFloatHook>& getFloatHooks() const { return m_FloatHooks; }
    const std::vector<SShipSplashPoint>& getSplashPoints() const { return m_SplashPoints; }
    const std::map<int32_t, float>& getPendingCues() const { return m_PendingCues; }
    float getCueCooldown(int32_t cue) const { return cue == 362 ? m_fAlarmCooldown : m_fOrderCooldown; }
    float getSinkEffectInterval() const { return m_fSinkEffectInterval; }
    const std::string& getSinkEffectScript() const { return m_sSinkEffectScript; }
    float getSeasonValue() const { return m_fSeasonValue; }

protected:
    float health() const { return const_cast<CShip*>(this)->getLocalHealth(); }
    MissionManagerSpace::DBLandscape* landscape() const;
    void readShipKeys(CFGREADER* reader);
    void readSoundKeys(CFGREADER* reader);
    void rebuildTurretList();
    void readHelmControls();
    void updateDestroyed(float dt);
    void pushBackFromGround();
    void steer(float dt, double rudderPoint[3]);
    void applyPropulsion(const double rudderPoint[3]);
    void checkBowAndStern();
    void applyShallowFriction();
    void flood(float dt);
    void spawnSinkEffects(float dt);
    void rightHull(float dt);
    void updateBeachedFreeze();
    void writeCommands();
    void checkEnemyAircraft();
    void updatePropulsionLost();
    bool isHostile(const CPhysicsBody& other) const;
    // The water sounds and cues shared with the submarine; false: cues flags.
    void soundWaterAndCues(bool surfaced, uint16_t cueFlags);
    // Float hooks and splash detection (not in shallows), gun channels.
    void updateFloatHooks();
    void updateSplashes(float dt);
    void updateGunChannels(float dt);
    float splashArgValue(SShipSplashPoint& point);
    float trailTarget(bool wakeFactor) const;
    float propSprayValue(bool cutOff) const;
    void advancePropeller(bool clampAngle);
    float exhaustValue() const;
    float navLightsValue() const;
    void collectTurretArgs(TAnimationVals& list);
    // Section, trail, spray, light, hook, splash, exhaust, propeller and
    // season arguments shared by the ship and the submarine.
    void collectHullArgs(TAnimationVals& list, bool submarine, bool submerged);

    // Helm.
    float m_fThrottleInput = 0;
    float m_fRudderInput = 0;
    float m_fBrakeInput = 0;
    float m_fThrottle = 0;
    float m_fCurrentMaxEngineForce = 3000000;
    float m_fMaxEngineForce = 3000000;
    float m_fMinEngineForce = 500000;
    float m_fCbraking = 10;
    float m_fRudder = 0;
    float m_fTurnShift = 0.02f;
    float m_fRudderAngle = 0.7853982f;
    float m_RudderPos[3] = {0, 0, 0};
    uint8_t m_bPropInWater = 1;
    // Ground and shallows.
    float m_fCsf = 1.5f;
    uint8_t m_bBowInWater = 1;
    uint8_t m_bSternInWater = 1;
    double m_dLastBowCheck = -1e9;
    double m_LastBowCheckPos[3] = {0, 0, 0};
    uint8_t m_bBeachedFrozen = 0;
    float m_fApronValue = 0;
    int32_t m_iLandingApronArg = -1;
    float m_fLandingApronTime = 2;
    // Damage and sinking.
    int32_t m_iCommandSectionId = 0;
    float m_fMinMovementHealth = 0;
    uint8_t m_bPropulsionLost = 0;
    float m_fWakeIntensity = 1;
    float m_fTimeSinceDestruction = 0;
    float m_fMaxDeleteTime = 600;
    float m_fSinkEffectTimer = 0;
    float m_fSinkEffectInterval = 1.3f;
    std::string m_sSinkEffectScript;
    float m_fRightingTimer = 0;
    int32_t m_iColDamageCountdown = 0;
    int32_t m_iColDamageDelay = 50;
    std::map<int32_t, std::vector<int32_t>> m_SectionPoints;
    std::vector<int32_t> m_EnemyAircraft;
    bool m_bLineOfFireSwitched = false;
    // Turrets.
    std::vector<IVehicleTurret*> m_Turrets; // not owned: children
    float m_fMinTorpedoLaunchTimeout = 4;
    float m_fTorpedoLaunchTimeout = 0;
    std::vector<STorpedoAssignment> m_TorpedoAssignments;
    // Sounds and visuals.
    CTurretGunSounds m_TurretSounds;
    std::map<int32_t, float> m_PendingCues;
    float m_fAlarmCooldown = 0; // cue 362, 0: not running
    float m_fOrderCooldown = 0; // cue 361
    std::map<int32_t, SFireArgState> m_GunChannels; // by argument number
    float m_fBackTrail = 0;
    float m_fFrontTrail = 0;
    float m_fPropSpeed = 0;
    float m_fPropAngle = 0;
    float m_fSeasonValue = 0;
    std::vector<SShipFloatHook> m_FloatHooks;
    std::vector<SShipSplashPoint> m_SplashPoints;
    int32_t m_iEngineExhaustArg = 63200;
    int32_t m_iPropRotationArg = 701;
    float m_fMaxPropRotationRPM = 120;
    float m_fPropRotationSmoothK = 0.01f;
    int32_t m_iBackTrailArg = 63221;
    int32_t m_iFrontTrailArg = 63222;
    int32_t m_iPropSprayArg = 63231;
    int32_t m_iNavLightsArg = 60200;
    // Counters.
    int32_t m_iShipTicks = 0;
    float m_fReplicaLife = 1; // a network copy's life, from command 102
    uint32_t m_uOwnRandom = 0x2545F491u; // without a mission
};
} // namespace SimulationSystem
