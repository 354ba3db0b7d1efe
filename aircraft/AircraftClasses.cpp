#include "aircraft/AircraftClasses.h"

#include "aircraft/Plane.h"

#include "objects/GameObjectFactory.h"

namespace SimulationSystem
{
void registerAircraftClasses()
{
    registerCreator("CPlane", &makeCreator<CNetCreator<CPlane>>);
}
} // namespace SimulationSystem
