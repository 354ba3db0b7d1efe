#pragma once
// Ballistic bodies: bombs, rockets and shells that fly as game objects of
// their own on the physics engine's projectile model. Free of its carrier, a
// body steps its flight model, arms its fuse by its vane's turns or by its
// arming delay, unfolds its tail, and detonates by placing a batch explosion
// when it hits something, when its flight ends, when its timer or its
// delayed fuse runs out. The simulation thread's projectile hit pass finds
// its hits and calls stop and explode.
#include "ballistics/AttachedObject.h"

#include "objects/BodyContact.h"

#include "platform/physics/Kestrin.h"
#include "platform/physics/Terrain.h"

#include <cstdint>
#include <memory>
#include <string>

namespace SimulationSystem
{
// Defaults of the body's own keys.
constexpr int32_t kDefaultVaneArg = 500;
constexpr int32_t kDefaultVaneHideArg = 501;
// Degrees of vane turn per metre flown; the turns that arm a rocket, and
// an unpowered store with an instant or a 5 s (and longer) fuse delay.
constexpr float kVaneDegreesPerMetre = 39.6f;
constexpr float kRocketArmingTurn = 2160.0f;
constexpr float kInstantFuseArmingTurn = 12960.0f;
// The debug line of a step: distance flown, speed, angle nose to path.
constexpr const char* kBallisticsDebugText = "BALL DIST[%.2f] VEL[%.2f] ANG[%.2f]\n";

class CBallistics : public CAttachedObject
{
public:
    CBallistics(int32_t gid, uint32_t networkType, ISimulationHost* owner, int32_t typeCode = 20);
    ~CBallistics() override;

    // The store's keys and the vane and tail arguments, the flight model
    // with the projectile record from the configuration, "LiveTime",
    // "ExplodeTime", "ExplosionExternalControl".
    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    bool uninit() override;
    void update(float timeStep) override;
    void collectArgValues(TAnimationVals& list) override;
    void fillRootRenderState(SBodyRenderRecord& record) override;
    void fillChildRenderState(SBodyRenderRecord& record) override;
    void networkUpdate(float timeStep, float delay) override;
    void collectAnimArgs(TArgTable& table) override;
    // The path of the last step: |velocity| × last step / 2 about a centre
    // that far ahead along the flight.
    float getRadius(bool hitImage) const override;
    void getBoundsCenter(bool hitImage, float out[3]) const override;
    // A free local body answers with its flight model.
    const double* getPosition() const override;
    const float* getVelocity() const override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CBallistics"; }

    int32_t setMotionWithRoll(const double position[3], const float velocity[3], const float direction[3],
                              float roll) override;
    int32_t setMotion(const double position[3], const float velocity[3], const float direction[3]) override;
    bool aimAt(float outDirection[3], const double from[3], const double to[3], const Kestrin::CEarth_Terrain* terrain,
               float* outTime, float value) override;
    bool predictImpact(double outPoint[3], const Kestrin::CEarth_Terrain* terrain, float limit) override;
    // Where a fresh store of this kind, leaving start at velocity (world),
    // meets the ground (its own terrain when none is given) and its time
    // of flight; false beyond limit metres or without a flight model. The
    // store itself does not move.
    bool aim(double outPoint[3], const double start[3], const double velocity[3],
             const Kestrin::CEarth_Terrain* terrain, float* outTime, float limit) const;
    void setInert(bool inert, bool flag, float value) override;
    // Once: the flight model stands at the position, the life is capped.
    void stop(const double position[3], float remainingLife) override;
    void setEngineOn(bool on) override;
    void setHitDelay(float seconds) override;

    // Teleports the projectile (true when that ends it: a speed below
    // 0.01 m/s stops it for "TimeToDestroy", else it goes).
    virtual bool restartFlight(const float velocity[3], const double position[3]);
    // Detonates at the hit by the explosion of the material kind (MT_*);
    // true when it burst at once.
    virtual bool explode(int32_t kind, const SContactPoint& hit);
    virtual bool isLive() const { return !isInert(); }

