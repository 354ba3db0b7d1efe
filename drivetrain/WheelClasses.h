#pragma once
// The makers of the wheel and hub device classes.
namespace SimulationSystem
{
// "CWheelCar", "CWheelTrack", "CHubDraft", "CHubAuto", "CHubGroup"; false when a maker
// was refused.
bool registerWheelClasses();
} // namespace SimulationSystem
