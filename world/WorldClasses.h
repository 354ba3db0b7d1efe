#pragma once
// Adds the world object classes of this folder to the object factory's
// table of creatable classes; the simulation calls it once before it makes
// its factories.
namespace SimulationSystem
{
void registerWorldClasses();
} // namespace SimulationSystem
