#pragma once
// Enters the turrets' creatable classes in the object factory's table: the
// turret "CTurret" (replicated).
namespace SimulationSystem
{
void registerTurretClasses();
} // namespace SimulationSystem
