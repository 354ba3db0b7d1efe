#pragma once
// MissionGeneratorSpace::LocationManager: the candidate places of one
// generation: every record of the theatre's location database and of its
// additional databases (in that order), plus the points position rules make
// on the way. It resolves where each phase of the template stands: the
// phase's position rule filters the records by the phase's conditions or
// computes a new point, and the result stays with the phase.
//
// Resolving nests (a rule may ask for another phase's location); one
// process-wide stack of at most 16 phases catches loops. The manager serves
// one generation on one thread at a time.
#include "missiongen/data/CountryDatabase.h"
#include "missiongen/data/LocationRecord.h"
#include "missiongen/template/MissionTemplate.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace MissionGeneratorSpace
{
// Friend or foe of a location for the player (classifyLocation).
enum ELocationSide : int32_t
{
    LOCATION_SIDE_NONE = 0, // no location
    LOCATION_SIDE_NEUTRAL = 1,
    LOCATION_SIDE_FRIENDLY = 3,
    LOCATION_SIDE_ENEMY = 4,
};

constexpr size_t kResolveStackDepth = 16;

class LocationManager
{
public:
    // The template whose phases are resolved and the countries; both must
    // outlive the manager.
    LocationManager(MissionTemplate& phases, const CountryDatabase& countries, uint32_t playerCountryId);
    LocationManager(const LocationManager&) = delete;
    LocationManager& operator=(const LocationManager&) = delete;

    // Loads the database and the additional ones (may be null); false,
    // with an empty manager, when the main one cannot be read. Additional
    // databases that cannot be read are skipped.
    bool openLdb(const std::string& path, const std::vector<std::string>* additionalPaths);

    // The phase's location, resolved once and then kept by the phase; null
    // on a loop, without a position rule, past 16 nested phases or when the
    // rule finds none.
    const LocationRecord* resolve(Phase& phase);
    // The same by phase name; null without a message when there is none.
    const LocationRecord* resolvePhase(std::string_view name);

    // A rule's point: type 255, a 10 x 10 area, already used; the
    // orientation is kept as given.
    const LocationRecord* addGeneratedLocation(float x, float y, float z, float orientation);

    // Fills the selection with the records the condition keeps (file order,
    // or the condition's own order for one that filters whole arrays).
    size_t collectLocations(Condition& condition);
    // Keeps, in place and in order, the entries the condition accepts.
    size_t filterLocations(Condition& condition, const LocationRecord** array, size_t count);

    // 4 when any country of the location is an enemy of the player's, else
    // 3 (friendly) or 1 (neutral) by its last country; 1 without
    // countries, 0 for no location.
    int32_t classifyLocation(const LocationRecord* location) const;

    // The map's headings in the generator's frame: 450 - angle, less 360
    // when that reaches 360.
    static float convertHeading(float angle);

    MissionTemplate& getTemplate() const { return m_phases; }
    // The generation's "$" parameters, or null.
    PropertyNode* getParameters() const { return m_phases.getParameters(); }
    uint32_t getPlayerCountryId() const { return m_uPlayerCountryId; }
    uint32_t getLocationCount() const { return static_cast<uint32_t>(m_records.size()); }
    const std::vector<LocationRecord>& records() const { return m_records; }
    // The array collectLocations fills (room for every record).
    const LocationRecord** getSelection() { return m_selection.data(); }
    const std::vector<std::unique_ptr<LocationRecord>>& generatedLocations() const { return m_generated; }

private:
    bool readDatabase(const std::string& path, bool additional);
    void clear();

    MissionTemplate& m_phases;
    const CountryDatabase& m_countries;
    uint32_t m_uPlayerCountryId;
    std::vector<LocationRecord> m_records;
    std::vector<const LocationRecord*> m_selection;
    std::vector<std::unique_ptr<LocationRecord>> m_generated;
};
} // namespace MissionGeneratorSpace
