#pragma once
// Registers the camera rigs' classes with the object factory.
namespace SimulationSystem
{
void registerCameraClasses();
}
