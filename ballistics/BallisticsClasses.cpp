/*
 * Ties the ballistic classes to their names in the game object factory: each entry pairs a class
 * name with makeCreator over CNetCreator of that same class.
 */
#include "ballistics/BallisticsClasses.h"

#include "ballistics/Ballistics.h"
#include "ballistics/BatchFactory.h"
#include "ballistics/ClusterBallistics.h"
#include "ballistics/ExplosionObject.h"

#include "objects/GameObjectFactory.h"

namespace SimulationSystem
{
// A further class of this group needs its own entry here, with the string spelled like the class
// in the template.
void registerBallisticsClasses()
{
    registerCreator("CBatchFactory", &makeCreator<CNetCreator<CBatchFactory>>);
    registerCreator("CBallistics", &makeCreator<CNetCreator<CBallistics>>);
    registerCreator("CRocket", &makeCreator<CNetCreator<CRocket>>);
    registerCreator("CCumulativeRocket", &makeCreator<CNetCreator<CCumulativeRocket>>);
    registerCreator("CClusterBallistics", &makeCreator<CNetCreator<CClusterBallistics>>);
    registerCreator("CClusterBombPusher", &makeCreator<CNetCreator<CClusterBombPusher>>);
    registerCreator("CExplosion", &makeCreator<CNetCreator<CExplosion>>);
}
} // namespace SimulationSystem
