#include "vehicles/ships/ShipClasses.h"

#include "vehicles/ships/Ship.h"

#include "objects/GameObjectFactory.h"

namespace SimulationSystem
{
void registerShipClasses() { registerCreator("CShip", &makeCreator<CNetCreator<CShip>>); }
} // namespace SimulationSystem
