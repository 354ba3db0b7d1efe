#pragma once
// Flexible ropes: a rope that, once both its ends are in the world, builds a
// chain between them of segments (ropes of their own) joined by mass points
// (solid pieces that never expire), which then hangs and bends by the
// ordinary solid-body and rope physics. Each segment bends its model at both
// ends towards its neighbours; each node damps its motion towards theirs.
#include "collision/bodies/Rope.h"
#include "collision/bodies/SolidDebris.h"

#include "objects/QuickVector.h"

#include <cstdint>
#include <string>

namespace SimulationSystem
{
class CFlexRope : public CRope
{
public:
    static constexpr int32_t kMinSegments = 2;
    static constexpr int32_t kMaxSegments = 8;

    CFlexRope(int32_t gid, uint32_t networkType, ISimulationHost* owner);
    ~CFlexRope() override;

    // "segments" (2 to 8, default 4), "RopeNode" and "RopeSeg".
    bool init(CFGREADER* config, const SObjectAttr& attributes) override;
    // The nodes go, and with them the segments.
    bool uninit() override;
    // Builds the chain once both ends are valid; draws and pulls nothing.
    void updatePlacement() override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CFlexRope"; }

    // Nodes evenly between the attach points, segments between them.
    void buildChain();

    int32_t getSegments() const { return m_iSegments; }
    // Object ids of the created nodes and segments, in chain order.
    const CQuickVector<int32_t, 16>& getNodeIds() const { return m_Nodes; }
    const CQuickVector<int32_t, 16>& getSegmentIds() const { return m_Segs; }

private:
    int32_t m_iSegments = 4;
    std::string m_sNodeConfig;
    std::string m_sSegConfig;
    // By object id: a node or segment that goes away first leaves no
    // dangling entry.
    CQuickVector<int32_t, 16> m_Nodes;
    CQuickVector<int32_t, 16> m_Segs;
};

class CRopeSeg : public CRope
{
public:
    CRopeSeg(int32_t gid, uint32_t networkType, ISimulationHost* owner);
    ~CRopeSeg() override;

    // Never repositions its ends nor sends a link state: every peer's flex
    // rope makes its own segments. "RotArgs0" and "RotArgs1".
    bool init(CFGREADER* config, const SObjectAttr& attributes) override;
    // Orientation from the ends and the bends towards the neighbours.
    void updatePlacement() override;
    void collectArgValues(TAnimationVals& list) override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CRopeSeg"; }

    // The far attach point of the other valid segment that holds node.
    bool findNeighbourEnd(const CPhysicsBody* node, TVec3d& out) const;
    const float* getBend() const { return m_Bend; }
    const int32_t* getRotArgs0() const { return m_RotArgs0; }
    const int32_t* getRotArgs1() const { return m_RotArgs1; }

private:
    int32_t m_RotArgs0[2] = {0, 0};
    int32_t m_RotArgs1[2] = {0, 0};
    // 0.5 is straight: yaw and pitch at end B (RotArgs0), then at end A (RotArgs1).
    float m_Bend[4] = {0.5f, 0.5f, 0.5f, 0.5f};
};

class CRopeNode : public CSolidTrash
{
public:
    CRopeNode(int32_t gid, uint32_t networkType, ISimulationHost* owner);
    ~CRopeNode() override;

    // A node never copies itself, never expires, does not spin and does not
    // count as debris. "NodeBendFriction" (default 1).
    bool init(CFGREADER* config, const SObjectAttr& attributes) override;
    bool uninit() override;
    // Damps the node's velocity towards that of its neighbours' far ends.
    void update(float dt) override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CRopeNode"; }

    float getBendFriction() const { return m_fBendFriction; }

private:
    float m_fBendFriction = 1;
    bool m_bUncounted = false;
};
} // namespace SimulationSystem
