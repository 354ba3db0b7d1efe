#pragma once
// A body class moved by its solid property: the body's placement, velocity,
// contacts and render state go to and come from the solid property. The
// plain solid body and the device-driven platforms share it over their own
// body bases (CPhysicsBody, CControlled); SolidBody.cpp instantiates both.
#include "collision/bodies/SolidProperty.h"

#include "objects/PhysicsBody.h"

namespace SimulationSystem
{
// Collision group of a solid body: the plain body's group with bit 0 added.
constexpr int32_t SOLID_BODY_COLLISION_GROUP = -97;

template <class TBody> class TSolidOwner : public TBody, public CSolidProperty
{
public:
    TSolidOwner(int32_t gid, uint32_t networkType, ISimulationHost* owner, int32_t typeCode);

    // The body's init, then the solid property's; the body's result.
    bool init(CFGREADER* config, const SObjectAttr& attributes) override;
    // Also answers the solid property's uninit.
    bool uninit() override;
    // position: the body's origin. Once the body has been stepped, the
    // solid property gets the centre of mass through the current axes.
    void setPosition(const double position[3]) override;
    // The body's update, then the solid step.
    void update(float dt) override;
    void fillRootRenderState(SBodyRenderRecord& record) override;
    // Resolves the contact (fills its force) and adds its force to the sum
    // that the contacts registered after it are weighed by.
    bool onContact(SContactPoint& contact) override;
    // The body's record of the contact, then its weighted force.
    void registerContact(const SContactPoint& contact) override;
    void setVelocity(const float velocity[4]) override;
    // Only the heading (the second angle) is used.
    void setOrientation(const float angles[4]) override;
    // (rebound, friction) of the solid property.
    void getContactCoefficients(const void* part, const void* contact, float* out) const override;
    // Moves the solid position; a network replica ignores it.
    void moveBy(const float offset[3]) override;

    using TBody::simulate;
};
} // namespace SimulationSystem
