#include "vehicles/VehicleClasses.h"

#include "vehicles/AttachedVehicle.h"

#include "objects/GameObjectFactory.h"

namespace SimulationSystem
{
void registerVehicleClasses()
{
    registerCreator("CAttachedVehicle", &makeCreator<CNetCreator<CAttachedVehicle>>);
}
} // namespace SimulationSystem
