#pragma once
// The vehicle turret classes the object factory creates: "CVehicleTurret",
// "CVehicleExplosionTurret", "CVehicleRocketTurret" and
// "CVehicleRangefinderTurret".
namespace SimulationSystem
{
void registerVehicleTurretClasses();
} // namespace SimulationSystem
