#include "aircraft/AircraftClasses.h"

#include "aircraft/Plane.h"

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

void registerAircraftClasses()
{
    registerCreator("CPlane", &make<CNetCreator<CPlane>>);
}
} // namespace SimulationSystem
