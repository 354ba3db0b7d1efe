#pragma once
// The tank's classes the object factory creates: "CPlatformTank", the crew
// places "CEjectionPlace" and "CCommanderPlace", the ejection places' crew
// controller "CEjectorController", the commander's controller
// "CCommanderInputController" and its ray "CSelector".
namespace SimulationSystem
{
void registerPlatformTankClasses();
} // namespace SimulationSystem
