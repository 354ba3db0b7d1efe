/*
 * Makes a rope bend by replacing it with a chain of small bodies joined by short rope segments.
 * The parent rope builds the chain during a placement update, once both of its ends are ready, and
 * keeps only the ids of what it creates. Each segment then looks through the links of its end
 * nodes for the adjoining segment, works out a shared tangent there and passes the bend on as
 * animation values. Nodes linked on more than one side pull their velocity towards the mean of
 * their neighbours, which calms the chain.
 */
#include "collision/bodies/FlexRope.h"

#include "objects/SimulationHost.h"

#include "platform/common/CfgReader.h"
#include "platform/math/Angles.h"
#include "platform/math/Transform.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
constexpr float kLineColour[4] = {1, 1, 0, 1};
constexpr float kTangentAColour[4] = {1, 0, 0, 1};
constexpr float kTangentBColour[4] = {0, 1, 0, 1};
constexpr double kTangentLine = 0.2;

using Math::cross;
using Math::dot;
using Math::normalise3;

// The unit direction from a to b (the raw difference when it has no length).
void direction(const TVec3d& a, const TVec3d& b, float out[3])
{
    // The subtraction is done in double and only the small difference is narrowed, so precision
    // holds far from the world origin.
    for (int i = 0; i < 3; ++i)
        out[i] = static_cast<float>(b[i] - a[i]);
    normalise3(out);
}
// The tangent halfway between x and u.
void blend(const float x[3], const float u[3], float out[3])
{
    for (int i = 0; i < 3; ++i)
        out[i] = (x[i] + u[i]) * 0.5f;
    normalise3(out);
}
} // namespace

// --- flexible rope ---

CFlexRope::CFlexRope(int32_t gid, uint32_t networkType, ISimulationHost* owner) : CRope(gid, networkType, owner) {}

CFlexRope::~CFlexRope() = default;

bool CFlexRope::init(CFGREADER* config, const SObjectAttr& attributes)
{
    if (!CRope::init(config, attributes))
        return false;
    // N segments need N - 1 nodes between them: the default of 4 gives 3 nodes.
    m_iSegments = std::clamp(config->GetVarInt("segments", 4), kMinSegments, kMaxSegments);
    m_sNodeConfig = config->GetVarString("RopeNode", "");
    m_sSegConfig = config->GetVarString("RopeSeg", "");
    return true;
}

bool CFlexRope::uninit()
{
    // Nodes are looked up by id because one may have gone already; a missing one is skipped.
    if (ISimulationHost* host = getOwner())
        for (int32_t id : m_Nodes)
            if (CGameObject* node = host->getObjectByGID(id))
                node->markForRemoval(true);
    m_Nodes.clear();
    m_Segs.clear();
    return CRope::uninit();
}

void CFlexRope::updatePlacement()
{
    // An empty node list doubles as the "not built yet" mark, so the attempt is repeated on later
    // updates until a node exists.
    if (m_Nodes.empty() && hasValidEnds())
        buildChain();
}

