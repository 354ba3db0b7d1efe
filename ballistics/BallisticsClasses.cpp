#include "ballistics/BallisticsClasses.h"

#include "ballistics/BatchFactory.h"

#include "objects/GameObjectFactory.h"

namespace SimulationSystem
{
void registerBallisticsClasses()
{
    registerCreator("CBatchFactory", &makeCreator<CNetCreator<CBatchFactory>>);
}
} // namespace SimulationSystem
