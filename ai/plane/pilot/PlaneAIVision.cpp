/*
 * Samples the terrain height at points around the aircraft and keeps two results for others to
 * read: a highest point and a steepest slope. Each update runs down two timers, rescans the
 * terrain when its timer is out or the kept point is off the track, and then, for a low aircraft
 * whose profile asks for it, sees to the slope. The terrain step must come first, because the
 * slope's period is worked out from the terrain timer, which that step may have just reset.
 */
#include "ai/plane/pilot/PlaneAIVision.h"

#include "ai/plane/pilot/PilotMath.h"

#include "aircraft/Plane.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace AI
{
using namespace SimulationSystem;

namespace
{
// The highest point counts as ahead within 15 degrees of the track.
constexpr float kAheadCosine = 0.96592f;
constexpr float kTerrainScanPeriod = 1; // s
// The slope scan: below this height (m), 100 points 0.25 m apart, heights
// taken from 1000 m.
constexpr double kSlopeHeight = 10;
constexpr int32_t kSlopePoints = 100;
constexpr float kSlopeSpacing = 0.25f;
constexpr float kSlopeReference = 1000;
constexpr float kSlopeFastPeriod = 0.04f; // s, at cruise speed

// (x, z) normalised; false for a zero vector.
bool horizontal(float x, float z, float out[2])
{
    const float length = std::sqrt(x * x + z * z);
    // On false, out is left untouched, so callers set it to zero beforehand.
    if (!(length > 0))
        return false;
    out[0] = x / length, out[1] = z / length;
    return true;
}
} // namespace

float CPlaneAI::CVision::terrainHeight(const CPlane& aircraft, float x, float z, float reference)
{
    const float point[3] = {x, reference, z};
    // With a reference of 2500 m and a reading of 2200 m above the ground, the terrain is at 300
    // m.
    return reference - static_cast<float>(aircraft.getTrueAltitude(point));
}

CPlaneAI::CVision::CVision(CPlaneAI* owner) : m_pOwner(owner)
{
    const CPlane* aircraft = owner ? owner->getAircraft() : nullptr;
    if (!aircraft)
        return;
    const double* at = aircraft->getPosition();
    m_fHighestHeight = terrainHeight(*aircraft, static_cast<float>(at[0]), static_cast<float>(at[2]));
    m_afHighest[0] = static_cast<float>(at[0]), m_afHighest[1] = m_fHighestHeight, m_afHighest[2] = static_cast<float>(at[2]);
}

void CPlaneAI::CVision::update(float dt)
{
    const CPlane* aircraft = m_pOwner ? m_pOwner->getAircraft() : nullptr;
    if (!aircraft)
        return;
    m_fTerrainTimer -= dt;
    m_fSlopeTimer -= dt;
    const double* at = aircraft->getPosition();
    float velocity[3];
    aircraft->getVelocity_wcs(velocity);
    float track[2] = {0, 0}, toHighest[2] = {0, 0};
    horizontal(velocity[0], velocity[2], track);
    horizontal(m_afHighest[0] - static_cast<float>(at[0]), m_afHighest[2] - static_cast<float>(at[2]), toHighest);
    // Cosine of the angle between the track and the kept point, heights ignored. Standing still or
    // right over the point leaves a zero vector, so c is 0 and the terrain is rescanned in this
    // call.
    const float c = track[0] * toHighest[0] + track[1] * toHighest[1];
    if (m_fTerrainTimer <= 0 || c < kAheadCosine)
        scanTerrain(*aircraft, c < kAheadCosine);
    const SPlaneAIProfile* profile = m_pOwner->m_pProfile.get();
    if (profile && profile->takeoffSurfaceSlope && m_pOwner->getOwnHeight() < kSlopeHeight)
    {
        const float groundSpeed = std::sqrt(velocity[0] * velocity[0] + velocity[2] * velocity[2]);
        const float t = std::clamp((groundSpeed * kMsToKmhF - 5) / (profile->minCruiseCAS - 5), 0.0f, 1.0f);
        // Blends from the time left on the terrain timer, at 5 km/h or less, to 0.04 s at cruise
        // speed. With minCruiseCAS 205, a ground speed of 105 km/h and 0.6 s left, t is 0.5 and
        // the period 0.32 s.
        const float period = (1 - t) * m_fTerrainTimer + t * kSlopeFastPeriod;
        // Speeding up also shortens a wait already begun.
        if (m_fSlopeTimer > period)
            m_fSlopeTimer = period;
        if (m_fSlopeTimer <= 0)
        {
            m_fSlopeTimer = period;
            scanSlope(*aircraft, track);
        }
    }
}

std::span<const float> CPlaneAI::CVision::probeDistances()
{
    static const std::vector<float> distances = [] {
        std::vector<float> all;
        // The next distance after 106.4 would be 65.8, below the limit, so nine are kept.
        for (float distance = kFirstProbe; distance > kLastProbe; distance *= kProbeShrink)
            all.push_back(distance);
        return all;
    }();
    return distances;
}

void CPlaneAI::CVision::scanTerrain(const CPlane& aircraft, bool offTrack)
{
    m_fTerrainTimer = kTerrainScanPeriod;
    const double* at = aircraft.getPosition();
    const float x = static_cast<float>(at[0]), z = static_cast<float>(at[2]);
    const float below = terrainHeight(aircraft, x, z);
    // Off the track the old point is dropped even if the ground here is lower; otherwise it would
    // hide lower peaks ahead. On the track it stays until something higher is found.
    if (below > m_fHighestHeight || offTrack)
    {
        m_afHighest[0] = x, m_afHighest[1] = below, m_afHighest[2] = z;
        m_fHighestHeight = below;
    }
    float heading[3];
    aircraft.getHeadingVectorHorizontal(heading);
    for (const float distance : probeDistances())
    {
        const float px = x + heading[0] * distance, pz = z + heading[2] * distance;
        const float h = terrainHeight(aircraft, px, pz);
        if (h > m_fHighestHeight)
        {
            m_afHighest[0] = px, m_afHighest[1] = h, m_afHighest[2] = pz;
            m_fHighestHeight = h;
        }
    }
}

void CPlaneAI::CVision::scanSlope(const CPlane& aircraft, const float direction[2])
{
    m_fSteepestSlope = 0;
    const double* at = aircraft.getPosition();
    float previous = 0;
    for (int32_t i = 0; i < kSlopePoints; ++i)
    {
        const float along = i * kSlopeSpacing;
        const float h = terrainHeight(aircraft, static_cast<float>(at[0]) + direction[0] * along,
                                      static_cast<float>(at[2]) + direction[1] * along, kSlopeReference);
        if (i > 0)
        {
            const float slope = std::atan2(h - previous, kSlopeSpacing) * kRadToDeg;
            // The first pair sets the value whatever its sign, so ground that falls all the way
            // gives a negative result, its gentlest fall. A rise of 0.25 m between two points
            // gives 45 degrees.
            if (i == 1 || slope > m_fSteepestSlope)
                m_fSteepestSlope = slope;
        }
        previous = h;
    }
}
} // namespace AI
