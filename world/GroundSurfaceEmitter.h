#pragma once
// The short cloud of dust, or spray of water on water, that a body
// skidding, landing hard or rolling over the ground throws up: one static
// emitter from "LuaScripts/WorldObjects/Emitters/DustBlow<n>.txt" or
// "WaterSpray<n>.txt" (n = variant + 1 for variants 0..3, nothing for
// another), set on the ground with its running time.
#include "objects/ObjectAttr.h"

#include <cstdint>
#include <string>

namespace Kestrin
{
class CEarth_Terrain;
}

namespace SimulationSystem
{
class ISimulationHost;

constexpr int32_t kGroundEmitterFragment = 0;
constexpr int32_t kGroundEmitterVehicle = 1;
constexpr int32_t kGroundEmitterPlane = 2;
constexpr int32_t kGroundEmitterBalloon = 3;

// The configuration path of the dust or the spray effect of a variant.
std::string groundSurfaceEmitterPath(bool water, int32_t variant);

// Chooses the effect at (x, z): the spray on water (the terrain's surface
// type 1, else the water flag), nothing where the terrain's properties
// forbid a cloud (second value 6, third 9 or 11; result false); creates
// the emitter with the attributes, stands it at the landscape's ground
// height and gives it the duration (0 when not above 0). True when the
// spray was chosen.
bool spawnGroundSurfaceEmitter(const Kestrin::CEarth_Terrain* terrain, ISimulationHost* host,
                               const SObjectAttr& attributes, double x, double z, int32_t variant, float duration,
                               bool water);
} // namespace SimulationSystem
