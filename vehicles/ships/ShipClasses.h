#pragma once
// The creatable ship classes.
namespace SimulationSystem
{
// Enters "CShip" and "CSubmarine" into the object factory.
void registerShipClasses();
} // namespace SimulationSystem
