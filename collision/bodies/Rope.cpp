/*
 * Holds two bodies within a length of each other by writing contact records, and places the rope's
 * own body between them for drawing and collision. On each step updatePlacement derives midpoint,
 * orientation and size value from the two attach points, and getRadius and the animation argument
 * follow from that size. constrainContact measures the gap and fills in a record when the rope is
 * taut or too short. The wire adds a collision shape that slides along its length, stress that
 * shortens it for a while, and breaking under a hard sideways hit.
 */
#include "collision/bodies/Rope.h"

#include "collision/bodies/LinkMath.h"
#include "collision/bodies/SolidProperty.h"

#include "collision/Convex.h"
#include "collision/ConvexInstance.h"
#include "collision/ConvexSet.h"
#include "collision/RigidBody.h"

#include "objects/CollisionImage.h"
#include "objects/SimulationHost.h"

#include "platform/common/CfgReader.h"
#include "platform/core/TickRate.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
using Collision::toVec3d;
using Collision::toVec3f;
using Collision::Vec3d;
using Collision::Vec3f;

Vec3f narrow(const Vec3d& v)
{
    return Vec3f(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
}
Vec3f cross(const Vec3f& a, const Vec3f& b)
{
    return Vec3f(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]);
}

float massOf(const CPhysicsBody* body)
{
    // A solid body's simulated state takes precedence over the general mass.
    if (const auto* solid = dynamic_cast<const CSolidProperty*>(body))
        return solid->getState().mass;
    return body->getMass();
}

Vec3f worldAxis(const CPhysicsBody* body, int row)
{
    // A row of the transform is a local axis in world space; row 1 reads m[4] to m[6].
    const double* m = body->getWorldTransform();
    return Vec3f(static_cast<float>(m[row * 4]), static_cast<float>(m[row * 4 + 1]),
                 static_cast<float>(m[row * 4 + 2]));
}

void writeVec(float out[3], const Vec3f& v)
{
    for (int i = 0; i < 3; ++i)
        out[i] = v[i];
}

constexpr float kLineColour[4] = {1, 1, 0, 1};
constexpr float kWireOutline[4] = {1, 1, 1, 1};
} // namespace

// --- rope ---

CRope::CRope(int32_t gid, uint32_t networkType, ISimulationHost* owner, int32_t typeCode)
    : CPhysicsLink(gid, networkType, owner, typeCode)
{
    setCollisionGroup(0);
}

CRope::~CRope() = default;

bool CRope::init(CFGREADER* config, const SObjectAttr& attributes)
{
    if (!CPhysicsLink::init(config, attributes))
        return false;
    float grow = std::max(config->GetVarFloat("NetworkLengthGrow", 0.2f), 0.0f);
    // The default 0.2 gives a factor of 1.2; 0.05 is raised to 1.1 and 3 is cut to 2. The factor
    // stays above 1, which leaves copies a band of extra length.
    m_fReplicaStretch = 1.0f + std::clamp(grow, 0.1f, 1.0f);
    m_bRepositionOnLink = config->GetVarBoolean("RepositionOnLink", true);
    m_fSpringK = std::max(config->GetVarFloat("SpringK", 0.0f), 0.0f);
    m_fSpringD = std::max(config->GetVarFloat("SpringD", 1.0f), 0.0f);
    m_fMinLength = config->GetVarFloat("MinLength", 0.0f);
    m_fLength = std::max(config->GetVarFloat("length", 5.0f), m_fMinLength);
    m_bDebugDraw = config->GetVarFloat("debug", 0.0f) != 0.0f;
    m_uSizeArg = static_cast<uint32_t>(config->GetVarInt("SizeArg", 20));
    float range[2] = {0, 0};
    if (config->GetVarFloatVector(range, 2, "AnimatedSizeRange"))
    {
        m_fSizeRangeStart = range[0];
        // The span is kept at 0.1 or more because place divides by it: (1, 4) gives start 1 and
        // span 3, (2, 2) gives span 0.1.
        m_fSizeRangeSize = std::max(range[0] + 0.1f, range[1]) - range[0];
    }
    return true;
}

void CRope::update(float dt)
{
    CPhysicsLink::update(dt);
    updatePlacement();
}

void CRope::networkUpdate(float dt, float delay)
{
    CPhysicsLink::networkUpdate(dt, delay);
    // Follows the base call, which may just have bound the ends.
    updatePlacement();
}

