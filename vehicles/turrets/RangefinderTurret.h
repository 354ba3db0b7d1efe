#pragma once
// The rangefinder or observation station: a vehicle turret that only aims.
// It keeps the base configuration, aiming, siege progress and main-gun
// cycle, but its rounds have no effect, it has no coaxial gun, cover or
// magazines, and its aim rates do not depend on the carrier's damage.
#include "vehicles/turrets/VehicleTurret.h"

namespace SimulationSystem
{
class CVehicleRangefinderTurret : public CVehicleTurret
{
public:
    CVehicleRangefinderTurret(int32_t gid, uint32_t networkType, ISimulationHost* owner);

    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CVehicleRangefinderTurret"; }
    void fireMainRound() override;
    void fireMainReplicaRound() override {}
    bool hasAmmunition() const override { return true; }
    void updateReplicaImage(float timeStep) override;
    void update(float timeStep) override;

    // The aim step at the configured rates, unscaled.
    void stepRangefinderAim(float timeStep) { stepAimAt(timeStep, m_fYawSpeed, m_fPitchSpeed); }
    // Read by the rangefinder's AI.
    bool isCycleSearch() const { return m_bCycleSearch; }
    bool isOnlySearch() const { return m_bOnlySearch; }

private:
    bool m_bCycleSearch = false;
    bool m_bOnlySearch = false;
};
} // namespace SimulationSystem
