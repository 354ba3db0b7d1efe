/*
 * Gives the object factory a creator under a fixed name for each of four turret classes, so
 * registerVehicleTurretClasses has to run before a turret is asked for by one of these names.
 */
#include "vehicles/turrets/VehicleTurretClasses.h"

#include "vehicles/turrets/ExplosionTurret.h"
#include "vehicles/turrets/RangefinderTurret.h"
#include "vehicles/turrets/RocketTurret.h"
#include "vehicles/turrets/VehicleTurret.h"

#include "objects/GameObjectFactory.h"

namespace SimulationSystem
{
void registerVehicleTurretClasses()
{
    registerCreator("CVehicleTurret", &makeCreator<CNetCreator<CVehicleTurret>>);
    registerCreator("CVehicleExplosionTurret", &makeCreator<CNetCreator<CVehicleExplosionTurret>>);
    registerCreator("CVehicleRocketTurret", &makeCreator<CNetCreator<CVehicleRocketTurret>>);
    registerCreator("CVehicleRangefinderTurret", &makeCreator<CNetCreator<CVehicleRangefinderTurret>>);
}
} // namespace SimulationSystem