void CRope::collectArgValues(TAnimationVals& list)
{
    CPhysicsLink::collectArgValues(list);
    if (m_uSizeArg != 0)
        addAnimationVal(list, static_cast<int32_t>(m_uSizeArg), m_fSizeValue, 1);
}

// Half the displayed length: start 1, span 3 and size value 0.5 give 1.25. updateImages of the
// wire takes this as the half length.
float CRope::getRadius(bool) const { return (m_fSizeRangeSize * m_fSizeValue + m_fSizeRangeStart) * 0.5f; }

void CRope::getBoundsCenter(bool, float out[3]) const { out[0] = out[1] = out[2] = 0.0f; }

void CRope::fillRootRenderState(SBodyRenderRecord& record)
{
    SBodyState& s = record.m_State;
    for (int i = 0; i < 3; ++i)
    {
        s.m_Position[i] = m_Midpoint[i];
        s.m_Velocity[i] = 0;
        s.m_AngularVelocity[i] = 0;
        s.m_CenterOfMass[i] = 0;
        s.m_Inertia[i] = 0;
    }
    for (int i = 0; i < 4; ++i)
        s.m_Orientation[i] = m_Orientation[i];
    s.m_fMass = 1;
}

void CRope::refreshEndImages(CPhysicsBody* a, CPhysicsBody* b)
{
    for (CPhysicsBody* body : {a, b})
        if (body && !body->isFixed())
            body->updateImages(body->getPosition(), 0.0f, nullptr);
}

void CRope::drawLine(const TVec3d& from, const TVec3d& to, const float colour[4]) const
{
    if (ISimulationHost* host = getOwner())
        host->drawOutlineLine(from.data(), to.data(), colour);
}

void CRope::place(const TVec3d& a, const TVec3d& b, const float x[3], const float y[3], const float z[3])
{
    Collision::Mat3f rows;
    for (int j = 0; j < 3; ++j)
    {
        rows.m[0][j] = x[j];
        rows.m[1][j] = y[j];
        rows.m[2][j] = z[j];
    }
    // The three axes go in as matrix rows, the same layout worldAxis reads.
    const Collision::Vec4f q = Collision::quaternionFromMatrix(rows);
    for (int i = 0; i < 4; ++i)
        m_Orientation[i] = q[i];
    double distance = 0;
    for (int i = 0; i < 3; ++i)
    {
        m_Midpoint[i] = (a[i] + b[i]) * 0.5;
        distance += (b[i] - a[i]) * (b[i] - a[i]);
    }
    distance = std::sqrt(distance);
    // Maps the distance to 0 to 1: with start 1 and span 3, a distance of 2.5 gives 0.5, and
    // anything from 4 up stays at 1, so the displayed length stops growing there.
    m_fSizeValue = m_fSizeRangeSize > 0.0f
                       ? std::clamp(static_cast<float>((distance - m_fSizeRangeStart) / m_fSizeRangeSize), 0.0f, 1.0f)
                       : 0.0f;
}

void CRope::frameAlong(const float x[3], const float reference[3], float y[3], float z[3])
{
    const Vec3f ax(x[0], x[1], x[2]);
    // z stands across both the rope and the reference, and y across z and x: x = (1, 0, 0) with
    // reference (0, 1, 0) gives z = (0, 0, 1) and y = (0, 1, 0).
    Vec3f cz = cross(ax, Vec3f(reference[0], reference[1], reference[2]));
    // A rope along its reference (a straight hang) takes the z, then the x
    // axis instead, so that its frame stays a rotation.
    for (const Vec3f& spare : {Vec3f(0, 0, 1), Vec3f(1, 0, 0)})
        if (cz.lengthSquared() < 1e-12f)
            cz = cross(ax, spare);
    cz.normalize();
    writeVec(z, cz);
    writeVec(y, cross(cz, ax).normalized());
}

void CRope::worldAxisOf(int row, float out[3]) const { writeVec(out, worldAxis(this, row)); }

bool CRope::placementEnds(TVec3d& a, TVec3d& b)
{
    if (!hasValidEnds())
    {
        // The last placement stays as it was, but queries must not find a rope without valid ends.
        setSkipInQueries(true);
        return false;
    }
    a = getAttachPoint(0);
    b = getAttachPoint(1);
    return true;
}

