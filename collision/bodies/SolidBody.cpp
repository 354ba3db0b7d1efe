// The solid body: a physics body routed to its solid property.
#include "collision/bodies/SolidBody.h"

#include <cmath>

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

void CSolidBody::fillRootRenderState(SBodyRenderRecord& record)
{
    const Collision::SRigidState& st = getState();
    SBodyState& s = record.m_State;
    for (int i = 0; i < 3; ++i)
    {
        s.m_Position[i] = st.position[i];
        s.m_Velocity[i] = st.velocity[i];
        s.m_AngularVelocity[i] = -st.spin[i];
        s.m_CenterOfMass[i] = st.centreOfMass[i];
        s.m_Inertia[i] = st.inertia.m[i][i];
    }
    s.m_fMass = st.mass;
    const Collision::Vec4f q = Collision::quaternionFromMatrix(st.orientation);
    for (int i = 0; i < 4; ++i)
        s.m_Orientation[i] = q[i];
}

bool CSolidBody::onContact(SContactPoint& contact)
{
    if (m_bRegistering)
    {
        m_fContactForceSum = 0.0f;
        m_bRegistering = false;
    }
    const bool hard = resolveContact(contact);
    m_fContactForceSum += std::sqrt(contact.m_Force[0] * contact.m_Force[0] + contact.m_Force[1] * contact.m_Force[1] +
                                    contact.m_Force[2] * contact.m_Force[2]);
    return hard;
}

void CSolidBody::registerContact(const SContactPoint& contact)
{
    m_bRegistering = true;
    CPhysicsBody::registerContact(contact);
    contactForce(contact, m_fContactForceSum);
}

void CSolidBody::setVelocity(const float velocity[4]) { CSolidProperty::setVelocity(velocity); }

void CSolidBody::setOrientation(const float angles[4])
{
    getState().orientation = Collision::headingMatrix(angles[1]);
    getState().worldInverseInertia =
        Collision::worldInverseInertia(getState().orientation, getState().bodyInverseInertia);
}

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
