#pragma once
// Distances and positions the picture's files share (world metres, y up).
#include "objects/PhysicsBody.h"

#include <cmath>
#include <cstdlib>

namespace AI
{
// Only objects within 10 km of the leader take part, compared squared.
inline constexpr float kNearRadiusSquared = 1e8f;

// The weights the air searches score one aircraft against another by: the
// time to reach it (seconds, counted in minutes), a metre of height, a unit
// of top speed and one of climb rate.
inline constexpr float kPerMinute = 0.016666668f;
inline constexpr float kPerHeight = 0.002f;
inline constexpr float kPerSpeed = 0.01f;
inline constexpr float kPerClimbRate = 0.2f;
// A body at least this visible to the leader is seen.
inline constexpr float kSeenVisibility = 0.5f;

// One draw of score jitter: 0 to 32767 from the C library's generator (the
// low 15 bits, whatever the library's own range), so that the jitter stays
// as small against the scores as the searches expect.
inline float drawJitter() { return static_cast<float>(std::rand() & 0x7FFF); }

// The weight of a height advantage (m): 0.5 from 250 m below, 1 level, 2
// from 250 m above.
inline float altitudeFactor(float above)
{
    const auto unit = [](float x) { return x < 0 ? 0.0f : (x > 1 ? 1.0f : x); };
    return above > 0 ? 1 + unit(0.004f * above) : 0.5f + 0.5f * unit(0.004f * (above + 250));
}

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

// The radius the collision forecasts count a body by: its own (a collision
// shape's or one set for it) when above 0, else 5 m.
inline float collisionRadius(const SimulationSystem::CPhysicsBody* body)
{
    const bool own = body && (body->getCollisionImage() || body->getRadiusOverride(0) > 0);
    const float r = own ? body->getRadius(false) : 0;
    return r > 0 ? r : 5.0f;
}

inline void positionOf(const SimulationSystem::CPhysicsBody* body, float out[3])
{
    for (int k = 0; k < 3; ++k)
        out[k] = static_cast<float>(body->getPosition()[k]);
}
} // namespace AI
