/*
 * Fills and reads a packet body: add and insert both go through place, which checks the size
 * limit, and take copies bytes out from a read position that open and assignBody set back to zero.
 */
#include "platform/net/NetPacket.h"

void CNetPacket::open()
{
    m_data.clear();
    m_uReadAt = 0;
}

bool CNetPacket::add(size_t length, const void* bytes)
{
    return place(false, length, bytes);
}

bool CNetPacket::insert(size_t length, const void* bytes)
{
    return place(true, length, bytes);
}

bool CNetPacket::place(bool front, size_t length, const void* bytes)
{
    if (length == 0)
        return true;
    // Subtracting from the limit keeps a huge length from wrapping a sum: with 65000 bytes held,
    // 520 more fit and 521 are refused.
    if (!bytes || length > kMaxSize - m_data.size())
        return false;
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    m_data.insert(front ? m_data.begin() : m_data.end(), p, p + length);
    return true;
}

bool CNetPacket::take(size_t length, void* out)
{
    if (length > remaining() || (length && !out))
        return false;
    if (length)
        std::memcpy(out, m_data.data() + m_uReadAt, length);
    m_uReadAt += length;
    return true;
}

void CNetPacket::assignBody(const uint8_t* bytes, size_t length)
{
    if (length > kMaxSize)
        length = kMaxSize;
    m_data.assign(bytes, bytes + (bytes ? length : 0));
    m_uReadAt = 0;
}
