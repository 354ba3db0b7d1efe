#pragma once
// The AI pilot's terrain lookout: the highest terrain ahead along the
// aircraft's heading (probed once a second, at once when the last one lies
// more than 15 degrees off the track), over which the flight controller
// climbs in time, and the steepest slope of the ground just ahead of an
// aircraft on the ground, which the take-off reads.
#include "ai/plane/pilot/PlaneAI.h"

#include <span>

namespace AI
{
class CPlaneAI::CVision
{
public:
    // The probe distances (m): the first, and each next this share of the
    // last while it stays above the last one.
    static constexpr float kFirstProbe = 5000;
    static constexpr float kProbeShrink = 0.618f;
    static constexpr float kLastProbe = 100;

    // The distances ahead the terrain scan probes, farthest first: 5000,
    // 3090, 1909.6 ... 106.4 m (worked out once: the scan may run every tick).
    static std::span<const float> probeDistances();

    explicit CVision(CPlaneAI* owner);
    virtual ~CVision() = default;

    void update(float dt);

    // The highest terrain point found ahead (x, terrain height, z) and its height.
    const float* getHighestPoint() const { return m_afHighest; }
    float getHighestHeight() const { return m_fHighestHeight; }
    // Degrees, uphill positive.
    float getSteepestSlope() const { return m_fSteepestSlope; }

    // The terrain's height under (x, z): the reference height less the
    // height above the terrain of the point that high there.
    static float terrainHeight(const SimulationSystem::CPlane& aircraft, float x, float z, float reference = 2500);

private:
    void scanTerrain(const SimulationSystem::CPlane& aircraft, bool offTrack);
    void scanSlope(const SimulationSystem::CPlane& aircraft, const float direction[2]);

    CPlaneAI* m_pOwner; // not owned
    float m_afHighest[3] = {0, 0, 0};
    float m_fHighestHeight = 0;
    float m_fSteepestSlope = 0;
    float m_fTerrainTimer = 0;
    float m_fSlopeTimer = 0;
};
} // namespace AI
