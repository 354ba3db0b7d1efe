#pragma once
// The one feedback regulator of the AI: proportional, integral and
// derivative terms over the error samples its owner feeds once per step.
// The integral runs over a sliding window of the last 50 samples (one
// second at 50 steps a second), kept incrementally: the newest product
// error x step is added and the one it overwrites subtracted, so a step
// costs the same whatever the window holds. A sample's error and step lie
// side by side: a step reads and writes one slot, and the derivative the
// slot before it, mostly on the same cache line. The bookkeeping fills
// the first 32 bytes and a regulator begins on a 32-byte boundary: the
// bookkeeping never spans two cache lines, nor does a sample (an owner's
// members in front of a regulator otherwise leave it at any offset, and a
// step then reads a line more).
#include <cstdint>

class alignas(32) CPidRegulator
{
public:
    static constexpr int32_t kWindow = 50;
    // A newest step at or below this makes the derivative kSteepDerivative.
    static constexpr float kMinDerivativeStep = 0.001f;
    static constexpr float kSteepDerivative = 999999.0f;

    CPidRegulator() { reset(); }

    // Forgets every sample; the gains stay.
    void reset();
    // The samples and the integral stay.
    void setGains(float kp, float ki, float kd)
    {
        m_fKp = kp;
        m_fKi = ki;
        m_fKd = kd;
    }
    // Adds one sample. A sample whose error, step or product is not a
    // finite number, or that would take the window's sum beyond the finite
    // numbers, is dropped: one such sample would otherwise hold the sum at
    // NaN or infinity for good, and the owner's axis with it.
    void update(float error, float dt);
    // Kp x newest error + Ki x windowed integral + Kd x derivative of the two
    // newest samples; unclamped. Adds no sample.
    float getOutput() const;
    // The newest error, 0 without samples.
    float getLastError() const { return m_iCount > 0 ? m_aSamples[m_iCurrent].error : 0.0f; }

    float getKp() const { return m_fKp; }
    float getKi() const { return m_fKi; }
    float getKd() const { return m_fKd; }
    int32_t getSampleCount() const { return m_iCount; }
    float getIntegral() const { return m_fIntegral; }

private:
    struct SSample
    {
        float error;
        float step;
    };

    // The gains and the window's bookkeeping, which every step reads, on
    // the line in front of the samples.
    float m_fKp = 0, m_fKi = 0, m_fKd = 0;
    int32_t m_iCurrent = -1;  // the newest sample's slot
    int32_t m_iPrevious = -1; // the slot of the one before it
    int32_t m_iCount = 0;
    float m_fIntegral = 0; // sum of error x step over the samples held
    alignas(8) SSample m_aSamples[kWindow];
};
