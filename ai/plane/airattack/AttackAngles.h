#pragma once
// The angle-of-attack band of the AI pilot's profile on the side the angle
// is heading for: the negative band while the angle predicted that many
// seconds ahead is below 0.
#include "ai/plane/pilot/PlaneAI.h"

namespace AI::attack
{
inline float minAttackAngleFor(const CPlaneAI& ai, const SPlaneAIProfile& p, float seconds)
{
    return ai.predictAttackAngle(seconds) < 0 ? p.minNegativeAttackAngle : p.minAttackAngle;
}
inline float maxAttackAngleFor(const CPlaneAI& ai, const SPlaneAIProfile& p, float seconds)
{
    return ai.predictAttackAngle(seconds) < 0 ? p.maxNegativeAttackAngle : p.maxAttackAngle;
}
} // namespace AI::attack
