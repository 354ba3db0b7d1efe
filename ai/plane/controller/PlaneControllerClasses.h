#pragma once
// Enters the aircraft controllers' creatable classes in the object
// factory's table: the player's "CPlaneInputController" (local only).
namespace SimulationSystem
{
void registerPlaneControllerClasses();
} // namespace SimulationSystem
