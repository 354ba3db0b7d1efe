#pragma once
// The generator engine: an engine with its systems that drives a
// direct-current generator instead of a clutch, and solves the circuit of
// the generator and its electric motors every step. The clutch value is the
// generator's field command; the balance shares the field between the
// motors of the two sides, so a balance of 0 or 1 turns the tank on the spot.
#include "drivetrain/EngineCommonSystems.h"

namespace SimulationSystem
{
class CEngineCommonGen : public TClonedDevice<CEngineCommonGen, CEngineCommonSystems>
{
public:
    // No clutch: the clutch value commands the field.
    explicit CEngineCommonGen(CPhysPlatform* platform);

    // The systems engine's keys, then "Kb" (1), "Ra" (0.5 ohm), "MaxZFlux"
    // (5) and "MaxGearboxDamagedR" (10 ohm); the gearbox has no friction.
    void init(CFGREADER* block) override;
    void simulate(float dt) override;
    const char* getClassName() const override { return "CEngineCommonGen"; }
    // The client's share as it is: the shares are motor torques.
    float getClientTorque(const CPhysDevice* client) const override;

    float getCurrent() const { return m_fCurrent; }
    float getVoltage() const { return m_fVoltage; }

    using CPhysIndicators::init;

private:
    float m_fKb = 1;
    float m_fRa = 0.5f;
    float m_fMaxFlux = 5;
    float m_fFieldCommand = 1;
    float m_fMaxGearboxDamagedR = 10;
    float m_fCurrent = 0;
    float m_fVoltage = 0;
};
} // namespace SimulationSystem
