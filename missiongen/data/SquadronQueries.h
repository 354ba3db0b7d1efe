#pragma once
// The user interface's squadron queries, answered as key/value texts:
//
// - the periods of a squadron or of a plane (from "squadrons.cfg" of the
//   theatre folder): "squadronId=<id>" or "plane=<text>", and "list", a
//   table of rows "start=YYYY-MM-DD&end=YYYY-MM-DD";
// - the airfield squadron table of a map and a date range: a table of
//   airfield rows "x", "y", "z", "name" and "squadrons", a nested table of
//   rows "id", "availableForPlayer" (in "squadrons.cfg" there), "StartDate"
//   (YYYY.MM.DD or empty), "type" and "planeTypes", a nested table of rows
//   "config" and "skin".
#include "missiongen/data/AirfieldDatabase.h"

#include <cstdint>
#include <string>
#include <vector>

namespace MissionGeneratorSpace
{
// Both always true; a missing squadron file gives an empty list.
bool listSquadronPeriods(int32_t squadronId, const std::string& folder, std::string& answer);
bool listPlanePeriods(const std::string& planeText, const std::string& folder, std::string& answer);

// The table for the location database file of the theatre folder and the
// range (YYYY.MM.DD texts); false, the table untouched, when either date
// text has fewer than 10 characters.
bool listAirfieldSquadrons(const std::string& databaseFile, const std::string& folder, const std::string& fromText,
                           const std::string& toText, std::string& table);
// The table of the airfields with the theatre folder's definitions.
std::string buildAirfieldTable(const std::vector<AirfieldWithSquadrons>& airfields, const std::string& folder,
                               const LocationManagerSpace::LDate& from, const LocationManagerSpace::LDate& to);
} // namespace MissionGeneratorSpace
