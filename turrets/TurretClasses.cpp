#include "turrets/TurretClasses.h"

#include "turrets/Turret.h"

#include "objects/GameObjectFactory.h"

namespace SimulationSystem
{
void registerTurretClasses()
{
    registerCreator("CTurret", &makeCreator<CNetCreator<CTurret>>);
}
} // namespace SimulationSystem
