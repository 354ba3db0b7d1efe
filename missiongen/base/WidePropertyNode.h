#pragma once
// MissionGeneratorSpace::WidePropertyNode: the UTF-16 twin of PropertyNode
// for the briefing text variables ("$city", "$month", ...). Same first-match
// lookups, exact comparison of 16-bit units and quoting rule; no link,
// position or mark fields.
#include "missiongen/base/PropertyTree.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace MissionGeneratorSpace
{
using WideProperty = BasicProperty<std::u16string>;
using WidePropertyList = std::list<WideProperty>;

class WidePropertyNode : public BasicPropertyTree<WidePropertyNode, std::u16string>
{
public:
    using BasicPropertyTree::BasicPropertyTree;
    using BasicPropertyTree::addProperty;

    // A byte text pair (UTF-8) converted to UTF-16 first, whole; the quoting
    // rule applies to the converted value.
    WideProperty& addProperty(const char* name, const std::string& value, bool extended = false);

    // The first match's value, or the given default.
    std::u16string getString(std::u16string_view name, std::u16string_view fallback) const;

    // Replaces the first match's value, or appends by addProperty.
    void setProperty(std::u16string_view name, std::u16string_view value);
    void setInt(std::u16string_view name, int32_t value); // "%d"
};
} // namespace MissionGeneratorSpace
