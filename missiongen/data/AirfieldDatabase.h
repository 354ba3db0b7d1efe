#pragma once
// MissionGeneratorSpace::AirfieldDatabase: the squadrons based at the
// airfields of a map, read from its location database (".ldb", the format
// of LocationDatabase.h): every record of type "Airfield" with the squadron
// entries it holds (squadron id = country part * 1000 + number part, based
// there from the first to the last date key, both included).
#include "missiongen/data/LocationRecord.h"
#include "platform/mission/Dates.h"

#include <cstdint>
#include <string>
#include <vector>

namespace MissionGeneratorSpace
{
struct AirfieldWithSquadrons
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    std::string name;
    std::vector<int32_t> squadrons; // in entry order, each once
};

class AirfieldDatabase
{
public:
    // Loads the airfields of the file; false (nothing loaded) when it does
    // not open or is not a whole database.
    bool openDatabaseBinary(const std::string& path);

    // One id per squadron based at an airfield on the date, ordered by the
    // airfield's distance from (x, z), nearest first (file order between
    // equally near ones).
    std::vector<int32_t> squadronsByDistance(const LocationManagerSpace::LDate& date, float x, float z) const;
    // The airfields, in file order, with the squadrons based there at some
    // day of the range; airfields without one are left out.
    std::vector<AirfieldWithSquadrons> airfieldsWithSquadrons(const LocationManagerSpace::LDate& from,
                                                              const LocationManagerSpace::LDate& to) const;

    const std::vector<LocationRecord>& airfields() const { return m_airfields; }

private:
    std::vector<LocationRecord> m_airfields;
};
} // namespace MissionGeneratorSpace
