#pragma once
// The commander's target ray ("CSelector", GOT_SELECTOR): a body that
// follows the commander's head and finds what he looks at. While not
// locked it casts a ray of "RayLength" metres (2000, within 50 .. 3000)
// along the head: every tick the head moves more than 0.5 m or turns,
// every fourth tick otherwise. The terrain's line of sight is asked of the
// mission's terrain array (answered by its worker a few ticks later), the
// first object on the ray of the simulation's bodies. The hit kind is 0
// nothing (the point is the ray's end), 1 ground, 2 water, 3 a live object,
// 4 a destroyed object or a static world body. Locking keeps the target;
// an open point locks the nearest live body within "NearestRange" (25 m).
#include "objects/PhysicsBody.h"

#include <cstdint>

namespace SimulationSystem
{
class CSelector : public CPhysicsBody
{
public:
    enum EHitKind : int32_t
    {
        HIT_NOTHING = 0,
        HIT_GROUND = 1,
        HIT_WATER = 2,
        HIT_OBJECT = 3,
        HIT_DEAD_OR_STATIC = 4,
    };
    static constexpr uint32_t kObjectMask = 28;
    static constexpr int32_t kIdleQueryTicks = 4;
    static constexpr size_t kMaxLockCandidates = 16;

    CSelector(int32_t gid, uint32_t configHash, ISimulationHost* owner);
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CSelector"; }

    // The body's init, then "RayLength" and "NearestRange".
    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    // The ray's origin; taken only while no change is pending and when it
    // moved more than 0.5 m.
    void setPosition(const double position[3]) override;
    // The ray's direction; taken while at most the origin changed and when
    // it turned (a difference above 0.0001).
    void setDirection(const float direction[3]);
    void update(float dt) override;
    // Argument 0: the hit kind x 0.2.
    void collectArgValues(TAnimationVals& list) override;
    // At the hit point, still, unturned.
    void fillRootRenderState(SBodyRenderRecord& record) override;
    // Locks the target (an open point takes the nearest live body); true
    // when it was not locked before.
    bool lockTarget();

    // The commander the ray belongs to (its owner).
    int32_t getOwnerId() const { return getAttr().m_BelongsToID; }
    void setOwnerId(int32_t id) { getAttr().m_BelongsToID = id; }
    int32_t getHitKind() const { return m_iHitKind; }
    const double* getHitPoint() const { return m_HitPoint; }
    int32_t getTargetId() const { return m_iTargetId; }
    const double* getOrigin() const { return m_Origin; }
    const float* getDirection() const { return m_Direction; }
    float getRayLength() const { return m_fRayLength; }
    float getStartOffset() const { return m_fStartOffset; }
    float getNearestRange() const { return m_fNearestRange; }
    bool isQueryPending() const { return m_bQueryPending != 0; }
    bool isLocked() const { return m_bLocked != 0; }
    int32_t getChanges() const { return m_iChanges; }

protected:
    // The terrain's line of sight from from to to: 0 clear, 1 blocked (hit
    // takes the point), -1 not known yet. The mission's terrain array; clear
    // without one.
    virtual int32_t querySight(const double from[3], const double to[3], double hit[3]);
    // Whether the landscape is water at (x, z).
    virtual bool isWaterAt(double x, double z);

private:
    void castRay();
    void finishRay(int32_t sight, const double terrainHit[3]);
    void followTarget();
    void rayPoint(float distance, double out[3]) const;

    int32_t m_iHitKind = HIT_NOTHING;
    double m_HitPoint[3] = {0, 0, 0};
    int32_t m_iTargetId = -1;
    double m_Origin[3] = {0, 0, 0};
    float m_Direction[3] = {0, 0, 0};
    float m_fRayLength = 2000;
    float m_fStartOffset = 0;
    float m_fNearestRange = 25;
    uint8_t m_bQueryPending = 0;
    uint8_t m_bLocked = 0;
    int32_t m_iChanges = 0;
};
} // namespace SimulationSystem
