#pragma once
// SquadronCFGParser: which squadrons existed, of which type, which planes
// they flew and from which airfield, period by period; read from a theatre's
// "squadrons.cfg" (squadrons the player may join) and "squadrons2.cfg":
//
//     Squadron 101001          id / 1000 is the country id
//         type 1
//         aigen 1              0: never picked for a date
//         period
//             period 1916.05.01 1917.01.31
//             plane LuaScripts\WorldObjects\Planes\model1.txt
//             airfield Field1
//             mission          skipped up to its "end"
//             end
//         end
//     end
//
// Lines that do not fit the section they are in, or lack words, are ignored.
#include "platform/common/Packages.h"
#include "platform/mission/Dates.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct SquadronPeriod
{
    std::vector<std::string> planeConfigs;
    std::string airfield;
    LocationManagerSpace::LDatePeriod period{{1918, 1, 1}, {1918, 1, 1}};
};

struct SquadronDefinition
{
    int32_t id = 0;
    int32_t type = -1;
    bool aigen = true;
    std::string plane; // the last "plane" of its period sections
    std::vector<SquadronPeriod> periods;
};

// An airfield name (or empty) with a period.
using AirfieldPeriod = std::pair<std::string, LocationManagerSpace::LDatePeriod>;

class SquadronCFGParser
{
public:
    SquadronCFGParser() = default;
    virtual ~SquadronCFGParser() = default;

    // Appends the file's squadrons to the store; nothing for null.
    void parse(CPackageFile* file);
    void clear() { m_definitions.clear(); }

    // From the first period (aigen squadrons, store order) that holds the
    // date: a plane config (one at random when several), the model path
    // "graphics\planes\<name>\<name>.mgm" and the skin "<name>\<id>.dds".
    bool pickPlaneForDate(int32_t id, const LocationManagerSpace::LDate& date, std::string& planeConfig,
                          std::string& modelPath, std::string& skinPath) const;
    // The periods whose plane configs name the (lower-case) plane.
    void collectPeriodsForPlane(const std::string& plane, std::vector<AirfieldPeriod>& out) const;
    // Every plane config of the squadron's periods at the airfield that touch the range.
    void collectPlanesInRange(int32_t id, const LocationManagerSpace::LDate& from, const LocationManagerSpace::LDate& to,
                              std::vector<std::string>& out, const std::string& airfield) const;
    void listPeriods(int32_t id, std::vector<AirfieldPeriod>& out) const;
    // The earliest start at the airfield overlapping the range (from when none).
    bool findStartAtAirfield(int32_t id, const LocationManagerSpace::LDate& from, const LocationManagerSpace::LDate& to,
                             LocationManagerSpace::LDate& start, const std::string& airfield) const;
    // The first definition's type; -1 when the id is unknown.
    int32_t getType(int32_t id) const;
    bool isAtAirfieldInRange(int32_t id, const LocationManagerSpace::LDate& from, const LocationManagerSpace::LDate& to,
                             const std::string& airfield) const;

    const std::vector<SquadronDefinition>& definitions() const { return m_definitions; }

    // The key a plane config or plane text is compared by in the period
    // query: no extension, no folders, lower case.
    static std::string planeKey(std::string config);

private:
    void readLine(const std::vector<std::string>& words);

    std::vector<SquadronDefinition> m_definitions;
    int32_t m_iState = 0; // 0 outside, 1 squadron, 2 period section, 3 mission section
};
