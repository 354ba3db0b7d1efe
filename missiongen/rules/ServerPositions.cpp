/*
 * Turns mission parameters into a phase's point when generate() is called, and adds it to the
 * LocationManager with the rule's orientation. No phase is resolved, so a point is added even
 * without a parameter node: the helper then reads 0.
 */
#include "missiongen/rules/ServerPositions.h"

#include "missiongen/data/LocationManager.h"

#include <string>

namespace MissionGeneratorSpace
{
namespace
{
// The parameter read as a decimal number, 0 when absent.
float parameter(const LocationManager& locations, const std::string& name)
{
    const PropertyNode* parameters = locations.getParameters();
    return static_cast<float>(parameters ? parameters->getDouble(name) : 0.0);
}

// Relies on the keyword codes from takeoff to land being consecutive and in route order.
constexpr int32_t kLastRouteSlot = KW_LAND - KW_TAKEOFF;
} // namespace

const LocationRecord* ServerSetPosGeneration::generate(LocationManager& locations)
{
    // Changed in the member before use, so the record is added with the same angle the rule keeps.
    m_fOrientation -= parameter(locations, "$yorientation");
    return locations.addGeneratedLocation(parameter(locations, "$xposition"), 0.0f,
                                          parameter(locations, "$zposition"), m_fOrientation);
}

const LocationRecord* ServerTargetPosGeneration::generate(LocationManager& locations)
{
    m_fOrientation -= parameter(locations, "$ytargetorientation");
    return locations.addGeneratedLocation(parameter(locations, "$xtargetposition"),
                                          parameter(locations, "$ytargetposition"),
                                          parameter(locations, "$ztargetposition"), m_fOrientation);
}

const LocationRecord* ServerWaypointGeneration::generate(LocationManager& locations)
{
    const int32_t slot = m_iWaypoint - KW_TAKEOFF;
    // A code outside the route gives a point at the origin, not null. KW_TAKEOFF + 6 is slot 6 and
    // reads $route6_x.
    if (slot < 0 || slot > kLastRouteSlot)
        return locations.addGeneratedLocation(0.0f, 0.0f, 0.0f, m_fOrientation);
    const std::string route = "$route" + std::to_string(slot);
    return locations.addGeneratedLocation(parameter(locations, route + "_x"), parameter(locations, route + "_y"),
                                          parameter(locations, route + "_z"), m_fOrientation);
}
} // namespace MissionGeneratorSpace
