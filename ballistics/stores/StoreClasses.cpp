/*
 * Enters five store classes in the object factory, each with a creator built on CNetCreator, under
 * a string key that is independent of the C++ type, so renaming a class in code does not change
 * the name it is registered under.
 */
#include "ballistics/stores/StoreClasses.h"

#include "ballistics/stores/DropFuelTank.h"
#include "ballistics/stores/ParachutedContainer.h"
#include "ballistics/stores/ParatroopersCreator.h"
#include "ballistics/stores/SolidAttachedObject.h"
#include "ballistics/stores/Torpedo.h"

#include "objects/GameObjectFactory.h"

namespace SimulationSystem
{
void registerStoreClasses()
{
    registerCreator("CSolidAttachedObject", &makeCreator<CNetCreator<CSolidAttachedObject>>);
    registerCreator("CParachutedContainer", &makeCreator<CNetCreator<CParachutedContainer>>);
    registerCreator("CParatroopersCreator", &makeCreator<CNetCreator<CParatroopersCreator>>);
    registerCreator("CTorpedo", &makeCreator<CNetCreator<CTorpedo>>);
    registerCreator("CDropFuelTank", &makeCreator<CNetCreator<CDropFuelTank>>);
}
} // namespace SimulationSystem
