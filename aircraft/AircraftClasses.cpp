/*
 * Registers a creator for the plane and one for its fragment under their class names, then calls
 * the trail handler's own registration.
 */
#include "aircraft/AircraftClasses.h"

#include "aircraft/Plane.h"
#include "aircraft/PlaneFragment.h"
#include "aircraft/PlaneTrailHandler.h"

#include "objects/GameObjectFactory.h"

namespace SimulationSystem
{
void registerAircraftClasses()
{
    registerCreator("CPlane", &makeCreator<CNetCreator<CPlane>>);
    registerCreator(kAeroplaneFragmentClass, &makeCreator<CNetCreator<CAeroplaneFragment>>);
    registerPlaneTrailHandler();
}
} // namespace SimulationSystem
