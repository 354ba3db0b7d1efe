#pragma once
// The turret AIs of mounts that are not ordinary guns: the rangefinder that
// points at targets one after another and never fires, the ship's torpedo
// launcher that attacks only heavy ships, and the rocket launcher that aims
// along a gravity arc at the target's present position.
#include "ai/ground/vehicleturret/VehicleTurretAI.h"

namespace AI
{
class CVehicleRangefinderTurretAI : public CVehicleTurretAI
{
public:
    CVehicleRangefinderTurretAI(int32_t gid, SimulationSystem::ISimulationHost* owner, int32_t typeCode = 0);
    const char* getRuntimeClassName() const override { return "class AI::CVehicleRangefinderTurretAI"; }
    bool init(CFGREADER* reader, const SimulationSystem::SObjectAttr& attributes) override;
    void control(float timeStep) override;
    int32_t chooseGunForTarget(SimulationSystem::CPhysicsBody*) override { return -1; }
    int32_t chooseBestTarget(const TVehicleTurretTargets& list, float& score) override;
    void resetAim() override;
    bool isCommandedMode(int32_t mode) const override { return mode >= VTAI_MODE_AREA && mode <= VTAI_MODE_FREE; }

    float getTimeOnTarget() const { return m_fTimeOnTarget; }
    float getSeekTime() const { return m_fSeekTime; }

private:
    float m_fTimeOnTarget = 0;
    float m_fMinSeekTime = 3, m_fSeekTime = 3;
    float m_fMinSearchTime = 10, m_fSearchInterval = 10;
    float m_fScanDirection = 1;
    bool m_bFirstTick = true;
};

class CVehicleTorpedoTurretAI : public CVehicleTurretAI
{
public:
    CVehicleTorpedoTurretAI(int32_t gid, SimulationSystem::ISimulationHost* owner, int32_t typeCode = 0)
        : CVehicleTurretAI(gid, owner, typeCode)
    {
    }
    const char* getRuntimeClassName() const override { return "class AI::CVehicleTorpedoTurretAI"; }
    bool init(CFGREADER* reader, const SimulationSystem::SObjectAttr& attributes) override;
    int32_t chooseGunForTarget(SimulationSystem::CPhysicsBody*) override { return 0; }
    void collectTargetsInArc(const TVehicleTurretTargets& in, TVehicleTurretTargets& out) override;
    void filterReachableTargets(TVehicleTurretTargets& list) override;
    void filterLineOfSight(TVehicleTurretTargets& list) override;
    bool isPitchReachable(float) const override { return true; }
    bool isFireAllowed() override;
    int32_t chooseBestTarget(const TVehicleTurretTargets& list, float& score) override;
    bool computeFiringSolution(const double aimPoint[3], const float velocity[3], bool ballistic,
                               SFiringSolution& out) override;
    float getMinTargetMass() const { return m_fMinTargetMass; }

private:
    float minimumDistance() const;
    float m_fMinTargetMass = 200000;
};

class CVehicleRocketTurretAI : public CVehicleTurretAI
{
public:
    CVehicleRocketTurretAI(int32_t gid, SimulationSystem::ISimulationHost* owner, int32_t typeCode = 0)
        : CVehicleTurretAI(gid, owner, typeCode)
    {
    }
    const char* getRuntimeClassName() const override { return "class AI::CVehicleRocketTurretAI"; }
    bool computeFiringSolution(const double aimPoint[3], const float velocity[3], bool ballistic,
                               SFiringSolution& out) override;
};

// The launch elevation of a gravity arc (9.8 m/s²) at speed v to a point w
// metres away horizontally and dy up: the flatter of the two roots; false
// for no speed or a point out of reach (negative discriminant).
bool rocketArcElevation(double w, double dy, double v, double& theta);
} // namespace AI
