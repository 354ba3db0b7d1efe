#pragma once
// Adds the world object classes of this folder to the object factory's
// table of creatable classes; the simulation library calls it before any
// factory is made. Calling it again changes nothing.
namespace SimulationSystem
{
void registerWorldClasses();
} // namespace SimulationSystem
