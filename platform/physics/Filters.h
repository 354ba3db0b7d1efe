#pragma once
// The step filters every moving control and lagging quantity uses.
namespace Kestrin
{
class CLinearFilter
{
public:
    // value moved towards target by at most dt / time (a full travel of 1
    // over time seconds); time <= 0 jumps to the target.
    static double linearIncrement(double value, double target, double time, double dt)
    {
        if (!(time > 0))
            return target;
        const double step = dt / time;
        if (target > value)
            return value + step < target ? value + step : target;
        return value - step > target ? value - step : target;
    }
};

class CAperiodicFilter
{
public:
    // First-order lag with time constant tau, exact for a constant input.
    static double lag(double value, double target, double tau, double dt)
    {
        if (!(tau > 0))
            return target;
        const double k = dt / (tau + dt); // implicit: stable at any step
        return value + (target - value) * k;
    }
};

class CMathematics
{
public:
    static double limitValue(double value, double low, double high)
    {
        return value < low ? low : (value > high ? high : value);
    }
};
} // namespace Kestrin
