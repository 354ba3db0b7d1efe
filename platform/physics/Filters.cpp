#include "platform/physics/Filters.h"

#include <algorithm>
#include <cmath>

namespace Kestrin
{
void CAperiodicFilter::aperiodicIncrement(double& x, double target, double timeConstant, double dt)
{
    if (!(timeConstant > 0.0))
    {
        x = target;
        return;
    }
    x += (target - x) * (1.0 - std::exp(-dt / timeConstant));
}

double CLagGain::get(double timeConstant, double dt)
{
    // A time constant of 0 is never asked, so the first ask works it out;
    // NaN is unequal to itself and worked out every time, as without the
    // memo. Only zeros compare equal with other bits, and +0 and -0 give
    // the same gain.
    if (timeConstant != m_dTimeConstant || dt != m_dDt)
    {
        m_dTimeConstant = timeConstant;
        m_dDt = dt;
        m_dGain = 1.0 - std::exp(-dt / timeConstant);
    }
    return m_dGain;
}

void CAperiodicFilter::aperiodicIncrement(double& x, double target, double timeConstant, double dt, CLagGain& gain)
{
    if (!(timeConstant > 0.0))
    {
        x = target;
        return;
    }
    x += (target - x) * gain.get(timeConstant, dt);
}

void CAperiodicFilter::aperiodicIncrement(float& x, float target, float timeConstant, float dt)
{
    double value = x;
    aperiodicIncrement(value, target, timeConstant, dt);
    x = static_cast<float>(value);
}

int32_t CAperiodicFilter::setTimeConstant(double timeConstant)
{
    if (!(timeConstant > 0.0))
        return -1;
    m_dTimeConstant = timeConstant;
    return 0;
}

void CLinearFilter::linearIncrement(double& x, double target, double timeParameter, double dt)
{
    if (timeParameter <= 0.0)
    {
        x = target;
        return;
    }
    const double step = dt / timeParameter;
    if (x < target)
        x = std::fmin(x + step, target);
    else if (x > target)
        x = std::fmax(x - step, target);
}

bool CSimulatedObject::simulateValue(double& x, double target, double rate, double dt)
{
    const double step = std::fabs(rate) * dt;
    if (x < target)
        x = std::fmin(x + step, target);
    else if (x > target)
        x = std::fmax(x - step, target);
    return x == target;
}

void CSecondOrderFilter::step(double dt)
{
    const double half = 0.5 * m_dTimeConstant;
    CAperiodicFilter::aperiodicIncrement(m_dMiddle, m_dInput, half, dt, m_Gain);
    CAperiodicFilter::aperiodicIncrement(m_dOutput, m_dMiddle, half, dt, m_Gain);
}

void CSimulatedRandomizer::init(double amplitude, double frequency, double timeConstant)
{
    m_dAmplitude = amplitude;
    m_dPeriod = frequency > 0.0 ? 1.0 / frequency : 1.0;
    m_dTimeConstant = timeConstant;
    m_dTimer = 0.0;
    m_dTarget = m_dValue = 0.5;
}

double CSimulatedRandomizer::draw()
{
    // xorshift32: its own sequence, so the noise never disturbs other draws.
    m_uState ^= m_uState << 13;
    m_uState ^= m_uState >> 17;
    m_uState ^= m_uState << 5;
    return (m_uState >> 8) * (1.0 / 16777216.0);
}

void CSimulatedRandomizer::step(double dt)
{
    m_dTimer -= dt;
    if (m_dTimer <= 0.0)
    {
        m_dTarget = draw();
        m_dTimer += m_dPeriod;
        if (m_dTimer <= 0.0)
            m_dTimer = m_dPeriod;
    }
    CAperiodicFilter::aperiodicIncrement(m_dValue, m_dTarget, m_dTimeConstant, dt);
}

double CMathematics::calcIsometricCylinderDimension(double volume)
{
    if (!(volume > 0) || !std::isfinite(volume))
        return 0;
    return std::cbrt(4.0 * volume / 3.14159265358979323846);
}
} // namespace Kestrin

namespace Kestrin
{
int32_t CMathematics::reduceToRange(double& value, double range, bool positive)
{
    if (!(range > 0) || !std::isfinite(value))
        return 0;
    const double shifted = positive ? value : value + range / 2;
    const double periods = std::floor(shifted / range);
    if (periods == 0)
        return 0;
    value -= periods * range;
    // A value just below a period boundary can round onto it.
    if (positive && value >= range)
        value -= range;
    return static_cast<int32_t>(std::clamp(periods, -2147483647.0, 2147483647.0));
}
} // namespace Kestrin
