/*
 * Two halves of one linear ramp between speed and steering limit: the first reads the limit from
 * the speed, the second turns a limit back into a speed cap.
 */
#include "ai/ground/paths/RoadSteering.h"

#include <algorithm>
#include <cmath>

namespace AI
{
namespace
{
constexpr double kSpan = kRoadSteerLimit - kRoadSteerLimitFast; // 1.36
} // namespace

double roadSteerLimit(double roadTopSpeed, double speed, bool deviceDriven)
{
    if (!deviceDriven)
        return kRoadSteerLimit;
    const double low = 0.15 * roadTopSpeed, high = 0.6 * roadTopSpeed;
    if (speed <= low)
        return kRoadSteerLimit;
    // With a top speed of 20 the ramp runs from 3 to 12; at 7.5, halfway, the limit is 1.5 - 0.5 x
    // 1.36 = 0.82.
    if (speed < high)
        return kRoadSteerLimit - (speed - low) / (high - low) * kSpan;
    return kRoadSteerLimitFast;
}

double roadTurnSpeed(double speed, double turnCommand, double limit, double roadTopSpeed)
{
    if (std::fabs(turnCommand) <= limit)
        return speed;
    const double low = 0.15 * roadTopSpeed, high = 0.6 * roadTopSpeed;
    // The ramp inverted: for the same vehicle a limit of 0.82 gives 7.5, and 1.5 gives 3.
    const double cap = high - (limit - kRoadSteerLimitFast) / kSpan * (high - low);
    if (speed < -cap)
        return -cap;
    return std::min(speed, cap);
}
} // namespace AI
