#pragma once
// The weather of a generated mission: the generation's weather parameters
// copied into the mission's atmosphere, and five wind layers (0, 500, 1000,
// 2000 and 5000 m) grown and veered at random from the ground wind. Each
// layer is written back as "$winddirection%04d" (the direction the wind
// blows towards, 0..359) and "$windpower%04d" for the briefing texts.
#include "missiongen/base/PropertyNode.h"
#include "platform/mission/Mission.h"

#include <string_view>

namespace MissionGeneratorSpace
{
// False only without parameters. quickMission also settles the
// precipitation type from the season ("wi" snows). A negative
// "$windpower" (-1 is the unset marker) blows with power 1.
bool applyWeather(PropertyNode* parameters, bool quickMission, MissionManagerSpace::MissionManager& missions);

// Sets one atmosphere value by its weather key ("PrecType", "PrecLevel",
// "CloudLevel", "CloudHeight", "CloudConfig", "SeaState", "Turbulence",
// "Haze", "LayerFog"); other keys change nothing.
void setAtmosphereValue(MissionManagerSpace::MissionManager& missions, std::string_view key, std::string_view value);

// 1..99 -> 100; above 100 the nearest multiple of 100; others unchanged.
int32_t roundCloudHeight(int32_t height);
} // namespace MissionGeneratorSpace
