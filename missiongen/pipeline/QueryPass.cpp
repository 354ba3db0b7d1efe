// The query pass of the route-point and target-point queries: the groups
// built, placed and linked just far enough to read positions from them.
#include "missiongen/base/GeneratorLog.h"
#include "missiongen/pipeline/MissionGenerator.h"

namespace MissionGeneratorSpace
{
namespace
{
// The route slots by phase base name; slot k + 13 is its formation.
constexpr const char* kRouteNames[kRoutePointSlots] = {
    "WP_TAKEOFF", "WP1_IN",  "WP2_IN",  "WP3_IN",  "WP4_IN",  "WP5_IN", "WP_ACTION",
    "WP1_OUT",    "WP2_OUT", "WP3_OUT", "WP4_OUT", "WP5_OUT", "WP_LAND",
};
} // namespace

// Null when the phase has no group or the group has no such child. A waypoint that is found is
// also changed: it receives the phase's name as "fullName", so that the phase can be told from the
// node alone.
PropertyNode* firstWaypointOfPhase(const Phase& phase)
{
    PropertyNode* group = phase.getGroup();
    PropertyNode* waypoint = group ? group->findChild("MCU_Waypoint") : nullptr;
    if (waypoint)
        waypoint->addProperty("fullName", phase.getName());
    return waypoint;
}

PropertyNode* firstFormationOfPhase(const Phase& phase)
{
    PropertyNode* group = phase.getGroup();
    return group ? group->findChild("MCU_CMD_Formation") : nullptr;
}

// The steps build on each other and the first failure ends the pass with a logged error. The base
// folder must be known before the country database is opened from it, and the location manager is
// created from that database and the player's country id.
bool MissionGenerator::runQueryPass(const std::string& locationName,
                                    const std::vector<std::string>* additionalLocations)
{
    if (!m_pParameters)
        return logCoreError("failed to load misison parameters");
    mgen_Log("[core]: received from server\n");
    m_pParameters->dumpProperties();
    mgen_Log("[core]: using\n");
    m_pParameters->dumpProperties();

    PropertyNode& parameters = *m_pParameters;
    m_sBaseFolder = parameters.hasProperty("$tvd") ? parameters.getString("$tvd") : std::string(kDefaultBaseFolder);
    m_countries = std::make_unique<CountryDatabase>(m_sBaseFolder + "countries.cfg");
    // These defaults must be set before takeSquadCountry is called; set after it, they would
    // overwrite whatever country it stores.
    m_sPlayerCountry = "Russia";
    m_uPlayerCountryId = 105;
    takeSquadCountry(parameters);
    if (!m_stages.createLocationManager(*this, *m_countries, m_uPlayerCountryId))
        return logCoreError("failed to create location manager");
    if (!openLocations(locationName, additionalLocations))
        return logCoreError("location database not found");

    if (!m_stages.applySwitches(*this))
        return logCoreError("randomizer failed");
    if (!m_stages.importGroups(*this))
        return logCoreError("blocks import failed");
    if (!m_stages.resolveLocations(*this))
        return logCoreError("failed to correct geo");
    return runGroupStages();
}

void MissionGenerator::collectRoutePoints(std::vector<PropertyNode*>& routeTable) const
{
    // The table is refilled with nulls, so nothing from an earlier call survives and a slot
    // without an enabled phase reads as null. Waypoints take 0 to 12 and formations 13 to 25:
    // "WP_ACTION" is slot 6, its formation slot 19.
    routeTable.assign(2 * kRoutePointSlots, nullptr);
    for (const auto& [name, phase] : m_template->phases())
    {
        if (!phase->enabled)
            continue;
        for (size_t slot = 0; slot < kRoutePointSlots; ++slot)
            if (phase->getBaseName() == kRouteNames[slot])
            {
                // The last enabled phase of a name wins, even without a waypoint.
                routeTable[slot] = firstWaypointOfPhase(*phase);
                routeTable[slot + kRoutePointSlots] = firstFormationOfPhase(*phase);
            }
    }
}

// Here the first enabled action phase that has a group decides, whereas collectRoutePoints keeps
// the last one. If that group has no waypoint the answer is null and later phases are not tried.
// The waypoint is returned without a "fullName" being added.
PropertyNode* MissionGenerator::findActionWaypoint() const
{
    for (const auto& [name, phase] : m_template->phases())
        if (phase->enabled && phase->getBaseName() == "WP_ACTION" && phase->getGroup())
            return phase->getGroup()->findChild("MCU_Waypoint");
    return nullptr;
}
} // namespace MissionGeneratorSpace
