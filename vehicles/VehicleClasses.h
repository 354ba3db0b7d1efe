#pragma once

namespace SimulationSystem
{
// Enters the creatable land and sea classes in the object factory.
void registerVehicleClasses();
} // namespace SimulationSystem
