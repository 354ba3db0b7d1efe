/*
 * Gathers pointers to the nodes of a tree that refer to an object index, and picks one record out
 * of a message table. The three collectors hand a visitor to walkSubtree, and the visitor's return
 * value decides whether the walk goes below the node. Results are appended to the caller's list
 * without clearing it, so calls can be chained, and the return value is true even when nothing
 * matched. The message choice works apart from the trees: records are tested in table order and
 * the first fit wins, so a specific record must stand before a broader one.
 */
#include "missiongen/pipeline/NodeCollection.h"

#include "missiongen/base/TextNumbers.h"

#include <algorithm>
#include <string>

namespace MissionGeneratorSpace
{
namespace
{
// The wide text read as a leading decimal integer; units beyond ASCII end
// the number as any other non-digit does.
int32_t readWideInt(const std::u16string& text)
{
    std::string narrow;
    narrow.reserve(text.size());
    for (char16_t unit : text)
        narrow.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
    return readInt(narrow.c_str());
}

bool endsWithPlus(const std::u16string& text)
{
    return !text.empty() && text.back() == u'+';
}

void appendMatches(const IdList& ids, int32_t index, PropertyNode& node, NodeList& result)
{
    const auto count = std::count(ids.begin(), ids.end(), index);
    result.insert(result.end(), static_cast<size_t>(count), &node);
}
} // namespace

bool collectNodesWithObject(PropertyNode& node, int32_t index, NodeList& result)
{
    walkSubtree(node, [&](PropertyNode& visited) {
        appendMatches(visited.objects(), index, visited, result);
        return true;
    });
    return true;
}

bool collectNodesWithTarget(PropertyNode& node, int32_t index, NodeList& result)
{
    walkSubtree(node, [&](PropertyNode& visited) {
        appendMatches(visited.targets(), index, visited, result);
        // The target id counts on top of the list entries: a node with the index twice in its
        // Targets and also as its target id is appended three times.
        if (visited.tarId() == index)
            result.push_back(&visited);
        return true;
    });
    return true;
}

bool collectNodesByMisObjID(PropertyNode& node, int32_t index, NodeList& result)
{
    walkSubtree(node, [&](PropertyNode& visited) {
        if (visited.getMisObjId() != index)
            return true;
        result.push_back(&visited);
        return false;
    });
    return true;
}

const WidePropertyNode* findTransitionMessage(std::span<const WidePropertyNode* const> table, int32_t oldValue,
                                              int32_t newValue, const char16_t* property, const char16_t* text)
{
    for (const WidePropertyNode* record : table)
    {
        if (!record)
            continue;
        const WideProperty* was = record->findProperty(u"Was");
        const WideProperty* now = record->findProperty(u"Now");
        if (!was || !now)
            continue;
        const int32_t w = readWideInt(was->value);
        const int32_t n = readWideInt(now->value);
        // The direction needs its own test because open-ended values overlap. Was "1+" and Now
        // "4+" fit a change from 3 to 5, but 5 to 4 would pass both value tests too (5 >= 1, 4 >=
        // 4) and is turned away here.
        const bool sameDirection = (oldValue > newValue && w > n) || (oldValue < newValue && w < n) ||
                                   (oldValue == newValue && w == n);
        if (!sameDirection)
            continue;
        if (!(oldValue == w || (endsWithPlus(was->value) && oldValue >= w)))
            continue;
        if (!(newValue == n || (endsWithPlus(now->value) && newValue >= n)))
            continue;
        if (property)
        {
            const WideProperty* asked = record->findProperty(property);
            // A null text must be ruled out before the comparison, which would read through it. A
            // record that has the property therefore does not fit when the text is null.
            const bool fits = asked ? text && asked->value == text : !text;
            if (!fits)
                continue;
        }
        return record;
    }
    return nullptr;
}
} // namespace MissionGeneratorSpace
