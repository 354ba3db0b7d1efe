/*
 * Gives network tests two kinds of peer: CTestPeer works through the real CNetEnetClient, while
 * CRawPeer puts frames straight onto an ENet connection. Both only make progress while they are
 * pumped, so a test acts, pumps the peers concerned until a condition holds, and then looks at
 * their public records. A creation packet that reaches a CTestPeer becomes an attached
 * CTestNetObject, whose handler notes the slot and value of later packets. While one client blocks
 * in a call, CBackgroundPump services another peer that the call depends on.
 */
#pragma once
// A server and clients of the datagram-layer network on loopback, pumped by
// the test: a replicated test object with one event slot and one kept state
// slot, and a client that builds the replicas of what it is told about.
#include "platform/net/NetEnet.h"
#include "platform/net/NetEnetClient.h"
#include "platform/net/NetEnetServer.h"
#include "platform/net/NetObject.h"
#include "platform/net/NetWire.h"

#include "tests/support/Wait.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Each instance registers the same three slots with one handler, so an object and its replicas
// agree on what a slot number means. The handler points back at the object, which therefore has to
// stay at its address.
class CTestNetObject : public CNetObject
{
public:
    CTestNetObject(int32_t gid, uint32_t hash) : CNetObject(gid, hash), m_Handler(this, &CTestNetObject::onPacket, false)
    {
        // Slots are numbered in the order of these calls: event 0, state 1, motion 2. The tests
        // compare received entries with those numbers, so a new slot belongs at the end.
        m_pEvent = init(1, false, 0, false, &m_Handler, nullptr);
        m_pState = init(3, false, 0, false, &m_Handler, nullptr);
        m_pMotion = init(2, true, 0, false, &m_Handler, nullptr);
    }
    // Each slot has one packet that is filled anew for every send. Target -1 addresses all peers,
    // any other value the peer with that index.
    bool sendOn(SNetPacketHeader* slot, uint32_t value, int16_t target = -1)
    {
        CNetPacket* packet = getPacket(slot);
        packet->open();
        packet->add(value);
        packet->close();
        return send(packet, target, 500);
    }
    bool onPacket(CNetPacket* packet)
    {
        // A packet too short for the value leaves this 0 in place, so it is recorded as 0 instead
        // of being lost.
        uint32_t value = 0;
        packet->take(value);
        received.emplace_back(packet->header()->getSlot(), value);
        return true;
    }

    SNetPacketHeader* m_pEvent;
    SNetPacketHeader* m_pState;
    SNetPacketHeader* m_pMotion;
    std::vector<std::pair<uint8_t, uint32_t>> received; // slot, value

private:
    TCFunctor1<CTestNetObject, bool, CNetPacket*> m_Handler;
};

// The client's handlers hold this object's address, so a peer must not be copied or moved; keep it
// in place or behind a unique_ptr.
class CTestPeer
{
public:
    explicit CTestPeer(bool host) : client(SNetInfo{"test", "", 0, {}}, host, false), m_Lost(this, &CTestPeer::onLost, false),
          m_Kicked(this, &CTestPeer::onKicked, false), m_Left(this, &CTestPeer::onLeft, false)
    {
        client.setCreationHandler([this](CNetPacket* packet) {
            // Held by unique_ptr because the client knows the replica by address: the vector may
            // grow, but the object stays where it is.
            auto replica = std::make_unique<CTestNetObject>(packet->header()->getGID(), packet->header()->getHashCode());
            client.attach(*replica);
            replicas.push_back(std::move(replica));
            return true;
        });
        client.initConnectionLostFunc(&m_Lost);
        client.initDisconnectionFunc(&m_Kicked);
        client.initRemoteDisconnectionFunc(&m_Left);
        client.setReplyTimeout(std::chrono::milliseconds(3000));
    }
    ~CTestPeer()
    {
        // Objects go while the client they are attached to and the three handlers still exist.
        // Left to the members' own destruction, the handlers, declared last, would go first.
        replicas.clear();
        own.clear();
    }
    int16_t index() { return client.getIndex().get(); }
    // An object of this peer's own (serial, this peer's index).
    CTestNetObject& makeOwn(uint32_t serial)
    {
        // The low 10 bits hold the index and the rest the serial: serial 1 at index 5 gives 1029.
        // Call this once the index is known, since -1 would become 1023.
        own.push_back(std::make_unique<CTestNetObject>(static_cast<int32_t>(serial << 10 | (index() & 0x3FF)), 77));
        client.attach(*own.back());
        return *own.back();
    }
    // The pointer is good only until the replica is erased, so look it up again after pumping.
    CTestNetObject* replica(int32_t gid)
    {
        for (auto& r : replicas)
            if (r->getGID() == gid)
                return r.get();
        return nullptr;
    }
    bool onLost()
    {
        ++lost;
        return true;
    }
    bool onKicked()
    {
        ++kicked;
        return true;
    }
    bool onLeft()
    {
        // The handler gets no argument; the client tells whose departure is being reported during
        // this call.
        left.push_back(client.getCurrRemouteIndex());
        return true;
    }

    CNetEnetClient client;
    std::vector<std::unique_ptr<CTestNetObject>> own;
    std::vector<std::unique_ptr<CTestNetObject>> replicas;
    int lost = 0;
    int kicked = 0;
    std::vector<int16_t> left;

private:
    TCFunctor0<CTestPeer, bool> m_Lost, m_Kicked, m_Left;
};

