#include "ai/plane/pilot/RunwaySlope.h"

#include "world/Airfield.h"

#include <cmath>

namespace AI
{
namespace
{
constexpr double kRadToDeg = 57.29577951308232;

// A point of the airfield's own frame in the world.
void toWorld(const double* m, double x, double y, double z, double out[3])
{
    for (int k = 0; k < 3; ++k)
        out[k] = m[12 + k] + x * m[k] + y * m[4 + k] + z * m[8 + k];
}
} // namespace

float runwaySlopeOf(const SimulationSystem::CAirfield& airfield)
{
    const auto& points = airfield.getRunwayPoints();
    const MissionManagerSpace::MAirfield::VPPPoint* first = nullptr;
    const MissionManagerSpace::MAirfield::VPPPoint* last = nullptr;
    for (const auto& point : points)
        if (point.type == SimulationSystem::RUNWAY_POINT_TYPE)
            (first ? last : first) = &point;
    if (!first || !last)
        return 0;
    const double* m = airfield.getStaticTransform().matrix;
    double a[3], b[3];
    toWorld(m, first->x, first->y, first->z, a);
    toWorld(m, last->x, last->y, last->z, b);
    const double run = std::hypot(b[0] - a[0], b[2] - a[2]);
    if (!(run > 0))
        return 0;
    return static_cast<float>(std::atan(std::fabs(b[1] - a[1]) / run) * kRadToDeg);
}
} // namespace AI
