#include "ballistics/BallisticsClasses.h"

#include "ballistics/BatchFactory.h"

#include "objects/GameObjectFactory.h"

namespace SimulationSystem
{
namespace
{
template <class Creator>
std::unique_ptr<CCreator> make()
{
    return std::make_unique<Creator>();
}
} // namespace

void registerBallisticsClasses()
{
    registerCreator("CBatchFactory", &make<CNetCreator<CBatchFactory>>);
}
} // namespace SimulationSystem
