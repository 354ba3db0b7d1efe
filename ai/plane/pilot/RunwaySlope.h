#pragma once
// The slope of an airfield's runway, from its two ends: the landing fixes
// it in the AI pilot (`CPlaneAI::setRunwaySlope`) for the touch-down and the
// roll-out.
namespace SimulationSystem
{
class CAirfield;
}

namespace AI
{
// Degrees (0 level, never negative) between two points: the rise over the
// horizontal run; 0 for points one above the other.
float slopeBetween(const double a[3], const double b[3]);
// The slope between the first and the last runway point of the airfield's
// chart, placed in the world, at the terrain's height under each (the
// mission's landscape; without one, the airfield's own height); 0 for an
// airfield with fewer than two runway points.
float runwaySlopeOf(const SimulationSystem::CAirfield& airfield);
} // namespace AI
