/*
 * Ties five class names to creators instantiated for the matching types; the string and the
 * template argument are written separately, so a class that is added or renamed needs both kept in
 * step.
 */
#include "vehicles/VehicleClasses.h"

#include "vehicles/AttachedVehicle.h"
#include "vehicles/Fortification.h"
#include "vehicles/StaticVehicle.h"
#include "vehicles/Tank.h"
#include "vehicles/Truck.h"

#include "objects/GameObjectFactory.h"

namespace SimulationSystem
{
void registerVehicleClasses()
{
    registerCreator("CAttachedVehicle", &makeCreator<CNetCreator<CAttachedVehicle>>);
    registerCreator("CStaticVehicle", &makeCreator<CNetCreator<CStaticVehicle>>);
    registerCreator("CFortification", &makeCreator<CNetCreator<CFortification>>);
    registerCreator("CTank", &makeCreator<CNetCreator<CTank>>);
    registerCreator("CTruck", &makeCreator<CNetCreator<CTruck>>);
}
} // namespace SimulationSystem
