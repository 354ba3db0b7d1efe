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

namespace
{
constexpr uint8_t kActing = inputinterface::BUTTON_DOWN | inputinterface::BUTTON_PRESSES;
// A span of fewer places than this is asked place by place.
constexpr int32_t kShortSpan = 8;

// Whether the item is a button held down or pressed since the last step.
inline bool acts(const inputinterface::IControlValue* item)
{
    return item && item->getKind() == inputinterface::CONTROL_BUTTON && (item->get().state & kActing) != 0;
}

// The same of a listed button: a button value's byte is read inline.
inline bool listedActs(const inputinterface::ButtonValue* value, const inputinterface::IControlValue* item)
{
    return value ? (static_cast<uint8_t>(value->getValue()) & kActing) != 0 : acts(item);
}

// Whether a bit of [first, last] is set in the words of kept held buttons.
bool anyHeld(const uint64_t* bits, int32_t words, int32_t first, int32_t last)
{
    // One button (a driver's way out): its bit alone.
    if (first == last)
        return first >= 0 && first < words * 64 && ((bits[first / 64] >> (first % 64)) & 1) != 0;
    first = std::max(first, 0);
    last = std::min(last, words * 64 - 1);
    for (int32_t w = first / 64; w <= last / 64 && first <= last; ++w)
    {
        const int32_t low = w == first / 64 ? first % 64 : 0;
        const int32_t high = w == last / 64 ? last % 64 : 63;
        const uint64_t mask = (~uint64_t{0} >> (63 - (high - low))) << low;
        if (bits[w] & mask)
            return true;
    }
    return false;
}
} // namespace

bool aiHoldsNoButton(const CBot& person, std::span<const SControlSpan> spans)
{
    const CController* controller = person.getActiveController();
    if (!controller || !controller->isArtificial())
        return false;
    // The bits the controller keeps, when it does: a word or two.
    if (const uint64_t* held = controller->getHeldButtons())
    {
        const int32_t words = controller->getHeldButtonWords();
        if (spans.empty())
            return std::none_of(held, held + words, [](uint64_t word) { return word != 0; });
        return std::none_of(spans.begin(), spans.end(), [&](const SControlSpan& span) {
            return anyHeld(held, words, span.first, span.last);
        });
    }
    const std::vector<inputinterface::IControlValue*>& items = controller->getInputItems();
    // The buttons alone when the controller has listed them (the table of
    // an aircraft's pilot has some 350 places, a few dozen of them buttons);
    // a short span's places are asked directly.
    const std::vector<inputinterface::IControlValue*>* buttons = controller->getButtonItems();
    if (spans.empty())
    {
        if (!buttons)
            return std::none_of(items.begin(), items.end(), acts);
        const std::vector<const inputinterface::ButtonValue*>& values = controller->getButtonValues();
        for (size_t k = 0; k < values.size(); ++k)
            if (listedActs(values[k], (*buttons)[k]))
                return false;
        return true;
    }
    const auto count = static_cast<int32_t>(items.size());
    for (const SControlSpan& span : spans)
    {
        if (!buttons || span.last - span.first < kShortSpan)
        {
            for (int32_t id = std::max(span.first, 0); id <= span.last && id < count; ++id)
                if (acts(items[static_cast<size_t>(id)]))
                    return false;
            continue;
        }
        const std::vector<int32_t>& ids = controller->getButtonIds();
        const std::vector<const inputinterface::ButtonValue*>& values = controller->getButtonValues();
        for (auto k = static_cast<size_t>(std::lower_bound(ids.begin(), ids.end(), span.first) - ids.begin());
             k < ids.size() && ids[k] <= span.last; ++k)
            if (listedActs(values[k], (*buttons)[k]))
                return false;
    }
    return true;
}
} // namespace SimulationSystem
