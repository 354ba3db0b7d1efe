#pragma once

namespace SimulationSystem
{
// Registers "CVehicleInputController" and "CVehicleTurretInputController"
// with the object factory.
void registerVehicleControllerClasses();
} // namespace SimulationSystem
