/*
 * Turns four phases, each advancing at its own period, into a three-axis offset.
 * initShakeOscillator clears the whole record, so it must come before the targets are set. The
 * setters move only targets, which step approaches gradually. Each step writes the offset before
 * advancing the phases.
 */
#include "world/CameraOperatorMotion.h"

#include "platform/common/CfgReader.h"
#include "platform/win/Rand.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr float kFullTurn = 6.28f; // a full turn, as the oscillator has always used it
// Multiplied by 32767, the largest win::rand value, the spread gives 0.2, the phase scale 6.28 and
// the jitter scale 0.5.
constexpr float kPeriodSpread = 6.103702e-6f;
constexpr float kPhaseScale = 0.00019165625f;
constexpr float kJitterScale = 1.5259255e-5f;
constexpr float kGlide = 0.1f;
constexpr float kJitterGlide = 0.2f;

float clamp01(float v)
{
    return std::min(std::max(v, 0.0f), 1.0f);
}
} // namespace

CCameraOperatorMotion& initShakeOscillator(CCameraOperatorMotion& record, const CFGREADER* block)
{
    std::memset(&record, 0, sizeof record);
    if (!block)
        return record;
    record.maxDeviation = block->GetVarFloat("MaxDeviation", 0);
    const CFGVARIABLE* periods = block->GetVar("Periods");
    if (periods && periods->AllVals >= 2)
    {
        const float p0 = periods->apVal[0]->F, p1 = periods->apVal[1]->F;
        record.periods[0] = p0;
        record.periods[1] = p0 * (1 + static_cast<float>(win::rand()) * kPeriodSpread);
        record.periods[2] = p1;
        record.periods[3] = p1 * (1 + static_cast<float>(win::rand()) * kPeriodSpread);
    }
    for (float& phase : record.phases)
        phase = static_cast<float>(win::rand()) * kPhaseScale;
    return record;
}

void CCameraOperatorMotion::setAmplitude(float level)
{
    ampTarget = clamp01(level);
}

void CCameraOperatorMotion::setFrequency(float level)
{
    freqTarget = clamp01(level);
}

void CCameraOperatorMotion::step(float dt)
{
    ++stepCount;
    // The glide is per call and ignores dt: from 0 towards 1 the amplitude goes 0.1, 0.19, 0.271.
    amp += (ampTarget - amp) * kGlide;
    freq += (freqTarget - freq) * kGlide;
    const float m = maxDeviation * amp;
    offset[0] = (std::sin(phases[0]) + 0.5f * std::cos(phases[2])) * m;
    offset[1] = (std::cos(phases[1]) + 0.5f * std::sin(phases[3])) * m;
    offset[2] = (std::cos(phases[0]) + 0.5f * std::sin(phases[3])) * m;
    // New jitter targets are drawn on every sixteenth step; between draws the jitters close a
    // fifth of the gap per step.
    const bool drawTargets = (stepCount & 0xF) == 0;
    for (int k = 0; k < 4; ++k)
    {
        if (periods[k] > 0)
            phases[k] += dt * kFullTurn / periods[k] * (jitters[k] + 1) * freq;
        jitters[k] += (jitterTargets[k] - jitters[k]) * kJitterGlide;
        if (drawTargets)
            jitterTargets[k] = static_cast<float>(win::rand()) * kJitterScale;
    }
}
