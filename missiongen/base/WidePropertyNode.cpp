/*
 * Gives the UTF-16 property node its byte-text and integer entry points, which convert with toWide
 * and then hand over to the inherited tree operations.
 */
#include "missiongen/base/WidePropertyNode.h"

#include "missiongen/base/TextNumbers.h"
#include "missiongen/base/WideText.h"

namespace MissionGeneratorSpace
{
WideProperty& WidePropertyNode::addProperty(const char* name, const std::string& value, bool extended)
{
    // A null name becomes an empty one, since a string_view must not be built from a null pointer.
    return addProperty(toWide(name ? name : ""), toWide(value), extended);
}

std::u16string WidePropertyNode::getString(std::u16string_view name, std::u16string_view fallback) const
{
    const WideProperty* property = findProperty(name);
    return std::u16string(property ? std::u16string_view(property->value) : fallback);
}

void WidePropertyNode::setProperty(std::u16string_view name, std::u16string_view value)
{
    replaceOrAdd(name, value);
}

void WidePropertyNode::setInt(std::u16string_view name, int32_t value)
{
    setProperty(name, toWide(formatInt(value)));
}
} // namespace MissionGeneratorSpace
