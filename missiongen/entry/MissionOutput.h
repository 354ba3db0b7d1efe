#pragma once
// The generated mission into the mission library's mission: the sky's
// defaults before the pass, and after it the mission's texts, the blocks'
// localised texts, the mission options and the objects of every kept
// phase and overlay.
#include "missiongen/pipeline/MissionGenerator.h"
#include "platform/mission/Mission.h"

namespace MissionGeneratorSpace
{
// The atmosphere cleared, then precipitation type 0 and level 10, clouds
// at level 0, 500 m high, "sky.ini", sea state 0, no turbulence.
void setDefaultSky(MissionManagerSpace::MissionManager& missions);

// The language (the installation's, or "$language", which the parameters
// then hold), the name, description ("Failed to set briefing for <lang>"
// when there is none) and author ("QEN mission generator" for a quick
// mission, else "$author" of the briefing variables, "TARN auto-generated"
// without one); then buildLocalisation, applyMissionOptions and
// exportPhases, each only after the one before succeeded. False without a
// manager.
bool writeMission(MissionGenerator& generator, MissionManagerSpace::MissionManager* missions);

// The texts of the kept phases' blocks in "$language" ("eng" without one)
// numbered in one range from 3 on, phase after phase in name order, their
// "LCName", "LCText" and "LCDesc" values moved with them. Skipped (true)
// when no block brought texts; false when a phase's texts cannot be added.
bool buildLocalisation(MissionGenerator& generator, MissionManagerSpace::MissionManager* missions);

// The mission's options: 19 November 1942, 12:30, the landscape files and
// type 0 unless the parameters say otherwise ("$date" DD.MM.YYYY, "$time"
// HH:MM:SS, "$missiontype", "$campaignId" << 8 | "$chapterId", "$hmap",
// "$guimap", "$textures", "$forests", "$seasonprefix", the atmosphere's
// parameters; the cloud height is rounded, see roundCloudHeight, and
// written back). A quick mission's weather is applied again. Always true.
bool applyMissionOptions(MissionGenerator& generator, MissionManagerSpace::MissionManager& missions);

// Every kept phase's group cleaned at the generator's level (the inputs'
// targets emptied; above 1 the gate helpers removed and the objects that
// the output gates stood for unlinked; above 0 the "to_delete" nodes; above
// 2 the dynamic sets), its ids and positions written back and its objects
// created in the mission; then every overlay built. Always true.
bool exportPhases(MissionGenerator& generator, MissionManagerSpace::MissionManager& missions);
} // namespace MissionGeneratorSpace
