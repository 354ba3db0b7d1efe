#pragma once
// The generator's entry points, as the game shell calls them on its main
// thread: a mission (or the final mission of a career) or a quick mission
// from a parameter tree into a saved mission file, and the queries of
// route points, the target point, the aces' victories, the airfields'
// squadrons and the periods of a squadron or a plane. Each run opens the
// generator log first and closes it last.
//
// A mission's template is picked at random from
//     <$tvd>templates\<$missiontype>\<$missionrange>\<$starttype>\*.mt
// (quick: <$tvd>templates\<$missiontype>\<$starttype>\*.mt, and for the
// mission type 702 <$tvd>templates\702\<$starttype>\<respawn folder>),
// preferring the names that hold "$template"; a folder without templates
// falls back on the default template of the kind. Route points come from
//     <$tvd>templates\<$missiontype>\<$checkrange>\1\route\*.mt
// and the target point from <$tvd>templates\<$missiontype>\*.mt.
#include "missiongen/base/PropertyNode.h"
#include "platform/common/VarValues.h"

#include <cstdint>
#include <string>
#include <vector>

bool mgen_GenerateMission(MissionGeneratorSpace::PropertyNode* parameters, const char* outputPath, bool careerFinal);
bool mgen_GenerateQuickMission(MissionGeneratorSpace::PropertyNode* parameters, const char* outputPath);
// A random ".mt" file of the folder (rand), among those whose name holds
// the fragment when there are any; the answer is folder + "\" + name.
bool mgen_PickTemplate(const std::string& folder, const std::string& fragment, std::string& chosen);

// A 13-row table of route point records ("type", "name", "speed",
// "priority", "x", "y", "z", "formation"; rows 0, 3, 6, 9 and 12 filled).
bool mgen_GetRoutePoints(MissionGeneratorSpace::PropertyNode* parameters, std::string& out);
// One target point record ("x", "y", "z", "ori", "type", "speed",
// "priority", "formation", "template"); out unchanged without a target.
bool mgen_GetTargetPoint(MissionGeneratorSpace::PropertyNode* parameters, std::string& out);
// The aces of <folder>AcesVictories.cfg with their score and death at the
// date ("name", "country", "score", "isDead").
bool mgen_GetAcesVictories(const std::string& deaths, const std::string& date, const std::string& folder,
                           std::string& out);
bool mgen_GetAirfieldSquadrons(const std::string& databaseFile, const std::string& folder,
                               const std::string& fromDate, const std::string& toDate, std::string& out);
bool mgen_GetSquadronPeriods(int32_t squadronId, const std::string& folder, std::string& out);
bool mgen_GetPlanePeriods(const std::string& plane, const std::string& folder, std::string& out);

namespace MissionGeneratorSpace
{
// The template folders the entry points search (see above).
std::string missionTemplateFolder(const PropertyNode& parameters);
std::string quickTemplateFolder(const PropertyNode& parameters);
// "$respawn_type" 0..5: "norespawn", "respawnfixed", "respawnrandom",
// "respawnrandomfighter", "respawnrandomrecon", "respawnrandombomber";
// any other value "norespawn".
const char* respawnFolder(int32_t respawnType);
// The 13 rows of the route table from the 26 route entries (waypoints of
// the slots 0..12, then their formations): rows 0 (take-off), 3 (the first
// ingress point there is), 6 (action), 9 (the first egress point) and 12
// (landing), the parameters' positions and speed where they override. One
// record goes from row to row, so a key a row does not set keeps the value
// of the row before.
void buildRouteTable(SUVarValuesTable& table, const std::vector<PropertyNode*>& nodes,
                     const PropertyNode& parameters);
// The template's file name without folders and extension.
std::string templateName(const std::string& path);
// The parameter's value, or the fallback when the tree has none of that name.
std::string parameterOr(const PropertyNode& parameters, const char* name, const char* fallback);
// Whether the template is in the packages or on disk.
bool templateExists(const std::string& path);
// The non-empty "$loc_filename0" .. "$loc_filename9", in that order.
std::vector<std::string> additionalLocationFiles(const PropertyNode& parameters);
} // namespace MissionGeneratorSpace
