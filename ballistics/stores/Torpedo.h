#pragma once
// A torpedo dropped from an aircraft or launched from a torpedo tube. In the
// air it is a parachuted container, on the bottom or on land a resting solid
// store, and in the water it runs as a rigid body under its own power: the
// engine drives it towards its priority speed, a depth rudder holds the
// cruise depth, a heading rudder follows the course its launcher gave, a
// roll couple keeps it upright, buoyancy carries its weight and the water's
// drag damps it. After an arming run any contact sets off its hit
// explosion; a contact before that destroys it silently. A launcher that
// exempts itself from the torpedo's collision (its ignore-collision id) is
// exempt until the arming run ends.
#include "ballistics/stores/ParachutedContainer.h"

#include <deque>
#include <string>
#include <vector>

namespace SimulationSystem
{
// The trace line of a step: speed, depth, engine value.
constexpr const char* kTorpedoDebugText = "TORPEDO SPEED[%.2f] DEPTH[%.2f] ENGINE[%.2f]\n";
// Landscape height queries of the water run: the terrain or water surface,
// the terrain (the bottom under water), and those of the float and splash
// points (the water surface with or without waves).
constexpr int32_t kTorpedoSurfaceQuery = 70;
constexpr int32_t kTorpedoBottomQuery = 1;
constexpr int32_t kTorpedoWaveQuery = 14;
constexpr int32_t kTorpedoCalmQuery = 6;
// Seconds of free run before a contact detonates the torpedo.
constexpr float kTorpedoArmingTime = 6.0f;
// Argument 1 once the torpedo has dived after arming.
constexpr int32_t kTorpedoDivedArg = 100;

// A point whose immersion drives an argument (a "floathook" variable:
// position x y z, argument, wave flag).
struct STorpedoFloatPoint
{
    float position[3] = {0, 0, 0};
    int32_t arg = 0;
    float immersion = 0.0f;
    bool waves = false;
};

// A point that splashes where it drops into the water (a "splash" block).
struct STorpedoSplashPoint
{
    float position[3] = {0, 0, 0};
    int32_t arg = 63226;
    float koeff = 0.5f;
    float timer = 0.0f;
    float totalTime = 1.0f;
    float attackTime = 0.5f;
    float startValue = 0.5f;
    std::deque<float> heights; // heights above the surface, oldest first
    double lastSampleTime = 0.0;
    double runningTime = 0.0;
    float diffHeight = 2.0f;
    int32_t stackCount = 30;
    float stackTime = 0.1f;
};

// The engine's thrust factor at speed for a priority speed: 2 at rest, 1
// at the priority speed, 0 from twice the priority speed on (no priority
// speed: none).
float torpedoThrustFactor(float speed, float prioritySpeed);

class CTorpedo : public CParachutedContainer
{
public:
    enum EWaterState : int32_t
    {
        WATER_NONE = 0, // at rest on the bottom, or no landscape
        WATER_RUNNING = 1,
        WATER_AIR = 2,
        WATER_LAND = 3,
    };

    CTorpedo(int32_t gid, uint32_t networkType, ISimulationHost* owner);
    ~CTorpedo() override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CTorpedo"; }

    // The container's init (it fails on it), then the torpedo's keys, the
    // float points and the splash points.
    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    void update(float dt) override;
    void collectArgValues(TAnimationVals& list) override;
    void networkUpdate(float timeStep, float delay) override { CAttachedObject::networkUpdate(timeStep, delay); }
    void collectAnimArgs(TArgTable& table) override;
    // Armed: the hit explosion and removal; before: removal alone; without
    // a hit explosion (and on a replica) an ordinary solid contact.
    bool resolveContact(SContactPoint& contact) override;
    // One step of the run in water (free, in state 1).
    virtual void runInWater(float dt);

    // The world direction to steer (zero length: keep the heading).
    void setCourse(const double course[3]);
    int32_t getWaterState() const { return m_iWaterState; }
    float getEngineValue() const { return m_fEngineValue; }
    float getPrioritySpeed() const { return m_fPrioritySpeed; }
    float getArmingTimer() const { return m_fArmingTimer; }
    float getLifeTime() const { return m_fLifeTime; }
    float getDepthRudder() const { return m_fDepthRudder; }
    float getHeadingRudder() const { return m_fHeadingRudder; }
    bool hasDived() const { return m_bDived; }
    bool hasEnteredWater() const { return m_bEnteredWater; }
    const std::vector<STorpedoFloatPoint>& getFloatPoints() const { return m_FloatPoints; }
    const std::vector<STorpedoSplashPoint>& getSplashPoints() const { return m_SplashPoints; }

private:
    void updateWaterState();
    void updateFloatPoints();
    void updateSplashPoints(float dt);
    // Surface height under a world point with a query's flags; with no
    // landscape the point's own height.
    double surfaceAt(double x, double z, int32_t flags) const;
    // The wake value of the horizontal speed (0 higher than 0.25 m above the water).
    float backTrailValue(float horizontalSpeed) const;
    float splashValue(STorpedoSplashPoint& point, float ratio) const;
    void worldPoint(const float local[3], double out[3]) const;

    int32_t m_iWaterState = WATER_NONE;
    float m_fCruiseDepth = 1.0f;
    float m_fEngineThrust = 1000.0f;
    int32_t m_iBackTrailArg = 63235;
    int32_t m_iPropArg = 701;
    float m_fPropPhase = 0.0f;
    float m_fPropRPM = 120.0f;
    float m_fPrioritySpeed = 20.0f;
    float m_fLifeTime = 650.0f;
    float m_fArmingTimer = kTorpedoArmingTime;
    std::string m_sHit;
    bool m_bDebug = false;
    bool m_bDived = false;
    bool m_bEnteredWater = false;
    bool m_bSkipRun = true;
    float m_fEngineValue = 0.0f;
    std::string m_sWaterDrop;
    float m_fPitchByDepth = 7.0f;
    float m_fMaxPitch = 20.0f;
    float m_fMaxDepthRudder = 10.0f;
    float m_fMaxRudder = 20.0f;
    double m_Course[3] = {0, 0, 0};
    std::vector<STorpedoFloatPoint> m_FloatPoints;
    std::vector<STorpedoSplashPoint> m_SplashPoints;
    float m_fDepthRudder = 0.0f;   // degrees, of the last run step
    float m_fHeadingRudder = 0.0f; // degrees, of the last run step
};
} // namespace SimulationSystem
