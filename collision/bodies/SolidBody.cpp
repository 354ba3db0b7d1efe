// The solid body, and the routing of a body class to its solid property.
#include "collision/bodies/SolidBody.h"

#include "objects/Controlled.h"

namespace SimulationSystem
{
// Joins a body base class to the rigid dynamics of CSolidProperty by forwarding the body's virtual
// calls to it. In init and update the base class runs first and the solid property second, and a
// registered contact reaches both. The explicit instantiations near the end build the template for
// CPhysicsBody and CControlled; since the method bodies live here, a further base class needs its
// own line there.
template <class TBody>
TSolidOwner<TBody>::TSolidOwner(int32_t gid, uint32_t networkType, ISimulationHost* owner, int32_t typeCode)
    : TBody(gid, networkType, owner, typeCode)
{
    this->setCollisionGroup(static_cast<uint32_t>(SOLID_BODY_COLLISION_GROUP));
}

template <class TBody> bool TSolidOwner<TBody>::init(CFGREADER* config, const SObjectAttr& attributes)
{
    const bool result = TBody::init(config, attributes);
    CSolidProperty::init(config);
    return result;
}

template <class TBody> bool TSolidOwner<TBody>::uninit() { return TBody::uninit(); }

template <class TBody> void TSolidOwner<TBody>::setPosition(const double position[3])
{
    double p[3] = {position[0], position[1], position[2]};
    if (this->getBodyTicks() != 0)
    {
        // Once ticks have run, the caller's point is shifted by the centre of mass, turned into
        // world axes by the transform's rows. With no rotation, centre (0, 1, 0) and position (10,
        // 0, 0) give (10, 1, 0). At tick 0 the position is passed on as it stands.
        const float* c = this->getCenterOfMass();
        const double* w = this->getWorldTransform();
        for (int j = 0; j < 3; ++j)
            p[j] += c[0] * w[j] + c[1] * w[4 + j] + c[2] * w[8 + j];
    }
    CSolidProperty::setPosition(p);
}

template <class TBody> void TSolidOwner<TBody>::update(float dt)
{
    TBody::update(dt);
    CSolidProperty::simulate(dt);
}

template <class TBody> void TSolidOwner<TBody>::fillRootRenderState(SBodyRenderRecord& record)
{
    fillRenderState(record.m_State);
}

template <class TBody> bool TSolidOwner<TBody>::onContact(SContactPoint& contact)
{
    return resolvePassContact(contact);
}

template <class TBody> void TSolidOwner<TBody>::registerContact(const SContactPoint& contact)
{
    TBody::registerContact(contact);
    registerPassContact(contact);
}

template <class TBody> void TSolidOwner<TBody>::setVelocity(const float velocity[4])
{
    CSolidProperty::setVelocity(velocity);
}

// Only the second angle is used, as the heading; the other three are dropped here.
template <class TBody> void TSolidOwner<TBody>::setOrientation(const float angles[4]) { setHeading(angles[1]); }

template <class TBody>
void TSolidOwner<TBody>::getContactCoefficients(const void*, const void*, float* out) const
{
    if (!out)
        return;
    out[0] = getRebound();
    out[1] = getFriction();
}

template <class TBody> void TSolidOwner<TBody>::moveBy(const float offset[3])
{
    // A replica is left where it is.
    if (this->isNetReplica())
        return;
    for (int i = 0; i < 3; ++i)
        getState().position[i] += offset[i];
}

template class TSolidOwner<CPhysicsBody>;
template class TSolidOwner<CControlled>;

CSolidBody::CSolidBody(int32_t gid, uint32_t networkType, ISimulationHost* owner, int32_t typeCode)
    : TSolidOwner<CPhysicsBody>(gid, networkType, owner, typeCode)
{
}

CSolidBody::~CSolidBody() = default;
} // namespace SimulationSystem
