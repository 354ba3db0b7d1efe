#include "world/WorldClasses.h"

#include "world/Banner.h"
#include "world/DistantLOD.h"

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

void registerWorldClasses()
{
    registerCreator("CBanner", &make<CNetCreator<CBanner>>);
    registerCreator("CDistantLOD", &make<CNetCreator<CDistantLOD>>);
    registerCreator("CDummyObject", &make<CNetCreator<CDummyObject>>);
}
} // namespace SimulationSystem
