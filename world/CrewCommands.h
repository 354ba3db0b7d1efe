#pragma once
// What a crew member's controller takes from a mission command passed down
// its person's body tree: the vulnerable command sets the person's damage
// part, the country command the controller's country.
namespace SimulationSystem
{
class CController;
struct SScenarioMessage;

// Acts on a vulnerable or country command; any other kind, or none, is left.
void applyCrewCommand(CController& controller, const SScenarioMessage* command);
} // namespace SimulationSystem
