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
// Degrees (0 level, never negative) between the first and the last runway
// point of the airfield's chart, as the airfield is placed in the world; 0
// for an airfield with fewer than two runway points.
float runwaySlopeOf(const SimulationSystem::CAirfield& airfield);
} // namespace AI
