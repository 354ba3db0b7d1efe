/*
 * Ties class names to creators in the object factory's table, so that objects can be made from a
 * name. Bodies, heads and the parachute use CNetCreator, the controllers CSimCreator.
 */
#include "characters/CharacterClasses.h"

#include "characters/BotBody.h"
#include "characters/BotCharacter.h"
#include "characters/Parachute.h"
#include "characters/BotHead.h"
#include "characters/BotControllers.h"
#include "characters/BotFieldController.h"

#include "objects/GameObjectFactory.h"

namespace SimulationSystem
{
void registerCharacterClasses()
{
    // This name makes a CBotBody; the other names equal the class they make.
    registerCreator("CBot", &makeCreator<CNetCreator<CBotBody>>);
    registerCreator("CBotCharacter", &makeCreator<CNetCreator<CBotCharacter>>);
    registerCreator("CBotHead", &makeCreator<CNetCreator<CBotHead>>);
    registerCreator("CBotAimingHead", &makeCreator<CNetCreator<CBotAimingHead>>);
    registerCreator("CParachute", &makeCreator<CNetCreator<CParachute>>);
    registerCreator("CBotController", &makeCreator<CSimCreator<CBotController>>);
    registerCreator("CBotInputController", &makeCreator<CSimCreator<CBotInputController>>);
    registerCreator("CBotFieldController", &makeCreator<CSimCreator<CBotFieldController>>);
}
} // namespace SimulationSystem