void CFlexRope::buildChain()
{
    CPhysicsBody* endA = getEnd(0);
    CPhysicsBody* endB = getEnd(1);
    ISimulationHost* host = getOwner();
    // Returning here leaves m_Nodes empty, so ends that have not yet had a body tick merely
    // postpone the build. An empty node or segment config name means no chain at all.
    if (!host || !endA || !endB || endA->getBodyTicks() < 1 || endB->getBodyTicks() < 1 || m_sNodeConfig.empty() ||
        m_sSegConfig.empty())
        return;
    refreshEndImages(endA, endB);
    const TVec3d a = getAttachPoint(0);
    const TVec3d b = getAttachPoint(1);
    SObjectAttr attributes{};
    attributes.m_BelongsToID = -1;

    // Pointers serve only to link the chain within this call; later access goes through the ids in
    // m_Nodes.
    CQuickVector<CSolidTrash*, 16> nodes;
    for (int32_t i = 0; i + 1 < m_iSegments; ++i)
    {
        auto* node = dynamic_cast<CSolidTrash*>(host->createObject(m_sNodeConfig.c_str(), 0, attributes));
        if (!node)
            continue; // a shorter chain
        // Spaces the nodes evenly strictly between the ends: with 4 segments, at 0.25, 0.5 and
        // 0.75 of the way.
        const double f = static_cast<double>(i + 1) / m_iSegments;
        const double at[3] = {a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f, a[2] + (b[2] - a[2]) * f};
        node->setPosition(at);
        nodes.pushBack(node);
        m_Nodes.pushBack(node->getGID());
    }
    if (nodes.empty())
        return;

    // Each segment gets 80% of its even share: a rope of length 10 in 4 segments gets 2 per
    // segment, 8 in total.
    const float segmentLength = m_fLength * 0.8f / static_cast<float>(m_iSegments);
    float stiffness = 0;
    auto makeSegment = [&](bool first) -> CRope* {
        auto* seg = dynamic_cast<CRope*>(host->createObject(m_sSegConfig.c_str(), 0, attributes));
        if (!seg)
            return nullptr;
        // The first segment supplies the configured spring constant, and the scaled value is
        // reused for the whole chain: 100 with 4 segments becomes 300 for each. It must therefore
        // be made first, or the others would be set to 0.
        if (first)
            stiffness = seg->getSpringK() * static_cast<float>(m_iSegments - 1);
        seg->setLength(segmentLength, true);
        seg->setSpringK(stiffness);
        m_Segs.pushBack(seg->getGID());
        return seg;
    };
    CRope* first = makeSegment(true);
    if (!first)
        return;
    first->connect(endA, getPart(0), getOffset(0), nodes[0], -1, nullptr);
    for (int k = 0; k + 1 < nodes.size(); ++k)
        if (CRope* seg = makeSegment(false))
            seg->connect(nodes[k], -1, nullptr, nodes[k + 1], -1, nullptr);
    if (CRope* last = makeSegment(false))
        last->connect(nodes[nodes.size() - 1], -1, nullptr, endB, getPart(1), getOffset(1));
}

// --- segment ---

CRopeSeg::CRopeSeg(int32_t gid, uint32_t networkType, ISimulationHost* owner) : CRope(gid, networkType, owner) {}

CRopeSeg::~CRopeSeg() = default;

bool CRopeSeg::init(CFGREADER* config, const SObjectAttr& attributes)
{
    if (!CRope::init(config, attributes))
        return false;
    setRepositionOnLink(false);
    setNetworkTransfer(false);
    config->GetVarIntVector(m_RotArgs0, 2, "RotArgs0");
    config->GetVarIntVector(m_RotArgs1, 2, "RotArgs1");
    return true;
}

// Gives the far attach point of the first other valid segment linked to the node, in link order.
// out is written only when the result is true.
bool CRopeSeg::findNeighbourEnd(const CPhysicsBody* node, TVec3d& out) const
{
    if (!node)
        return false;
    for (CLink* link : node->getLinks())
    {
        const auto* seg = dynamic_cast<const CRopeSeg*>(link);
        if (!seg || seg == this || !seg->hasValidEnds())
            continue;
        out = seg->getAttachPoint(seg->getEnd(0) == node ? 1 : 0);
        return true;
    }
    return false;
}

void CRopeSeg::updatePlacement()
{
    TVec3d a, b;
    if (!placementEnds(a, b))
        return;
    float x[3];
    direction(a, b, x);
    // Both tangents start as the straight direction, which stays in force at an end that is not a
    // rope node or has no neighbouring segment.
    float tA[3] = {x[0], x[1], x[2]}, tB[3] = {x[0], x[1], x[2]};
    TVec3d n;
    if (dynamic_cast<const CRopeNode*>(getEnd(0)) && findNeighbourEnd(getEnd(0), n))
    {
        float u[3];
        // The neighbour's direction is taken from n to a here and from b to n at the other end, so
        // both point the same way along the rope as x. Reversed, the two would cancel in blend on
        // a straight rope.
        direction(n, a, u);
        blend(x, u, tA);
    }
    if (dynamic_cast<const CRopeNode*>(getEnd(1)) && findNeighbourEnd(getEnd(1), n))
    {
        float u[3];
        direction(b, n, u);
        blend(x, u, tB);
    }
    float up[3], r[3];
    worldAxisOf(1, up);
    // The cross product is the normal of the plane the segment bends in. It vanishes when the
    // tangents are parallel, as on a straight rope, and the body's own up axis then takes its
    // place.
    cross(tA, tB, r);
    if (r[0] != 0.0f || r[1] != 0.0f || r[2] != 0.0f)
    {
        // Keeping r on the side of the up axis stops the frame from flipping over when the bend
        // changes direction.
        if (dot(r, up) < 0.0f)
            for (float& v : r)
                v = -v;
    }
    else
        for (int i = 0; i < 3; ++i)
            r[i] = up[i];
    float y[3], z[3];
    frameAlong(x, r, y, z);
    place(a, b, x, y, z);

    // Maps the tangent's angles in the segment frame to argument values, with 0.5 meaning
    // straight: 45 degrees of yaw gives 0.25 + 0.5 = 0.75. The clamp keeps asin valid when
    // rounding pushes ly just past 1.
    auto bendOf = [&](const float t[3], float& yaw, float& pitch) {
        const float lx = dot(x, t), ly = dot(y, t), lz = dot(z, t);
        yaw = static_cast<float>(std::atan2(lz, lx) / Math::kPi + 0.5);
        pitch = static_cast<float>(std::asin(std::clamp(ly, -1.0f, 1.0f)) / Math::kPi + 0.5);
    };
    for (float& v : m_Bend)
        v = 0.5f;
    // The first pair, sent under the RotArgs0 ids, describes end B; the second, under RotArgs1,
    // describes end A.
    bendOf(tB, m_Bend[0], m_Bend[1]);
    bendOf(tA, m_Bend[2], m_Bend[3]);

    if (getDebugDraw())
    {
        const TVec3d aEnd = {a[0] + tA[0] * kTangentLine, a[1] + tA[1] * kTangentLine, a[2] + tA[2] * kTangentLine};
        const TVec3d bEnd = {b[0] - tB[0] * kTangentLine, b[1] - tB[1] * kTangentLine, b[2] - tB[2] * kTangentLine};
        drawLine(a, aEnd, kTangentAColour);
        drawLine(b, bEnd, kTangentBColour);
        drawLine(a, b, kLineColour);
    }
    setSkipInQueries(getVisualImages().empty());
}

