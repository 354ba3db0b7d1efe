#pragma once
// The creatable ship classes.
namespace SimulationSystem
{
// Enters "CShip", "CSubmarine" and "CVehicleTorpedoTurret" into the object factory.
void registerShipClasses();
} // namespace SimulationSystem
