#include "cameras/HeadShake.h"

#include "objects/StepRandom.h"

#include "platform/common/CfgReader.h"
#include "platform/core/LimitedInt.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace SimulationSystem
{
void CHeadShake::init(const IShakeOwner* owner, const CFGREADER* block)
{
    *this = CHeadShake();
    m_pOwner = owner;
    // The two scale every offset: a value that is no finite number counts as
    // the key's default, or every offset would be one too.
    const auto finite = [](float value, float fallback) { return std::isfinite(value) ? value : fallback; };
    m_fMaxDeviation = finite(block ? block->GetVarFloat("MaxDeviation", 0.0f) : 0.0f, 0.0f);
    m_fHiFreqAmp = finite(block ? block->GetVarFloat("HiFreqAmp", 0.5f) : 0.5f, 0.5f);
    if (const CFGVARIABLE* periods = block ? block->GetVar("Periods", 2) : nullptr)
    {
        const float p0 = periods->apVal[0]->F;
        const float p1 = periods->apVal[1]->F;
        m_fPeriod[0] = p0;
        m_fPeriod[1] = p0 * (1.0f + static_cast<float>(effectRand()) * 0.2f / 32767.0f);
        m_fPeriod[2] = p1;
        m_fPeriod[3] = p1 * (1.0f + static_cast<float>(effectRand()) * 0.2f / 32767.0f);
    }
    for (float& phase : m_fPhase)
        phase = static_cast<float>(effectRand()) * 6.28f / 32767.0f;
}

void CHeadShake::update(float dt)
{
    ++m_iSteps;
    m_fAmplitude += (m_fAmplitudeTarget - m_fAmplitude) * 0.1f;
    m_fFrequency += (m_fFrequencyTarget - m_fFrequency) * 0.1f;
    const float a = m_fMaxDeviation * m_fAmplitude;
    const float h = m_fHiFreqAmp;
    // (s + h c) a; where huge deviations overflow the float, in double and
    // held to the float's range, so that an offset is always a number.
    const auto offset = [&](float s, float c) {
        const float value = (s + h * c) * a;
        if (std::isfinite(value))
            return value;
        const double wide = (static_cast<double>(s) + static_cast<double>(h) * c) * a;
        return static_cast<float>(std::clamp(wide, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
    };
    m_fOffset[0] = offset(std::sin(m_fPhase[0]), std::cos(m_fPhase[2]));
    m_fOffset[1] = offset(std::cos(m_fPhase[1]), std::sin(m_fPhase[3]));
    m_fOffset[2] = offset(std::cos(m_fPhase[0]), std::sin(m_fPhase[3]));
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
            m_fJitterTarget[i] = static_cast<float>(effectRand()) * 1.5259255e-5f;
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
