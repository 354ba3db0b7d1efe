#pragma once
// An in-process transport: peers of one process exchange the packets of
// their network objects through queues, as separate machines would through
// the network. A peer delivers only when told to (receive), on the calling
// thread, so a test decides when each side sees what the other sent.
//
// Attaching an object that the peer itself created (its GID carries the
// peer's client index) announces it: every other peer receives its creation
// packet and hands it to its creation handler, which builds the replica,
// attaches it and passes the packet on to it. Packets of slots then travel
// from an object to the objects of the same GID on the target peers.
#include "platform/net/NetIndex.h"
#include "platform/net/NetObject.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class CNetLoopback;

class CNetLoopbackPeer : public CNetObjectController
{
public:
    CNetLoopbackPeer(CNetLoopback& medium, int16_t index);
    ~CNetLoopbackPeer() override;

    CNetIndex& getIndex() { return m_index; }
    void setCreationHandler(CreationHandler handler) override { m_onCreate = std::move(handler); }

    // Joins the object to this peer; false when it is attached elsewhere or
    // its GID is already here.
    bool attach(CNetObject& object) override;
    void detach(CNetObject& object) override;
    bool transmit(CNetObject& from, const CNetPacket& packet, int16_t target) override;

    // Delivers every packet that reached this peer before the call, in
    // order of sending; the number delivered. A packet for an object this
    // peer does not hold is dropped.
    int receive() override;
    CNetObject* findObject(int32_t gid) const override;
    size_t pending() const { return m_inbox.size(); }

private:
    friend class CNetLoopback;

    struct SMessage
    {
        SNetPacketHeader header;
        std::vector<uint8_t> body;
        int16_t sender = -1; // the sending peer's client index
    };
    void enqueue(SMessage message) { m_inbox.push_back(std::move(message)); }

    CNetLoopback& m_medium;
    CNetIndex m_index;
    CreationHandler m_onCreate;
    std::map<int32_t, CNetObject*> m_objects;
    std::deque<SMessage> m_inbox;
};

class CNetLoopback
{
public:
    // A new peer with that index; null when the index is taken.
    CNetLoopbackPeer* addPeer(int16_t index);
    CNetLoopbackPeer* getPeer(int16_t index) const;

private:
    friend class CNetLoopbackPeer;
    void route(const CNetLoopbackPeer& from, const SNetPacketHeader& header, const uint8_t* body, size_t length, int16_t target);

    std::map<int16_t, std::unique_ptr<CNetLoopbackPeer>> m_peers;
};
