#include "characters/CharacterClasses.h"

#include "characters/BotBody.h"
#include "characters/BotControllers.h"

#include "objects/GameObjectFactory.h"

namespace SimulationSystem
{
namespace
{
template <class Creator>
std::unique_ptr<CCreator> make()
{
    return std::make_unique<Creator>();
}
} // namespace

void registerCharacterClasses()
{
    registerCreator("CBot", &make<CNetCreator<CBotBody>>);
    registerCreator("CBotController", &make<CSimCreator<CBotController>>);
    registerCreator("CBotInputController", &make<CSimCreator<CBotInputController>>);
}
} // namespace SimulationSystem
