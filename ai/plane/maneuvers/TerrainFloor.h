#pragma once
// The lowest altitude the route maneuvers fly over the terrain ahead.
#include "ai/plane/pilot/PlaneAI.h"
#include "ai/plane/pilot/PlaneAIVision.h"

namespace AI
{
// The terrain ahead is passed this high (m).
constexpr float kTerrainMargin = 100;

// The highest terrain the AI's vision sees ahead (0 without one) plus the margin.
inline float terrainFloor(const CPlaneAI* ai)
{
    const CPlaneAI::CVision* vision = ai ? ai->getVision() : nullptr;
    return (vision ? vision->getHighestHeight() : 0.0f) + kTerrainMargin;
}
} // namespace AI
