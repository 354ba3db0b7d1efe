#pragma once
// Adds the game-object classes of this library to the object factory's
// table of creatable classes; the simulation library calls it before any
// factory is made. Calling it again changes nothing.
namespace SimulationSystem
{
void registerWorldClasses();
}
