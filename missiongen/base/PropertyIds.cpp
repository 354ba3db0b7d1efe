/*
 * Maps property names to identifiers through one ordered table, built once from the header's name
 * list plus an extra spelling and only read afterwards.
 */
#include "missiongen/base/PropertyIds.h"

namespace MissionGeneratorSpace
{
PropertyIdTable initPropertyIdTable()
{
    PropertyIdTable table;
#define MGEN_PROPERTY_ENTRY(name) table.emplace(#name, PropertyId::name);
    MGEN_PROPERTY_NAMES(MGEN_PROPERTY_ENTRY)
#undef MGEN_PROPERTY_ENTRY
    table.emplace("AIRTBDecision", PropertyId::AiRTBDecision);
    return table;
}

const PropertyIdTable& propertyIdTable()
{
    // A function-local static is built on the first call, so even a caller among the static
    // initialisers gets a full table.
    static const PropertyIdTable table = initPropertyIdTable();
    return table;
}

namespace
{
// Filled among the static initialisers, before any generator code runs.
[[maybe_unused]] const PropertyIdTable& g_filledAtStart = propertyIdTable();
} // namespace

std::optional<PropertyId> findPropertyId(std::string_view name)
{
    const PropertyIdTable& table = propertyIdTable();
    auto found = table.find(name);
    if (found == table.end())
        return std::nullopt;
    return found->second;
}
} // namespace MissionGeneratorSpace
