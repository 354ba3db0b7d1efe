/*
 * Applies one mission command to a crew member: the message's kind decides whether the controlled
 * body's damage part or the controller's attributes change, and nothing is kept between calls.
 */
#include "world/CrewCommands.h"

#include "world/MissionCommand.h"

#include "objects/Bot.h"
#include "objects/Controller.h"
#include "objects/Damage.h"

namespace SimulationSystem
{
void applyCrewCommand(CController& controller, const SScenarioMessage* command)
{
    if (!command)
        return;
    // The downcast is unchecked, so its fields are read only under the kinds handled below.
    const auto* c = static_cast<const SMissionCommand*>(command);
    switch (command->m_iMspmKind)
    {
    case MSPM_CMD_BEHAVIOUR_VULNERABLE:
        if (CDamage* crew = getDamagePart(controller.getControlledBody()))
            crew->setVulnerable(c->m_uFlag != 0);
        break;
    case MSPM_CMD_BEHAVIOUR_COUNTRY:
        controller.getAttr().m_CountryID = static_cast<int16_t>(c->m_iArgument);
        break;
    default:
        break;
    }
}
} // namespace SimulationSystem
