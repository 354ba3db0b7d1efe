/*
 * Ties six class names to creator functions, so that the object factory can build the tank, its
 * crew places and their controllers by name.
 */
#include "vehicles/platform/PlatformTankClasses.h"

#include "vehicles/platform/CommanderInputController.h"
#include "vehicles/platform/CrewPlaces.h"
#include "vehicles/platform/EjectorController.h"
#include "vehicles/platform/PlatformTank.h"
#include "vehicles/platform/Selector.h"

#include "objects/GameObjectFactory.h"

namespace SimulationSystem
{
void registerPlatformTankClasses()
{
    registerCreator("CPlatformTank", &makeCreator<CNetCreator<CPlatformTank>>);
    registerCreator("CEjectionPlace", &makeCreator<CNetCreator<CEjectionPlace>>);
    registerCreator("CCommanderPlace", &makeCreator<CNetCreator<CCommanderPlace>>);
    registerCreator("CSelector", &makeCreator<CNetCreator<CSelector>>);
    // The two controllers go through CSimCreator, unlike the four classes above, which use
    // CNetCreator.
    registerCreator("CEjectorController", &makeCreator<CSimCreator<CEjectorController>>);
    registerCreator("CCommanderInputController", &makeCreator<CSimCreator<CCommanderInputController>>);
}
} // namespace SimulationSystem
