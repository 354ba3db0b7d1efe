#pragma once
// The names of the location types and subtypes, as templates and the
// location database's text source write them. Names compare exactly
// (case-sensitive); an unknown name is 0.
#include <cstdint>
#include <string_view>

namespace MissionGeneratorSpace
{
enum ELocationType : uint32_t
{
    LOCATION_AIRFIELD = 1,
    LOCATION_DECORATION = 2,
    LOCATION_GROUND_OBJECTIVE = 3,
    LOCATION_AIR_OBJECTIVE = 4,
    LOCATION_NAVIGATION = 5,
    LOCATION_REFERENCE = 6,
    LOCATION_GROUND_BASE = 7,
};

constexpr size_t kLocationSubtypeCount = 57;

// The type's value, 0 for a name not in the table.
uint32_t findLocationType(std::string_view name);
// The subtype's bit (2 to the power of its place in the list), 0 when unknown.
uint64_t findLocationSubtype(std::string_view name);
} // namespace MissionGeneratorSpace
