#pragma once
// The generation parameters brought into range before a generation uses
// them: the unset marker -1 of "$wtype", "$prevwtype", "$windpower",
// "$winddirection", "$playerrank" and "$prevplayerrank" becomes its default
// (a previous value defaults to the current one), absent ones are added with
// their default, and the wind direction is wrapped into 0..359.
#include "missiongen/base/PropertyNode.h"

namespace MissionGeneratorSpace
{
void normaliseParameters(PropertyNode& parameters);
} // namespace MissionGeneratorSpace
