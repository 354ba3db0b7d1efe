#include "ai/ground/paths/LandingApron.h"

#include <algorithm>
#include <cmath>

namespace AI
{
namespace
{
// How far the apron moves in dt; an apron time that is not a positive
// number moves it at once.
float apronStep(const ILandingCraft& ship, double dt)
{
    const float time = ship.getLandingApronTime();
    if (!(time > 0.0f) || !std::isfinite(time))
        return 1.0f;
    return static_cast<float>(dt / time);
}
} // namespace

SApronOutput stepLandingApron(ILandingCraft& ship, const SApronSituation& s, double dt)
{
    SApronOutput out;
    const bool beached = s.underway && s.pathSearched && s.healthy && s.waypoint.y() > -0.5 && ship.getLandingApronArg() >= 0 &&
                         ship.hasFreeSlot() && ship.getSpeedSquared() < 1.0 && s.waypointDepth <= 0.0f;
    const float position = ship.getLandingApronPosition();
    if (beached)
    {
        out.hold = true;
        out.landing = true;
        if (position < 1.0f)
            ship.setLandingApronPosition(std::min(1.0f, position + apronStep(ship, dt)));
        return out;
    }
    if (position > 0.0f)
    {
        out.hold = true;
        ship.setLandingApronPosition(std::max(0.0f, position - apronStep(ship, dt)));
    }
    return out;
}
} // namespace AI
