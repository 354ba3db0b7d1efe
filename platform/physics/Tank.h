#pragma once
// What the engine tells of a burning fuel tank.
#include <cmath>

namespace Kestrin
{
class CTank
{
public:
    // The share (0..1) of a tank fire's growth the airflow knocks down at
    // an equivalent airspeed (km/h) and a side slip (rad): nothing up to
    // 150 km/h, all of it from 500 km/h on, less as the flow meets the
    // fire from the side.
    static double calcFlameKnockingDownRate(double easKmh, double sideSlip)
    {
        if (!(easKmh > kCalmSpeed))
            return 0;
        const double speed = easKmh >= kFullSpeed ? 1.0 : (easKmh - kCalmSpeed) / (kFullSpeed - kCalmSpeed);
        const double slip = std::isfinite(sideSlip) ? std::fabs(std::cos(sideSlip)) : 1.0;
        return speed * (0.5 + 0.5 * slip);
    }

private:
    static constexpr double kCalmSpeed = 150;
    static constexpr double kFullSpeed = 500;
};
} // namespace Kestrin
