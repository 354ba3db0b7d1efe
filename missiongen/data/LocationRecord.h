#pragma once
// MissionGeneratorSpace::LocationRecord: one candidate place of a generation,
// read from a location database (".ldb", format in LocationDatabase.h) or
// made by a position rule. Positions are map metres with y the height; the
// orientation is in degrees, in the generator's frame once the location
// manager has loaded the record.
#include "missiongen/template/TemplateDates.h"

#include <cstdint>
#include <string>
#include <vector>

namespace MissionGeneratorSpace
{
// The type of the locations that position rules make.
constexpr uint32_t kGeneratedLocationType = 255;
// State flag: a resolved phase stands on the location.
constexpr uint32_t kLocationUsed = 1;

// A squadron based at the location for a span of days (date keys, year *
// 366 + month * 31 + day, both ends included).
struct SquadronEntry
{
    uint16_t countryPart = 0; // squadron number div 1000
    uint16_t numberPart = 0;  // squadron number mod 1000
    uint32_t firstKey = 0;
    uint32_t lastKey = 0;
};

class LocationRecord
{
public:
    std::string name;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float orientation = 0.0f;
    float length = 10.0f; // the area around the point, metres
    float width = 10.0f;
    uint32_t type = 0;
    uint64_t subtypes = 0; // one bit per subtype
    // Changes while phases are resolved; the rest is fixed once read.
    mutable uint32_t stateFlags = 0;
    std::vector<SquadronEntry> squadrons;
    std::vector<uint16_t> countries;

    bool isUsed() const { return (stateFlags & kLocationUsed) != 0; }
    void markUsed() const { stateFlags |= kLocationUsed; }
    // "[generated]" for a rule's point (type 255 or 0), else the name.
    const char* displayName() const;

    // The first country id and the count; null when there is none.
    const uint16_t* getCountries(uint32_t& count) const;
    // 0 without countries, the only one, else one at random.
    uint16_t randomCountry() const;
    // Whether the squadron (country * 1000 + number) is based here on the date.
    bool hasSquadAt(int32_t squadron, const TemplateDate& date) const;
};
} // namespace MissionGeneratorSpace
