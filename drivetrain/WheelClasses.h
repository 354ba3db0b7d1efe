#pragma once
// The makers of the wheel and hub device classes.
namespace SimulationSystem
{
// "CWheelCar", "CWheelTrack", "CHubDraft", "CHubAuto", "CHubElectroAuto"
// and "CHubGroup"; false when a maker was refused.
bool registerWheelClasses();
} // namespace SimulationSystem
