#pragma once
// Enters the human characters' creatable classes in the object factory's
// table: the person "CBot" (replicated) and its controllers
// "CBotController" and "CBotInputController" (local only).
namespace SimulationSystem
{
void registerCharacterClasses();
} // namespace SimulationSystem
