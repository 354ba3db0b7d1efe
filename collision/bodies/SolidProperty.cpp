// The solid property: configuration, the per-tick step, mass properties,
// ground heights and roughness, and the contact response of its records.
#include "collision/bodies/SolidProperty.h"

#include "collision/ContactResponse.h"
#include "collision/ConvexSet.h"
#include "collision/MassProperties.h"

#include "objects/Damage.h"
#include "objects/PhysicsBody.h"
#include "objects/SimulationHost.h"

#include "platform/common/CfgReader.h"
#include "platform/core/TickRate.h"
#include "platform/math/Angles.h"
#include "platform/math/Transform.h"
#include "platform/mission/Mission.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace SimulationSystem
{
using Collision::Mat3f;
using Collision::toVec3d;
using Collision::toVec3f;
using Collision::Vec3d;
using Collision::Vec3f;

namespace
{
// Rows of m are the axes and elements 12 to 14 the translation, so points multiply from the left,
// as in the world matrices used here. With unturned axes and translation (10, 0, 0), the point (1,
// 2, 3) becomes (11, 2, 3).
constexpr float kGravity = 9.8f;
// Force of a tick from the impulse of that tick.

Vec3d transformPoint(const double m[16], const float p[3])
{
    Vec3d out;
    for (int j = 0; j < 3; ++j)
        out[j] = p[0] * m[j] + p[1] * m[4 + j] + p[2] * m[8 + j] + m[12 + j];
    return out;
}

// The subtraction runs in double and only the short difference is narrowed to float. At a
// coordinate near 100000 a float moves in steps of about 0.008, which would spoil a lever of a few
// centimetres.
Vec3f leverOf(const double point[3], const Vec3d& centre)
{
    return Vec3f(static_cast<float>(point[0] - centre[0]), static_cast<float>(point[1] - centre[1]),
                 static_cast<float>(point[2] - centre[2]));
}

// The smaller of the two bodies' radii sets how fast a contact may close.
float contactRadius(const CPhysicsBody* owner, const SContactPoint& c)
{
    // Without an owner the radius starts at 0.5. A hit body counts only when it can move: an own
    // radius of 3 against a movable body of 1 gives 1, against a fixed one it stays 3. A result of
    // 0 or less becomes 0.5, so callers get a positive radius.
    float r = owner ? owner->getRadius(false) : 0.5f;
    const CPhysicsBody* other = c.m_pHitBody;
    if (other && !other->isFixed() && r >= other->getRadius(false))
        r = other->getRadius(false);
    return r > 0.0f ? r : 0.5f;
}
} // namespace

// --- ground heights and roughness ---

// The phase spreads the roughness samples of many bodies over 64 ticks.
CDistortedHeightProperty::CDistortedHeightProperty()
    : m_iPhase(static_cast<int32_t>(static_cast<int64_t>(std::rand()) * 64 / (RAND_MAX + 1LL)))
{
}

void CDistortedHeightProperty::updateRoughness(bool force)
{
    if (!m_pOwner)
        return;
    const int32_t tick = m_pOwner->getBodyTicks();
    const float* v = m_pOwner->getVelocity();
    const float speed = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A new sample needs a speed above 0.2 and the tick matching this body's phase: phase 5
    // samples at ticks 27, 59 and so on. Phases 32 apart share their ticks. Force skips both tests
    // but still needs a landscape.
    if ((force || ((tick + m_iPhase) % 32 == 0 && speed > 0.2f)) && m_pLandscape)
    {
        const double* p = m_pOwner->getPosition();
        m_fRoughnessTarget = m_pLandscape->getDBSurface()->getSurfaceRoughness(p[0], p[2], false);
    }
    // Runs at every call, sampled or not. Each call leaves 95 % of the gap, so after the 32 calls
    // between two samples about 19 % of it remains.
    m_fRoughness += (m_fRoughnessTarget - m_fRoughness) * 0.05f;
    if ((tick - 1) % 8 == 0)
        m_pOwner->setCommand(CMD_GROUND_ROUGHNESS, m_fRoughness, 0);
}

float CDistortedHeightProperty::getDistortedHeight(double x, double z, float offset, float* normalOut, int32_t flags)
{
    if (!m_pOwner || !m_pLandscape)
        return 0.0f;
    const double* world = m_pOwner->getWorldTransform();
    // The world centre of mass is kept for the whole body tick, as many points may be asked for in
    // one tick. A move of the owner within the same tick does not show here until its tick count
    // changes.
    if (m_iCogTick != m_pOwner->getBodyTicks())
    {
        const Vec3d cog = transformPoint(world, m_pOwner->getCenterOfMass());
        for (int i = 0; i < 3; ++i)
            m_WorldCog[i] = cog[i];
        m_iCogTick = m_pOwner->getBodyTicks();
    }
    // Row 1 of the world matrix is the up axis, and the plane equation is solved for y. With up
    // (0.6, 0.8, 0) and x 4 beyond the centre, m is -2.4 and y lies 3 below the centre, plus
    // offset. An up axis lying level would divide by zero, so m is then used undivided.
    const double* up = world + 4;
    const double m = -((x - m_WorldCog[0]) * up[0] + (z - m_WorldCog[2]) * up[2]);
    const double y = m_WorldCog[1] + offset + (up[1] != 0.0 ? m / up[1] : m);
    // Bit 0 of the owner's info flags selects the plain surface: no distortion is added to the
    // height or the normal.
    if (m_pOwner->getInfoFlags() & 1u)
        return m_pLandscape->getHeight(x, y, z, normalOut, flags | HEIGHT_PLAIN_SURFACE);

    const float w = getRoughness();
    const float h = m_pLandscape->getHeight(x, y, z, normalOut, flags);
    float gradient[4] = {0, 0, 0, 0};
    const float distortion = m_pLandscape->getDistortion(x, z, normalOut ? gradient : nullptr, true, false, false);
    if (normalOut && w > 0.0f)
    {
        Collision::Vec4f g(gradient[0], gradient[1], gradient[2], gradient[3]);
        // A roughness below 1 flattens the distortion's normal by shrinking its level parts before
        // it is normalized again. From 1 upwards the normal is used as it is, while the height
        // below still scales with w.
        if (w < 1.0f)
        {
            g[0] *= w;
            g[2] *= w;
            g.normalize();
        }
        // Both normals are divided by their y, which turns them into slopes that can simply be
        // added. A flat ground normal and a distortion normal of (0.6, 0.8, 0) add up to (0.75, 1,
        // 0), which has the direction of (0.6, 0.8, 0) again. A y of 0 is replaced by 1 to avoid
        // the division by zero.
        const float ny = normalOut[1] != 0.0f ? normalOut[1] : 1.0f;
        const float gy = g[1] != 0.0f ? g[1] : 1.0f;
        Collision::Vec4f n(normalOut[0] / ny + g[0] / gy, 1.0f, normalOut[2] / ny + g[2] / gy, normalOut[3]);
        n.normalize();
        for (int i = 0; i < 4; ++i)
            normalOut[i] = n[i];
    }
    return h + distortion * w;
}

float getDistortedGroundHeight(MissionManagerSpace::DBLandscape* landscape, float factor, double x, double z,
                               float* normalOut, int32_t flags)
{
    if (!landscape)
        return 0.0f;
    const float h = landscape->getHeight(x, z, normalOut, flags);
    // Written as a negated test so that a NaN factor also returns the undistorted height. The
    // normal then stays as getHeight filled it.
    if (!(factor > 0.0f))
        return h;
    float g[4] = {0, 0, 0, 0};
    const float distortion = landscape->getDistortion(x, z, g, false, false, false);
    if (normalOut)
    {
        if (factor < 1.0f)
        {
            const float gx = g[0] * factor, gz = g[2] * factor;
            const float length = std::sqrt(gx * gx + g[1] * g[1] + gz * gz);
            g[0] = length > 0.0f ? gx / length : 0.0f;
            g[2] = length > 0.0f ? gz / length : 0.0f;
        }
        // Unlike getDistortedHeight, this adds the level parts of the distortion's normal straight
        // to the ground normal and keeps the ground's y. Three floats are written back, so a
        // fourth one stays as getHeight left it.
        Vec3f n(normalOut[0] + g[0], normalOut[1], normalOut[2] + g[2]);
        n.normalize();
        for (int i = 0; i < 3; ++i)
            normalOut[i] = n[i];
    }
    return h + distortion * factor;
}

// --- configuration and the per-tick step ---

CSolidProperty::CSolidProperty() = default;

bool CSolidProperty::takeMassDirtyFlag()
{
    const bool dirty = m_bMassDirty;
    m_bMassDirty = false;
    return dirty;
}

bool CSolidProperty::init(CFGREADER* config)
{
    // A cast across to the sibling base, which works only once the whole object is constructed;
    // that is why it stands in init and not in the constructor. If the object is no CPhysicsBody,
    // the owner, mission manager and landscape all stay null.
    m_pOwner = dynamic_cast<CPhysicsBody*>(this);
    ISimulationHost* host = m_pOwner ? m_pOwner->getOwner() : nullptr;
    m_pMissionManager = host ? host->getMissionManager() : nullptr;
    m_pLandscape = m_pMissionManager ? m_pMissionManager->getDBLandscape() : nullptr;
    // Without a configuration the members keep their initial values, which need not equal the
    // defaults read below: friction is 0.2 without one, but 0.5 when a configuration lacks
    // "Friction".
    if (!config)
        return true;
    m_fRebound = config->GetVarFloat("Rebound", 0.1f);
    m_fFriction = config->GetVarFloat("Friction", 0.5f);
    m_fMaxDepth = config->GetVarFloat("MaxDeep", 0.2f);
    m_fConfiguredMass = config->GetVarFloat("mass", 50000.0f);
    m_State.mass = m_fConfiguredMass;
    m_bEnableFreeze = config->GetVarBoolean("EnableFreeze", true);
    m_bDynamicCog = config->GetVarBoolean("dynamiccog", false);
    m_fInertiaFactor = config->GetVarFloat("ik", 1.0f);
    m_bLimitI = config->GetVarBoolean("limiti", true);
    m_fGravityFactor = config->GetVarFloat("GravityK", 1.0f);
    m_fStabSpin = config->GetVarFloat("StabSpin", 0.0f);
    m_fTorqueLimit = config->GetVarFloat("tlimit", 200.0f);
    // Configured in degrees and kept in radians: 90 becomes about 1.57.
    m_fSpinLimit = config->GetVarFloat("SpinLimit", 0.0f) * (1.0f / 180.0f) * Math::kPiF;
    if (const CFGVARIABLE* cog = config->GetVar("cog", 3))
        m_State.centreOfMass = Vec3f(cog->apVal[0]->F, cog->apVal[1]->F, cog->apVal[2]->F);
    return true;
}

void CSolidProperty::simulate(float dt)
{
    m_State.dt = dt;
    const int32_t tick = m_pOwner ? m_pOwner->getBodyTicks() : 0;
    // The tick is tested first, so the flag is not used up on the early ticks. It starts true,
    // which makes the first step past tick 1 build the mass properties before any force is
    // integrated.
    if (tick > 1 && takeMassDirtyFlag())
        updateMassProperties();
    updateRoughness(tick < 3);
    // These are the ticks on which the base updateRoughness sends its own stored value. This later
    // send goes through the virtual getRoughness, so a derived class's roughness is the one that
    // arrives last.
    if (m_pOwner && tick % 8 == 1)
        m_pOwner->setCommand(CMD_GROUND_ROUGHNESS, getRoughness(), 0);
    if (m_bEnableFreeze && m_pOwner && (m_pOwner->isFrozen() || !m_pOwner->isEnabled()))
    {
        // Sleeping clears all motion and load, gravity included, so nothing gathered before or
        // during the sleep acts at waking. Mass properties and roughness were handled above and
        // stay current for a frozen body.
        m_State.velocity = m_State.spin = m_State.force = m_State.torque = Vec3f();
        return;
    }
    if (tick > 1)
    {
        contactStep(dt);
        integrate(dt);
    }
    // Assigned, not added: the sum just integrated is dropped and the next one starts from
    // gravity. Forces from addImpulse and registerPassContact then gather on top until the next
    // step. A mass of 1000 with factor 1 starts at -9800 in y. On the first ticks this line
    // replaces whatever force was gathered before it.
    m_State.force = Vec3f(0.0f, -kGravity * m_fGravityFactor * m_State.mass, 0.0f);
}

void CSolidProperty::integrate(float dt)
{
    Collision::integrate(m_State, dt, Collision::SIntegrationLimits{m_fSpinLimit, m_fStabSpin});
}

void CSolidProperty::addImpulse(const float force[3], const double* point)
{
    const Vec3f f = toVec3f(force);
    // A force shorter than 0.01 is dropped together with its torque.
    if (f.lengthSquared() < 1e-4f)
        return;
    m_State.force += f;
    // The order is force x lever, the negative of the usual lever x force: force (0, 1, 0) at
    // lever (1, 0, 0) gives (0, 0, -1). contactForce uses the same order and fillRenderState
    // negates the spin on its way out, so the three must change together.
    if (point)
        m_State.torque += Math::cross(f, leverOf(point, m_State.position));
}

void CSolidProperty::getWorldMatrix(double out[16]) const
{
    // The state's position is the centre of mass, so the turned offset is taken off to reach the
    // body origin. An upright body at (5, 3, 0) with its centre at (0, 1, 0) has its origin at (5,
    // 2, 0).
    const Vec3f offset = Collision::rowTimes(m_State.centreOfMass, m_State.orientation);
    for (int row = 0; row < 3; ++row)
    {
        for (int col = 0; col < 3; ++col)
            out[row * 4 + col] = m_State.orientation.m[row][col];
        out[row * 4 + 3] = 0.0;
    }
    for (int col = 0; col < 3; ++col)
        out[12 + col] = m_State.position[col] - offset[col];
    out[15] = 1.0;
}

void CSolidProperty::setMatrix(const double matrix[16])
{
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            m_State.orientation.m[row][col] = static_cast<float>(matrix[row * 4 + col]);
    m_State.position = Vec3d(matrix[12], matrix[13], matrix[14]);
    // The world inverse inertia depends on the orientation, so each change of the orientation has
    // to renew it, as setHeading does too. Contacts would otherwise be answered with the inertia
    // of the old attitude.
    m_State.worldInverseInertia = Collision::worldInverseInertia(m_State.orientation, m_State.bodyInverseInertia);
}

void CSolidProperty::setPosition(const double position[3]) { m_State.position = toVec3d(position); }

void CSolidProperty::setVelocity(const float velocity[3]) { m_State.velocity = toVec3f(velocity); }

void CSolidProperty::setHeading(float heading)
{
    m_State.orientation = Collision::headingMatrix(heading);
    m_State.worldInverseInertia = Collision::worldInverseInertia(m_State.orientation, m_State.bodyInverseInertia);
}

void CSolidProperty::setConfiguredMass(float mass)
{
    m_fConfiguredMass = mass;
    m_State.mass = mass;
    // Until the next update the state's mass lacks the children's share, which
    // updateMassProperties adds again.
    m_bMassDirty = true;
}

void CSolidProperty::fillRenderState(SBodyState& s) const
{
    for (int i = 0; i < 3; ++i)
    {
        s.m_Position[i] = m_State.position[i];
        s.m_Velocity[i] = m_State.velocity[i];
        // Negated because torques are summed here as force x lever, which makes the state's spin
        // run opposite to the usual sense.
        s.m_AngularVelocity[i] = -m_State.spin[i];
        s.m_CenterOfMass[i] = m_State.centreOfMass[i];
        // Only the diagonal moments are handed out; the products of inertia stay in the state.
        s.m_Inertia[i] = m_State.inertia.m[i][i];
    }
    s.m_fMass = m_State.mass;
    const Collision::Vec4f q = Collision::quaternionFromMatrix(m_State.orientation);
    for (int i = 0; i < 4; ++i)
        s.m_Orientation[i] = q[i];
}

bool CSolidProperty::resolvePassContact(SContactPoint& contact)
{
    // The first contact resolved after a registration opens a new pass and clears the sum. Forces
    // of 300 and 100 give 400, every registration of that pass is weighed by 400, and the next
    // resolve starts from 0.
    if (m_bRegistering)
    {
        m_fContactForceSum = 0.0f;
        m_bRegistering = false;
    }
    // Has to run before the sum is raised, since it may be what fills in the contact's force.
    const bool hard = resolveContact(contact);
    m_fContactForceSum += toVec3f(contact.m_Force).length();
    return hard;
}

void CSolidProperty::registerPassContact(const SContactPoint& contact)
{
    m_bRegistering = true;
    contactForce(contact, m_fContactForceSum);
}

// --- mass properties ---

namespace
{
// Lives only during one mass update; body is borrowed from the owner's tree of children.
struct SMassChild
{
    CPhysicsBody* body;
    Mat3f rotation; // the child's axes in the owner's body frame
    Vec3f centre;   // its centre of mass in the owner's body frame
};

// Children with a convex set and a mass, each child's descendants first.
void collectMassChildren(CPhysicsBody* body, std::vector<SMassChild>& out, const double toBody[16])
{
    for (const auto& [child, info] : body->getChildren())
    {
        (void)info;
        // Descends before the child itself is tested, so a child without a convex set or mass is
        // left out while its own children still count.
        collectMassChildren(child, out, toBody);
        if (!child->getCollisionImage() || !(child->getMass() > 0.0f))
            continue;
        const double* w = child->getWorldTransform();
        const Vec3d centre = transformPoint(w, child->getCenterOfMass());
        SMassChild entry{child, Mat3f(), Vec3f()};
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
            {
                // Child axes to world, then world to the owner's body: the product of the two
                // rotations in row order. The centre below goes the same way, with the translation
                // added.
                double sum = 0;
                for (int k = 0; k < 3; ++k)
                    sum += w[row * 4 + k] * toBody[k * 4 + col];
                entry.rotation.m[row][col] = static_cast<float>(sum);
            }
        for (int col = 0; col < 3; ++col)
            entry.centre[col] = static_cast<float>(centre[0] * toBody[col] + centre[1] * toBody[4 + col] +
                                                   centre[2] * toBody[8 + col] + toBody[12 + col]);
        out.push_back(entry);
    }
}

// The inertia of a point mass at offset d. Mass 2 at (3, 0, 0) gives 0 about x and 18 about y and
// z.
Mat3f parallelAxis(float mass, const Vec3f& d)
{
    Mat3f out;
    const float d2 = d.lengthSquared();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out.m[i][j] = mass * ((i == j ? d2 : 0.0f) - d[i] * d[j]);
    return out;
}
} // namespace

void CSolidProperty::updateMassProperties()
{
    if (!m_pOwner || !m_pOwner->getCollisionImage())
        return;
    // The inverse of the owner's world matrix: rotation transposed,
    // translation taken back.
    const double* w = m_pOwner->getWorldTransform();
    double toBody[16] = {};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            toBody[row * 4 + col] = w[col * 4 + row];
    // Uses the transposed rotation filled in just above, so it must follow that loop. An unturned
    // owner at (5, 0, 0) gets a translation of (-5, 0, 0). The transpose is the inverse only for
    // unit axes at right angles.
    for (int col = 0; col < 3; ++col)
        toBody[12 + col] = -(w[12] * toBody[col] + w[13] * toBody[4 + col] + w[14] * toBody[8 + col]);
    toBody[15] = 1.0;
    std::vector<SMassChild> children;
    collectMassChildren(m_pOwner, children, toBody);

    const Collision::SMassProperties& set = m_pOwner->getCollisionImage()->computeMassProperties();
    if (m_bDynamicCog)
    {
        // The centre becomes the mean of the set's and the children's centres weighted by mass:
        // 1000 at x 0 and a child of 500 at x 3 give x 1. The configured "cog" is replaced in this
        // mode and kept in the other.
        float mass = m_fConfiguredMass;
        Vec3f weighted = set.centreOfMass * m_fConfiguredMass;
        for (const SMassChild& child : children)
        {
            mass += child.body->getMass();
            weighted += child.centre * child.body->getMass();
        }
        const Vec3f centre = mass != 0.0f ? weighted / mass : weighted;
        // Moves the position by the same turned shift as the centre, so that the body origin from
        // getWorldMatrix stays in place. It needs the old centre, so it must come before the
        // assignment below.
        const Vec3f shift = Collision::rowTimes(centre - m_State.centreOfMass, m_State.orientation);
        for (int i = 0; i < 3; ++i)
            m_State.position[i] += shift[i];
        m_State.centreOfMass = centre;
        m_State.mass = mass;
    }
    else
    {
        float mass = m_fConfiguredMass;
        for (const SMassChild& child : children)
            mass += child.body->getMass();
        m_State.mass = mass;
    }

    Mat3f inertia = set.inertia;
    if (set.volume > 0.0f)
    {
        // The set's tensor is treated as that of a body of density 1, its volume serving as its
        // mass. The shift therefore comes before the scaling to the real mass: volume 20 and mass
        // 50000 with factor 1 give a scale of 2500. The tensor is a copy, so the set keeps its
        // own.
        shiftInertiaTensor(inertia, set.volume, m_State.centreOfMass - set.centreOfMass);
        const float scale = m_fInertiaFactor * m_fConfiguredMass / set.volume;
        for (auto& row : inertia.m)
            for (float& v : row)
                v *= scale;
    }
    for (const SMassChild& child : children)
    {
        // The child's moments hold along its own axes. They are turned into the owner's axes and
        // then moved to the common centre of mass, which must already be final here. The inertia
        // factor does not touch the children's share.
        const float* moments = child.body->getInertiaMoments();
        Mat3f local;
        for (int i = 0; i < 3; ++i)
            local.m[i][i] = moments[i];
        Collision::Mat4f rotation = Collision::identity4f();
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                rotation.m[row][col] = child.rotation.m[row][col];
        rotateInertiaTensor(local, rotation);
        const Mat3f shifted = parallelAxis(child.body->getMass(), child.centre - m_State.centreOfMass);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                inertia.m[i][j] += local.m[i][j] + shifted.m[i][j];
    }
    m_State.inertia = inertia;
    m_State.bodyInverseInertia = Collision::inverse3(inertia);
    m_State.worldInverseInertia = Collision::worldInverseInertia(m_State.orientation, m_State.bodyInverseInertia);
}

// --- contacts ---

void CSolidProperty::collectContacts(float, std::vector<SContactPoint>&) {}

void CSolidProperty::contactStep(float dt)
{
    // Cleared before the early returns, so getContacts shows an empty list for a body that is far
    // from the ground.
    m_Contacts.clear();
    if (!m_pOwner || !m_pLandscape)
        return;
    Collision::CConvexSet* set = m_pOwner->getCollisionImage();
    if (!set)
        return;
    float centre[3];
    m_pOwner->getBoundsCenter(false, centre);
    const Vec3d reference = transformPoint(m_pOwner->getWorldTransform(), centre);
    const float ground = m_pLandscape->getHeight(reference[0], reference[1], reference[2], nullptr, HEIGHT_UNDER_POINT);
    // A bounding sphere that does not reach the ground ends the step: a centre 5 above the ground
    // with radius 3 collects nothing.
    if (reference[1] - ground >= set->getBoundingRadius())
        return;
    collectContacts(dt, m_Contacts);
    // The whole sum must be known before the first force is weighted. It adds lengths, not
    // vectors, so 300 up and 300 down count as 600.
    float sum = 0.0f;
    for (const SContactPoint& c : m_Contacts)
        sum += toVec3f(c.m_Force).length();
    if (sum > 1e-4f)
        for (const SContactPoint& c : m_Contacts)
            contactForce(c, sum);
}

float CSolidProperty::otherInverseMass(const SContactPoint& c, const Vec3f& u) const
{
    CPhysicsBody* other = c.m_pHitBody;
    // No body or a fixed one counts as infinitely heavy and adds nothing to the effective inverse
    // mass.
    if (!other || other->isFixed())
        return 0.0f;
    const Vec3d centre = transformPoint(other->getWorldTransform(), other->getCenterOfMass());
    Mat3f inverse;
    // Another solid body answers from its own rigid state; any other body supplies nine floats row
    // by row, so index 5 lands in row 1, column 2.
    if (const auto* solid = dynamic_cast<const CSolidProperty*>(other))
        inverse = solid->m_State.worldInverseInertia;
    else
    {
        const float* w = other->getWorldInverseInertia();
        for (int i = 0; i < 9; ++i)
            inverse.m[i / 3][i % 3] = w[i];
    }
    return Collision::inverseEffectiveMass(other->getMass(), inverse, u, leverOf(c.m_Point, centre));
}

Collision::SContactTerms CSolidProperty::contactTerms(const SContactPoint& c) const
{
    Collision::SContactTerms t;
    t.normal = toVec3f(c.m_Normal);
    t.depth = c.m_fDepth;
    t.fullWeight = (c.m_uFlags & CONTACT_FULL_WEIGHT) != 0;
    t.dv = toVec3f(c.m_OtherVelocity) - toVec3f(c.m_OwnVelocity);
    t.radius = contactRadius(m_pOwner, c);
    float material[2] = {m_fRebound, m_fFriction};
    if (m_pOwner)
        m_pOwner->getContactCoefficients(c.m_pOwnPart, &c, material);
    t.rebound = material[0];
    t.friction = material[1];
    if (c.m_pHitBody)
    {
        // Starts from this body's values, so a hit body that leaves them alone changes nothing.
        // The lower rebound wins, 0.1 against 0.4 giving 0.1, while friction stays that of this
        // side.
        float theirs[2] = {t.rebound, t.friction};
        c.m_pHitBody->getContactCoefficients(c.m_pHitPart, &c, theirs);
        t.rebound = std::min(t.rebound, theirs[0]);
    }
    const Vec3f lever = leverOf(c.m_Point, m_State.position);
    t.kn = Collision::inverseEffectiveMass(m_State.mass, m_State.worldInverseInertia, t.normal, lever) +
           otherInverseMass(c, t.normal);
    // The sliding direction comes from the relative velocity and has its own inverse mass, because
    // the levers of both bodies act differently along it than along the normal.
    const Collision::SContactSliding sliding = Collision::contactSliding(t.normal, t.dv);
    t.kt = Collision::inverseEffectiveMass(m_State.mass, m_State.worldInverseInertia, sliding.t, lever) +
           otherInverseMass(c, sliding.t);
    t.gravityFactor = m_fGravityFactor;
    t.maxDepth = m_fMaxDepth;
    return t;
}

Vec3f CSolidProperty::computePenaltyForce(const SContactPoint& c, bool withFriction) const
{
    return Collision::penaltyForce(contactTerms(c), withFriction);
}

Vec3f CSolidProperty::computeImpulse(const SContactPoint& c, bool withFriction) const
{
    return Collision::contactImpulse(contactTerms(c), withFriction);
}

bool CSolidProperty::resolveContact(SContactPoint& c)
{
    Vec3f force = toVec3f(c.m_Force);
    // A record that already carries a force keeps it, so resolving it again does not compute it
    // anew. Otherwise one set of terms serves both the penalty force and the impulse, which is
    // multiplied by the tick rate to become a force.
    if (force.length() < 0.001f)
    {
        const Collision::SContactTerms terms = contactTerms(c);
        force = Collision::penaltyForce(terms, true) + Collision::contactImpulse(terms, true) * core::kTicksPerSecond;
        for (int i = 0; i < 3; ++i)
            c.m_Force[i] = force[i];
    }
    const Vec3f dv = toVec3f(c.m_OtherVelocity) - toVec3f(c.m_OwnVelocity);
    const float magnitude = force.length();
    // Damage needs both a force above 50 times the mass and a speed above 1 along the normal, in
    // either direction. With mass 1000, a force of 35000 causes no damage but still counts as hard
    // below, at 35 per unit of mass.
    if (magnitude > 50.0f * m_State.mass && std::fabs(dv.dot(toVec3f(c.m_Normal))) > 1.0f)
        applyDamage(c);
    return m_State.mass > 0.0f && magnitude / m_State.mass > 30.0f;
}

void CSolidProperty::contactForce(const SContactPoint& c, float forceSum)
{
    const Vec3f f = Collision::weightedForce(toVec3f(c.m_Force), forceSum);
    if (f.lengthSquared() < 1e-4f)
        return;
    m_State.force += f;
    const Vec3f torque = Math::cross(f, leverOf(c.m_Point, m_State.position));
    // Only the torque is capped, in proportion to the mass: limit 200 and mass 1000 allow 200000.
    // The force itself was added in full above.
    m_State.torque += Collision::limitedTorque(torque, m_fTorqueLimit * m_State.mass);
}

void CSolidProperty::applyDamage(const SContactPoint& c)
{
    // An owner without a damage part ignores the hit.
    if (CDamage* damage = getDamagePart(m_pOwner))
        damage->onCollision(c);
}
} // namespace SimulationSystem