void CRope::updatePlacement()
{
    TVec3d a, b;
    if (!placementEnds(a, b))
        return;
    float x[3], y[3], z[3], u[3];
    writeVec(x, narrow(toVec3d(b.data()) - toVec3d(a.data())).normalized());
    worldAxisOf(1, u);
    // A transform with an empty second axis gives no direction to turn from, so world y stands in.
    if (u[0] == 0.0f && u[1] == 0.0f && u[2] == 0.0f)
        u[1] = 1.0f;
    frameAlong(x, u, y, z);
    place(a, b, x, y, z);
    if (m_bDebugDraw)
        drawLine(a, b, kLineColour);
    // Undoes the exclusion set by placementEnds once the ends are valid; a rope without visual
    // images stays out of queries.
    setSkipInQueries(getVisualImages().empty());
}

void CRope::setLength(float length, bool apply)
{
    if (apply && !isNetReplica())
        m_fLength = std::max(m_fMinLength, length);
}

bool CRope::constrainContact(CPhysicsBody* body, CPhysicsBody* otherBody, SContactPoint& contact,
                             int16_t maxContacts)
{
    // Must come before the attach points are read, or the gap would be taken from outdated part
    // matrices.
    refreshEndImages(body, otherBody);
    if (!body || !otherBody || !hasValidEnds() || maxContacts <= 0)
        return false;
    if ((getEnd(0) != body || getEnd(1) != otherBody) && (getEnd(1) != body || getEnd(0) != otherBody))
        return false; // not the pair this rope ties
    // The pair is accepted in either order; from here p belongs to body and q to otherBody.
    const int self = getEnd(0) == body ? 0 : 1;
    const TVec3d p = getAttachPoint(self);
    const TVec3d q = getAttachPoint(1 - self);
    auto partOf = [this](CPhysicsBody* b, int end) -> Collision::CConvexInstance* {
        if (getPart(end) < 0 || b->isFixed() || !b->getCollisionImage())
            return nullptr;
        return b->getCollisionImage()->instance(getPart(end));
    };

    float soft = std::max(m_fLength, m_fMinLength);
    float hard = soft;
    if (body->isNetReplica() || otherBody->isNetReplica())
    {
        // With a copy at one end the positions may disagree for a while, so the limit becomes a
        // band: length 5 and factor 1.2 give soft 5 and hard 6. Between two local bodies both
        // limits are 5.
        hard = soft * m_fReplicaStretch;
        soft = m_fLength;
    }
    const Vec3d pq = toVec3d(q.data()) - toVec3d(p.data());
    const float d = static_cast<float>(pq.length());
    // A slack rope makes no record: with length 5 and minimum 0, a gap of 4 ends here.
    if (d < soft && d >= m_fMinLength)
        return false;

    // Coinciding attach points have no direction; n is then the zero vector and the division is
    // avoided.
    const Vec3f n = d > 0.0f ? narrow(pq / static_cast<double>(d)) : narrow(pq);
    contact = SContactPoint{};
    for (int i = 0; i < 3; ++i)
        contact.m_Point[i] = p[i];
    // The normal points away from the other end, as if the body had run into a wall there, so the
    // contact response draws it back along the rope.
    writeVec(contact.m_Normal, -n);
    contact.m_uFlags = ROPE_CONTACT_FLAGS;
    const TVec3f selfVelocity = body->getVelocityAt(p.data());
    const TVec3f otherVelocity = otherBody->getVelocityAt(q.data());
    for (int i = 0; i < 3; ++i)
    {
        contact.m_OwnVelocity[i] = selfVelocity[i];
        contact.m_OtherVelocity[i] = otherVelocity[i];
    }
    contact.m_pOwnPart = partOf(body, self);
    contact.m_pHitPart = partOf(otherBody, 1 - self);
    contact.m_pHitBody = otherBody;

    if (d >= m_fMinLength)
    {
        if (m_fSpringK > 0.0f)
        {
            // The stretch counts up to 1. v is positive while body moves towards the other end and
            // then weakens the pull: SpringK 100, stretch 0.5, v 1, SpringD 1 and a lighter mass
            // of 20 give 50 - 20 = 30.
            const float s = std::min(d - soft, 1.0f);
            const float v = (toVec3f(selfVelocity.data()) - toVec3f(otherVelocity.data())).dot(n);
            const float pull = m_fSpringK * s - v * m_fSpringD * std::min(massOf(otherBody), massOf(body));
            writeVec(contact.m_Force, n * pull);
            contact.m_fDepth = d;
            return true;
        }
        if (d < hard)
        {
            // The depth is lent to the penalty formula and replaced by the gap afterwards. The
            // force grows across the band: a gap of 5.5 between 5 and 6 takes half of it. This
            // branch needs soft <= d < hard, so the divisor is above zero.
            contact.m_fDepth = getMaxDepth() * 0.5f;
            const Vec3f f = toVec3f(computePenaltyForce(body, contact, q.data()).data()) * ((d - soft) / (hard - soft));
            writeVec(contact.m_Force, f);
            contact.m_fDepth = d;
            return true;
        }
        contact.m_fDepth = d - hard;
    }
    else
    {
        // The rope is shorter than its minimum, so the normal turns round and the response drives
        // the ends apart.
        writeVec(contact.m_Normal, n);
        contact.m_fDepth = m_fMinLength - d;
    }
    // An impulse times the tick rate is the force that delivers it within one tick. Both helpers
    // read normal, depth and velocities from the record, so those must be set by now.
    const Vec3f f = toVec3f(computeContactImpulse(body, contact, q.data()).data()) * core::kTicksPerSecond +
                    toVec3f(computePenaltyForce(body, contact, q.data()).data());
    writeVec(contact.m_Force, f);
    // Whatever depth served the force, the finished record carries the gap.
    contact.m_fDepth = d;
    return true;
}

