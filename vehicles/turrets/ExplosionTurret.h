#pragma once
// The artillery turret: a vehicle turret for indirect fire. Each round it
// fires becomes a pending shell aimed at the target point the AI set; after
// the flight time (horizontal distance over the round's start speed) the
// shell's explosion is placed near that point with the physics engine's
// artillery dispersion: the projectile's "HitWater" effect over water, its
// "HitGround" effect elsewhere. Network copies show ordinary replica rounds.
#include "vehicles/turrets/VehicleTurret.h"

#include <memory>
#include <vector>

namespace Kestrin
{
class CKestrinArtilleryExplosionManager;
}

namespace SimulationSystem
{
class CVehicleExplosionTurret : public CVehicleTurret
{
public:
    static constexpr size_t kMaxPendingShells = 16;

    struct SPendingShell
    {
        float timeLeft = 0; // s
        double target[3] = {0, 0, 0};
    };

    CVehicleExplosionTurret(int32_t gid, uint32_t networkType, ISimulationHost* owner);
    ~CVehicleExplosionTurret() override;

    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CVehicleExplosionTurret"; }
    void setTargetPoint(const double point[3]) override;
    bool isShellQueueEmpty() const override { return m_Shells.empty(); }
    void fireMainRound() override;
    void update(float timeStep) override;

    // Seconds from firing to the burst at the target point.
    virtual float getShellFlightTime() const;
    // Places one shell's explosion about the point.
    virtual void placeShellExplosion(const double point[3]);

    const std::vector<SPendingShell>& getPendingShells() const { return m_Shells; }
    const double* getTargetPoint() const { return m_Target; }
    float getDispersionX() const { return m_fDispersionX; }
    float getDispersionZ() const { return m_fDispersionZ; }
    bool hasDispersionManager() const { return m_pManager != nullptr; }

protected:
    // Queues a shell with the flight time toward the current target.
    void queueShell();
    void stepShells(float timeStep);

private:
    struct SManagerRelease
    {
        void operator()(Kestrin::CKestrinArtilleryExplosionManager* manager) const;
    };
    std::unique_ptr<Kestrin::CKestrinArtilleryExplosionManager, SManagerRelease> m_pManager;
    bool m_bManagerCreated = false;
    double m_Target[3] = {0, 0, 0};
    std::vector<SPendingShell> m_Shells;
    float m_fDispersionX = 0.01f;
    float m_fDispersionZ = 0.003f;
};
} // namespace SimulationSystem
