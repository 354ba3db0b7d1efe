#pragma once
// The names and texts of the exterior shape animation's reports.
#include "aircraft/PlaneTextParts.h"
namespace SimulationSystem
{
namespace PlaneExteriorFunction
{
constexpr const char kExteriorShapeAnimation[] = PLANE_METHOD("exteriorShapeAnimation");
constexpr const char kExteriorShapeAnimationWW1[] = PLANE_METHOD("exteriorShapeAnimation_WW1");
constexpr const char kExteriorShapeAnimationWW2[] = PLANE_METHOD("exteriorShapeAnimation_WW2");
} // namespace PlaneExteriorFunction

namespace PlaneExteriorText
{
constexpr const char kAirplaneNull[] = "The pointer to the Airplane is NULL!";
} // namespace PlaneExteriorText
} // namespace SimulationSystem