    // The explosion configuration of a material kind ("" for none).
    const char* getExplosionName(int32_t kind) const;
    // Places the named explosion at the hit, offset along its normal.
    bool explodeWith(int32_t kind, const SContactPoint& hit, const char* name, float offset);
    // Armed by its vane or by its arming delay.
    bool isFuseArmed() const;
    bool hasExploded() const { return m_bExploded; }

    Kestrin::CBullet* getFlightModel() { return m_pFlight.get(); }
    const Kestrin::CBullet* getFlightModel() const { return m_pFlight.get(); }
    Kestrin::BulletParameters* getParameters() { return m_pParameters; }
    const Kestrin::BulletParameters* getParameters() const { return m_pParameters; }
    float getLifeTime() const { return m_fLifeTime; }
    float getExplodeTimer() const { return m_fExplodeTimer; }
    float getStabiliserValue() const { return m_fStabiliserValue; }
    const double* getLastPosition() const { return m_LastPosition; }
    const Kestrin::CEarth_Terrain& getTerrain() const { return m_Terrain; }

protected:
    // One free step before the flight: arming and the tail.
    void armingStep(float timeStep, float speed);
    void stabiliserStep(float timeStep);
    // Thrust and flame of a free or attached body (fade over the engine's
    // effect stop time, flame above 0.99).
    void thrustStep(float timeStep);
    // The part of the step after the animation (steps 4 to 11).
    void freeStep(float timeStep);
    // A hit at the flight model's position with an upward normal.
    SContactPoint hitHere() const;
    void markExploded() { m_bExploded = true; }
    float getLastStep() const { return m_fLastStep; }
    void setLastStep(float dt) { m_fLastStep = dt; }
    // Whether the free step unfolds the tail (the cluster bomb's does not).
    virtual bool hasStabiliserStep() const { return true; }
    // A free body's render state with the given roll.
    void fillFreeState(SBodyRenderRecord& record, float roll) const;
    // The model's velocity into the body's float copy.
    void refreshVelocity();
    void thrustAndFlame(float timeStep, float fadeRate, bool engine);

private:
    std::unique_ptr<Kestrin::CBullet> m_pFlight;
    Kestrin::BulletParameters* m_pParameters = nullptr; // the model's
    Kestrin::CEarth_Terrain m_Terrain;
    bool m_bSkipStep = false;
    float m_fLifeTime = 60;
    float m_fExplodeTimer = 0;
    bool m_bTimedExplosion = false;
    bool m_bExternalHitDelay = false;
    bool m_bExploded = false;
    float m_fLastStep = 0.02f;
    double m_LastPosition[3] = {0, 0, 0};
    int32_t m_iVaneArg = kDefaultVaneArg;
    int32_t m_iVaneHideArg = kDefaultVaneHideArg;
    int32_t m_iStabiliserArg = 0;
    float m_fStabiliserTime = 0;
    float m_fStabiliserTimer = 0;
    float m_fStabiliserValue = 0;
    float m_Velocity[3] = {0, 0, 0}; // the flight model's, as floats
};

// A rocket: a ballistic body with engine sounds.
class CRocket : public CBallistics
{
public:
    static constexpr int32_t kEngineSoundA = 5040;
    static constexpr int32_t kEngineSoundB = 5262;
    static constexpr int32_t kEngineSoundC = 5236;

    CRocket(int32_t gid, uint32_t networkType, ISimulationHost* owner);
    void initSound() override;
    // The engine sounds follow the thrust.
    void simulateLocal(float timeStep) override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CRocket"; }
    void prepareSoundArguments();
};

// A shaped-charge rocket: its impact sends a fast jet (a batched bullet)
// through the target instead of a blast.
class CCumulativeRocket : public CRocket
{
public:
    CCumulativeRocket(int32_t gid, uint32_t networkType, ISimulationHost* owner);
    // The rocket's keys, then "HitItemConfig" and "HitItemStartSpeed".
    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    // The jet starts one step behind the impact; the rocket goes. Always true.
    bool explode(int32_t kind, const SContactPoint& hit) override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CCumulativeRocket"; }
    const std::string& getHitItemConfig() const { return m_sHitItemConfig; }
    int32_t getHitItemStartSpeed() const { return m_iHitItemStartSpeed; }

private:
    std::string m_sHitItemConfig;
    int32_t m_iHitItemStartSpeed = -1;
};
} // namespace SimulationSystem
