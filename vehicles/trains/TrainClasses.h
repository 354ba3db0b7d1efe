#pragma once

namespace SimulationSystem
{
// Registers "CTrainLocomotive" and "CTrainWagon" with the object factory.
void registerTrainClasses();
} // namespace SimulationSystem
