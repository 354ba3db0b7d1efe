/*
 * Turns the gap to the predecessor, measured in intervals c, into a commanded speed and a brake
 * demand. columnSpeed also reports hold and settle, and columnBrakeDemand has matching inputs for
 * the speed and hold.
 */
#include "ai/ground/paths/ColumnLaw.h"

#include <algorithm>
#include <cmath>

namespace AI
{
namespace
{
// Below this a turn counts as none (5 degrees).
constexpr double kSmallTurn = 0.08726647;
} // namespace

float columnInterval(int32_t density, const SColumnIntervals& intervals)
{
    switch (density)
    {
    case 1: return intervals.dense;
    case 3: return intervals.loose;
    default: return intervals.safe;
    }
}

SColumnSpeed columnSpeed(const SColumnSituation& s)
{
    SColumnSpeed out;
    const double H = s.distance, c = s.interval, P = s.predecessorSpeed;
    // Needs H above 0.9 c, so the early return below never carries a hold.
    out.hold = H > 0.9 * c && H < 2.0 * c && P <= 0.1;
    if (H <= 0.9 * c)
    {
        out.settle = true;
        return out;
    }
    if (P > 0.5)
    {
        if (H <= c)
        {
            if (P > 1.0)
                out.speed = P;
            else
                out.settle = true;
        }
        else if (s.predecessorBehind && H < 2.0 * c)
            out.speed = 0.9 * P;
        else if (s.obstacleReported)
            out.speed = P;
        else if (H > 4.0 * c)
            out.speed = s.topSpeed;
        else
            out.speed = std::min(s.topSpeed, P * (1.0 + 0.3 * (std::sqrt(H / c) - 1.0)));
        // Worked case for the last branch: c 50, H 112.5 and P 10 give sqrt(2.25) = 1.5, a factor
        // of 1.15 and 11.5 m/s, unless topSpeed is lower.
        return out;
    }
    // This value survives only below 2 c; farther back the branches below replace it. With c 50, H
    // 95 and P 0 it is 0.15 m/s.
    out.speed = H > 1.8 * c ? std::max(P / 2.0, 3.0 * (H - 1.8 * c) / (2.0 * c)) : P / 2.0;
    if (H < 2.0 * c)
        out.settle = true;
    else if (H > 3.0 * c)
        out.speed = s.topSpeed;
    else
        out.speed = P >= 0.1 ? s.cruiseSpeed : 3.0;
    return out;
}

double columnBrakeDemand(const SColumnBrake& s, bool* moving)
{
    if (moving)
        *moving = true;
    if (s.predecessorSpeed >= 0.1 || s.distance >= 2.0 * s.interval || std::fabs(s.turnCommand) >= kSmallTurn)
    {
        const bool stopWanted = std::fabs(s.commandedSpeed) < 0.1 || s.hold;
        if (stopWanted)
            return kBrakeHold;
        // Driving in reverse flips the sign of the error that calls for braking.
        const bool slowing = s.reverse ? s.speedError > 0.0 : s.speedError < 0.0;
        return !s.blocked && slowing ? kBrakeSlow : kBrakeRelease;
    }
    if (moving)
        *moving = false;
    return s.hold ? kBrakeHold : kBrakeSlow;
}
} // namespace AI
