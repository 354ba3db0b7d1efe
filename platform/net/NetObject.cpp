/*
 * Implements the slots through which a replicated object talks to its counterparts. init creates a
 * packet per slot and returns its header, whose address then serves as the caller's key for
 * getPacket and the release of a slot. send passes a slot's packet to the transport, and parse
 * does the reverse, filling the slot's packet from a received one before calling the handler.
 */
#include "platform/net/NetObject.h"

#include "platform/net/NetIndex.h"

#include <mutex>

CNetObject::CNetObject(int32_t gid, uint32_t hashCode) : m_iGID(gid), m_uHashCode(hashCode) {}

CNetObject::~CNetObject()
{
    // A replicated class's own deinit has run by now; only the library's part is left.
    if (m_pTransport)
        m_pTransport->detach(*this);
}

void CNetObject::clearNetResources()
{
    // Header pointers that init returned are dangling after this.
    m_slots.clear();
    if (m_pTransport)
        m_pTransport->detach(*this);
}

void CNetObject::deinit()
{
    clearNetResources();
}

bool CNetObject::parse(CNetPacket* packet)
{
    if (!packet)
        return false;
    if (packet->header()->getSlot() == SNetPacketHeader::kCreationSlot)
        return true;
    const uint8_t slot = packet->header()->getSlot();
    if (slot >= m_slots.size() || !m_slots[slot].packet)
        return false;
    SSlot& own = m_slots[slot];
    // Only body and sender are taken over; the slot's packet keeps its own header, so the caller's
    // key stays valid.
    own.packet->assignBody(packet->data(), packet->size());
    own.packet->setSenderIndex(packet->getSenderIndex());
    return own.handler ? (*own.handler)(own.packet.get()) : false;
}

bool CNetObject::send(CNetPacket* packet, int16_t target, uint32_t)
{
    // The packet is matched by address, so a copy or a received packet with an equal header is
    // turned down.
    if (!m_pTransport || !packet || !findSlot(packet->header()) || findSlot(packet->header())->packet.get() != packet)
        return false;
    return m_pTransport->transmit(*this, *packet, target);
}

SNetPacketHeader* CNetObject::init(uint8_t type, bool flag, int32_t, bool, TPacketHandler* handler, TPacketHandler*)
{
    // Slot numbers are one byte and kCreationSlot is reserved.
    if (m_slots.size() >= SNetPacketHeader::kCreationSlot)
        return nullptr;
    SNetPacketHeader header = makeCreationHeader();
    header.setSlot(static_cast<uint8_t>(m_slots.size()));
    header.setType(type);
    header.setFlag(flag);
    SSlot slot;
    slot.packet = std::make_unique<CNetPacket>(header);
    slot.handler = handler;
    m_slots.push_back(std::move(slot));
    // The packet lives on the heap, so growth of m_slots does not move it.
    return m_slots.back().packet->header();
}

CNetObject::SSlot* CNetObject::findSlot(const SNetPacketHeader* header)
{
    if (!header)
        return nullptr;
    for (SSlot& slot : m_slots)
        if (slot.packet && slot.packet->header() == header)
            return &slot;
    return nullptr;
}

CNetPacket* CNetObject::getPacket(const SNetPacketHeader* header)
{
    SSlot* slot = findSlot(header);
    return slot ? slot->packet.get() : nullptr;
}

void CNetObject::deinit(const SNetPacketHeader* header)
{
    if (SSlot* slot = findSlot(header))
    {
        // The entry is emptied rather than erased, since erasing would renumber the later slots
        // and break their match with the other peers.
        slot->packet.reset();
        slot->handler = nullptr;
    }
}

int16_t CNetObject::getMyIndex() const
{
    return clientIndexOf(m_iGID);
}

void CNetObject::sendObjPosition()
{
    double x = 0, y = 0, z = 0;
    // The position goes into locals first, so a refusal leaves the stored one untouched.
    if (!takePosition(x, y, z))
        return;
    m_ObjPosition[0] = x;
    m_ObjPosition[1] = y;
    m_ObjPosition[2] = z;
    m_bHasObjPosition = true;
}

bool CNetObject::getObjPosition(double out[3]) const
{
    if (!m_bHasObjPosition)
        return false;
    for (int i = 0; i < 3; ++i)
        out[i] = m_ObjPosition[i];
    return true;
}

SNetPacketHeader CNetObject::makeCreationHeader() const
{
    SNetPacketHeader header;
    header.setOwnerIndex(static_cast<int16_t>(m_iGID & 0x3FF));
    // The cast to unsigned keeps a negative GID's sign bits out of the serial. A GID of 5121 gives
    // owner 1 and serial 5.
    header.setSerial(static_cast<uint32_t>(m_iGID) >> 10);
    header.setHashCode(m_uHashCode);
    header.setSlot(SNetPacketHeader::kCreationSlot);
    return header;
}

namespace
{
std::mutex g_errorMutex;
std::string g_error;
} // namespace

std::string CNetObjectController::getError()
{
    std::lock_guard<std::mutex> lock(g_errorMutex);
    // The copy is made under the lock, so a later setError cannot change the text the caller
    // holds.
    return g_error;
}

void CNetObjectController::setError(const char* text)
{
    std::lock_guard<std::mutex> lock(g_errorMutex);
    g_error = text ? text : "";
}
