#pragma once
// Distances and positions the picture's files share (world metres, y up).
#include "objects/PhysicsBody.h"

#include <cmath>
#include <cstdlib>

namespace AI
{
// Only objects within 10 km of the leader take part, compared squared.
inline constexpr float kNearRadiusSquared = 1e8f;

// One draw of score jitter: 0 to 32767 from the C library's generator (the
// low 15 bits, whatever the library's own range), so that the jitter stays
// as small against the scores as the searches expect.
inline float drawJitter() { return static_cast<float>(std::rand() & 0x7FFF); }

inline float distanceSquared(const double* a, const double* b)
{
    float sum = 0;
    for (int k = 0; k < 3; ++k)
    {
        const float d = static_cast<float>(b[k] - a[k]);
        sum += d * d;
    }
    return sum;
}

inline float distanceBetween(const SimulationSystem::CPhysicsBody* a, const SimulationSystem::CPhysicsBody* b)
{
    return std::sqrt(distanceSquared(a->getPosition(), b->getPosition()));
}

inline float horizontalDistanceSquared(const double* a, const double* b)
{
    const double dx = b[0] - a[0], dz = b[2] - a[2];
    return static_cast<float>(dx * dx + dz * dz);
}

inline void positionOf(const SimulationSystem::CPhysicsBody* body, float out[3])
{
    for (int k = 0; k < 3; ++k)
        out[k] = static_cast<float>(body->getPosition()[k]);
}
} // namespace AI
