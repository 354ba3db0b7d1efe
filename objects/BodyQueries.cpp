// What a body answers about its geometry and motion: contacts with another
// body, segment and sphere hits, velocities at points and the world centres
// of its images. Every query rejects by bounding spheres (body, then part)
// before any convex test and never writes more than max records; each
// recursive call gets only the room that is left.
#include "collision/Convex.h"
#include "collision/ConvexInstance.h"
#include "collision/ConvexSet.h"

#include "objects/GameObject.h"
#include "objects/PhysicsBody.h"
#include "platform/math/Transform.h"
#include "platform/physics/CacheLines.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace SimulationSystem
{
namespace
{
constexpr int32_t kHitsPerPart = 2;        // a segment crosses a convex part at most twice
constexpr float kMinPartRadius = 0.01f;    // smaller parts take no part in contacts
constexpr float kExtrusionMinSpeed2 = 900; // (30 m/s)^2: slower bodies are not stretched
constexpr float kExtrusionTime = 0.01f;    // seconds of relative motion a fast body is stretched by

// The room of a query: none without an array; counts are 16-bit.
int32_t roomOf(const void* records, int32_t max)
{
    return records ? std::clamp(max, 0, 0xFFFF) : 0;
}

double distance2(const double* a, const double* b)
{
    double sum = 0;
    for (int i = 0; i < 3; ++i)
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    return sum;
}

using Math::length3;

// v x the upper 3x3 of m (a direction, row-vector convention).
void rotate3(float out[3], const float* v, const double* m)
{
    for (int c = 0; c < 3; ++c)
        out[c] = static_cast<float>(v[0] * m[c] + v[1] * m[4 + c] + v[2] * m[8 + c]);
}

// The point p through m (transformPoint3d with w = 1, the same sums in the
// same order; 1 x the translation is the translation), here where the
// queries of every tick would otherwise call out for it.
[[gnu::always_inline]] inline void placePoint(double out[3], const double* m, const double* p)
{
    const double r[3] = {p[0] * m[0] + p[1] * m[4] + p[2] * m[8] + m[12], p[0] * m[1] + p[1] * m[5] + p[2] * m[9] + m[13],
                         p[0] * m[2] + p[1] * m[6] + p[2] * m[10] + m[14]};
    out[0] = r[0];
    out[1] = r[1];
    out[2] = r[2];
}

// Whether all three components are zero (of either sign): their bits but
// the signs are all clear, the same answer as three compares with 0 (a NaN
// is no zero) in a few instructions and no branch.
bool isZero3(const float* v)
{
    uint32_t bits[3];
    std::memcpy(bits, v, sizeof bits);
    return ((bits[0] | bits[1] | bits[2]) & 0x7FFFFFFFu) == 0;
}

// A part that queries test: a convex with geometry, enabled and not hidden.
bool isQueryablePart(const Collision::CConvexInstance* part)
{
    return part && part->hasFaces();
}

void copy3(double out[3], const Collision::Vec3d& v)
{
    for (int i = 0; i < 3; ++i)
        out[i] = v[i];
}


// The next record of a query, zeroed, with its point and normal (the
// library's single or double precision vector).
template <class TNormal>
SContactPoint& addRecord(SContactPoint* records, int32_t& written, const Collision::Vec3d& point, const TNormal& normal)
{
    SContactPoint& record = records[written++];
    record = SContactPoint{};
    for (int i = 0; i < 3; ++i)
    {
        record.m_Point[i] = point[i];
        record.m_Normal[i] = static_cast<float>(normal[i]);
    }
    return record;
}

// Hands each queryable part of a list whose centre passes `reaches` to
// `hit`, which writes its records, until max records are written.
template <class TReaches, class THit>
void forReachedParts(const std::vector<Collision::CConvexInstance*>& parts, int32_t max, const int32_t& written,
                     const TReaches& reaches, const THit& hit)
{
    for (Collision::CConvexInstance* part : parts)
    {
        if (written >= max)
            break;
        if (!isQueryablePart(part))
            continue;
        double partCentre[3];
        copy3(partCentre, part->getPosition());
        if (reaches(partCentre, *part))
            hit(part);
    }
}
} // namespace

TVec3f CPhysicsBody::sumChainMotion(const double* point, TVec3f* chainSpin) const
{
    // The sum starts at +0 and so is never -0: a link at rest (its
    // velocity or its spin all zeros) would add zeros only, and is skipped.
    TVec3f sum{0, 0, 0};
    for (const CPhysicsBody* body = this; body; body = body->m_pParent)
    {
        float v[3], w[3];
        const float* velocity = body->getVelocity();
        const float* spin = body->getAngularVelocity();
        // Every tick of every seated person and resting body: the loops of
        // three are written out.
        if (chainSpin)
#pragma GCC unroll 3
            for (int i = 0; i < 3; ++i)
                (*chainSpin)[i] += spin[i];
        const bool moving = !isZero3(velocity);
        const bool spinning = !isZero3(spin);
        // An attached body keeps its velocities in its parent's frame.
        if (body->m_pParent)
        {
            if (moving)
                rotate3(v, velocity, body->m_pParent->m_WorldTransform);
            if (spinning)
                rotate3(w, spin, body->m_pParent->m_WorldTransform);
        }
        else
        {
#pragma GCC unroll 3
            for (int i = 0; i < 3; ++i)
            {
                v[i] = velocity[i];
                w[i] = spin[i];
            }
        }
        if (moving)
#pragma GCC unroll 3
            for (int i = 0; i < 3; ++i)
                sum[i] += v[i];
        if (!point || !spinning)
            continue;
        double com[3];
        const float* local = body->m_pCurrent->m_State.m_CenterOfMass;
        const double comLocal[3] = {local[0], local[1], local[2]};
        placePoint(com, body->m_WorldTransform, comLocal);
        const float r[3] = {static_cast<float>(point[0] - com[0]), static_cast<float>(point[1] - com[1]),
                            static_cast<float>(point[2] - com[2])};
        sum[0] += w[1] * r[2] - w[2] * r[1];
        sum[1] += w[2] * r[0] - w[0] * r[2];
        sum[2] += w[0] * r[1] - w[1] * r[0];
    }
    return sum;
}

TVec3f CPhysicsBody::getVelocityAt(const double* point) const
{
    return sumChainMotion(point, nullptr);
}

TVec3f CPhysicsBody::getAbsVelocity() const
{
    return sumChainMotion(getPosition(), nullptr);
}

TVec3f CPhysicsBody::getAbsVelocity(TVec3f& chainSpin) const
{
    chainSpin = TVec3f{0, 0, 0};
    return sumChainMotion(getPosition(), &chainSpin);
}

Collision::CShapeSet* CPhysicsBody::getActiveShapeSet() const
{
    if (m_pOverrideShapeSet)
        return m_pOverrideShapeSet;
    return m_pCollisionImage ? m_pCollisionImage->getShapeSet() : nullptr;
}

TVec3f CPhysicsBody::getPointVelocity(const double* bodyPoint) const
{
    if (!bodyPoint)
        return getVelocityAt(getPosition());
    double world[3];
    placePoint(world, m_WorldTransform, bodyPoint);
    return getVelocityAt(world);
}

TVec3f CPhysicsBody::getChainAngularVelocity() const
{
    TVec3f sum{0, 0, 0};
    for (const CPhysicsBody* body = this; body; body = body->m_pParent)
    {
        const float* spin = body->getAngularVelocity();
        for (int i = 0; i < 3; ++i)
            sum[i] += spin[i];
    }
    return sum;
}

TVec3d CPhysicsBody::getBoundsCenterWorld(bool hitImage)
{
    const int index = hitImage ? 1 : 0;
    if (m_BoundsCenterTicks[index] != m_iTickCounter)
    {
        float centre[3];
        getBoundsCenter(hitImage, centre);
        const double local[3] = {centre[0], centre[1], centre[2]};
        placePoint(m_BoundsCentersWorld[index].data(), m_WorldTransform, local);
        m_BoundsCenterTicks[index] = m_iTickCounter;
    }
    return m_BoundsCentersWorld[index];
}

TVec3f CPhysicsBody::getExtrusionOffset(const CPhysicsBody* other) const
{
    if (!other || other->m_pParent || !m_bExtrudeCollisions || !other->m_bExtrudeCollisions)
        return {0, 0, 0};
    const TVec3f theirs = other->getVelocityAt(other->getPosition());
    const TVec3f ours = getVelocityAt(getPosition());
    const float d[3] = {theirs[0] - ours[0], theirs[1] - ours[1], theirs[2] - ours[2]};
    if (d[0] * d[0] + d[1] * d[1] + d[2] * d[2] < kExtrusionMinSpeed2)
        return {0, 0, 0};
    return {d[0] * kExtrusionTime, d[1] * kExtrusionTime, d[2] * kExtrusionTime};
}

uint16_t CPhysicsBody::collideWith(CPhysicsBody* other, SContactPoint* contacts, int32_t max)
{
    // A body never touches itself, also not as a child of the other body.
    if (!other || other == this || !m_pCollisionImage || !other->m_pCollisionImage || m_iTickCounter <= 0 ||
        other->m_iTickCounter <= 0)
        return 0;
    max = roomOf(contacts, max);

    const TVec3f extrusion = getExtrusionOffset(other);
    const float otherRadius = other->getRadius(false) + length3(extrusion.data());
    const float ownRadius = getRadius(false);
    const TVec3d ownCentre = getBoundsCenterWorld(false);
    const TVec3d otherCentre = other->getBoundsCenterWorld(false);
    const double reach = static_cast<double>(ownRadius) + otherRadius;
    if (distance2(ownCentre.data(), otherCentre.data()) >= reach * reach || !getVisualParts() || !other->getVisualParts())
        return 0;

    updateImages(otherCentre.data(), otherRadius, nullptr);
    const std::vector<Collision::CConvexInstance*>* ownParts = getVisualParts();
    if (!ownParts || ownParts->empty())
        return 0;
    other->updateImages(ownCentre.data(), ownRadius, extrusion.data());
    const std::vector<Collision::CConvexInstance*>* otherParts = other->getVisualParts();
    if (!otherParts)
        return 0;

    int32_t written = 0;
    for (Collision::CConvexInstance* p : *ownParts)
    {
        if (written >= max)
            break;
        if (!p || p->getRadius(false) <= kMinPartRadius || !isQueryablePart(p))
            continue;
        double cp[3];
        copy3(cp, p->getPosition());
        const double pRadius = p->getRadius(true);
        if (distance2(cp, otherCentre.data()) >= (pRadius + otherRadius) * (pRadius + otherRadius))
            continue;
        const Collision::CConvex* convex = p->getConvex();
        for (Collision::CConvexInstance* q : *otherParts)
        {
            if (written >= max)
                break;
            if (!isQueryablePart(q) || !convex)
                continue;
            double cq[3];
            copy3(cq, q->getPosition());
            const double both = pRadius + q->getRadius(true);
            if (distance2(cp, cq) >= both * both)
                continue;
            // One contact per part pair: the nearest points within the skin.
            Collision::Vec3d point;
            Collision::Vec3f normal;
            float depth = 0;
            if (convex->intersectConvex(*p, *q, point, normal, depth) > 0)
            {
                SContactPoint& c = addRecord(contacts, written, point, normal);
                c.m_fDepth = depth;
                const TVec3f own = getVelocityAt(c.m_Point);
                double moved[3];
                for (int i = 0; i < 3; ++i)
                    moved[i] = c.m_Point[i] - static_cast<double>(c.m_fDepth) * c.m_Normal[i];
                const TVec3f theirs = other->getVelocityAt(moved);
                for (int i = 0; i < 3; ++i)
                {
                    c.m_OwnVelocity[i] = own[i];
                    c.m_OtherVelocity[i] = theirs[i];
                }
                c.m_pOwnPart = p;
                c.m_pHitPart = q;
                c.m_pHitBody = other;
            }
        }
    }

    const bool collideOwnChildren = m_bCollideChildren;
    if (other->m_bCollideChildren)
    {
        // The other's children count as the other; this body's own children
        // meet them through the pass below, not here.
        m_bCollideChildren = false;
        for (const auto& [child, info] : other->m_Children)
        {
            if (written >= max)
                break;
            const int32_t n = collideWith(child, contacts + written, max - written);
            for (int32_t k = 0; k < n; ++k)
            {
                contacts[written + k].m_pHitPart = nullptr;
                contacts[written + k].m_pHitBody = other;
            }
            written += n;
        }
        m_bCollideChildren = collideOwnChildren;
    }
    if (collideOwnChildren)
    {
        for (const auto& [child, info] : m_Children)
        {
            if (written >= max)
                break;
            const int32_t n = child->collideWith(other, contacts + written, max - written);
            for (int32_t k = 0; k < n; ++k)
                contacts[written + k].m_pOwnPart = nullptr;
            written += n;
        }
    }
    return static_cast<uint16_t>(written);
}

uint16_t CPhysicsBody::intersectSegment(const double from[3], const double to[3], SContactPoint* hits, int32_t max,
                                        float length, int8_t flag)
{
    if (!m_pCollisionImage || !from || !to)
        return 0;
    max = roomOf(hits, max);
    const TVec3d centre = getBoundsCenterWorld(true);
    if (!isPointInCapsule(from, to, centre.data(), getRadius(true)))
        return 0;

    const double middle[3] = {(from[0] + to[0]) * 0.5, (from[1] + to[1]) * 0.5, (from[2] + to[2]) * 0.5};
    updateImages(middle, static_cast<float>(std::sqrt(distance2(from, to)) * 0.5), nullptr);

    int32_t written = 0;
    if (const std::vector<Collision::CConvexInstance*>* parts = getHitParts())
    {
        const auto reaches = [&](const double partCentre[3], const Collision::CConvexInstance& part)
        { return isPointInCapsule(from, to, partCentre, part.getRadius(false)); };
        forReachedParts(*parts, max, written, reaches,
                        [&](Collision::CConvexInstance* part)
                        {
                            Collision::Vec3d points[kHitsPerPart];
                            Collision::Vec3d normals[kHitsPerPart];
                            const int32_t room = std::min(kHitsPerPart, max - written);
                            const Collision::Vec3d a(from[0], from[1], from[2]), b(to[0], to[1], to[2]);
                            const int32_t found =
                                std::min(part->intersectSegment(a, b, points, normals, room, flag), room);
                            for (int32_t k = 0; k < found; ++k)
                            {
                                SContactPoint& hit = addRecord(hits, written, points[k], normals[k]);
                                hit.m_pHitPart = part;
                                hit.m_pHitBody = this;
                            }
                        });
    }
    for (const auto& [child, info] : m_Children)
    {
        if (written >= max)
            break;
        if (child->isEnabled() && !child->m_bSkipInQueries)
            written += child->intersectSegment(from, to, hits + written, max - written, length, flag);
    }
    return static_cast<uint16_t>(written);
}

uint16_t CPhysicsBody::intersectSphere(const double centre[3], float radius, SContactPoint* hits, int32_t max)
{
    if (!m_pCollisionImage || !centre)
        return 0;
    max = roomOf(hits, max);
    const TVec3d own = getBoundsCenterWorld(false);
    const double reach = static_cast<double>(getRadius(false)) + radius;
    const std::vector<Collision::CConvexInstance*>* parts = getHitParts();
    if (std::sqrt(distance2(own.data(), centre)) >= reach || !parts)
        return 0;

    updateImages(centre, radius, nullptr);
    // A derived body may gather its parts while updating its images.
    parts = getHitParts();
    if (!parts)
        return 0;

    int32_t written = 0;
    const auto reaches = [&](const double partCentre[3], const Collision::CConvexInstance& part)
    { return !(std::sqrt(distance2(partCentre, centre)) >= static_cast<double>(part.getRadius(false)) + radius); };
    forReachedParts(*parts, max, written, reaches,
                    [&](Collision::CConvexInstance* part)
                    {
                        Collision::Vec3d nearest;
                        Collision::Vec3f direction;
                        const float distance = part->distanceToPoint(Collision::Vec3d(centre[0], centre[1], centre[2]),
                                                                     radius, nearest, direction);
                        if (!(distance < 0))
                            return;
                        SContactPoint& hit = addRecord(hits, written, nearest, direction);
                        hit.m_fDepth = distance;
                        hit.m_pHitPart = part;
                        hit.m_pHitBody = this;
                    });
    for (const auto& [child, info] : m_Children)
    {
        if (written >= max)
            break;
        written += child->intersectSphere(centre, radius, hits + written, max - written);
    }
    return static_cast<uint16_t>(written);
}
void CPhysicsBody::prefetchForReaders(Kestrin::CLineAsks& asks, int depth) const
{
    if (depth == 0)
    {
        const char* first = reinterpret_cast<const char*>(&m_uImageGeneration);
        asks.add(first, static_cast<size_t>(reinterpret_cast<const char*>(&m_bPlayerFocus) + 1 - first));
        asks.add(&m_HealthCommandSlot, sizeof(m_HealthCommandSlot));
        asks.add(&m_Commands, sizeof(m_Commands));
        return;
    }
    if (depth == 1)
    {
        asks.add(&m_pCurrent->m_State, sizeof(m_pCurrent->m_State));
        prefetchCommandWord(m_HealthCommandSlot, BODY_HEALTH_COMMAND, asks);
    }
}

void CPhysicsBody::prefetchCommandWord(const CCommandSlots& slots, int32_t id, Kestrin::CLineAsks& asks) const
{
    if (!slots.resolvedFor(m_uCommandLayout) || !m_Commands.words())
        return;
    if (const int32_t at = slots.entry(id); at >= 0)
        asks.add(m_Commands.words() + at, sizeof(*m_Commands.words()));
}
} // namespace SimulationSystem
