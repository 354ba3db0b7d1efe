/*
 * Carries packets between peers by copying them into inboxes: attach and transmit lead to route,
 * which queues a message on each target, and receive later hands it to the creation handler or to
 * the object of its GID. Nothing is delivered while sending. Peers belong to the medium, whereas
 * objects are only pointed to, so both sides clear the link when either goes.
 */
#include "platform/net/NetLoopback.h"

CNetLoopbackPeer::CNetLoopbackPeer(CNetLoopback& medium, int16_t index) : m_medium(medium), m_index(index) {}

CNetLoopbackPeer::~CNetLoopbackPeer()
{
    // Objects may outlive the peer; without this their destructors would call detach on a
    // destroyed transport.
    for (auto& [gid, object] : m_objects)
        object->setTransport(nullptr);
}

bool CNetLoopbackPeer::attach(CNetObject& object)
{
    if (object.getTransport() || m_objects.count(object.getGID()))
        return false;
    m_objects[object.getGID()] = &object;
    object.setTransport(this);
    // A replica carries its creator's index in the GID, so attaching it here does not announce it
    // a second time.
    if (object.getMyIndex() == clientIndexOf(m_index.get()))
    {
        const SNetPacketHeader header = object.makeCreationHeader();
        m_medium.route(*this, header, nullptr, 0, -1);
    }
    return true;
}

void CNetLoopbackPeer::detach(CNetObject& object)
{
    auto found = m_objects.find(object.getGID());
    // Another object may hold the same GID, so the entry is removed only if it is this very
    // object's.
    if (found != m_objects.end() && found->second == &object)
        m_objects.erase(found);
    if (object.getTransport() == this)
        object.setTransport(nullptr);
}

bool CNetLoopbackPeer::transmit(CNetObject& from, const CNetPacket& packet, int16_t target)
{
    if (from.getTransport() != this)
        return false;
    m_medium.route(*this, *packet.header(), packet.data(), packet.size(), target);
    return true;
}

int CNetLoopbackPeer::receive()
{
    // Handlers may send, create or attach: take only what is queued now.
    std::deque<SMessage> batch;
    batch.swap(m_inbox);
    int delivered = 0;
    for (SMessage& message : batch)
    {
        CNetPacket packet(message.header);
        packet.assignBody(message.body.data(), message.body.size());
        packet.setSenderIndex(message.sender);
        if (message.header.getSlot() == SNetPacketHeader::kCreationSlot)
        {
            if (m_onCreate)
            {
                m_onCreate(&packet);
                ++delivered;
            }
            continue;
        }
        // The lookup happens per message, so an object attached by a creation handler earlier in
        // the batch already gets its later packets.
        if (CNetObject* object = findObject(message.header.getGID()))
        {
            object->parse(&packet);
            ++delivered;
        }
    }
    return delivered;
}

CNetObject* CNetLoopbackPeer::findObject(int32_t gid) const
{
    auto found = m_objects.find(gid);
    return found == m_objects.end() ? nullptr : found->second;
}

CNetLoopbackPeer* CNetLoopback::addPeer(int16_t index)
{
    auto& slot = m_peers[index];
    if (slot)
        return nullptr;
    slot = std::make_unique<CNetLoopbackPeer>(*this, index);
    return slot.get();
}

CNetLoopbackPeer* CNetLoopback::getPeer(int16_t index) const
{
    auto found = m_peers.find(index);
    return found == m_peers.end() ? nullptr : found->second.get();
}

void CNetLoopback::route(const CNetLoopbackPeer& from, const SNetPacketHeader& header, const uint8_t* body, size_t length,
                         int16_t target)
{
    for (auto& [index, peer] : m_peers)
    {
        // The sender is skipped even when target names its own index.
        if (peer.get() == &from || (target >= 0 && index != target))
            continue;
        CNetLoopbackPeer::SMessage message;
        message.header = header;
        message.sender = clientIndexOf(from.m_index.get());
        if (body && length)
            message.body.assign(body, body + length);
        peer->enqueue(std::move(message));
    }
}