bool CRope::connect(CPhysicsBody* bodyA, int partA, const float* offsetA, CPhysicsBody* bodyB, int partB,
                    const float* offsetB)
{
    if (!CPhysicsLink::connect(bodyA, partA, offsetA, bodyB, partB, offsetB))
        return false;
    // From here on the result is true in any case: moving a body is an extra, and the link already
    // stands.
    if (!m_bRepositionOnLink || bodyA->getBodyTicks() < 1 || bodyB->getBodyTicks() < 1)
        return true;
    refreshEndImages(bodyA, bodyB);
    const Vec3d p = toVec3d(getAttachPoint(0).data());
    const Vec3d q = toVec3d(getAttachPoint(1).data());
    const double g = (q - p).length();
    if (!(m_fLength < g))
        return true;
    // The lighter body moves, and bodyA when the masses are equal. If that one is a copy or fixed,
    // the heavier one is not moved in its place.
    const bool moveA = massOf(bodyA) <= massOf(bodyB);
    CPhysicsBody* moved = moveA ? bodyA : bodyB;
    if (moved->isNetReplica() || moved->isFixed())
        return true;
    // Closes just the excess: length 5 and a gap of 8 shift by 3/8 of the way between the points,
    // which is 3. The sign flips for bodyB, which has to move towards p.
    const Vec3d shift = (q - p) * ((g - m_fLength) / g) * (moveA ? 1.0 : -1.0);
    const double* at = moved->getPosition();
    const double to[3] = {at[0] + shift[0], at[1] + shift[1], at[2] + shift[2]};
    moved->setPosition(to);
    moved->unfreeze();
    return true;
}

// --- wire ---

