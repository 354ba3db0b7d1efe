/*
 * Computes how long a vehicle must be watched before it is recognised and removes expired entries.
 * The expiry that forget tests is renewed by admit at each sighting.
 */
#include "ai/ground/platformturret/TargetRecognition.h"

#include "ai/ground/platformturret/GunnerLevel.h"

namespace AI
{
float SRecognitionDelays::forLevel(int32_t level) const
{
    const float entries[] = {low, med, high};
    return entries[gunnerLevelEntry(level)];
}

int32_t computeRecognitionDelayTicks(float delaySeconds, double distance, double bearing, int32_t randValue,
                                     float aimDelayModifier)
{
    constexpr double kNearDistance = 1000.0;
    constexpr double kAheadAngle = 0.2617994;  // 15 degrees
    constexpr double kCentreAngle = 0.08726647; // 5 degrees
    double delay = delaySeconds;
    if (distance < kNearDistance)
        delay *= distance * 0.001;
    if (bearing < 0)
        bearing = -bearing;
    // The factor is 0.1 within 5 degrees and climbs evenly to 1 at 15.
    if (bearing < kAheadAngle)
        delay *= bearing < kCentreAngle ? 0.1 : (bearing - kCentreAngle) * 5.1566195 + 0.1;
    // A 30 s delay at 500 m dead ahead shrinks to 1.5 s, giving 37 to 149 ticks with modifier 1.
    const double ticks = (static_cast<double>(randValue) * 0.002288818359375 + 25.0) * delay * aimDelayModifier;
    if (!(ticks > 0))
        return 0;
    // Capped because converting a double beyond the int32_t range is undefined.
    if (ticks > 2.0e9)
        return 2000000000;
    return static_cast<int32_t>(ticks);
}

void CTargetRecognition::forget(int32_t now)
{
    for (auto it = m_Entries.begin(); it != m_Entries.end();)
    {
        // erase returns the next valid iterator; the erased one must not be incremented.
        if (it->second.forgetAtTick < now)
            it = m_Entries.erase(it);
        else
            ++it;
    }
}
} // namespace AI
