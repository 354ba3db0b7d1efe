#pragma once
// Enters the aircraft classes in the factory's table of creatable classes.
namespace SimulationSystem
{
void registerAircraftClasses();
}