CWireRope::CWireRope(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : CRope(gid, networkType, owner, GOT_WIRE)
{
    setCollisionMask(WIRE_COLLISION_MASK);
    setCollisionGroup(0);
    setSearchClass(64); // the searches' class of wire ropes
}

CWireRope::~CWireRope() = default;

bool CWireRope::init(CFGREADER* config, const SObjectAttr& attributes)
{
    if (!CRope::init(config, attributes))
        return false;
    m_fWireThickness = config->GetVarFloat("WireThickness", 0.005f);
    m_fImpulseToDestroy = config->GetVarFloat("ImpulseToDestroy", 250000.0f);
    // update rewrites m_fLength on each step, so the wanted length is kept apart.
    m_fRequestedLength = m_fLength;
    return true;
}

void CWireRope::update(float dt)
{
    CRope::update(dt);
    // The smoothed value trails the stress: a stress of 1 gives 0.2 on the first step and, after
    // decaying to 0.9, 0.34 on the second. A length of 5 thus shrinks to 4.8, then 4.66, and
    // recovers as the stress dies away.
    m_fSmoothedStress += (m_fStress - m_fSmoothedStress) * 0.2f;
    m_fStress = m_fStress >= 0.001f ? m_fStress * 0.9f : 0.0f;
    m_fLength = std::max(m_fMinLength, m_fRequestedLength - m_fSmoothedStress);
}

void CWireRope::setLength(float length, bool apply)
{
    if (isNetReplica() || !apply)
        return;
    m_fRequestedLength = length;
    // A young wire takes the length at once, so a connect that follows already measures against
    // it; later on, update brings it in together with the stress.
    if (getBodyTicks() < 2)
        CRope::setLength(length, apply);
}

uint16_t CWireRope::collideWith(CPhysicsBody* other, SContactPoint* contacts, int32_t max)
{
    const uint16_t count = CRope::collideWith(other, contacts, max);
    for (uint16_t i = 0; i < count; ++i)
        contacts[i].m_uFlags |= CONTACT_NOT_STORED;
    return count;
}

bool CWireRope::onContact(SContactPoint& contact)
{
    const Vec3f x = worldAxis(this, 0);
    const Vec3f dv = Vec3f(contact.m_OtherVelocity[0], contact.m_OtherVelocity[1], contact.m_OtherVelocity[2]) -
                     Vec3f(contact.m_OwnVelocity[0], contact.m_OwnVelocity[1], contact.m_OwnVelocity[2]);
    // Sliding along the wire puts no load on it; just the motion across it counts.
    const Vec3f across = dv - x * dv.dot(x);
    const float h = (contact.m_pHitBody ? massOf(contact.m_pHitBody) : 0.0f) * across.length();
    // Stress is full at half the breaking impulse. With 250000, a mass of 5000 crossing at 20
    // makes 100000 and a stress of 0.8, while 10000 at 25 reaches the limit and breaks the wire. A
    // limit of zero or less makes the stress 1 and lets any contact break it.
    m_fStress = m_fImpulseToDestroy > 0.0f ? std::clamp(2.0f * h / m_fImpulseToDestroy, 0.0f, 1.0f) : 1.0f;
    if (h >= m_fImpulseToDestroy)
        markForRemoval(true);
    return true;
}

void CWireRope::updateImages(const double centre[3], float, const float offset[3])
{
    Collision::CConvexSet* image = getCollisionImage();
    if (!image || image->instances().empty())
        return;
    Collision::Mat4d m = toCollisionMatrix(getWorldTransform());
    const float h = getRadius(false);
    const float l = image->instances()[0]->getConvex()->getRadius();
    // The wire is no longer than its collision shape, so there is no room to slide; the parts
    // change state and are not moved.
    if (h <= l)
    {
        for (Collision::CConvexInstance* part : image->instances())
            part->setPartState(3, 1.0f);
        return;
    }
    double along = 0;
    if (centre)
        for (int j = 0; j < 3; ++j)
            along += (centre[j] - m.m[3][j]) * m.m[0][j];
    // The shape stops where its end meets the end of the wire: half length 10 and shape radius 2
    // allow -8 to 8, so a centre 15 along is held at 8. Without a centre it sits at the midpoint.
    along = std::clamp(along, static_cast<double>(l - h), static_cast<double>(h - l));
    for (int j = 0; j < 3; ++j)
        m.m[3][j] += along * m.m[0][j];
    for (Collision::CConvexInstance* part : image->instances())
        part->setPartState(3, 0.0f);
    image->updateInstances(m);
    const bool moving = offset && (offset[0] != 0.0f || offset[1] != 0.0f || offset[2] != 0.0f);
    const Vec3f sweep = moving ? Vec3f(offset[0], offset[1], offset[2]) : Vec3f();
    // A null sweep stands for no motion, so an extrusion from an earlier call is not carried over.
    image->setExtrusion(moving ? &sweep : nullptr, true);
    if (getOwner() && getOwner()->isOutlineOn())
    {
        const Collision::Vec4f colour(kWireOutline[0], kWireOutline[1], kWireOutline[2], kWireOutline[3]);
        image->drawOutlines(&colour);
    }
}

void CWireRope::fillRootRenderState(SBodyRenderRecord& record)
{
    CRope::fillRootRenderState(record);
    // Replaces the rope's zero inertia and mass of 1, so that the record describes a body that
    // hardly gives way.
    for (float& i : record.m_State.m_Inertia)
        i = 1e10f;
    record.m_State.m_fMass = 1e10f;
}
} // namespace SimulationSystem
