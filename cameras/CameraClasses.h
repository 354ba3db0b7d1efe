#pragma once
// Registers the camera rigs' classes with the object factory: the mission's
// camera operator and its monitor, the robot and mouse-control operators, the
// bomb-sight aim, the turret and visor camera bodies.
namespace SimulationSystem
{
void registerCameraClasses();
}
