#include "turrets/TurretClasses.h"

#include "turrets/Turret.h"
#include "turrets/TurretsMachineGun.h"

#include "objects/GameObjectFactory.h"

namespace SimulationSystem
{
void registerTurretClasses()
{
    registerCreator("CTurret", &makeCreator<CNetCreator<CTurret>>);
    // Every "TurretsGun" block is a machine gun.
    setTurretGunMaker(&makeTurretMachineGun);
}
} // namespace SimulationSystem
