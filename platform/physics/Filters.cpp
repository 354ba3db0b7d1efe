#include "platform/physics/Filters.h"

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

void CAperiodicFilter::aperiodicIncrement(float& x, float target, float timeConstant, float dt)
{
    double value = x;
    aperiodicIncrement(value, target, timeConstant, dt);
    x = static_cast<float>(value);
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

double CMathematics::calcIsometricCylinderDimension(double volume)
{
    if (!(volume > 0) || !std::isfinite(volume))
        return 0;
    return std::cbrt(4.0 * volume / 3.14159265358979323846);
}
} // namespace Kestrin
