#pragma once
// The gun-barrel body of a turret: a body attached to the turret whose world
// frame the turret step sets to the current crew position's aim frame, and
// which renders at that frame in its owner's axes. Network copies lay their
// guns along it.
#include "objects/PhysicsBody.h"

namespace SimulationSystem
{
class CTurret;

class CTurretRiffle : public CPhysicsBody
{
public:
    CTurretRiffle(int32_t gid, uint32_t networkType, ISimulationHost* owner, int32_t typeCode);
    // As the object factory builds it (GOT_VEHICLE_TURRET).
    CTurretRiffle(int32_t gid, uint32_t configHash, ISimulationHost* owner);
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CTurretRiffle"; }

    void setParent(CPhysicsBody* parent) override;
    void clearParent() override;
    void fillChildRenderState(SBodyRenderRecord& record) override;

    const double* getBarrelFrame() const { return m_Frame; }
    void setBarrelFrame(const double frame[16]);
    CTurret* getOwnerTurret() const { return m_pTurret; }

private:
    double m_Frame[16] = {};
    CTurret* m_pTurret = nullptr; // not owned
};
} // namespace SimulationSystem
