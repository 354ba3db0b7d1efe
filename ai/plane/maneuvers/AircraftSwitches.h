#pragma once
// What the ground and landing maneuvers share of the aircraft's switches
// and brakes: the lights (each command toggles, so it is sent only when
// the state differs; landing lights on only at night, a daylight factor
// below 0.5), the gear and the three wheel-brake regulators.
namespace SimulationSystem
{
class CPlane;
}

namespace AI
{
class CPlaneAI;

bool isNight(const SimulationSystem::CPlane& aircraft);
// Navigation lights on when asked; landing lights on when asked and at night.
void switchLightsOn(SimulationSystem::CPlane& aircraft, bool navigation, bool landing);
// Landing and navigation lights off.
void switchLightsOff(SimulationSystem::CPlane& aircraft);
void setGearDown(SimulationSystem::CPlane& aircraft, bool down);
// Both wheels, the left and the right wheel brake regulators, 0 to 1.
void driveWheelBrakes(CPlaneAI& ai, float both, float left, float right, float dt);
} // namespace AI
