#include "vehicles/ships/ShipClasses.h"

#include "vehicles/ships/Ship.h"
#include "vehicles/ships/Submarine.h"

#include "objects/GameObjectFactory.h"

namespace SimulationSystem
{
void registerShipClasses()
{
    registerCreator("CShip", &makeCreator<CNetCreator<CShip>>);
    registerCreator("CSubmarine", &makeCreator<CNetCreator<CSubmarine>>);
}
} // namespace SimulationSystem
