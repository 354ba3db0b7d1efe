#pragma once
// Adds the world object classes of this folder to the object factory's
// table of creatable classes; the simulation library calls it before any
// factory is made. Calling it again changes nothing.
namespace SimulationSystem
{
void registerWorldClasses();
// Adds the world's batch handler classes (debris and effects) to every
// batch factory made afterwards; registerWorldClasses calls it.
void registerWorldBatchHandlers();
} // namespace SimulationSystem
