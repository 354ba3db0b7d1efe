/*
 * Ties the factory names CShip, CSubmarine and CVehicleTorpedoTurret to templated creators, so
 * objects of these classes can be made once registerShipClasses has run.
 */
#include "vehicles/ships/ShipClasses.h"

#include "vehicles/ships/Ship.h"
#include "vehicles/ships/Submarine.h"
#include "vehicles/ships/TorpedoTurret.h"

#include "objects/GameObjectFactory.h"

namespace SimulationSystem
{
void registerShipClasses()
{
    registerCreator("CShip", &makeCreator<CNetCreator<CShip>>);
    registerCreator("CSubmarine", &makeCreator<CNetCreator<CSubmarine>>);
    registerCreator("CVehicleTorpedoTurret", &makeCreator<CNetCreator<CVehicleTorpedoTurret>>);
}
} // namespace SimulationSystem
