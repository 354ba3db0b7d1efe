/*
 * Keeps a link tied to two bodies by object id and copies that tie to the other peers. Ids can be
 * known before their objects exist, so binding is a separate step that can be repeated. The
 * owner's connect stores parts and offsets, binds the ends and marks the state dirty, and its next
 * update sends it; a copy takes the ids from the packet and binds in networkUpdate. When a body
 * goes, its listener call clears the end, and the following update marks the link for removal.
 * Subclasses read the attach points and use the two force helpers here.
 */
#include "collision/bodies/PhysicsLink.h"

#include "collision/bodies/LinkMath.h"

#include "collision/ConvexInstance.h"
#include "collision/ConvexSet.h"

#include "objects/SimulationHost.h"

#include "platform/common/CfgReader.h"
#include "platform/net/NetPacket.h"

#include <cmath>

namespace SimulationSystem
{
namespace
{
// These bits tell the reader which offsets follow; an end attached at its origin sends none.
constexpr uint8_t STATE_OFFSET_A = 0x01;
constexpr uint8_t STATE_OFFSET_B = 0x02;

bool isZero(const std::array<float, 3>& v) { return v[0] == 0.0f && v[1] == 0.0f && v[2] == 0.0f; }
} // namespace

// --- the ends ---

CLinkEnds::~CLinkEnds() { releaseEnds(); }

// Both ends are checked, since the same object may sit at either or both. The cleared id, and not
// the null body, is what update takes as a lost end: a null body with an id just waits for its
// object.
void CLinkEnds::onObjectGone(CGameObject* object)
{
    for (int end = 0; end < 2; ++end)
        if (object && m_pEnds[end] && static_cast<CGameObject*>(m_pEnds[end]) == object)
        {
            m_pEnds[end] = nullptr;
            m_uEndIds[end] = kNoLinkEnd;
        }
}

void CLinkEnds::setEnds(uint32_t idA, uint32_t idB)
{
    const uint32_t ids[2] = {idA, idB};
    // Detaching runs onObjectGone, which wipes the end's id, so the new ids are stored after this
    // loop. With ends 7 and 9, setEnds(7, 12) lets go of 9, keeps 7 bound and then looks up 12.
    for (int end = 0; end < 2; ++end)
        if (CPhysicsBody* body = m_pEnds[end]; body && static_cast<uint32_t>(body->getGID()) != ids[end])
            body->replaceLink(this, nullptr);
    m_uEndIds[0] = idA;
    m_uEndIds[1] = idB;
    bindEnds();
}

void CLinkEnds::bindEnds()
{
    if (!m_pThread)
        return;
    for (int end = 0; end < 2; ++end)
    {
        // An end already bound is passed over, so repeated calls do not register the link twice.
        if (m_uEndIds[end] == kNoLinkEnd || m_pEnds[end])
            continue;
        // An object that is not a physics body counts like one that does not exist yet: the end
        // keeps its id and stays unbound.
        auto* body = dynamic_cast<CPhysicsBody*>(m_pThread->getObjectByGID(static_cast<int32_t>(m_uEndIds[end])));
        if (!body)
            continue;
        body->replaceLink(nullptr, this);
        m_pEnds[end] = body;
    }
}

void CLinkEnds::releaseEnds()
{
    for (int end = 0; end < 2; ++end)
        if (CPhysicsBody* body = m_pEnds[end])
        {
            // Detaching calls onObjectGone, which clears the end; keep its id.
            const uint32_t id = m_uEndIds[end];
            body->replaceLink(this, nullptr);
            m_pEnds[end] = nullptr;
            m_uEndIds[end] = id;
        }
}

// --- the link body ---

CPhysicsLink::CPhysicsLink(int32_t gid, uint32_t networkType, ISimulationHost* owner, int32_t typeCode)
    : CPhysicsBody(gid, networkType, owner, typeCode), CLinkEnds(owner)
{
}

// CLinkEnds is the later base, so its destructor runs before that of CPhysicsBody and detaches
// whatever uninit left bound.
CPhysicsLink::~CPhysicsLink() = default;

bool CPhysicsLink::init(CFGREADER* config, const SObjectAttr& attributes)
{
    if (!CPhysicsBody::init(config, attributes))
        return false;
    m_bNetworkTransfer = config->GetVarBoolean("NetworkTransfer", true);
    setSkipInQueries(true);
    return true;
}

bool CPhysicsLink::uninit()
{
    // The ends go first, while the link body is still set up, because detaching calls back into
    // onObjectGone.
    releaseEnds();
    return CPhysicsBody::uninit();
}

void CPhysicsLink::registerPackets()
{
    CPhysicsBody::registerPackets();
    registerPacketSlot(LINK_SLOT_STATE, this, &CPhysicsLink::receiveLinkState, LINK_STATE_PACKET_TYPE, true);
}

void CPhysicsLink::update(float dt)
{
    CPhysicsBody::update(dt);
    // Ids start as kNoLinkEnd, so a link that reaches its first update without a connect is
    // removed as well. The return also keeps a state with a lost end from being sent.
    if (m_uEndIds[0] == kNoLinkEnd || m_uEndIds[1] == kNoLinkEnd)
    {
        markForRemoval(true);
        return;
    }
    // The dirty mark stays while transfer is off, so switching it on later sends the pending
    // state.
    if (m_bDirty && m_bNetworkTransfer)
        sendLinkState();
}

void CPhysicsLink::networkUpdate(float dt, float delay)
{
    CPhysicsBody::networkUpdate(dt, delay);
    // The state may arrive before the bodies it names, so the lookup is tried again on each
    // network step.
    bindEnds();
}

void CPhysicsLink::onObjectGone(CGameObject* object)
{
    CLinkEnds::onObjectGone(object);
    if (!isNetReplica())
        m_bDirty = true;
}

bool CPhysicsLink::constrainContact(CPhysicsBody*, CPhysicsBody*, SContactPoint&, int16_t) { return false; }

bool CPhysicsLink::connect(CPhysicsBody* bodyA, int partA, const float* offsetA, CPhysicsBody* bodyB, int partB,
                           const float* offsetB)
{
    if (!bodyA || !bodyB || bodyA->getParent() || bodyB->getParent())
        return false;
    if (bodyA->isNetReplica() && bodyB->isNetReplica())
        return false;
    CPhysicsBody* bodies[2] = {bodyA, bodyB};
    const int parts[2] = {partA, partB};
    const float* offsets[2] = {offsetA, offsetB};
    for (int end = 0; end < 2; ++end)
    {
        const Collision::CConvexSet* image = bodies[end]->getCollisionImage();
        // The index is checked against the image as it is now: with three parts, 0 to 2 are kept
        // and 3 becomes -1.
        const bool valid = image && parts[end] >= 0 && parts[end] < static_cast<int>(image->instances().size());
        m_iParts[end] = static_cast<int16_t>(valid ? parts[end] : -1);
        if (offsets[end])
            m_Offsets[end] = {offsets[end][0], offsets[end][1], offsets[end][2]};
    }
    m_bDirty = true;
    // Binding comes last, when parts and offsets already describe the new bodies.
    setEnds(static_cast<uint32_t>(bodyA->getGID()), static_cast<uint32_t>(bodyB->getGID()));
    return true;
}

TVec3d CPhysicsLink::getAttachPoint(int end) const
{
    end &= 1;
    const CPhysicsBody* body = m_pEnds[end];
    // An unbound end yields the world origin, which looks like a real point; callers test
    // hasValidEnds first.
    if (!body)
        return {0, 0, 0};
    double frame[16];
    const Collision::CConvexSet* image = body->getCollisionImage();
    // A part index the image no longer resolves falls back to the frame of the body.
    const Collision::CConvexInstance* part = m_iParts[end] >= 0 && image ? image->instance(m_iParts[end]) : nullptr;
    if (part)
    {
        const Collision::Mat4d& m = part->getWorldMatrix();
        for (int i = 0; i < 16; ++i)
            frame[i] = m.m[i / 4][i % 4];
    }
    else
        for (int i = 0; i < 16; ++i)
            frame[i] = body->getWorldTransform()[i];
    const std::array<float, 3>& o = m_Offsets[end];
    if (isZero(o))
        return {frame[12], frame[13], frame[14]};
    TVec3d out;
    // Row vector times matrix: offset (2, 0, 0) on an unrotated body at (10, 0, 0) gives (12, 0,
    // 0).
    for (int j = 0; j < 3; ++j)
        out[j] = o[0] * frame[j] + o[1] * frame[4 + j] + o[2] * frame[8 + j] + frame[12 + j];
    return out;
}

bool CPhysicsLink::hasValidEnds() const
{
    for (int end = 0; end < 2; ++end)
    {
        const CPhysicsBody* body = m_pEnds[end];
        // A body that has not yet been stepped twice holds the whole link back, as does a chosen
        // part without faces further down.
        if (!body || body->getBodyTicks() <= 1)
            return false;
        const Collision::CConvexSet* image = body->getCollisionImage();
        if (!image)
            return false;
        if (m_iParts[end] >= 0)
        {
            const Collision::CConvexInstance* part = image->instance(m_iParts[end]);
            if (!part || !part->hasFaces())
                return false;
        }
    }
    return true;
}

TVec3f CPhysicsLink::computeContactImpulse(CPhysicsBody* body, const SContactPoint& contact,
                                           const double* otherPoint) const
{
    return linkContactImpulse(linkContactTerms(body, contact, otherPoint, m_fGravityFactor, m_fMaxDepth));
}

TVec3f CPhysicsLink::computePenaltyForce(CPhysicsBody* body, const SContactPoint& contact,
                                         const double* otherPoint) const
{
    return linkPenaltyForce(linkContactTerms(body, contact, otherPoint, m_fGravityFactor, m_fMaxDepth));
}

void CPhysicsLink::sendLinkState()
{
    // Field order is the contract with receiveLinkState: flags, both ids, both parts, the flagged
    // offsets, then the subclass data. A change here needs the same change there.
    sendSlotPacket(LINK_SLOT_STATE, [this](CNetPacket& packet) {
        uint8_t flags = 0;
        if (!isZero(m_Offsets[0]))
            flags |= STATE_OFFSET_A;
        if (!isZero(m_Offsets[1]))
            flags |= STATE_OFFSET_B;
        packet.add(flags);
        packet.add(m_uEndIds[0]);
        packet.add(m_uEndIds[1]);
        packet.add(m_iParts[0]);
        packet.add(m_iParts[1]);
        for (int end = 0; end < 2; ++end)
            if (flags & (end == 0 ? STATE_OFFSET_A : STATE_OFFSET_B))
                for (float v : m_Offsets[end])
                    packet.add(v);
        writeLinkState(&packet);
    });
    m_bDirty = false;
}

// Returns true on every path, also for a null or cut-off packet, so the result does not tell
// whether a state was applied.
bool CPhysicsLink::receiveLinkState(CNetPacket* packet)
{
    if (!packet)
        return true;
    // Nothing is applied of a state that is not whole, nor of an offset
    // that is no number.
    uint8_t flags = 0;
    uint32_t ids[2] = {0, 0};
    int16_t parts[2] = {0, 0};
    std::array<float, 3> offsets[2] = {{0, 0, 0}, {0, 0, 0}};
    if (!packet->take(flags) || !packet->take(ids[0]) || !packet->take(ids[1]) || !packet->take(parts[0]) ||
        !packet->take(parts[1]))
        return true;
    // An offset without its flag stays zero here and so resets an offset stored earlier.
    for (int end = 0; end < 2; ++end)
        if (flags & (end == 0 ? STATE_OFFSET_A : STATE_OFFSET_B))
            for (float& v : offsets[end])
                if (!packet->take(v) || !std::isfinite(v))
                    return true;
    // Ids, parts and offsets are in place before readLinkState, so a subclass hook already sees
    // the new tie.
    m_uEndIds[0] = ids[0];
    m_uEndIds[1] = ids[1];
    for (int end = 0; end < 2; ++end)
    {
        m_iParts[end] = parts[end];
        m_Offsets[end] = offsets[end];
    }
    readLinkState(packet);
    // An end that now names another body lets the old one go but keeps the
    // received id: the next networkUpdate binds it.
    for (int end = 0; end < 2; ++end)
        if (CPhysicsBody* body = m_pEnds[end]; body && static_cast<uint32_t>(body->getGID()) != ids[end])
            body->replaceLink(this, nullptr);
    // Letting go of the old body has wiped its id through onObjectGone, so the ids are written a
    // second time. Without this the link would look as if it had lost an end.
    m_uEndIds[0] = ids[0];
    m_uEndIds[1] = ids[1];
    return true;
}
} // namespace SimulationSystem
