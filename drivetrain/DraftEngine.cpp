// The draft team.
#include "drivetrain/DraftEngine.h"

#include "drivetrain/AxleEngines.h"
#include "drivetrain/EngineCommon.h"
#include "drivetrain/PhysPlatform.h"

#include "platform/common/CfgReader.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
// Drives a spindle from the gap between the spin the throttle asks for and the spin fed back. Each
// simulate derives that relative gap, lets it choose between brakes and pull, then sets torque and
// load. While braking, the torque comes from sliding friction until the spin is low enough for the
// static hold, which lasts until its force grows too large.
CEngineDraft::CEngineDraft(CPhysPlatform* platform) : TClonedDevice(platform)
{
    m_fBrakes = 0.0f;
    m_fClutch = 1.0f;
    m_fMaxSpin = 500.0f * kRpmToSpin;
}

void CEngineDraft::init(CFGREADER* block)
{
    CPhysEngine::init(block);
    if (!block)
        return;
    m_fMaxTorque = block->GetVarFloat("MaxTorque", 12000.0f);
    const float maxSpin = block->GetVarFloat("MaxRPM", 500.0f) * kRpmToSpin;
    // std::max would pass a NaN first argument through, hence the separate test.
    m_fMaxSpin = std::isnan(maxSpin) ? kMinConfiguredSpin : std::max(maxSpin, kMinConfiguredSpin);
    m_fBrakeFriction = block->GetVarFloat("BrakeFriction", 0.2f);
    m_fStaticFrictionMul = block->GetVarFloat("StatifFrictionMul", 1.0f);
    readControlMap(block, m_ControlMap);
}

float CEngineDraft::getAxesThrottle() const
{
    return CEngineCommon::evaluateControlMap(m_ControlMap, m_afControlAxis[0], m_afControlAxis[1]);
}

void CEngineDraft::simulate(float dt)
{
    CPhysEngine::simulate(dt);
    const float mass = getPlatform() ? getPlatform()->getMass() : 0.0f;
    m_fBrakeForceLimit = mass * kGravity * m_fBrakeFriction;
    const float limit = m_fBrakeForceLimit;
    const float u = getControlThrottle();
    m_fCurrentThrottle = u;
    // |u| above 0.01 and the max spin at least kMinConfiguredSpin keep the
    // asked spin away from 0.
    const float e = std::fabs(u) > 0.01f ? (u * m_fMaxSpin - m_fFeedbackSpin) / (u * m_fMaxSpin) : 0.0f;
    // A gap above 1.1 means turning against the asked direction at more than a tenth of the asked
    // spin: the team brakes before it pulls.
    setBrakes(std::fabs(u) < 0.1f || e > 1.1f ? 1.0f : 0.0f);
    const float s = m_fFeedbackSpindleSpin;
    const bool driving = m_fBrakes <= 0.5f;
    if (driving)
    {
        m_bStaticHold = false;
        // The pull is e(2 - e) of the full torque: 0.75 at a gap of 0.5, all of it at 1. A
        // negative gap, spinning too fast, gives full torque against the throttle's direction.
        m_fTorque = e >= 0.0f ? 2.0f * (1.0f - e / 2.0f) * e * m_fMaxTorque * u : (u > 0.0f ? -1.0f : 1.0f) * m_fMaxTorque;
    }
    else if (!m_bStaticHold)
    {
        m_fTorque = (s > 0.0f ? -1.0f : 1.0f) * limit * brakeGrip(s) / m_fGearRatio;
        if (std::fabs(s) <= kHoldSpin)
            m_bStaticHold = true;
    }
    else
    {
        m_fTorque = mass * s * kHoldGain * m_fGroundSpinRatio * m_fStaticFrictionMul / m_fGearRatio;
        if (std::fabs(m_fTorque) > 1.2f * limit / m_fGearRatio)
            m_bStaticHold = false;
    }
    const float h = driving && e >= 0.0f ? std::clamp(e, 0.0f, 1.0f) : 0.0f;
    m_fLoad += (h - m_fLoad) * 0.09f;
}
} // namespace SimulationSystem
