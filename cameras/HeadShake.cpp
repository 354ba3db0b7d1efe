#include "cameras/HeadShake.h"

#include "platform/common/CfgReader.h"
#include "platform/win/Rand.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
void CHeadShake::init(const IShakeOwner* owner, const CFGREADER* block)
{
    *this = CHeadShake();
    m_pOwner = owner;
    m_fMaxDeviation = block ? block->GetVarFloat("MaxDeviation", 0.0f) : 0.0f;
    m_fHiFreqAmp = block ? block->GetVarFloat("HiFreqAmp", 0.5f) : 0.5f;
    if (const CFGVARIABLE* periods = block ? block->GetVar("Periods", 2) : nullptr)
    {
        const float p0 = periods->apVal[0]->F;
        const float p1 = periods->apVal[1]->F;
        m_fPeriod[0] = p0;
        m_fPeriod[1] = p0 * (1.0f + static_cast<float>(win::rand()) * 0.2f / 32767.0f);
        m_fPeriod[2] = p1;
        m_fPeriod[3] = p1 * (1.0f + static_cast<float>(win::rand()) * 0.2f / 32767.0f);
    }
    for (float& phase : m_fPhase)
        phase = static_cast<float>(win::rand()) * 6.28f / 32767.0f;
}

void CHeadShake::update(float dt)
{
    ++m_iSteps;
    m_fAmplitude += (m_fAmplitudeTarget - m_fAmplitude) * 0.1f;
    m_fFrequency += (m_fFrequencyTarget - m_fFrequency) * 0.1f;
    const float a = m_fMaxDeviation * m_fAmplitude;
    const float h = m_fHiFreqAmp;
    m_fOffset[0] = (std::sin(m_fPhase[0]) + h * std::cos(m_fPhase[2])) * a;
    m_fOffset[1] = (std::cos(m_fPhase[1]) + h * std::sin(m_fPhase[3])) * a;
    m_fOffset[2] = (std::cos(m_fPhase[0]) + h * std::sin(m_fPhase[3])) * a;
    for (int i = 0; i < 4; ++i)
    {
        // An oscillator without a period (a block without two "Periods"), or
        // with one that is not a positive finite number, holds its phase.
        const float period = m_fPeriod[i];
        if (period > 0 && std::isfinite(period))
        {
            const float phase = m_fPhase[i] + dt * 6.28f / period * (1.0f + m_fJitter[i]) * m_fFrequency;
            if (std::isfinite(phase))
                m_fPhase[i] = phase;
        }
        m_fJitter[i] += (m_fJitterTarget[i] - m_fJitter[i]) * 0.2f;
        if (m_iSteps % 16 == 0)
            m_fJitterTarget[i] = static_cast<float>(win::rand()) * 1.5259255e-5f;
    }
}

void CHeadShake::getOffset(float out[3]) const
{
    const bool shown = !m_pOwner || m_pOwner->isCinematicEnabled();
    for (int i = 0; i < 3; ++i)
        out[i] = shown ? m_fOffset[i] : 0.0f;
}

void CHeadShake::setAmplitude(float level)
{
    m_fAmplitudeTarget = std::clamp(level, 0.0f, 1.0f);
}

void CHeadShake::setFrequency(float level)
{
    m_fFrequencyTarget = std::clamp(level, 0.0f, 1.0f);
}
} // namespace SimulationSystem
