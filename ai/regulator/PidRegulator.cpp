#include "ai/regulator/PidRegulator.h"

#include <cmath>

void CPidRegulator::reset()
{
    m_iCurrent = -1;
    m_iPrevious = -1;
    m_iCount = 0;
    m_fIntegral = 0;
    for (int32_t i = 0; i < kWindow; ++i)
        m_aSamples[i] = SSample{0, 0};
}

void CPidRegulator::update(float error, float dt)
{
    // A product is finite only when both factors are (an infinity times
    // anything is infinite or NaN, NaN times anything NaN).
    const float product = error * dt;
    if (!std::isfinite(product))
        return;
    // The slot after the newest, from the last back to the first.
    int32_t slot = m_iCurrent + 1;
    if (slot == kWindow)
        slot = 0;
    SSample& sample = m_aSamples[slot];
    const float oldest = m_iCount == kWindow ? sample.error * sample.step : 0.0f;
    const float integral = m_fIntegral - oldest + product;
    if (!std::isfinite(integral))
        return;
    m_iPrevious = m_iCurrent;
    m_iCurrent = slot;
    sample = SSample{error, dt};
    m_fIntegral = integral;
    if (m_iCount < kWindow)
        ++m_iCount;
}

float CPidRegulator::getOutput() const
{
    const float p = m_iCount >= 1 ? m_aSamples[m_iCurrent].error : 0.0f;
    float d = 0;
    if (m_iCount >= 2)
    {
        const float step = m_aSamples[m_iCurrent].step;
        d = step > kMinDerivativeStep ? (m_aSamples[m_iCurrent].error - m_aSamples[m_iPrevious].error) / step
                                      : kSteepDerivative;
    }
    return m_fKp * p + m_fKi * m_fIntegral + m_fKd * d;
}
