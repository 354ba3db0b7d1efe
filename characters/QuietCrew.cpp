#include "characters/QuietCrew.h"

#include "characters/BotTypes.h"

#include "objects/Bot.h"
#include "objects/Controller.h"
#include "objects/TypeCodes.h"

#include "platform/input/ControlValue.h"

#include <algorithm>
#include <vector>

namespace SimulationSystem
{
bool hasQuietCrew(const CPhysicsBody& carrier)
{
    for (const auto& [child, info] : carrier.getChildList())
    {
        (void)info;
        if (child->getScriptInstance())
            return false;
        if (child->getType() == GOT_BOT)
        {
            const CBot* person = child->asBot();
            if (!person || !person->isAlive() || person->isPlayerControlled())
                return false;
            const int32_t state = person->getActionState();
            if (state != BOT_STAND_IN_SEAT && state != BOT_SEATED && state != BOT_SEATED_LOOKOUT)
                return false;
        }
        else if (child->getType() != GOT_BOTHEAD)
            return false;
        if (!hasQuietCrew(*child))
            return false;
    }
    return true;
}

bool aiHoldsNoButton(const CBot& person, std::span<const SControlSpan> spans)
{
    const CController* controller = person.getActiveController();
    if (!controller || !controller->isArtificial())
        return false;
    const std::vector<inputinterface::IControlValue*>& items = controller->getInputItems();
    auto acts = [](const inputinterface::IControlValue* item) {
        return item && item->getKind() == inputinterface::CONTROL_BUTTON &&
               (item->get().state & (inputinterface::BUTTON_DOWN | inputinterface::BUTTON_PRESSES)) != 0;
    };
    if (spans.empty())
    {
        // The buttons alone when the controller has listed them.
        const std::vector<inputinterface::IControlValue*>* buttons = controller->getButtonItems();
        return buttons ? std::none_of(buttons->begin(), buttons->end(), acts) : std::none_of(items.begin(), items.end(), acts);
    }
    const auto count = static_cast<int32_t>(items.size());
    for (const SControlSpan& span : spans)
        for (int32_t id = std::max(span.first, 0); id <= span.last && id < count; ++id)
            if (acts(items[static_cast<size_t>(id)]))
                return false;
    return true;
}
} // namespace SimulationSystem
