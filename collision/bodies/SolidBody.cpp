// The solid body: a physics body routed to its solid property.
#include "collision/bodies/SolidBody.h"


namespace SimulationSystem
{
CSolidBody::CSolidBody(int32_t gid, uint32_t networkType, ISimulationHost* owner, int32_t typeCode)
    : CPhysicsBody(gid, networkType, owner, typeCode)
{
    setCollisionGroup(static_cast<uint32_t>(SOLID_BODY_COLLISION_GROUP));
}

CSolidBody::~CSolidBody() = default;

bool CSolidBody::init(CFGREADER* config, const SObjectAttr& attributes)
{
    const bool result = CPhysicsBody::init(config, attributes);
    CSolidProperty::init(config);
    return result;
}

bool CSolidBody::uninit() { return CPhysicsBody::uninit(); }

void CSolidBody::setPosition(const double position[3])
{
    double p[3] = {position[0], position[1], position[2]};
    if (getBodyTicks() != 0)
    {
        const float* c = getCenterOfMass();
        const double* w = getWorldTransform();
        for (int j = 0; j < 3; ++j)
            p[j] += c[0] * w[j] + c[1] * w[4 + j] + c[2] * w[8 + j];
    }
    CSolidProperty::setPosition(p);
}

void CSolidBody::update(float dt)
{
    CPhysicsBody::update(dt);
    CSolidProperty::simulate(dt);
}

void CSolidBody::fillRootRenderState(SBodyRenderRecord& record) { fillRenderState(record.m_State); }

bool CSolidBody::onContact(SContactPoint& contact) { return resolvePassContact(contact); }

void CSolidBody::registerContact(const SContactPoint& contact)
{
    CPhysicsBody::registerContact(contact);
    registerPassContact(contact);
}

void CSolidBody::setVelocity(const float velocity[4]) { CSolidProperty::setVelocity(velocity); }

void CSolidBody::setOrientation(const float angles[4]) { setHeading(angles[1]); }

void CSolidBody::getContactCoefficients(const void*, const void*, float* out) const
{
    if (!out)
        return;
    out[0] = getRebound();
    out[1] = getFriction();
}

void CSolidBody::moveBy(const float offset[3])
{
    if (isNetReplica())
        return;
    for (int i = 0; i < 3; ++i)
        getState().position[i] += offset[i];
}
} // namespace SimulationSystem
