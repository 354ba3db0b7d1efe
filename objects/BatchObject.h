#pragma once
// What the damage component uses of the short-lived effect objects of the
// batch factory (debris, hit explosions) and of an explosion's type. The
// effect and ballistics subsystems implement them.
#include <cstdint>

namespace Kestrin
{
struct ArmorParameters;
}

namespace SimulationSystem
{
class CPhysicsBody;

// Batch classes a hit effect can be.
constexpr const char* kBatchExplosionClass = "CBatchExplosion";
constexpr const char* kBatchTrashClass = "CBatchTrash";
constexpr const char* kBatchTrashAnimatedClass = "CBatchTrashAnimated";

// One created effect item. Positions are world metres.
class CBatchObject
{
public:
    virtual ~CBatchObject() = default;
    // "CBatchExplosion", "CBatchTrash", "CBatchTrashAnimated" or another.
    virtual const char* getBatchClassName() const = 0;
    virtual void setFlagBit(uint32_t bit, bool value) = 0;
    virtual void setPosition(const double position[3]) = 0;
    // Explosion items: position and orientation from the direction (or from
    // the ground normal when one is given).
    virtual void placeExplosionItem(const float direction[3], const double position[3], float value,
                                    const float* groundNormal) = 0;
    // The item moves with the body from the point on.
    virtual void attachBatchItemToBody(CPhysicsBody* body, const double position[3]) = 0;
    // Debris: velocity plus a uniform offset in [-spread, spread] per axis.
    virtual void setTrashVelocity(const float velocity[3], float spread) = 0;
    // Debris: orientation along the direction; under 0.001 long, unchanged.
    virtual void setTrashOrientation(const float direction[3], bool flag) = 0;
    // Debris: the rotation rows (row 0 the forward axis, world axes).
    virtual void setTrashMatrix(const float rows[3][3]) { (void)rows; }
    // Explosion items: who set it off (its damage is theirs) and the charge
    // (kg of TNT) that replaces the type's.
    virtual void setAttackerId(int32_t attackerId) { (void)attackerId; }
    virtual void setTntEquivalent(float tnt) { (void)tnt; }
};

// The type of an explosion, as damage reads it.
class CBatchExplosion
{
public:
    virtual ~CBatchExplosion() = default;
    // Blast and fragment damage curves, or null when the type has none.
    virtual const Kestrin::ArmorParameters* getArmorParametersSpec1() const = 0;
    virtual const Kestrin::ArmorParameters* getArmorParametersSpec2() const = 0;
    virtual float getShrapnelQuantity() const = 0;
    virtual float getRadius() const = 0;
    // The charge's TNT equivalent (kg); 0 when the type gives none.
    virtual float getTntEquivalent() const { return 0; }
};
} // namespace SimulationSystem