// Pumps the peers until the condition holds; false after the time-out.
inline bool pumpUntil(const std::vector<CTestPeer*>& peers, const std::function<bool()>& done,
                      std::chrono::milliseconds timeout = std::chrono::milliseconds(test_support::kWaitMs))
{
    // A condition that is always false makes this a plain wait that pumps for the whole time-out,
    // which tests use to show that nothing more arrives.
    return test_support::waitFor(
        done,
        [&] {
            for (CTestPeer* peer : peers)
                peer->client.recv(0.02f);
        },
        static_cast<int>(timeout.count()));
}

// Runs the host's pumping on a thread of its own while the test's thread
// waits in a blocking call of another client.
class CBackgroundPump
{
public:
    // The peer must outlive the pump, and the test should not pump it meanwhile.
    explicit CBackgroundPump(CTestPeer& peer) : m_Thread([this, &peer] {
        while (!m_bStop)
        {
            peer.client.recv(0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    })
    {
    }
    ~CBackgroundPump()
    {
        // Must come before join, which would otherwise wait forever.
        m_bStop = true;
        m_Thread.join();
    }

private:
    // Declared before the thread so that it is initialised before the loop first reads it.
    std::atomic<bool> m_bStop{false};
    std::thread m_Thread;
};

// A peer speaking the frames by hand, as a modified client would, from a
// loopback address of its choice (any of 127.0.0.0/8).
class CRawPeer
{
public:
    // Blocks until the connection is made, refused or timed out, so a test checks connected
    // afterwards.
    explicit CRawPeer(int32_t port, const char* local = nullptr)
    {
        NetEnet::startLayer();
        ENetAddress from;
        from.host = ENET_HOST_ANY;
        from.port = 0;
        if (local)
            enet_address_set_host_ip(&from, local);
        // One outgoing connection is all this host allows. With a local address, port 0 lets the
        // system pick a free port.
        m_pHost = enet_host_create(local ? &from : nullptr, 1, NetWire::kChannelCount, 0, 0);
        ENetAddress address;
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = static_cast<enet_uint16>(port);
        m_pPeer = enet_host_connect(m_pHost, &address, NetWire::kChannelCount, 0);
        ENetEvent event;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(test_support::kWaitMs);
        while (!connected && !disconnected && std::chrono::steady_clock::now() < until)
            if (enet_host_service(m_pHost, &event, 5) > 0)
                take(event);
    }
    ~CRawPeer()
    {
        // A reset drops the connection without telling the server.
        if (m_pPeer)
            enet_peer_reset(m_pPeer);
        enet_host_destroy(m_pHost);
    }
    void send(const NetWire::SFrame& frame)
    {
        if (!m_pPeer)
            return;
        // Sending only queues the frame; the flush puts it on the wire without waiting for the
        // next service call.
        NetEnet::sendFrame(m_pPeer, frame, NetWire::kReliableChannel, true);
        enet_host_flush(m_pHost);
    }
    // Skips the encoder, so a test can send truncated frames or unknown kinds.
    void sendBytes(const std::vector<uint8_t>& bytes)
    {
        if (!m_pPeer)
            return;
        NetEnet::sendBytes(m_pPeer, bytes.data(), bytes.size(), NetWire::kReliableChannel, true);
        enet_host_flush(m_pHost);
    }
    void hello()
    {
        NetWire::SFrame frame;
        frame.kind = NetWire::HELLO;
        send(frame);
    }
    void askWith(const std::string& password)
    {
        NetWire::SFrame frame;
        frame.kind = NetWire::USER_REQUEST;
        frame.id = 10;
        frame.password = password;
        send(frame);
    }
    // Services the connection until done() holds (on what arrived so far)
    // or the time is up; false then.
    bool pumpUntil(const std::function<bool()>& done, int ms = test_support::kWaitMs)
    {
        ENetEvent event;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done() && std::chrono::steady_clock::now() < until)
            if (enet_host_service(m_pHost, &event, 2) > 0)
                take(event);
        return done();
    }
    // The last frame of a kind that arrived, or null.
    const NetWire::SFrame* last(NetWire::EKind kind) const
    {
        // The result points into frames and goes stale when another frame arrives.
        for (auto it = frames.rbegin(); it != frames.rend(); ++it)
            if (it->kind == kind)
                return &*it;
        return nullptr;
    }
    size_t count(NetWire::EKind kind) const
    {
        return static_cast<size_t>(std::count_if(frames.begin(), frames.end(), [&](const auto& f) { return f.kind == kind; }));
    }

    bool connected = false;
    bool disconnected = false;
    uint32_t reason = 0; // of the disconnection
    std::vector<NetWire::SFrame> frames;

private:
    void take(const ENetEvent& event)
    {
        if (event.type == ENET_EVENT_TYPE_CONNECT)
            connected = true;
        else if (event.type == ENET_EVENT_TYPE_DISCONNECT)
        {
            disconnected = true;
            reason = event.data;
            // ENet has already reset this peer, so clearing the pointer turns later sends into
            // no-ops and keeps the destructor from touching it.
            m_pPeer = nullptr;
        }
        else if (event.type == ENET_EVENT_TYPE_RECEIVE)
        {
            NetWire::SFrame frame;
            if (NetWire::decode(event.packet->data, event.packet->dataLength, frame))
                frames.push_back(frame);
            // The receiver owns the packet and must free it, whether or not it decoded.
            enet_packet_destroy(event.packet);
        }
    }

    ENetHost* m_pHost;
    ENetPeer* m_pPeer;
};
