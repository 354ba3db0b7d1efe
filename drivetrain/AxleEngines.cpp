// The axle drive and the electric traction motor.
#include "drivetrain/AxleEngines.h"

#include "drivetrain/EngineCommon.h"
#include "drivetrain/PhysHub.h"
#include "drivetrain/PhysPlatform.h"

#include "platform/common/CfgReader.h"
#include "platform/math/Angles.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
// Turns a share of a combustion engine's torque into an axle's torque and sets brakes and friction
// against it. The axle's init finds the engine by name and joins its clients; from then on
// simulate asks the engine for clutch, torque share and roughness, until uninit or
// forgetCommonEngine ends the tie from one side or the other. The electric class runs the same
// step and adds motor formulas based on a smoothed current.
CEngineCommonAxle::CEngineCommonAxle(CPhysPlatform* platform) : TClonedDevice(platform)
{
    m_bStarted = false;
    m_fBrakes = 0.0f;
    m_fClutch = 1.0f;
}

void CEngineCommonAxle::init(CFGREADER* block)
{
    CPhysEngine::init(block);
    if (!block)
        return;
    m_fSpindleFriction = block->GetVarFloat("SpindleFriction", 0.0f);
    m_fBrakeFriction = block->GetVarFloat("BrakeFriction", 0.2f);
    m_fStaticFrictionMul = block->GetVarFloat("StatifFrictionMul", 1.0f);
    m_fFrictionAfterMin = block->GetVarFloat("FrictionAfterGearboxMin", 0.0f) * kRpmToSpin;
    m_fFrictionAfterMax = block->GetVarFloat("FrictionAfterGearboxMax", 0.0f) * kRpmToSpin;
    const char* name = block->GetVarString("CommonEngine", "");
    // The cast drops a device of another class; the axle then runs with a clutch of 0 and no
    // torque share.
    if (getPlatform() && name && *name)
        if (auto* engine = dynamic_cast<CEngineCommon*>(getPlatform()->findDevice(name, "CEngineCommon")))
        {
            m_pCommonEngine = engine;
            engine->addClient(this);
        }
}

void CEngineCommonAxle::uninit()
{
    CPhysEngine::uninit();
    if (m_pCommonEngine)
        m_pCommonEngine->removeClient(this);
    m_pCommonEngine = nullptr;
}

void CEngineCommonAxle::forgetCommonEngine(const CEngineCommon* engine)
{
    // Clears only the pointer: the engine calls this from its own uninit, so the axle does not
    // call removeClient back.
    if (engine && engine == m_pCommonEngine)
        m_pCommonEngine = nullptr;
}

float CEngineCommonAxle::getCurrentThrottle() const
{
    return m_pCommonEngine ? m_pCommonEngine->getCurrentThrottle() : 0.0f;
}

void CEngineCommonAxle::simulate(float dt)
{
    const float s = m_fFeedbackSpindleSpin;
    const float k = brakeGrip(s);
    CPhysEngine::simulate(dt);
    const float mass = getPlatform() ? getPlatform()->getMass() : 0.0f;
    m_fBrakeForceLimit = mass * kGravity * m_fBrakeFriction;
    const float limit = m_fBrakeForceLimit;
    m_fClutch = m_pCommonEngine ? m_pCommonEngine->getClutch() : 0.0f;
    // A control hub takes precedence over the engine's brakes; with neither, the last brake value
    // stays.
    if (const CPhysHub* hub = getControlHub())
        setBrakes(hub->getControlValue(HUB_VALUE_BRAKES, this));
    else if (m_pCommonEngine)
        setBrakes(m_pCommonEngine->getBrakes());

    float c = m_fBrakes;
    if (c < 0.1f)
        m_bStaticHold = false;
    float force = 0.0f;
    if (m_bStaticHold)
    {
        force = mass * s * kHoldGain * m_fGroundSpinRatio * m_fStaticFrictionMul;
        c = 1.0f;
        // With a mass of 1000 and a friction of 0.2 the limit is 1960, so the hold breaks above
        // 2352. This step still applies the hold force; sliding starts with the next one.
        if (std::fabs(force) > 1.2f * limit)
            m_bStaticHold = false;
    }
    else
    {
        // Sliding force opposes the spin and fades with the grip, so it reaches 0 at standstill
        // instead of flipping sign at full strength.
        force = (s > 0.0f ? -1.0f : 1.0f) * limit * k;
        if (std::fabs(s) <= kHoldSpin)
            m_bStaticHold = true;
    }
    // Divided by the ratio because getSpindleTorque multiplies by it again.
    m_fTorque = c * force / m_fGearRatio;
    if (m_fSpindleFriction != 0.0f)
        m_fTorque += (s > 0.0f ? -m_fSpindleFriction : m_fSpindleFriction) * k / m_fGearRatio;
    if (m_pCommonEngine)
    {
        // The brakes take away engine torque in proportion; a static hold has set c to 1 and cuts
        // it off.
        m_fTorque += m_pCommonEngine->getClientTorque(this) * (1.0f - c);
        float a = m_fFrictionAfterMin + (m_fFrictionAfterMax - m_fFrictionAfterMin) * m_pCommonEngine->getSurfaceRoughness();
        if (m_fFeedbackSpin < 0.0f)
            a = -a;
        m_fTorque -= std::clamp(std::fabs(s) * a, -limit, limit) / m_fGearRatio;
    }
}

void CEngineCommonElectro::init(CFGREADER* block)
{
    CEngineCommonAxle::init(block);
    if (!block)
        return;
    m_fKb = block->GetVarFloat("Kb", 1.0f);
    m_fRa = block->GetVarFloat("Ra", 0.2f);
    m_fIndependentFlux = block->GetVarFloat("IndependZFlux", 5.0f);
    m_fSerialFluxGain = block->GetVarFloat("SerialZFluxAmp", 5.0f);
}

void CEngineCommonElectro::simulate(float dt)
{
    CEngineCommonAxle::simulate(dt);
    if (getUpdateCount() % 16 == 0 && m_pCommonEngine && m_pCommonEngine->isWorking() != isWorking())
        CPhysEngine::setStarted(m_pCommonEngine->isWorking());
}

float CEngineCommonElectro::getLoad() const { return std::clamp(std::fabs(m_fCurrent) * 0.005f, 0.0f, 1.0f); }

float CEngineCommonElectro::motorTorque(float current) const
{
    // The flux follows the smoothed current, not the argument: at a smoothed 10 the default
    // windings give 55, whatever current is passed.
    return flux() * current * m_fKb * m_fExcitation / Math::kTwoPiF;
}

float CEngineCommonElectro::backEmf() const { return flux() * m_fExcitation * m_fFeedbackSpin / Math::kTwoPiF * m_fKb; }
} // namespace SimulationSystem
