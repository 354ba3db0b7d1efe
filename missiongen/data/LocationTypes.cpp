/*
 * Translates type and subtype names into the numbers that location records carry, by a linear
 * search through two constant tables. A type is a single value, while a subtype is one bit of a
 * 64-bit mask, so several subtypes can be combined. The tables are separate: "Airfield" is type 1
 * but subtype bit 20.
 */
#include "missiongen/data/LocationTypes.h"

#include <array>

namespace MissionGeneratorSpace
{
namespace
{
struct TypeName
{
    const char* name;
    uint32_t value;
};

// The values come from the enum, so the order of these rows does not matter, unlike that of the
// subtype names.
constexpr std::array<TypeName, 7> kTypes = {{
    {"Airfield", LOCATION_AIRFIELD},
    {"AirObjective", LOCATION_AIR_OBJECTIVE},
    {"GroundObjective", LOCATION_GROUND_OBJECTIVE},
    {"Decoration", LOCATION_DECORATION},
    {"Navigation", LOCATION_NAVIGATION},
    {"ReferenceLocation", LOCATION_REFERENCE},
    {"GroundBase", LOCATION_GROUND_BASE},
}};

// The n-th name is bit n of the subtype mask.
constexpr std::array<const char*, kLocationSubtypeCount> kSubtypes = {
    "Transport",      "Armoured",          "Tank",           "AAAPosition",
    "Artillery",      "Building",          "ReconFlight",    "BomberFlight",
    "FighterPatrolFlight", "Dogfight",     "DuelOpponent",   "Train",
    "Ship",           "Balloon",           "Windsock",       "CityFire",
    "Siren",          "RailwayStation",    "SupplyDump",     "Factory",
    "Airfield",       "Port",              "PlaneWaypoint",  "FrontLine",
    "ReconArea",      "GrassField",        "WaterField",     "Parking",
    "Spotter",        "Bridge",            "AtArtPosition",  "FiringPoint",
    "NDB",            "AirfieldDecoration", "StaticAirplane", "StaticVechicle",
    "Searchlight",    "LandingLight",      "LandingSign",    "HWArtillery",
    "ATArtillery",    "RL_FiringPoint",    "RL_FrontLine",   "TroopsConcentration",
    "Ferry",          "FrontlineStrongpoint", "FrontlineEdge", "Shoreline",
    "River",          "RailwayJunction",   "Vehicle",        "Tanks",
    "TransportFlight", "MainBase",         "ForwardBase",    "CargoDropZone",
    "ParaDropZone",
};
} // namespace

uint32_t findLocationType(std::string_view name)
{
    for (const TypeName& type : kTypes)
        if (name == type.name)
            return type.value;
    return 0;
}

uint64_t findLocationSubtype(std::string_view name)
{
    // The index is the bit number: "Tank" at index 2 gives 4. Inserting or moving a name would
    // change the meaning of stored masks, so new names belong at the end, with
    // kLocationSubtypeCount raised to match; a count above the number of names would leave a null
    // pointer to compare with.
    for (size_t n = 0; n < kSubtypes.size(); ++n)
        if (name == kSubtypes[n])
            return uint64_t{1} << n;
    return 0;
}
} // namespace MissionGeneratorSpace