void CRopeSeg::collectArgValues(TAnimationVals& list)
{
    CRope::collectArgValues(list);
    const int32_t ids[4] = {m_RotArgs0[0], m_RotArgs0[1], m_RotArgs1[0], m_RotArgs1[1]};
    for (int i = 0; i < 4; ++i)
        addAnimationVal(list, ids[i], m_Bend[i], 1);
}

// --- node ---

CRopeNode::CRopeNode(int32_t gid, uint32_t networkType, ISimulationHost* owner) : CSolidTrash(gid, networkType, owner)
{
    setCollisionGroup(TRASH_COLLISION_GROUP);
}

CRopeNode::~CRopeNode() = default;

bool CRopeNode::init(CFGREADER* config, const SObjectAttr& attributes)
{
    const bool result = CSolidTrash::init(config, attributes);
    setNetworkClone(false);
    setDestroyDelay(0.0f);
    getState().spin = Collision::Vec3f();
    // The flag makes the subtraction happen once even if init runs again, and tells uninit that
    // there is one to give back.
    if (!m_bUncounted)
    {
        m_bUncounted = true;
        adjustLiveCount(-1);
    }
    if (config)
        m_fBendFriction = config->GetVarFloat("NodeBendFriction", 1.0f);
    setSkipInQueries(getVisualImages().empty());
    return result;
}

bool CRopeNode::uninit()
{
    if (m_bUncounted)
    {
        m_bUncounted = false;
        adjustLiveCount(1);
    }
    return CSolidTrash::uninit();
}

void CRopeNode::update(float dt)
{
    if (getLinks().size() > 1)
    {
        float sum[3] = {0, 0, 0};
        int count = 0;
        for (CLink* l : getLinks())
        {
            const auto* link = dynamic_cast<const CPhysicsLink*>(l);
            if (!link || !link->hasValidEnds())
                continue;
            // The neighbour's velocity is taken at its attach point, so a turning end body
            // contributes the motion of that point rather than of its centre.
            const int far = link->getEnd(0) == this ? 1 : 0;
            const TVec3d p = link->getAttachPoint(far);
            const TVec3f v = link->getEnd(far)->getVelocityAt(p.data());
            for (int i = 0; i < 3; ++i)
                sum[i] += v[i];
            ++count;
        }
        if (count > 0)
        {
            const float* v = getVelocity();
            const float m = getState().mass;
            float force[3];
            // Opposes the node's velocity relative to the neighbours' mean: at 3 against a mean of
            // 1, with friction 1 and mass 2, the result is -4, which as an impulse takes off 2 and
            // brings the node to the mean.
            for (int i = 0; i < 3; ++i)
                force[i] = (v[i] - sum[i] / static_cast<float>(count)) * -m_fBendFriction * m;
            addImpulse(force, nullptr);
        }
    }
    CSolidTrash::update(dt);
}
} // namespace SimulationSystem
