// Contacts of the aircraft with other bodies: a penalty force and moment
// from the penetration and the relative motion, a static-friction anchor
// per airframe item, and the propeller strikes of either body with their
// sparks.
#include "aircraft/Plane.h"

#include "aircraft/PlaneContactMessages.h"
#include "aircraft/PlaneMessages.h"

#include "objects/BatchObject.h"
#include "objects/SimulationHost.h"

#include "collision/Convex.h"
#include "collision/ConvexInstance.h"

#include "platform/math/Geometry3D.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/Kestrin.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
using V3 = std::array<double, 3>;

constexpr double kDamping = 40.0;
constexpr double kShallowDepth = 0.1;
constexpr double kShallowScale = 10.0;
constexpr double kFriction = 0.7;
constexpr double kSlowDamping = 0.5;
constexpr double kSpinDamping = 0.1;
constexpr double kAnchorSpeed = 1.0;
constexpr double kAnchorReach = 0.1;
constexpr double kAnchorSpring = 7.7;
constexpr double kContactStep = 0.02;
constexpr double kSoftFullTime = 20.0;
constexpr double kSoftEndTime = 30.0;
constexpr double kSparkScatter = 10.0;

V3 sub(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
V3 scaled(const V3& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
V3 plus(const V3& a, const V3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
double dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double length(const V3& a) { return std::sqrt(dot(a, a)); }
V3 cross(const V3& a, const V3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
// The matrix is stored row by row and multiplies v as a column, unlike the row-vector transforms
// below.
V3 applyMatrix(const std::array<double, 9>& m, const V3& v)
{
    return {m[0] * v[0] + m[1] * v[1] + m[2] * v[2], m[3] * v[0] + m[4] * v[1] + m[5] * v[2],
            m[6] * v[0] + m[7] * v[1] + m[8] * v[2]};
}
template <class T>
V3 vec(const T* p)
{
    return {static_cast<double>(p[0]), static_cast<double>(p[1]), static_cast<double>(p[2])};
}

// World position of a body-frame point of a body (row-vector transform).
V3 bodyToWorld(const double* m, const V3& p)
{
    return {p[0] * m[0] + p[1] * m[4] + p[2] * m[8] + m[12], p[0] * m[1] + p[1] * m[5] + p[2] * m[9] + m[13],
            p[0] * m[2] + p[1] * m[6] + p[2] * m[10] + m[14]};
}
// The inverse of that rigid transform.
V3 worldToBody(const double* m, const V3& p)
{
    // The transposed rotation serves as the inverse, which holds only while the transform has no
    // scale or shear.
    const V3 d = {p[0] - m[12], p[1] - m[13], p[2] - m[14]};
    return {d[0] * m[0] + d[1] * m[1] + d[2] * m[2], d[0] * m[4] + d[1] * m[5] + d[2] * m[6],
            d[0] * m[8] + d[1] * m[9] + d[2] * m[10]};
}

// A point of an item in world axes.
V3 itemPointToWorld(const Kestrin::CSimpleObject& item, const Kestrin::CDynamicBody& body, const double ics[3])
{
    // Two hops: from the item's axes to the aircraft's, then from the aircraft's to the world.
    double acs[3], wcs[3];
    item.calcPosition_bcsByPosition_ocs(ics, acs);
    body.calcPosition_bcsByPosition_ocs(acs, wcs);
    return vec(wcs);
}
} // namespace

// The coefficients start at defaults, so without a body the result is 0.1. Just the first of the
// two is used.
double getPlaneContactValue(const CPhysicsBody* body, const Collision::CConvexInstance* part,
                            const SContactPoint& contact)
{
    float values[2] = {0.1f, 0.9f};
    if (body)
        body->getContactCoefficients(part, &contact, values);
    return values[0];
}

const char* getPlaneContactConvexName(const Collision::CConvexInstance* part)
{
    return part && part->getConvex() ? part->getConvex()->getName().c_str() : "";
}

SPlaneContactInput makePlaneContactInput(const Kestrin::CDynamicBody& own, const float ownSpin[3],
                                         const SContactPoint& contact, double surface, double damping)
{
    SPlaneContactInput in;
    in.normal = vec(contact.m_Normal);
    in.depth = contact.m_fDepth;
    in.velocity = sub(vec(contact.m_OwnVelocity), vec(contact.m_OtherVelocity));
    in.surface = surface;
    in.damping = damping;
    const V3 point = vec(contact.m_Point);
    in.ownArm = sub(point, vec(own.getPosition()));
    in.ownInverseInertia = calcWorldInverseInertia(own);
    // An inverse mass of 0 stands for a body that cannot be moved; calcPlaneContactForce then
    // leaves out that side's term.
    in.ownInverseMass = own.getMass() > 0 ? 1.0 / own.getMass() : 0.0;
    in.ownSpin = vec(ownSpin);
    CPhysicsBody* other = contact.m_pHitBody;
    // For a static, fixed or absent body the other side's fields keep what SPlaneContactInput
    // starts with, so only the aircraft's own mass and inertia shape the force.
    if (other && !other->isStatic() && !other->isFixed())
    {
        in.otherArm = sub(point, bodyToWorld(other->getWorldTransform(), vec(other->getCenterOfMass())));
        const float* inverse = other->getWorldInverseInertia();
        for (int i = 0; i < 9; ++i)
            in.otherInverseInertia[static_cast<size_t>(i)] = inverse[i];
        in.otherInverseMass = other->getMass() > 0 ? 1.0 / other->getMass() : 0.0;
        in.otherSpin = vec(other->getAngularVelocity());
    }
    return in;
}

// Builds a spring and damper along the normal, scaled by the effective mass of the two bodies at
// the contact point, then adds sliding friction and extra damping for slow motion. The result is a
// force, not an impulse; onBodyContact applies the time step.
SPlaneContactForce calcPlaneContactForce(const SPlaneContactInput& in)
{
    SPlaneContactForce out;
    // The contact normal is flipped so that a positive normalForce along n pushes the aircraft
    // away. An approach gives a negative vn, which makes the damping term fd positive.
    const V3 n = {-in.normal[0], -in.normal[1], -in.normal[2]};
    const V3 v = in.velocity;
    const double s = length(v);
    const double vn = dot(n, v);
    const V3 vt = sub(v, scaled(n, vn));
    // z is the inverse effective mass along n: each movable body adds its inverse mass and the
    // give of its rotation about the contact arm. A hit far from the centre of mass raises z and
    // so softens the spring.
    double z = 0;
    if (in.ownInverseMass > 0)
        z += dot(n, cross(applyMatrix(in.ownInverseInertia, cross(in.ownArm, n)), in.ownArm)) + in.ownInverseMass;
    if (in.otherInverseMass > 0)
        z += dot(n, cross(applyMatrix(in.otherInverseInertia, cross(in.otherArm, n)), in.otherArm)) + in.otherInverseMass;
    // Two immovable bodies give z = 0 and would divide by zero below; the negated test also
    // catches NaN.
    if (!(z > 0))
        return out;
    const double k = std::max(in.surface + 1.0, 0.0);
    // With a surface value of 0.1, damping 40 and z = 0.001 (1000 kg, no arm), k is 1.1 and an
    // approach at vn = -0.5 gives fd = 1.1 * 0.5 * 40000 = 22000.
    double fd = k * vn * (-in.damping / z);
    out.springRate = Kestrin::g_SeaLevelGravitation * 10.0 * k / z;
    // Shallow contacts get reduced damping so that a first touch does not kick: at depth 0.05 the
    // factor is sin(0.5), about 0.48.
    if (in.depth < kShallowDepth)
        fd *= std::sin(kShallowScale * in.depth);
    // Clamped at zero, since damping on a fast separation could outweigh the spring and make the
    // contact pull.
    out.normalForce = std::max(in.depth * out.springRate + fd, 0.0);
    const double slide = length(vt);
    // Friction grows with the sliding speed up to 1 and is constant above. With a normal force of
    // 1000, a slide of 0.25 gives 175 and a slide of 3 gives 700. The other branch avoids dividing
    // by a zero slide.
    const V3 friction = slide > 0 ? scaled(vt, -kFriction * out.normalForce * std::min(slide, 1.0) / slide)
                                  : scaled(vt, -kFriction * out.normalForce * std::min(slide, 1.0));
    // slowShare is 0 at rest and 1 from speed 1 up. The two terms that use its complement
    // therefore fade out as the contact speeds up, and the slow drag acts on the whole relative
    // velocity, normal part included.
    out.slowShare = s > 0 ? std::min(s, 1.0) : 0.0;
    const V3 slow = scaled(v, -kSlowDamping * out.normalForce * (1.0 - out.slowShare));
    out.force = plus(plus(scaled(n, out.normalForce), friction), slow);
    out.moment = scaled(sub(in.ownSpin, in.otherSpin),
                        -kSpinDamping * out.springRate * in.depth * (1.0 - out.slowShare));
    return out;
}

// Contacts are scaled by m_dDamageable for the first 20 s of the flight timer, then blended up to
// full strength at 30 s. With 0.2 at 25 s, q is 0.5 and the factor 0.5 + 0.5 * 0.2 = 0.6.
double CPlane::getContactSoftening() const
{
    if (!m_pAeroplane || !(m_dDamageable < 1.0))
        return 1.0;
    const double time = m_pAeroplane->getInFlightTimer();
    if (time <= kSoftFullTime)
        return m_dDamageable;
    if (time < kSoftEndTime)
    {
        const double q = (time - kSoftFullTime) * 0.1;
        return q + (1.0 - q) * m_dDamageable;
    }
    return 1.0;
}

// A contact that already carries a force or moment counts as solved. The moment travels in
// m_Reserved, the same field setContactForce writes.
bool getGivenContactForce(const SContactPoint& contact, V3& force, V3& moment)
{
    force = vec(contact.m_Force);
    moment = vec(contact.m_Reserved);
    return force != V3{0, 0, 0} || moment != V3{0, 0, 0};
}

void setContactForce(SContactPoint& contact, const V3& force, const V3& moment)
{
    for (int i = 0; i < 3; ++i)
    {
        contact.m_Force[i] = static_cast<float>(force[static_cast<size_t>(i)]);
        contact.m_Reserved[i] = static_cast<float>(moment[static_cast<size_t>(i)]);
    }
}

bool CPlane::onContact(SContactPoint& contact) { return onBodyContact(contact); }

// Returns false only when the aircraft's part maps to no airframe item. A contact with a given
// force skips the propeller strikes, the force law and the anchor, and is just applied.
bool CPlane::onBodyContact(SContactPoint& contact)
{
    SPlanePart part;
    if (!getPlanePart(contact.m_pOwnPart, part))
        return false;
    const int32_t item = part.itemIdx;
    V3 force, moment;
    const bool given = getGivenContactForce(contact, force, moment);
    if (!given && m_pDynamicBody)
    {
        const V3 v = sub(vec(contact.m_OwnVelocity), vec(contact.m_OtherVelocity));
        const double s = length(v);
        CPhysicsBody* other = contact.m_pHitBody;
        auto* otherPlane = dynamic_cast<CPlane*>(other);
        const double c = getPlaneContactValue(other, contact.m_pHitPart, contact);
        propellerStrikes(contact, otherPlane, s, c);

        const SPlaneContactInput in = makePlaneContactInput(*m_pDynamicBody, getAngularVelocity(), contact, c, kDamping);
        const SPlaneContactForce law = calcPlaneContactForce(in);
        force = law.force;
        moment = law.moment;
        // The anchor adds its spring to force and moment, so it has to run before they are stored
        // in the contact.
        anchorStep(item, contact, s, law.normalForce, force, moment);
        setContactForce(contact, force, moment);
    }
    // Turns the force into an impulse over 0.02 s. The softening enters here, after the contact
    // was filled, so the values stored in the contact stay unsoftened.
    const double share = kContactStep * getContactSoftening();
    const V3 impulse = scaled(force, share);
    const V3 turn = scaled(moment, share);
    addExternalForce(item, contact.m_Point, impulse.data());
    addExternalMomentWorld(item, turn.data());
    return true;
}

// Handles the two directions in turn: the aircraft's propeller against the other part, then the
// other aircraft's propeller against this part. Engine number 0 means the part is no propeller.
// Sparks depend on collisionByAirscrew returning 0, the damage does not.
void CPlane::propellerStrikes(const SContactPoint& contact, CPlane* otherPlane, double speed, double surface)
{
    const int32_t own = getEngineNumberByPartName(getPlaneContactConvexName(contact.m_pOwnPart));
    if (own != 0)
    {
        if (otherPlane && otherPlane->collisionByAirscrew(contact.m_pHitPart, getPointerToAirscrew(own)) == 0)
            throwPropellerSpark(contact.m_Point, contact.m_OwnVelocity, own);
        damageAirscrew(own, speed, surface);
    }
    if (!otherPlane)
        return;
    const int32_t theirs = getEngineNumberByPartName(getPlaneContactConvexName(contact.m_pHitPart));
    if (theirs == 0)
        return;
    if (collisionByAirscrew(contact.m_pOwnPart, otherPlane->getPointerToAirscrew(theirs)) == 0)
        otherPlane->throwPropellerSpark(contact.m_Point, contact.m_OtherVelocity, theirs);
    // The other propeller is damaged by what it hit, so the surface value is taken from this
    // aircraft's own part.
    otherPlane->damageAirscrew(theirs, speed, getPlaneContactValue(this, contact.m_pOwnPart, contact));
}

void CPlane::throwPropellerSpark(const double point[3], const float pointVelocity[3], int32_t engine)
{
    if (!m_pDynamicBody)
        return;
    float velocity[3];
    calcPropellerSparkVelocity(*m_pDynamicBody, point, pointVelocity, getAirscrewRotation(engine), velocity);
    createSpark(point, velocity);
}

void calcPropellerSparkVelocity(const Kestrin::CDynamicBody& body, const double point[3],
                                const float pointVelocity[3], double rotation, float out[3])
{
    const V3 offset = sub(vec(point), vec(body.getPosition()));
    double local[3];
    body.calcVector_ocsByVector_bcs(offset.data(), local);
    // Only the y and z parts count, so r is the distance from the body's x axis, about which the
    // spark's tangent is taken.
    const double r = std::sqrt(local[1] * local[1] + local[2] * local[2]);
    const double u = Kestrin::CRandomizer::instance().getRandom();
    // The draw spreads the speed: 0.75 adds 5 and 0.25 takes 5 away.
    const double speed = r * rotation / Kestrin::g_RotationSpeedToRPM / 30.0 + (2.0 * u - 1.0) * kSparkScatter;
    V3 velocity = vec(pointVelocity);
    // On the axis there is no tangent and the division by r would fail; the spark then keeps the
    // velocity of the point.
    if (r > 0)
    {
        double second[3], third[3];
        const double y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
        body.calcVector_bcsByVector_ocs(y, second);
        body.calcVector_bcsByVector_ocs(z, third);
        const V3 tangent = sub(scaled(vec(third), local[1] / r), scaled(vec(second), local[2] / r));
        velocity = plus(velocity, scaled(tangent, speed));
    }
    for (int k = 0; k < 3; ++k)
        out[k] = static_cast<float>(velocity[static_cast<size_t>(k)]);
}

void CPlane::anchorStep(int32_t item, const SContactPoint& contact, double speed, double normalForce, V3& force,
                        V3& moment)
{
    // The item indexes both the item list and the fixed m_ItemPushes array, so it must lie within
    // both sizes.
    if (item < 0 || item >= m_nItems || item >= kMaxItemPushes || !m_apItems || !m_pDynamicBody)
        return;
    const Kestrin::CSimpleObject* object = (*m_apItems)[static_cast<size_t>(item)];
    // Without an existence table, an item counts as present as long as its object is there.
    const bool present = object && (!m_abItemExists || m_abItemExists[item]);
    m_bItemPushesHeld = true;
    stepPlaneContactAnchor(m_ItemPushes[static_cast<size_t>(item)].anchor, object, present, *m_pDynamicBody, contact,
                           speed, normalForce, force, moment);
}

// Imitates static friction. A slow contact pins one point to both bodies, later calls measure how
// far the two copies have drifted apart, and a spring pulls them together until the drift is too
// large.
void stepPlaneContactAnchor(SPlaneContactAnchor& anchor, const Kestrin::CSimpleObject* item, bool present,
                            const Kestrin::CDynamicBody& body, const SContactPoint& contact, double speed,
                            double normalForce, V3& force, V3& moment)
{
    // Touching another part drops the old anchor; the same call may then pin a new one.
    if (anchor.convex && anchor.convex != contact.m_pHitPart)
        anchor = SPlaneContactAnchor{};
    const CPhysicsBody* other = contact.m_pHitBody;
    if (!item)
        return;
    if (present && !anchor.convex && speed < kAnchorSpeed && contact.m_pHitPart && other)
    {
        anchor.convex = contact.m_pHitPart;
        double acs[3];
        // The same world point is saved in the item's axes and in the other body's axes. Each copy
        // then moves with its own body, and their distance is the slip.
        body.calcPosition_ocsByPosition_bcs(contact.m_Point, acs);
        item->calcPosition_ocsByPosition_bcs(acs, anchor.itemPoint);
        const V3 local = worldToBody(other->getWorldTransform(), vec(contact.m_Point));
        std::copy(local.begin(), local.end(), anchor.otherPoint);
    }
    if (!anchor.convex || !other)
        return;
    const V3 onItem = itemPointToWorld(*item, body, anchor.itemPoint);
    std::copy(onItem.begin(), onItem.end(), anchor.itemPointWorld);
    const V3 onOther = bodyToWorld(other->getWorldTransform(), vec(anchor.otherPoint));
    std::copy(onOther.begin(), onOther.end(), anchor.otherPointWorld);
    const V3 d = sub(onOther, onItem);
    std::copy(d.begin(), d.end(), anchor.difference);
    anchor.distance = length(d);
    // Past a slip of 0.1 the grip breaks and no spring acts in this call; a later contact slower
    // than 1 can pin again.
    if (anchor.distance > kAnchorReach)
    {
        anchor = SPlaneContactAnchor{};
        return;
    }
    if (!(anchor.distance > 0))
        return;
    // The spring scales with the normal force: a slip of 0.05 gives 0.385 of it, and the limit of
    // 0.1 gives 0.77. It points from the item's copy to the other body's, so it pulls the aircraft
    // back.
    const V3 spring = scaled(d, kAnchorSpring * normalForce);
    force = plus(force, spring);
    const double zero[3] = {0, 0, 0};
    // The arm runs from the item's own origin, as the moment is applied to that item.
    const V3 origin = itemPointToWorld(*item, body, zero);
    moment = plus(moment, cross(sub(onItem, origin), spring));
}

// Rotates the body's inertia tensor into world axes as R * I * R^T, with the body axes as the
// columns of R, and inverts the result. The inversion runs in float.
std::array<double, 9> calcWorldInverseInertia(const Kestrin::CDynamicBody& body)
{
    std::array<double, 9> out{};
    const double* tensor = body.getInertiaTensor();
    // Body axes in world axes, as columns.
    double axes[3][3];
    for (int j = 0; j < 3; ++j)
    {
        const double unit[3] = {j == 0 ? 1.0 : 0.0, j == 1 ? 1.0 : 0.0, j == 2 ? 1.0 : 0.0};
        body.calcVector_bcsByVector_ocs(unit, axes[j]);
    }
    Math::Matrix<4, float> world;
    // The identity's fourth row and column keep the 4x4 matrix invertible, and leave the upper 3x3
    // of the inverse equal to the inverse of the tensor.
    world.identity();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
        {
            double sum = 0;
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b)
                    sum += axes[a][r] * tensor[a * 3 + b] * axes[b][c];
            world(r, c) = static_cast<float>(sum);
        }
    const Math::Matrix<4, float> inverse = _3DMath::matrixInverse(world);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out[static_cast<size_t>(r * 3 + c)] = inverse(r, c);
    return out;
}

// The moment is turned into the aircraft's axes first, which addExternalMoment is given; without a
// dynamic body the reported error code is returned.
int32_t CPlane::addExternalMomentWorld(int32_t item, const double moment_wcs[3])
{
    if (!m_pDynamicBody)
        return Kestrin::CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__,
                                                 PlaneFunction::kAddExternalMoment, PlaneText::kAirplaneNull,
                                                 m_Config.planeClass.c_str());
    double moment[3];
    m_pDynamicBody->calcVector_ocsByVector_bcs(moment_wcs, moment);
    return addExternalMoment(&m_ItemPushes, item, moment, m_momentWeight);
}
} // namespace SimulationSystem
