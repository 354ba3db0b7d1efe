/*
 * Makes two controller classes creatable by name: each string becomes a factory key for its
 * creator function, so neither name resolves through these entries until this has run.
 */
#include "vehicles/controllers/VehicleControllerClasses.h"

#include "vehicles/controllers/VehicleInputController.h"
#include "vehicles/controllers/VehicleTurretInputController.h"

#include "objects/GameObjectFactory.h"

namespace SimulationSystem
{
void registerVehicleControllerClasses()
{
    registerCreator("CVehicleInputController", &makeCreator<CSimCreator<CVehicleInputController>>);
    registerCreator("CVehicleTurretInputController", &makeCreator<CSimCreator<CVehicleTurretInputController>>);
}
} // namespace SimulationSystem
