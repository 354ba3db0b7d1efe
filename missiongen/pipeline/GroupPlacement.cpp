// Group placement: a group turned by its phase's placement angle and moved
// onto its location, shifted by the micro-placement's offsets.
#include "missiongen/base/GeneratorLog.h"
#include "missiongen/base/TextNumbers.h"
#include "missiongen/pipeline/MissionGenerator.h"

#include "platform/math/Angles.h"

#include <cmath>
#include <cstdio>

namespace MissionGeneratorSpace
{
bool MissionGenerator::placeGroup(Phase& phase, PropertyNode& group, const LocationRecord* location)
{
    // Left before anything is moved, so the group keeps its coordinates around its own reference
    // point.
    if (!location)
        return false;
    const float locationX = location->x;
    const float locationY = location->y;
    const float locationZ = location->z;
    if (GeoMicro* micro = phase.getMicroPlacement(); micro && m_locations)
    {
        mgen_Log("[geomicro] processing %s\n", phase.getBaseName().c_str());
        micro->place(*location, phase, *m_locations);
    }
    const float orientation = location->orientation * 2.0f * Math::kPiF / 360.0f;
    // A placement angle of 90 degrees means no turn.
    const float turn = (phase.placementAngle - 90.0f) * Math::kPiF / 180.0f;
    // Read only after the micro-placement has run, as its result arrives in these offsets.
    const float p = phase.offsets[0];
    const float q = phase.offsets[1];
    // The offsets are turned with the location: p along its heading's
    // normal, q along the heading.
    const float shiftX = q * std::cos(orientation) - p * std::sin(orientation);
    // With orientation 0 the shift is simply x = q and z = p.
    const float shiftZ = q * std::sin(orientation) + p * std::cos(orientation);
    for (const auto& child : group.children())
    {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        child->getPosition(x, y, z);
        // The turn is made in polar form around the group's origin. At placement angle 180 the
        // turn is 90 degrees, and a child at x = 0, z = 10 comes to x = 10, z = 0.
        const float radius = std::sqrt(x * x + z * z);
        const float angle = std::atan2(z, x) - turn;
        x = radius * std::cos(angle);
        z = radius * std::sin(angle);
        if (const Property* heading = child->findProperty("YOri"))
        {
            // The heading is converted, turned in degrees and converted back. The radians in turn
            // would not fit here.
            const float turned = LocationManager::convertHeading(
                LocationManager::convertHeading(readFloat(heading->value.c_str())) + (phase.placementAngle - 90.0f));
            char text[64];
            std::snprintf(text, sizeof(text), "%4.2f", turned);
            child->setProperty("YOri", text);
        }
        // The location is added after the turn. Added before, it would be swung around the map's
        // origin too.
        child->setPosition(x + locationX + shiftX, y + locationY, z + locationZ + shiftZ);
    }
    return true;
}
} // namespace MissionGeneratorSpace
