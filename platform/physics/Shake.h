#pragma once
// The shake model: an amplitude and a frequency (Hz) that callers add and
// scale. A sum keeps the larger share of both: the amplitudes add and the
// frequency is their amplitude-weighted mean. A force-feedback shake also
// carries the stick's force and strength, and reports whether a new state
// differs enough from the one a device holds to be sent.
#include <cmath>

namespace Kestrin
{
class CShake
{
public:
    CShake() = default;
    CShake(double amplitude, double frequency) : m_dAmplitude(amplitude), m_dFrequency(frequency) {}
    double getAmplitude() const { return m_dAmplitude; }
    double getFrequency() const { return m_dFrequency; }
    void setAmplitude(double amplitude) { m_dAmplitude = amplitude; }
    void setFrequency(double frequency) { m_dFrequency = frequency; }
    void multiplyAmplitude(double factor) { m_dAmplitude *= factor; }
    void multiplyFrequency(double factor) { m_dFrequency *= factor; }
    void clear() { m_dAmplitude = m_dFrequency = 0; }
    bool isEmpty() const { return !(m_dAmplitude > 0); }
    CShake& operator+=(const CShake& other)
    {
        const double sum = std::fabs(m_dAmplitude) + std::fabs(other.m_dAmplitude);
        if (sum > 0)
            m_dFrequency = (m_dFrequency * std::fabs(m_dAmplitude) + other.m_dFrequency * std::fabs(other.m_dAmplitude)) / sum;
        m_dAmplitude += other.m_dAmplitude;
        return *this;
    }
    friend CShake operator+(CShake a, const CShake& b) { return a += b; }

protected:
    double m_dAmplitude = 0;
    double m_dFrequency = 0;
};

class CFFB_Shake : public CShake
{
public:
    CFFB_Shake() = default;
    explicit CFFB_Shake(const CShake& shake) : CShake(shake) {}
    double getForce() const { return m_dForce; }
    double getStrength() const { return m_dStrength; }
    void setForce(double force) { m_dForce = force; }
    void setStrength(double strength) { m_dStrength = strength; }
    // Amplitude to steps of amplitudeStep, frequency to steps of
    // frequencyStep and at least minFrequency while it shakes; a shake below
    // one amplitude step is none.
    void quantize(double amplitudeStep, double frequencyStep, double minFrequency)
    {
        m_dAmplitude = amplitudeStep > 0 ? std::round(m_dAmplitude / amplitudeStep) * amplitudeStep : m_dAmplitude;
        if (!(m_dAmplitude > 0))
        {
            m_dAmplitude = m_dFrequency = 0;
            return;
        }
        m_dFrequency = frequencyStep > 0 ? std::round(m_dFrequency / frequencyStep) * frequencyStep : m_dFrequency;
        if (m_dFrequency < minFrequency)
            m_dFrequency = minFrequency;
    }
    // Takes next when one of its four values differs from this one's by
    // more than tolerance (relative to the larger of the two, absolute below
    // 1): true when taken.
    bool update(const CFFB_Shake& next, double tolerance)
    {
        auto differs = [tolerance](double a, double b) {
            const double scale = std::fmax(std::fmax(std::fabs(a), std::fabs(b)), 1.0);
            return std::fabs(a - b) > tolerance * scale;
        };
        if (!differs(m_dForce, next.m_dForce) && !differs(m_dStrength, next.m_dStrength) &&
            !differs(m_dAmplitude, next.m_dAmplitude) && !differs(m_dFrequency, next.m_dFrequency))
            return false;
        *this = next;
        return true;
    }

private:
    double m_dForce = 0;
    double m_dStrength = 0;
};

class CInterpolationMethods
{
public:
    // The straight line through (x0, y0) and (x1, y1) at x; outside the
    // points held at the nearer end unless extrapolation is asked on that
    // side (belowFirst, aboveLast).
    static double linearInterpolation(double x, double x0, double y0, double x1, double y1, bool belowFirst,
                                      bool aboveLast)
    {
        if (x1 == x0)
            return y0;
        if (x < x0 && !belowFirst)
            return y0;
        if (x > x1 && !aboveLast)
            return y1;
        return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
    }
};
} // namespace Kestrin
