#pragma once
// The projectile record of a munition read from its configuration, and the
// ricochet law of full-body projectiles.
#include "platform/physics/Kestrin.h"

class CFGREADER;

namespace SimulationSystem
{
// Degrees to radians as the configurations are read.
constexpr float kProjectileDegToRad = 3.1415927f * 0.0055555557f;

// Fills the record from the configuration; every key is optional (see the
// projectiles section of README.md for keys, defaults and clamps).
void readProjectileConfig(Kestrin::BulletParameters& params, const CFGREADER* config);
// The keys a batched bullet shares with every projectile: flight, drag,
// mass, hit effects, drift and the armour curve.
void readFlightKeys(Kestrin::BulletParameters& params, const CFGREADER* config);

// A projectile meets a surface: v its velocity relative to the surface, n
// the unit surface normal. The glancing velocity and direction go out; the
// velocity is zero (direction (1, 0, 0) unless the glance happened) when it
// does not glance off. Arms the delayed burst of an armed fuse.
void computeRicochet(Kestrin::BulletParameters& params, const float v[3], const float n[3], float outVelocity[3],
                     float outDirection[3]);
} // namespace SimulationSystem
