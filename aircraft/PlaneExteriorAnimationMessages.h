#pragma once
// The names and texts of the exterior shape animation's reports.
namespace SimulationSystem
{
namespace PlaneExteriorFunction
{
constexpr const char kExteriorShapeAnimation[] = "SimulationSystem::CPlane::exteriorShapeAnimation";
constexpr const char kExteriorShapeAnimationWW1[] = "SimulationSystem::CPlane::exteriorShapeAnimation_WW1";
constexpr const char kExteriorShapeAnimationWW2[] = "SimulationSystem::CPlane::exteriorShapeAnimation_WW2";
} // namespace PlaneExteriorFunction

namespace PlaneExteriorText
{
constexpr const char kAirplaneNull[] = "The pointer to the Airplane is NULL!";
} // namespace PlaneExteriorText
} // namespace SimulationSystem
