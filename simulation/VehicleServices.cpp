// The land and sea objects of a mission: their classes enter the factory, the
// mission hands a placed vehicle its common settings, its service times and
// radius when it is a maintenance supplier, and its country to its escaping
// crew; the thread answers the damage components' question for the services
// around a body.
#include "simulation/GameMission.h"
#include "simulation/SimulationThread.h"

#include "vehicles/LandObject.h"
#include "vehicles/ships/Ship.h"
#include "vehicles/ships/ShipClasses.h"
#include "vehicles/VehicleClasses.h"
#include "vehicles/VehicleMaintenance.h"
#include "vehicles/controllers/VehicleControllerClasses.h"
#include "vehicles/platform/PlatformTank.h"
#include "vehicles/platform/PlatformTankClasses.h"
#include "vehicles/platform/PlatformVehicleClasses.h"
#include "vehicles/trains/TrainClasses.h"
#include "vehicles/turrets/VehicleTurretClasses.h"

#include "platform/mission/MissionObject.h"

#include <algorithm>

namespace SimulationSystem
{
namespace
{
const bool g_bVehiclesRegistered = (registerVehicleClasses(), registerVehicleTurretClasses(), registerShipClasses(),
                                     registerTrainClasses(), registerVehicleControllerClasses(),
                                     registerPlatformVehicleClasses(), (registerPlatformTankClasses(), true));
} // namespace

void CGameMission::configureVehicleServices(CPhysicsBody* body, const MissionManagerSpace::MVehicle& vehicle)
{
    if (auto* land = dynamic_cast<CLandObject*>(body))
    {
        const int32_t level = vehicle.getAILevel();
        land->setAISkill(level > 0 ? std::clamp(level, 1, 3) : 1);
        land->setEngageable(vehicle.getEngageable() ? 1 : 0);
        land->setVulnerable(vehicle.getVulnerable());
        land->setAmmoLimited(vehicle.getLimitAmmo() ? 1 : 0);
        land->setDeleteAfterDeath(vehicle.getDeleteAfterDeath() ? 1 : 0);
    }
    if (auto* ship = dynamic_cast<CShip*>(body))
    {
        ship->setEngageable(vehicle.getEngageable() ? 1 : 0);
        ship->setVulnerable(vehicle.getVulnerable());
        ship->setAmmoLimited(vehicle.getLimitAmmo() ? 1 : 0);
        ship->setDeleteAfterDeath(vehicle.getDeleteAfterDeath() ? 1 : 0);
    }
    if (auto* supplier = dynamic_cast<CVehicleMaintenance*>(body))
    {
        const float times[CVehicleMaintenance::kMaxServices] = {vehicle.getRepairTime(), vehicle.getRehealTime(),
                                                                vehicle.getRearmTime(), vehicle.getRefuelTime(),
                                                                vehicle.getRepairTime()};
        supplier->configure(times, CVehicleMaintenance::kMaxServices, static_cast<float>(vehicle.getMaintenanceRadius()));
    }
    // A tank loads the vehicle's payload as its ammunition set (a payload
    // outside 0 .. 127 keeps the set it has) into its main turret.
    if (auto* ammunition = dynamic_cast<CPhysPlatformAmmunition*>(body))
    {
        ammunition->setAmmunitionSet(vehicle.getPayloadId());
        ammunition->applyToMainTurret();
    }
    // The escaping crew is of the vehicle's country unless its bots name one.
    if (auto* escape = dynamic_cast<CCrewEscape*>(body))
        escape->setDefaultCountry(vehicle.getCountry());
}

uint32_t CSimulationThread::queryServicesAround(CPhysicsBody* body)
{
    return CVehicleMaintenance::getMaintenanceSupply(body);
}
} // namespace SimulationSystem
