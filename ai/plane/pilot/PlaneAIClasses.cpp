/*
 * Binds the class name to a creator instantiated for CPlaneAI; nothing is registered until the
 * function runs.
 */
#include "ai/plane/pilot/PlaneAIClasses.h"

#include "ai/plane/pilot/PlaneAI.h"

#include "objects/GameObjectFactory.h"

namespace AI
{
void registerPlaneAIClasses()
{
    SimulationSystem::registerCreator("CPlaneAI", &SimulationSystem::makeCreator<SimulationSystem::CSimCreator<CPlaneAI>>);
}
} // namespace AI
