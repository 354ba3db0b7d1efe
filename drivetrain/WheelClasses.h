#pragma once
// The makers of the wheel device classes.
namespace SimulationSystem
{
// "CWheelCar"; false when a maker was refused.
bool registerWheelClasses();
} // namespace SimulationSystem
