/*
 * Turns an SFrame into the bytes of one wire frame and back. encode picks the fields by kind and
 * appends them through CWriter; decode takes the same fields in the same order through CReader,
 * whose reads fail instead of passing the end. The two switches must change together, since the
 * bytes carry no field names or tags. encode reports a bad field with an empty vector, decode with
 * false.
 */
#include "platform/net/NetWire.h"

#include <cstring>

namespace NetWire
{
namespace
{
constexpr size_t kMaxData = CNetPacket::kMaxSize;
// Client indexes are 10 bits: no table holds more entries.
constexpr size_t kMaxPings = 1024;

class CWriter
{
public:
    explicit CWriter(EKind kind) { m_bytes.push_back(kind); }
    void u8(uint8_t v) { m_bytes.push_back(v); }
    void u16(uint16_t v)
    {
        // The low byte goes first: 0x1234 is sent as 34 12. u32 builds on this with its low half
        // first.
        u8(static_cast<uint8_t>(v));
        u8(static_cast<uint8_t>(v >> 8));
    }
    void u32(uint32_t v)
    {
        u16(static_cast<uint16_t>(v));
        u16(static_cast<uint16_t>(v >> 16));
    }
    void bytes(const uint8_t* p, size_t n) { m_bytes.insert(m_bytes.end(), p, p + n); }
    std::vector<uint8_t> take() { return std::move(m_bytes); }

private:
    std::vector<uint8_t> m_bytes;
};

// A cursor over bytes it does not own. m_at never passes m_n, which keeps m_n - m_at from
// wrapping. A failed multi-byte read may already have moved the cursor, so callers stop at the
// first false.
class CReader
{
public:
    CReader(const uint8_t* p, size_t n) : m_p(p), m_n(n) {}
    bool u8(uint8_t& v)
    {
        if (m_at + 1 > m_n)
            return false;
        v = m_p[m_at++];
        return true;
    }
    bool u16(uint16_t& v)
    {
        uint8_t a, b;
        if (!u8(a) || !u8(b))
            return false;
        v = static_cast<uint16_t>(a | (b << 8));
        return true;
    }
    bool i16(int16_t& v)
    {
        uint16_t u;
        if (!u16(u))
            return false;
        v = static_cast<int16_t>(u);
        return true;
    }
    bool u32(uint32_t& v)
    {
        uint16_t a, b;
        if (!u16(a) || !u16(b))
            return false;
        v = a | (static_cast<uint32_t>(b) << 16);
        return true;
    }
    bool bytes(uint8_t* out, size_t n)
    {
        if (n > m_n - m_at)
            return false;
        if (n)
            std::memcpy(out, m_p + m_at, n);
        m_at += n;
        return true;
    }
    // Takes everything left, for a field with no length in front; it has to be the last field of
    // its frame. Nothing left gives an empty vector and still succeeds.
    bool rest(std::vector<uint8_t>& out, size_t limit)
    {
        const size_t n = m_n - m_at;
        if (n > limit)
            return false;
        out.assign(m_p + m_at, m_p + m_n);
        m_at = m_n;
        return true;
    }
    bool data(std::vector<uint8_t>& out)
    {
        uint16_t n;
        // The length is checked against what is left before anything is copied: a claim of 500
        // bytes with 20 left is refused and out stays as it was.
        if (!u16(n) || n > kMaxData || n > m_n - m_at)
            return false;
        out.assign(m_p + m_at, m_p + m_at + n);
        m_at += n;
        return true;
    }
    bool done() const { return m_at == m_n; }

private:
    const uint8_t* m_p;
    size_t m_n;
    size_t m_at = 0;
};
} // namespace

std::vector<uint8_t> encode(const SFrame& frame)
{
    CWriter w(frame.kind);
    // The cast keeps the bit pattern, so -1 travels as 0xFFFF and i16 gives -1 back.
    const uint16_t index = static_cast<uint16_t>(frame.index);
    switch (frame.kind)
    {
    case HELLO:
        w.u8(frame.version);
        w.bytes(frame.token.data(), frame.token.size());
        break;
    case WELCOME:
    case PEER_JOINED:
    case PEER_LEFT:
        w.u16(index);
        break;
    case USER_REQUEST:
        // The size is sent in one byte, so it must be bounded before the cast below.
        if (frame.password.size() > kMaxPassword)
            return {};
        w.u8(frame.id);
        w.u8(static_cast<uint8_t>(frame.password.size()));
        w.bytes(reinterpret_cast<const uint8_t*>(frame.password.data()), frame.password.size());
        break;
    case USER_ASK:
        w.u8(frame.id);
        w.u16(index);
        break;
    case USER_ANSWER:
    case USER_REPLY:
        if (frame.data.size() > kMaxData)
            return {};
        // The two kinds share this code but not their layout: a reply is accepted, id, data; an
        // answer is id, index, data.
        if (frame.kind == USER_REPLY)
            w.u8(frame.accepted);
        w.u8(frame.id);
        if (frame.kind == USER_ANSWER)
            w.u16(index);
        w.u16(static_cast<uint16_t>(frame.data.size()));
        w.bytes(frame.data.data(), frame.data.size());
        break;
    case ACTIVATE:
        break;
    case PINGS:
        if (frame.pings.size() > kMaxPings)
            return {};
        w.u16(static_cast<uint16_t>(frame.pings.size()));
        for (const auto& [peer, ms] : frame.pings)
        {
            w.u16(static_cast<uint16_t>(peer));
            w.u16(ms);
        }
        break;
    case OBJECT:
        if (frame.data.size() > kMaxData)
            return {};
        w.u16(index);
        // The body follows the header without a length. The kind, index and header take 1 + 2 + 13
        // bytes, so a 100-byte body makes a 116-byte frame.
        w.bytes(frame.header.m_bytes.data(), frame.header.m_bytes.size());
        w.bytes(frame.data.data(), frame.data.size());
        break;
    case REMOVE:
        w.u16(index);
        w.u32(static_cast<uint32_t>(frame.gid));
        break;
    default:
        return {};
    }
    return w.take();
}

bool decode(const uint8_t* bytes, size_t length, SFrame& out)
{
    if (!bytes || length == 0)
        return false;
    CReader r(bytes, length);
    uint8_t kind = 0;
    r.u8(kind);
    // Fields are collected in a local frame, so out keeps its old contents when decoding fails.
    SFrame frame;
    frame.kind = static_cast<EKind>(kind);
    bool ok = false;
    switch (kind)
    {
    case HELLO:
        ok = r.u8(frame.version) && r.bytes(frame.token.data(), frame.token.size());
        break;
    case WELCOME:
    case PEER_JOINED:
    case PEER_LEFT:
        ok = r.i16(frame.index);
        break;
    case USER_REQUEST:
    {
        uint8_t n = 0;
        // The limit is tested before the resize below, and the && chain leaves n at 0 if the id or
        // size byte is not there.
        ok = r.u8(frame.id) && r.u8(n) && n <= kMaxPassword;
        if (ok)
        {
            frame.password.resize(n);
            ok = r.bytes(reinterpret_cast<uint8_t*>(frame.password.data()), n);
        }
        break;
    }
    case USER_ASK:
        ok = r.u8(frame.id) && r.i16(frame.index);
        break;
    case USER_ANSWER:
        ok = r.u8(frame.id) && r.i16(frame.index) && r.data(frame.data);
        break;
    case USER_REPLY:
        ok = r.u8(frame.accepted) && r.u8(frame.id) && r.data(frame.data);
        break;
    case ACTIVATE:
        ok = true;
        break;
    case PINGS:
    {
        uint16_t n = 0;
        ok = r.u16(n) && n <= kMaxPings;
        // The list grows only by entries really read and stops at the first short one, so the
        // announced count alone allocates nothing.
        for (uint16_t i = 0; ok && i < n; ++i)
        {
            int16_t peer = 0;
            uint16_t ms = 0;
            ok = r.i16(peer) && r.u16(ms);
            if (ok)
                frame.pings.emplace_back(peer, ms);
        }
        break;
    }
    case OBJECT:
        ok = r.i16(frame.index) && r.bytes(frame.header.m_bytes.data(), frame.header.m_bytes.size()) &&
             r.rest(frame.data, kMaxData);
        break;
    case REMOVE:
    {
        uint32_t gid = 0;
        ok = r.i16(frame.index) && r.u32(gid);
        frame.gid = static_cast<int32_t>(gid);
        break;
    }
    default:
        return false;
    }
    // Left-over bytes fail the frame as well: ACTIVATE has no fields, so it is accepted only when
    // length is 1.
    if (!ok || !r.done())
        return false;
    out = std::move(frame);
    return true;
}
} // namespace NetWire
