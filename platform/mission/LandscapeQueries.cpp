// What the ground AI asks of the landscape besides heights: the depth of
// the water and whether the ground hides a line of sight.
#include "platform/mission/Mission.h"

#include <algorithm>
#include <cmath>

namespace MissionManagerSpace
{
namespace
{
// A line of sight is sampled at most this far apart (m), and with at most
// this many samples however long it is.
constexpr double kSightStep = 10.0;
constexpr int32_t kMaxSightSamples = 4096;
} // namespace

float DBLandscape::getWaterDepth(double x, double z) const
{
    if (!std::isfinite(x) || !std::isfinite(z))
        return 0.0f;
    return m_Map.getSea().m_fWaterDepth * m_Map.getWaterValue(x, z);
}

bool DBLandscape::isVisible(const double from[3], const double to[3]) const
{
    if (!from || !to)
        return false;
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(from[k]) || !std::isfinite(to[k]))
            return false;
    const double dx = to[0] - from[0], dz = to[2] - from[2];
    const double length = std::sqrt(dx * dx + dz * dz);
    // Half a sample spacing resolves every hill of the grid.
    const double step = std::min(kSightStep, std::max(0.5 * m_Map.getSpacing(), 0.01));
    const auto samples =
        static_cast<int32_t>(std::clamp(std::ceil(length / step), 1.0, static_cast<double>(kMaxSightSamples)));
    // The ends themselves stand on or above the ground.
    for (int32_t i = 1; i < samples; ++i)
    {
        const double t = static_cast<double>(i) / samples;
        const double x = from[0] + dx * t, z = from[2] + dz * t;
        const double y = from[1] + (to[1] - from[1]) * t;
        if (y < m_Map.getHeight(x, z, nullptr))
            return false;
    }
    return true;
}
} // namespace MissionManagerSpace
