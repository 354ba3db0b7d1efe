/*
 * Takes the first and the last chart point of the runway type, carries both from the airfield's
 * frame into the world and measures the incline between them. Points in between have no influence,
 * so a hump or dip along the runway does not show.
 */
#include "ai/plane/pilot/RunwaySlope.h"

#include "world/Airfield.h"

#include "objects/MissionLookup.h"
#include "objects/SimulationHost.h"

#include "platform/math/Angles.h"
#include "platform/mission/Mission.h"

#include <cmath>

namespace AI
{
namespace
{

// A runway point (the airfield's own frame) in the world, on the terrain.
void endInWorld(const SimulationSystem::CAirfield& airfield, const MissionManagerSpace::MAirfield::VPPPoint& p,
                double out[3])
{
    const double* m = airfield.getStaticTransform().matrix;
    // The matrix keeps its three axes from elements 0, 4 and 8 and the translation from 12.
    for (int k = 0; k < 3; ++k)
        out[k] = m[12 + k] + p.x * m[k] + p.y * m[4 + k] + p.z * m[8 + k];
    MissionManagerSpace::MissionManager* manager = SimulationSystem::missionManagerOf(airfield.getOwner());
    if (manager)
        out[1] = manager->getDBLandscape()->getHeight(out[0], out[2], nullptr, MissionManagerSpace::LANDSCAPE_HEIGHT_GROUND);
}
} // namespace

float slopeBetween(const double a[3], const double b[3])
{
    const double run = std::hypot(b[0] - a[0], b[2] - a[2]);
    // The negated test also catches a run that is NaN.
    if (!(run > 0))
        return 0;
    return static_cast<float>(std::atan(std::fabs(b[1] - a[1]) / run) * Math::kDegreesPerRadian);
}

float runwaySlopeOf(const SimulationSystem::CAirfield& airfield)
{
    const MissionManagerSpace::MAirfield::VPPPoint* first = nullptr;
    const MissionManagerSpace::MAirfield::VPPPoint* last = nullptr;
    // The first match fills first and each later one overwrites last: points A, B, C give A and C.
    for (const auto& point : airfield.getRunwayPoints())
        if (point.type == SimulationSystem::RUNWAY_POINT_TYPE)
            (first ? last : first) = &point;
    if (!first || !last)
        return 0;
    double a[3], b[3];
    endInWorld(airfield, *first, a);
    endInWorld(airfield, *last, b);
    return slopeBetween(a, b);
}
} // namespace AI
