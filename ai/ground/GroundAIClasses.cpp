/*
 * Fills the object factory with the creators of the ground monitors, the tank command pool and the
 * ground, ship, train and turret controllers, each under a text key. The keys carry no namespace,
 * even where the class lives in AI. The same function also installs the makers of the follow and
 * commander states, so one call sets up both.
 */
#include "ai/ground/GroundAIClasses.h"

#include "ai/ground/AerostatAI.h"
#include "ai/ground/LandObjectMonitor.h"
#include "ai/ground/PlatformRadioTurretAI.h"
#include "ai/ground/TankCommandsPool.h"
#include "ai/ground/TankPlatformMonitor.h"
#include "ai/ground/TurretAI.h"
#include "ai/ground/TurretRadioAI.h"

#include "ai/ground/commander/CommanderStates.h"
#include "ai/ground/follow/FollowStates.h"
#include "ai/ground/ship/ShipAI.h"
#include "ai/ground/train/TrainAI.h"
#include "ai/ground/vehicle/VehicleAI.h"
#include "ai/ground/vehicle/VehicleDriveStates.h"
#include "ai/ground/vehicleturret/VehicleTurretAIVariants.h"

#include "objects/GameObjectFactory.h"

namespace SimulationSystem
{
// Has to run before the factory is asked for one of these keys.
void registerGroundAIClasses()
{
    registerCreator("CLandObjectMonitor", &makeCreator<CSimCreator<CLandObjectMonitor>>);
    registerCreator("CVehicleMonitor", &makeCreator<CSimCreator<CVehicleMonitor>>);
    registerCreator("CTankPlatformMonitor", &makeCreator<CSimCreator<CTankPlatformMonitor>>);
    registerCreator("CAerostatAI", &makeCreator<CSimCreator<AI::CAerostatAI>>);
    // The one entry made through CNetCreator, as the pool is replicated; the others use
    // CSimCreator.
    registerCreator("CTankCommandsPool", &makeCreator<CNetCreator<CTankCommandsPool>>);
    registerCreator("CTurretAI", &makeCreator<CSimCreator<AI::CTurretAI>>);
    registerCreator("CTurretRadioAI", &makeCreator<CSimCreator<AI::CTurretRadioAI>>);
    registerCreator("CPhysPlatformRadioTurretAI", &makeCreator<CSimCreator<AI::CPhysPlatformRadioTurretAI>>);
    registerCreator("CVehicleAI", &makeCreator<CSimCreator<AI::CVehicleAI>>);
    registerCreator("CShipAI", &makeCreator<CSimCreator<AI::CShipAI>>);
    registerCreator("CTrainAI", &makeCreator<CSimCreator<AI::CTrainAI>>);
    // The two makers are handed over as function pointers and not called here, so no state is
    // built during registration.
    AI::setFollowStatesMaker(&AI::addFollowStates);
    AI::setCommanderStatesMaker(&AI::addCommanderStates);
    registerCreator("CVehicleTurretAI", &makeCreator<CSimCreator<AI::CVehicleTurretAI>>);
    registerCreator("CVehicleRangefinderTurretAI", &makeCreator<CSimCreator<AI::CVehicleRangefinderTurretAI>>);
    registerCreator("CVehicleTorpedoTurretAI", &makeCreator<CSimCreator<AI::CVehicleTorpedoTurretAI>>);
    registerCreator("CVehicleRocketTurretAI", &makeCreator<CSimCreator<AI::CVehicleRocketTurretAI>>);
}
} // namespace SimulationSystem
