// The generator engine and its circuit.
#include "drivetrain/GeneratorEngine.h"

#include "drivetrain/AxleEngines.h"

#include "collision/bodies/DamageGroups.h"

#include "platform/common/CfgReader.h"
#include "platform/math/Angles.h"

#include <algorithm>

namespace SimulationSystem
{
namespace
{
// The resistance of a circuit whose gearbox is gone: next to no current.
constexpr float kOpenCircuit = 1e6f;
} // namespace

CEngineCommonGen::CEngineCommonGen(CPhysPlatform* platform) : TClonedDevice(platform) { m_bHasClutch = false; }

void CEngineCommonGen::init(CFGREADER* block)
{
    CEngineCommonSystems::init(block);
    // Set after the base init so that it replaces any friction values left there, with or without
    // a block.
    m_GearboxFriction.assign(1, 0.0f);
    if (!block)
        return;
    m_fKb = block->GetVarFloat("Kb", 1.0f);
    m_fRa = block->GetVarFloat("Ra", 0.5f);
    m_fMaxFlux = block->GetVarFloat("MaxZFlux", 5.0f);
    m_fMaxGearboxDamagedR = block->GetVarFloat("MaxGearboxDamagedR", 10.0f);
}

float CEngineCommonGen::getClientTorque(const CPhysDevice* client) const
{
    const auto& clients = getClients();
    const auto at = std::find(clients.begin(), clients.end(), client);
    return at == clients.end() ? 0.0f : getClientShare(static_cast<size_t>(at - clients.begin()));
}

// The circuit is a series loop solved in two passes: the first sums the voltages and resistances
// of all the motors, and only then is the one current known that the second pass hands to each of
// them.
void CEngineCommonGen::simulate(float dt)
{
    CEngineCommonSystems::simulate(dt);
    const float throttle = isWorking() ? getControlThrottle() : 0.0f;

    float gearbox = 0.0f;
    // At a strength of 0.7 and the default of 10 ohm the gearbox adds 3 ohm. An engine without a
    // gearbox group adds none.
    if (const SDamageGroup* group = getSystemGroup(SYSTEM_GEARBOX))
        gearbox = group->getStrength() <= 0.0f ? kOpenCircuit : (1.0f - group->getStrength()) * m_fMaxGearboxDamagedR;

    m_fFieldCommand = m_fClutch;
    const float flux = m_fClutch * m_fMaxFlux;
    const float emf = getSpin() / Math::kTwoPiF * flux * m_fKb;
    float voltage = emf;
    float resistance = gearbox + m_fRa;
    const auto& clients = getClients();
    for (size_t i = 0; i < clients.size(); ++i)
        if (auto* motor = dynamic_cast<CEngineCommonElectro*>(clients[i]))
        {
            // The first client uses the balance and the others its mirror. At 0.5 both sides get
            // 1; at 0.25 the first gets 0 and the others 1; at 0 the first gets -1 and runs
            // against the others.
            const float side = i == 0 ? 2.0f * std::clamp(2.0f * m_fBalance, 0.0f, 1.0f) - 1.0f
                                      : 2.0f * std::clamp(2.0f * (1.0f - m_fBalance), 0.0f, 1.0f) - 1.0f;
            motor->setExcitation(signOf(throttle) * side * m_fClutch);
            voltage -= motor->backEmf();
            resistance += motor->getResistance();
        }
    // A circuit without resistance carries no current rather than an infinite one.
    const float current = resistance != 0.0f ? voltage / resistance : 0.0f;
    for (size_t i = 0; i < clients.size() && i < kMaxShares; ++i)
        if (auto* motor = dynamic_cast<CEngineCommonElectro*>(clients[i]))
        {
            m_Shares[i] = motor->motorTorque(current);
            motor->setCurrent(current);
        }
    // The load brakes the engine with the torque that matches the electric power: torque times
    // spin equals emf times current. A negative current, when the motors' back emf outweighs the
    // generator, speeds the engine up instead.
    m_fSpin -= current * m_fKb * flux / Math::kTwoPiF / m_fInertia * dt;
    m_fCurrent = current;
    m_fVoltage = emf;
    setIndicator(CEI_GEN_CURRENT, current);
}
} // namespace SimulationSystem
