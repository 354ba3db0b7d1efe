#pragma once
// What a crew member's physiology asks the vehicle it sits in about the air
// it breathes: the oxygen supply and the gun gases that poison the crew.
// Every controlled body has it as a virtual base. The answers here are
// neutral, and an attached body takes the oxygen supply of its vehicle's
// root (a gunner position gets its aircraft's).
#include <cstdint>

class CFGREADER;

namespace SimulationSystem
{
class CPhysicsBody;

class COxygenProvider
{
public:
    COxygenProvider() = default;
    virtual ~COxygenProvider() = default;

    // Binds the owner; the configuration is for providers that read one.
    virtual void init(CPhysicsBody* owner, CFGREADER* reader);
    // An attached owner whose root body is a controlled body answers that
    // root's supply; otherwise 0 (0: the physiology uses its own estimate).
    virtual float getSupply();
    virtual float getGasConcentration() { return 0.0f; }
    virtual float getPoisoningRate() { return 0.0f; }
    virtual float getRecoveryRate() { return 0.0f; }
    virtual float getVentilation() { return 1.0f; }
    // A gun reports the gas of its firing; ignored here.
    virtual int32_t addGasEmission(const void* source, float amount);

    CPhysicsBody* getOxygenOwner() const { return m_pOwner; }

private:
    CPhysicsBody* m_pOwner = nullptr; // not owned
};
} // namespace SimulationSystem
