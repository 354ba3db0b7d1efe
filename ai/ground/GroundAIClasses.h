#pragma once
// The ground AI's creatable classes.
namespace SimulationSystem
{
// The factory's "CLandObjectMonitor", "CVehicleMonitor", "CAerostatAI"
// (local) and "CTankCommandsPool" (replicated).
void registerGroundAIClasses();
} // namespace SimulationSystem
