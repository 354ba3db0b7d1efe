#pragma once
// The briefing variables that describe the target area of a mission, from
// its preset descriptions (types 0 start, 1 end, 10 primary target) and the
// named places of the language:
//
//     $city, $city_to_primary_distance (m), $city_to_primary_distance_km,
//     $city_to_primary_direction       the place nearest the target
//     $base_airfield                   the airfield nearest the end
//     $primary_direction, $primary_distance (km)   from the start
//     $primary_hour, $primary_minutes  arrival at 120 km/h plus 6 minutes
//     $primary_days                    after "$daytime" (minutes), wrapped
//                                      at midnight; days: the wraps
//
// Directions are the "Text" of the "Keywords" child whose "Keyword" is
// "compas:<sector>" (0, 45, ... 315), "unknown" when there is none.
#include "missiongen/base/WidePropertyNode.h"
#include "missiongen/briefing/BriefingTemplate.h"

#include <string>

namespace MissionGeneratorSpace
{
// The named places of a language, always those of the first theatre.
std::string namedPointsPath(const std::string& language);
// The first set whose "PresetType" is the type, or null.
PropertyNode* findPresetDescription(const PresetSets& presets, int32_t type);
// The compass text of the direction (dx, dz) among the keyword texts.
std::u16string directionText(const WidePropertyNode& keywords, float dx, float dz);
// The variables above into the briefing variables; a missing preset is
// reported and sets nothing.
void setTargetAreaVariables(WidePropertyNode& variables, const WidePropertyNode& keywords, const PresetSets& presets,
                            const std::string& language);
} // namespace MissionGeneratorSpace
