#pragma once
// Physical links: a game object that ties two other bodies together (a
// rope, a wire, the cable of a balloon). CLinkEnds knows the two bodies by
// object id and keeps them bound while they exist; CPhysicsLink is the
// replicated body that carries the ends, stores where on each body it is
// attached, copies that to the other peers in packet slot 4 and removes
// itself once an end has gone. A link applies no force itself: the rope
// classes turn it into contact records of its two bodies.
#include "objects/BodyContact.h"
#include "objects/Link.h"
#include "objects/PhysicsBody.h"

#include <array>
#include <cstdint>

class CNetPacket;

namespace SimulationSystem
{
class ISimulationHost;

// Packet slot, type and flag of the link state.
constexpr int LINK_SLOT_STATE = 4;
constexpr uint8_t LINK_STATE_PACKET_TYPE = 3;
// An end without a body.
constexpr uint32_t kNoLinkEnd = 0xFFFFFFFFu;

// The two ends of a link by object id, and the bodies bound to them. The
// link is a listener (CLink) of every bound body.
class CLinkEnds : public CLink
{
public:
    explicit CLinkEnds(ISimulationHost* thread) : m_pThread(thread) {}
    ~CLinkEnds() override;
    CLinkEnds(const CLinkEnds&) = delete;
    CLinkEnds& operator=(const CLinkEnds&) = delete;

    // Every end bound to object loses its id and its body.
    void onObjectGone(CGameObject* object) override;
    // Detaches the bound bodies that the new ids no longer name, stores the
    // ids and binds what exists.
    virtual void setEnds(uint32_t idA, uint32_t idB);
    // Binds every end that has an id but no body, when its object exists.
    void bindEnds();
    // Detaches from every bound body.
    void releaseEnds();

    uint32_t getEndId(int end) const { return m_uEndIds[end & 1]; }
    CPhysicsBody* getEnd(int end) const { return m_pEnds[end & 1]; }

protected:
    ISimulationHost* m_pThread;                 // not owned
    uint32_t m_uEndIds[2] = {kNoLinkEnd, kNoLinkEnd};
    CPhysicsBody* m_pEnds[2] = {nullptr, nullptr}; // not owned; bound while listed
};

class CPhysicsLink : public CPhysicsBody, public CLinkEnds
{
public:
    CPhysicsLink(int32_t gid, uint32_t networkType, ISimulationHost* owner, int32_t typeCode);
    ~CPhysicsLink() override;

    // "NetworkTransfer" (default true); the link body is left out of
    // segment, sphere and bounds queries.
    bool init(CFGREADER* config, const SObjectAttr& attributes) override;
    bool uninit() override;
    void registerPackets() override;
    // Once an end has no id the link marks itself for removal; otherwise a
    // changed state goes out.
    void update(float dt) override;
    // A copy binds its ends as soon as their objects exist.
    void networkUpdate(float dt, float delay) override;
    // The owner must send the state again.
    void onObjectGone(CGameObject* object) override;
    CPhysicsLink* asPhysicsLink() override { return this; }
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CPhysicsLink"; }

    // What a subclass adds to the link state, after the link's own fields.
    virtual void writeLinkState(CNetPacket* packet) { (void)packet; }
    virtual void readLinkState(CNetPacket* packet) { (void)packet; }
    // A contact record of body that pulls it towards the other end; false
    // (no record) for a plain link.
    virtual bool constrainContact(CPhysicsBody* body, CPhysicsBody* otherBody, SContactPoint& contact,
                                  int16_t maxContacts);
    // Attaches the link to part partA of bodyA at offsetA (null: the stored
    // offset) and the same of bodyB. Refuses null bodies, attached bodies
    // and a pair of copies. A part index the body's collision image does not
    // have becomes -1 (the body itself).
    virtual bool connect(CPhysicsBody* bodyA, int partA, const float* offsetA, CPhysicsBody* bodyB, int partB,
                         const float* offsetB);

    // World position of the attach point of end 0 or 1.
    TVec3d getAttachPoint(int end) const;
    // Both ends bound, stepped more than once, with an image, and attached to
    // the body itself or to an active part.
    bool hasValidEnds() const;
    // The link forms of the solid contact terms: no rebound, no friction,
    // a fixed body's own share left out, the other lever from otherPoint.
    TVec3f computeContactImpulse(CPhysicsBody* body, const SContactPoint& contact, const double* otherPoint) const;
    TVec3f computePenaltyForce(CPhysicsBody* body, const SContactPoint& contact, const double* otherPoint) const;

    void sendLinkState();
    bool receiveLinkState(CNetPacket* packet);

    int16_t getPart(int end) const { return m_iParts[end & 1]; }
    const float* getOffset(int end) const { return m_Offsets[end & 1].data(); }
    bool isDirty() const { return m_bDirty; }
    bool getNetworkTransfer() const { return m_bNetworkTransfer; }
    void setNetworkTransfer(bool transfer) { m_bNetworkTransfer = transfer; }
    float getMaxDepth() const { return m_fMaxDepth; }

private:
    float m_fMaxDepth = 0.2f;
    float m_fGravityFactor = 1.0f;
    bool m_bNetworkTransfer = true;
    bool m_bDirty = true;
    int16_t m_iParts[2] = {-1, -1};
    std::array<float, 3> m_Offsets[2] = {{0, 0, 0}, {0, 0, 0}};
};
} // namespace SimulationSystem
