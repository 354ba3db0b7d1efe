#pragma once
// Persistent contact points of body pairs across ticks. Each pair in
// contact keeps a small manifold of at most five points, each tied to the
// parts of both bodies (as anchors of their convex instances) so that it
// moves with them. Every tick the pair's fresh records are merged with it:
// at most one new point joins, points that separated or slid apart are
// dropped, fresh records duplicating a kept point are removed, and the kept
// points are appended as full-weight records. Only the simulation thread
// uses it, inside its collision pass.
#include "collision/Types.h"

#include "objects/BodyContact.h"

#include <array>
#include <cstdint>
#include <map>
#include <utility>

namespace SimulationSystem
{
class CGameObject;
class CPhysicsBody;

struct SManifoldPoint
{
    struct SSide
    {
        CPhysicsBody* body = nullptr;
        Collision::CConvexInstance* instance = nullptr;
        int32_t anchorId = -1;
        Collision::Vec3d storedPosition;
        Collision::Vec3d currentPosition;
        Collision::Vec3f storedNormal;  // out of this side's body into the other
        Collision::Vec3f currentNormal;
    };
    // Side 0: the body that created the point.
    SSide sides[2];
};

struct SContactManifold
{
    static constexpr int kMaxPoints = 5;
    std::array<SManifoldPoint, kMaxPoints> points; // inline: a manifold never allocates
    int32_t count = 0;
    int32_t lastTick = 0;
};

class CContactRegistry
{
public:
    // Distances (m) of the merge.
    static constexpr double kNearPoint = 0.05;    // a point this close to a kept one is the same point
    static constexpr float kMaxApproachSpeed = 0.8f; // faster pairs store no new point
    static constexpr double kMaxGap = 0.2;        // a point whose sides drift this far apart goes

    CContactRegistry();
    ~CContactRegistry();
    CContactRegistry(const CContactRegistry&) = delete;
    CContactRegistry& operator=(const CContactRegistry&) = delete;

    // Merges count fresh records of the pair (body's side) in records (room
    // for capacity) with the pair's manifold; the new number of records.
    uint16_t mergeContacts(CPhysicsBody* body, CPhysicsBody* other, SContactPoint* records, int32_t count,
                           int32_t capacity);
    // Once per step before the collision pass.
    void nextTick() { ++m_iTick; }
    // After the pass: the manifolds not merged in this step lose their points.
    void purgeStale();
    // Forgets every pair of the object's root body, and every pair with a
    // point on the object's convex set.
    void onBodyRemoved(CGameObject* object);
    // Drops every manifold and its anchors, while the bodies still live.
    void clear();

    int32_t getTick() const { return m_iTick; }
    size_t getPairCount() const { return m_Manifolds.size(); }
    // The pair's manifold (either order), or null.
    const SContactManifold* findManifold(const CPhysicsBody* a, const CPhysicsBody* b) const;

private:
    using TPair = std::pair<const CPhysicsBody*, const CPhysicsBody*>;
    static TPair key(const CPhysicsBody* a, const CPhysicsBody* b);
    void removePoint(SContactManifold& manifold, int32_t index);
    int32_t findNearPoint(const SContactManifold& manifold, const Collision::Vec3d& position) const;
    void refresh(SContactManifold& manifold) const;

    int32_t m_iTick = 0;
    std::map<TPair, SContactManifold> m_Manifolds;
};
} // namespace SimulationSystem
