#include "characters/QuietCrew.h"

#include "characters/BotTypes.h"

#include "objects/Bot.h"
#include "objects/Controller.h"
#include "objects/TypeCodes.h"

#include "platform/input/ControlValue.h"

#include <algorithm>
#include <typeinfo>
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

namespace
{
// Whether the item is a button held down or pressed since the last step. A
// button value's byte is read inline (the value classes are final).
bool acts(const inputinterface::IControlValue* item)
{
    if (!item || item->getKind() != inputinterface::CONTROL_BUTTON)
        return false;
    const uint8_t state = typeid(*item) == typeid(inputinterface::ButtonValue)
                              ? static_cast<uint8_t>(static_cast<const inputinterface::ButtonValue*>(item)->getValue())
                              : item->get().state;
    return (state & (inputinterface::BUTTON_DOWN | inputinterface::BUTTON_PRESSES)) != 0;
}
} // namespace

bool aiHoldsNoButton(const CBot& person, std::span<const SControlSpan> spans)
{
    const CController* controller = person.getActiveController();
    if (!controller || !controller->isArtificial())
        return false;
    const std::vector<inputinterface::IControlValue*>& items = controller->getInputItems();
    // The buttons alone when the controller has listed them (a table of an
    // aircraft's pilot has some 350 places, a few dozen of them buttons).
    if (const std::vector<inputinterface::IControlValue*>* buttons = controller->getButtonItems())
    {
        if (spans.empty())
            return std::none_of(buttons->begin(), buttons->end(), acts);
        const std::vector<int32_t>& ids = controller->getButtonIds();
        for (const SControlSpan& span : spans)
            for (auto id = std::lower_bound(ids.begin(), ids.end(), span.first); id != ids.end() && *id <= span.last;
                 ++id)
                if (acts((*buttons)[static_cast<size_t>(id - ids.begin())]))
                    return false;
        return true;
    }
    if (spans.empty())
        return std::none_of(items.begin(), items.end(), acts);
    const auto count = static_cast<int32_t>(items.size());
    for (const SControlSpan& span : spans)
        for (int32_t id = std::max(span.first, 0); id <= span.last && id < count; ++id)
            if (acts(items[static_cast<size_t>(id)]))
                return false;
    return true;
}
} // namespace SimulationSystem
