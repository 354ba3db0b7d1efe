// Tree poses packed into words, and the road test.
#include "platform/math/Angles.h"
#include "platform/mission/ForestData.h"

#include <algorithm>
#include <cmath>

namespace MissionManagerSpace
{
namespace
{
constexpr uint32_t kYawSteps = 2047;  // 11 bits over a full turn
constexpr uint32_t kTiltSteps = 4095; // 12 bits over half a turn
constexpr uint32_t kSwaySteps = 255;  // 8 bits: 128 + sway x 127, 0 untouched

// Maps 0..range onto whole steps 0..steps, rounded to the nearest. Values outside are clamped and
// a NaN or infinity gives 0, so the result never exceeds steps. Half of the range in 4095 steps is
// 2047.5, which lround takes to 2048.
uint32_t quantise(double value, double range, uint32_t steps)
{
    if (!std::isfinite(value))
        return 0;
    const double v = std::clamp(value / range, 0.0, 1.0);
    return static_cast<uint32_t>(std::lround(v * steps));
}
} // namespace

uint32_t SDBTreeRotations::pack(float yaw, float tilt, float sway, bool broken)
{
    // fmod keeps the sign of its input: a yaw of -pi/2 stays -pi/2 and needs a turn added to
    // become 3pi/2.
    double a = std::isfinite(yaw) ? std::fmod(static_cast<double>(yaw), Math::kTwoPi) : 0.0;
    if (a < 0)
        a += Math::kTwoPi;
    // The turn has 2048 steps because step 2048 is step 0 again. An angle just short of a full
    // turn can round up to 2048, which would spill into the tilt's lowest bit.
    uint32_t y = quantise(a, Math::kTwoPi, kYawSteps + 1);
    if (y > kYawSteps)
        y = 0; // a full turn is no turn
    const uint32_t t = quantise(tilt, Math::kPi, kTiltSteps);
    const double w = std::isfinite(sway) ? std::clamp(static_cast<double>(sway), -1.0, 1.0) : 0.0;
    // Gives 1..255, so a packed word never holds 0 here: an upright, unbroken tree packs to
    // 0x40000000.
    const uint32_t s = static_cast<uint32_t>(std::lround(w * 127.0) + 128);
    return y | (t << 11) | (s << 23) | (broken ? 0x80000000u : 0u);
}

bool SDBTreeRotations::unpack(uint32_t word, float& yaw, float& tilt, float& sway)
{
    yaw = static_cast<float>((word & kYawSteps) * Math::kTwoPi / (kYawSteps + 1));
    tilt = static_cast<float>(((word >> 11) & kTiltSteps) * Math::kPi / kTiltSteps);
    const uint32_t s = (word >> 23) & kSwaySteps;
    // 0 is an untouched tree's field: no sway.
    sway = s == 0 ? 0.0f : static_cast<float>((static_cast<double>(s) - 128.0) / 127.0);
    return (word & 0x80000000u) != 0;
}

uint32_t SDBTreeRotations::getAngle(int32_t index) const
{
    return index >= 0 && index < size() ? angles[static_cast<size_t>(index)] : 0u;
}

void SDBTreeRotations::setAngle(int32_t index, uint32_t word)
{
    if (index >= 0 && index < size())
        angles[static_cast<size_t>(index)] = word;
}

int32_t CRoadDatabase::isRoadsAt(double x, double z, bool, float mul) const
{
    if (!std::isfinite(x) || !std::isfinite(z))
        return 0;
    int32_t count = 0;
    for (const SDBRoad& road : m_vRoads)
    {
        const double reach = road.width * 0.5 * mul;
        // Written negated so that a NaN reach is skipped too.
        if (!(reach > 0))
            continue;
        // A road of one point has no segment and never counts.
        for (size_t i = 0; i + 1 < road.points.size(); ++i)
        {
            const double ax = road.points[i][0], az = road.points[i][1];
            const double dx = road.points[i + 1][0] - ax, dz = road.points[i + 1][1] - az;
            const double length2 = dx * dx + dz * dz;
            // The nearest point's place along the segment; two equal points give 0, the distance
            // to that point.
            double t = length2 > 0 ? ((x - ax) * dx + (z - az) * dz) / length2 : 0.0;
            t = std::clamp(t, 0.0, 1.0);
            const double ex = ax + dx * t - x, ez = az + dz * t - z;
            if (ex * ex + ez * ez <= reach * reach)
            {
                ++count;
                // A road counts once, however many of its segments are in reach.
                break;
            }
        }
    }
    return count;
}
} // namespace MissionManagerSpace
