// Firing solutions of the ground AI's guns and the armour a shell pierces
// by distance.
#include "platform/physics/Kestrin.h"

#include <cmath>

namespace Kestrin
{
bool CBullet::calcParamsToFire(const double from[3], const double to[3], float muzzleSpeed, double& sinElevation,
                               float& flightTime, bool drag)
{
    (void)drag;
    if (!from || !to || !std::isfinite(muzzleSpeed) || muzzleSpeed <= 0)
        return false;
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(from[k]) || !std::isfinite(to[k]))
            return false;
    const double g = g_SeaLevelGravitation;
    const double v = muzzleSpeed;
    const double dx = std::hypot(to[0] - from[0], to[2] - from[2]);
    const double dy = to[1] - from[1];
    const double v2 = v * v;
    if (dx < 1e-6)
    {
        // Straight up (reachable below the apex v² / 2g) or straight down.
        if (dy > 0)
        {
            const double d = v2 - 2 * g * dy;
            if (d < 0)
                return false;
            sinElevation = 1.0;
            flightTime = static_cast<float>((v - std::sqrt(d)) / g);
        }
        else
        {
            sinElevation = dy < 0 ? -1.0 : 0.0;
            flightTime = static_cast<float>((std::sqrt(v2 + 2 * g * -dy) - v) / g);
        }
        return true;
    }
    // tan θ = (v² − sqrt(v⁴ − g (g dx² + 2 dy v²))) / (g dx): the lower root.
    const double discriminant = v2 * v2 - g * (g * dx * dx + 2 * dy * v2);
    if (discriminant < 0)
        return false;
    const double tangent = (v2 - std::sqrt(discriminant)) / (g * dx);
    const double cosine = 1.0 / std::sqrt(1.0 + tangent * tangent);
    sinElevation = tangent * cosine;
    flightTime = static_cast<float>(dx / (v * cosine));
    return true;
}

float CBullet::getMaxArmorByDistance(const ArmorParameters* params, float distance)
{
    if (!params)
        return 0;
    const float d = distance > 0 ? distance : 0; // NaN reads as 0 too
    const float speed = params[kSpeedPoints - 1].m_fKey * std::exp(-d / kSpeedDecayLength);
    return getPenetrationBySpeed(params, speed);
}
} // namespace Kestrin
