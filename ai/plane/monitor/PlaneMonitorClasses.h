#pragma once
// Enters the flight command monitor's creatable class in the object
// factory's table: "CFokkerDr1Monitor", which an aircraft's "commandmonitor"
// configuration names.
namespace SimulationSystem
{
void registerPlaneMonitorClasses();
} // namespace SimulationSystem
