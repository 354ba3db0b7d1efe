/*
 * Ties class names to creator functions, the turrets through CNetCreator and the input controller
 * through CSimCreator, and sets the one function that makes turret guns, so a new turret class
 * needs its own line here.
 */
#include "turrets/TurretClasses.h"

#include "turrets/Turret.h"
#include "turrets/PlaneTurret.h"
#include "turrets/TurretInputController.h"
#include "turrets/TurretRiffle.h"
#include "turrets/TurretsMachineGun.h"

#include "objects/GameObjectFactory.h"

namespace SimulationSystem
{
void registerTurretClasses()
{
    registerCreator("CTurret", &makeCreator<CNetCreator<CTurret>>);
    registerCreator("CTurretRiffle", &makeCreator<CNetCreator<CTurretRiffle>>);
    registerCreator("CPlaneTurret", &makeCreator<CNetCreator<CPlaneTurret>>);
    registerCreator("CTurretInputController", &makeCreator<CSimCreator<CTurretInputController>>);
    // Every "TurretsGun" block is a machine gun.
    setTurretGunMaker(&makeTurretMachineGun);
}
} // namespace SimulationSystem
