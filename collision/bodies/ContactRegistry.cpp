// The body-pair contact registry: merging, validation, pruning and output
// of the persistent contact points.
#include "collision/bodies/ContactRegistry.h"

#include "collision/ConvexInstance.h"

#include "objects/PhysicsBody.h"

#include <cmath>
#include <cstdlib>
#include <functional>

namespace SimulationSystem
{
using Collision::toVec3d;
using Collision::toVec3f;
using Collision::Vec3d;
using Collision::Vec3f;

namespace
{
// A side's anchor follows its body while that body moves by itself.
bool tracksAnchor(const SManifoldPoint::SSide& side)
{
    // A side that fails this test gets no anchor and stays at the position stored when the point
    // was made.
    return side.body && !side.body->isFixed() && side.instance;
}

Vec3d widened(const Vec3f& v) { return Vec3d(v[0], v[1], v[2]); }
} // namespace

CContactRegistry::CContactRegistry() = default;

// The bodies may be gone by now: their anchors are not touched.
CContactRegistry::~CContactRegistry() = default;

CContactRegistry::TPair CContactRegistry::key(const CPhysicsBody* a, const CPhysicsBody* b)
{
    // std::less gives a total order over unrelated pointers, so both call orders reach the same
    // map entry. The sides inside a point are not sorted this way.
    return std::less<const CPhysicsBody*>()(b, a) ? TPair(b, a) : TPair(a, b);
}

const SContactManifold* CContactRegistry::findManifold(const CPhysicsBody* a, const CPhysicsBody* b) const
{
    auto it = m_Manifolds.find(key(a, b));
    return it == m_Manifolds.end() ? nullptr : &it->second;
}

void CContactRegistry::removePoint(SContactManifold& manifold, int32_t index)
{
    if (index < 0 || index >= manifold.count)
        return;
    // Anchors are released before the shift below overwrites the ids that lead to them.
    for (SManifoldPoint::SSide& side : manifold.points[index].sides)
        if (side.anchorId >= 0 && side.instance)
            side.instance->removeAnchor(side.anchorId);
    for (int32_t i = index; i + 1 < manifold.count; ++i)
        manifold.points[i] = manifold.points[i + 1];
    --manifold.count;
    // After the shift this slot still holds a copy of the last point with its anchor ids; the
    // reset leaves one holder for each anchor.
    manifold.points[manifold.count] = SManifoldPoint{};
}

int32_t CContactRegistry::findNearPoint(const SContactManifold& manifold, const Vec3d& position) const
{
    // Compares with side 0 whichever body that is, and in squares: 0.05 m becomes 0.0025.
    for (int32_t i = 0; i < manifold.count; ++i)
        if ((manifold.points[i].sides[0].currentPosition - position).lengthSquared() < kNearPoint * kNearPoint)
            return i;
    return -1;
}

void CContactRegistry::refresh(SContactManifold& manifold) const
{
    for (int32_t i = 0; i < manifold.count; ++i)
        for (SManifoldPoint::SSide& side : manifold.points[i].sides)
        {
            // When the anchor can no longer be found, the side falls back to its stored position
            // and normal.
            const Collision::TAnchorPoint* anchor =
                tracksAnchor(side) && side.anchorId >= 0 ? side.instance->findAnchor(side.anchorId) : nullptr;
            side.currentPosition = anchor ? anchor->worldPosition : side.storedPosition;
            side.currentNormal = anchor ? anchor->worldDirection : side.storedNormal;
        }
}

uint16_t CContactRegistry::mergeContacts(CPhysicsBody* body, CPhysicsBody* other, SContactPoint* records,
                                         int32_t count, int32_t capacity)
{
    // Returning here leaves lastTick alone, so a pair without fresh records loses its points in
    // purgeStale.
    if (!records || count <= 0 || capacity <= 0)
        return 0;
    count = std::min(count, capacity);
    // Scales the random number to 0..count-1 in 64 bits, so the product cannot overflow: with 4
    // records, a draw at half the range picks 2.
    const int32_t pick = static_cast<int32_t>(static_cast<int64_t>(count) * std::rand() / (RAND_MAX + 1LL));
    // The first contact of a pair creates its empty manifold here.
    SContactManifold& manifold = m_Manifolds[key(body, other)];
    manifold.lastTick = m_iTick;
    // Must come before the tests below, which compare current positions.
    refresh(manifold);

    // At most one new point a tick, from a slow and plain fresh record.
    const SContactPoint& candidate = records[pick];
    const Vec3d point = toVec3d(candidate.m_Point);
    // The whole relative velocity counts, so fast sliding blocks a new point just as a fast
    // approach does.
    const Vec3f relative = toVec3f(candidate.m_OtherVelocity) - toVec3f(candidate.m_OwnVelocity);
    if ((candidate.m_uFlags & (CONTACT_FULL_WEIGHT | CONTACT_NOT_STORED)) == 0 &&
        findNearPoint(manifold, point) < 0 && manifold.count < SContactManifold::kMaxPoints &&
        relative.length() < kMaxApproachSpeed)
    {
        SManifoldPoint& added = manifold.points[manifold.count++];
        added = SManifoldPoint{};
        const Vec3f normal = toVec3f(candidate.m_Normal);
        SManifoldPoint::SSide& own = added.sides[0];
        own.body = body;
        own.instance = candidate.m_pOwnPart;
        own.storedPosition = point;
        own.storedNormal = normal;
        SManifoldPoint::SSide& theirs = added.sides[1];
        theirs.body = other;
        theirs.instance = candidate.m_pHitPart;
        // The other side lies depth behind the point along the normal, so an overlapping pair has
        // a negative distance along it. The pruning below relies on that sign.
        theirs.storedPosition = point - widened(normal) * static_cast<double>(candidate.m_fDepth);
        theirs.storedNormal = -normal;
        for (SManifoldPoint::SSide& side : added.sides)
        {
            // refresh has already run in this call, so a new point needs its current values set by
            // hand.
            side.currentPosition = side.storedPosition;
            side.currentNormal = side.storedNormal;
            if (tracksAnchor(side))
                side.anchorId = side.instance->addAnchor(side.storedPosition, side.storedNormal);
        }
    }

    // Points whose surfaces separated, slid apart or drifted off go.
    for (int32_t i = 0; i < manifold.count;)
    {
        const SManifoldPoint& p = manifold.points[i];
        const Vec3d d = p.sides[1].currentPosition - p.sides[0].currentPosition;
        const Vec3d n = widened(p.sides[0].currentNormal);
        const double v = d.dot(n);
        const double slide = (d - n * v).length();
        // v is the distance along the normal, negative while the surfaces overlap. An overlap of
        // 0.02 allows a slide of 0.015. A point just added from a record of zero depth has v = 0
        // and goes again at once.
        if (v >= 0 || slide > 0.75 * std::fabs(v) || d.length() > kMaxGap)
            removePoint(manifold, i);
        else
            ++i;
    }

    // Fresh records at a kept point give way to it.
    for (int32_t r = count - 1; r >= 0; --r)
    {
        // Going from the end down, the shift moves records that were already checked. The record
        // that has just become a point is near itself and is removed too; it comes back below as a
        // kept point.
        if (findNearPoint(manifold, toVec3d(records[r].m_Point)) < 0)
            continue;
        for (int32_t k = r; k + 1 < count; ++k)
            records[k] = records[k + 1];
        --count;
    }

    // The kept points as full-weight records from the body's side.
    for (int32_t i = 0; i < manifold.count && count < capacity; ++i)
    {
        // Points that find no room in records are left out of this result but stay in the
        // manifold.
        const SManifoldPoint& p = manifold.points[i];
        // Sides keep the order of the call that made the point, while this call may name the
        // bodies the other way round.
        const int ownIndex = p.sides[0].body == body ? 0 : 1;
        const SManifoldPoint::SSide& own = p.sides[ownIndex];
        const SManifoldPoint::SSide& theirs = p.sides[1 - ownIndex];
        SContactPoint& out = records[count++];
        out = SContactPoint{};
        // Runs from their side to ours, which for overlapping surfaces is the direction of our own
        // normal, whichever side we are.
        const Vec3d gap = own.currentPosition - theirs.currentPosition;
        const double distance = gap.length();
        // Sides that coincide have no direction, and dividing by their distance of 0 would spoil
        // the normal.
        const Vec3d normal = distance > 0 ? gap / distance : Vec3d();
        for (int k = 0; k < 3; ++k)
        {
            out.m_Point[k] = own.currentPosition[k];
            out.m_Normal[k] = static_cast<float>(normal[k]);
        }
        out.m_fDepth = static_cast<float>(distance);
        out.m_pOwnPart = own.instance;
        out.m_pHitBody = theirs.body;
        out.m_pHitPart = theirs.instance;
        out.m_uFlags = CONTACT_FULL_WEIGHT;
        // A fixed or absent body is not asked for a velocity; the field keeps what the fresh
        // record started with.
        if (body && !body->isFixed())
        {
            const TVec3f v = body->getVelocityAt(out.m_Point);
            for (int k = 0; k < 3; ++k)
                out.m_OwnVelocity[k] = v[k];
        }
        if (other && !other->isFixed())
        {
            const double at[3] = {theirs.currentPosition[0], theirs.currentPosition[1], theirs.currentPosition[2]};
            const TVec3f v = other->getVelocityAt(at);
            for (int k = 0; k < 3; ++k)
                out.m_OtherVelocity[k] = v[k];
        }
    }
    return static_cast<uint16_t>(count);
}

void CContactRegistry::purgeStale()
{
    for (auto& [pair, manifold] : m_Manifolds)
    {
        (void)pair;
        // Taking the last point first avoids shifting. The emptied manifold stays in the map, so
        // getPairCount still counts the pair.
        if (manifold.lastTick != m_iTick)
            while (manifold.count > 0)
                removePoint(manifold, manifold.count - 1);
    }
}

void CContactRegistry::onBodyRemoved(CGameObject* object)
{
    auto* removed = dynamic_cast<CPhysicsBody*>(object);
    if (!removed)
        return;
    const CPhysicsBody* root = removed->getRootBody();
    const Collision::CConvexSet* set = removed->getCollisionImage();
    for (auto it = m_Manifolds.begin(); it != m_Manifolds.end();)
    {
        SContactManifold& manifold = it->second;
        bool touches = it->first.first == root || it->first.second == root;
        // The points are searched only when neither key is the root body, and the search ends at
        // the first point on the set.
        for (int32_t i = 0; !touches && set && i < manifold.count; ++i)
            for (const SManifoldPoint::SSide& side : manifold.points[i].sides)
                if (side.instance && side.instance->getSet() == set)
                    touches = true;
        if (!touches)
        {
            ++it;
            continue;
        }
        // Erasing the entry alone would leave its anchors behind in the convex instances of the
        // body that remains.
        while (manifold.count > 0)
            removePoint(manifold, manifold.count - 1);
        it = m_Manifolds.erase(it);
    }
}

void CContactRegistry::clear()
{
    for (auto& [pair, manifold] : m_Manifolds)
    {
        (void)pair;
        // Anchors belong to the convex instances, so each point must be released before the map is
        // emptied.
        while (manifold.count > 0)
            removePoint(manifold, manifold.count - 1);
    }
    m_Manifolds.clear();
}
} // namespace SimulationSystem
