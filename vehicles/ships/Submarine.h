#pragma once
// The submarine: a ship that dives to a fixed depth and surfaces again
// without touching the water model. Its buoyancy points move up inside the
// hull by the current depth, so the same balance floats the hull that much
// lower. A move order to a point more than 2 m below the water level dives,
// any other move order and a section that starts to smoke surface. Below
// "diveinthreshold" it is submerged: the engine gives its submerged force,
// its wakes, exhaust and lights go out and the periscope wake shows.
#include "vehicles/ships/Ship.h"

namespace SimulationSystem
{
class CSubmarine : public CShip
{
public:
    CSubmarine(int32_t gid, uint32_t networkType, ISimulationHost* owner);
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CSubmarine"; }

    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    // The ship's tick, then the depth control.
    void update(float timeStep) override;
    void collectArgValues(TAnimationVals& list) override;
    void updateSounds(float dt) override;
    void networkUpdate(float timeStep, float delay) override;
    void collectAnimArgs(TArgTable& table) override;
    void onMissionCommand(int32_t sourceKey, const SScenarioMessage* message) override;
    void onSmokeStarted() override;

    // +1 dives, -1 (or less) surfaces.
    void setDiveCommand(float command) { m_fDiveCommand = command; }
    float getDiveCommand() const { return m_fDiveCommand; }
    float getDepth() const { return m_fDepth; }
    float getDiveAnimation() const { return m_fDiveAnimation; }
    float getDiveInDepth() const { return m_fDiveInDepth; }
    float getDiveInThreshold() const { return m_fDiveInThreshold; }
    float getSubmergedEngineForce() const { return m_fMaxEngineForceSubmerged; }
    bool isSubmerged() const { return m_fDepth >= m_fDiveInThreshold; }

private:
    void controlDepth(float dt);

    int32_t m_iPeriscopeTrailArg = 63235;
    int32_t m_iDiveSplashArg = 500;
    float m_fDiveAnimation = 0;
    float m_fDiveInDepth = 5;
    float m_fDiveInThreshold = 3;
    float m_fDiveInSpeed = 0.3f;
    float m_fEmersionSpeed = 0.3f;
    float m_fDepth = 0;
    float m_fDiveCommand = -1;
    float m_fMaxEngineForceSubmerged = 1500000;
};
} // namespace SimulationSystem
