#pragma once
// What stores ask of other bodies beyond what every body answers: of the
// aircraft that carries them, and of a vehicle they touch. The aircraft implements it beside its body; to its stores a
// carrier that does not is no aircraft (no release limits, no mirrored
// fuel-system values, no forces or hits handed on).
#include <cstdint>

namespace Kestrin
{
class CPipelineSystem;
}

namespace SimulationSystem
{
class IStoreCarrier
{
public:
    virtual ~IStoreCarrier() = default;
    // Height above the terrain under the aircraft (m).
    virtual float getTrueAltitude() const = 0;
    // The aircraft's velocity (world, m/s) at a world point, its turn included.
    virtual void getVelocityAtPoint(const double point[3], float out[3]) const = 0;
    // The current value of the aircraft's animation argument at an index of
    // its argument list; 0 for one it does not hold.
    virtual float getArgumentValue(int32_t index) const = 0;
    // A push (N, world) at a world point of an item of the physics model.
    virtual void addExternalForce(int32_t item, const double point[3], const float force[3]) = 0;
    // The combined vulnerability the physics model takes hits with.
    virtual float getVulnerabilityFactor() const = 0;
    // The physics model's fuel system; null without model or fuel system.
    virtual Kestrin::CPipelineSystem* getFuelSystem() = 0;
    // The last explosion point; a new point counts one more explosion.
    virtual void registerExplosionPoint(const double centre[3]) = 0;
    virtual int32_t getExplosionCounter() const = 0;
    virtual bool isCarrierReplica() const = 0;
    virtual const char* getModelName() const = 0;
};

// A ground vehicle that can burn, as a store touching it sees it.
class IBurningVehicle
{
public:
    virtual ~IBurningVehicle() = default;
    // 0 (no fire) .. 1.
    virtual float getFireIntensity() const = 0;
};
} // namespace SimulationSystem
