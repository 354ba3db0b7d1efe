#pragma once
// The solid stores' classes in the object factory.
namespace SimulationSystem
{
// Adds "CSolidAttachedObject", "CParachutedContainer", "CTorpedo",
// "CDropFuelTank" and "CParatroopersCreator" (all replicated).
void registerStoreClasses();
} // namespace SimulationSystem
