/*
 * Enters the platform vehicles under a network creator and their controllers under a simulation
 * creator into the object factory, then registers the engine and wheel device classes.
 */
#include "vehicles/platform/PlatformVehicleClasses.h"

#include "vehicles/platform/PlatformControllers.h"

#include "drivetrain/EngineClasses.h"
#include "drivetrain/WheelClasses.h"

#include "objects/GameObjectFactory.h"

namespace SimulationSystem
{
bool registerPlatformVehicleClasses()
{
    registerCreator("CPlatformTruck", &makeCreator<CNetCreator<CPlatformTruck>>);
    registerCreator("CPlatformTracks", &makeCreator<CNetCreator<CPlatformTracks>>);
    registerCreator("CPlatformInputController", &makeCreator<CSimCreator<CPlatformInputController>>);
    registerCreator("CPlatformAI", &makeCreator<CSimCreator<CPlatformAI>>);
    // Both results are stored first, so a failure among the engines does not skip the wheel
    // registration.
    const bool engines = registerEngineClasses();
    const bool wheels = registerWheelClasses();
    return engines && wheels;
}
} // namespace SimulationSystem
