#pragma once
// A placeable flare pistol that fires one flare of a colour on the flare
// command, and the camera mount that carries the field-of-view limits of
// the camera looking from it.
#include "world/SignalFlares.h"

#include "objects/PhysicsBody.h"

#include <memory>

namespace SimulationSystem
{
// Counts the gun's shots.
constexpr int32_t CMD_FLARE_SHOTS = 20006;

class CFlareGun : public CPhysicsBody
{
public:
    CFlareGun(int32_t gid, uint32_t networkType, ISimulationHost* owner);
    ~CFlareGun() override;

    // The body's init (its answer is not used), then the store from
    // "FlarePath"; always true.
    bool init(CFGREADER* config, const SObjectAttr& attributes) override;
    bool uninit() override;
    void update(float dt) override;
    // The flare command fires its colour unless the gun hangs on a
    // destroyed parent.
    void propagateCommand(const SScenarioMessage* command) override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CFlareGun"; }

    // Fires along the gun's world y axis from its position; a shot counts
    // in command 20006.
    bool fire(int32_t colour);
    CSignalFlares* getFlares() const { return m_pFlares.get(); }

private:
    std::unique_ptr<CSignalFlares> m_pFlares;
};

class CGoProCamera : public CPhysicsBody
{
public:
    CGoProCamera(int32_t gid, uint32_t networkType, ISimulationHost* owner);

    bool init(CFGREADER* config, const SObjectAttr& attributes) override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CGoProCamera"; }

    float getMinFov() const { return m_fMinFov; } // rad
    float getMaxFov() const { return m_fMaxFov; }

private:
    float m_fMinFov = 20.0f;
    float m_fMaxFov = 120.0f;
};
} // namespace SimulationSystem
