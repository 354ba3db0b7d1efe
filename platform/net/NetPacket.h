#pragma once
// Packets of replicated objects. Every packet of an object carries one
// header that names the object on every peer and the slot it belongs to;
// the body is a byte buffer written with add and read back with take.
// Numbers are stored little-endian whatever the host order.
//
// Header bytes (little-endian):
//   0-1  client index of the peer that created the object (low 10 bits)
//   2-5  object serial (the GID without its peer bits)
//   6-9  configuration hash of the object (its network type)
//   10   slot number within the object (kCreationSlot: the creation packet)
//   11   packet type
//   12   flag
#include "platform/net/LittleEndian.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

struct SNetPacketHeader
{
    static constexpr size_t kSize = 13;
    static constexpr uint8_t kCreationSlot = 0xFF;

    std::array<uint8_t, kSize> m_bytes{};

    int16_t getOwnerIndex() const { return static_cast<int16_t>(read(0, 2)); }
    uint32_t getSerial() const { return read(2, 4); }
    uint32_t getHashCode() const { return read(6, 4); }
    uint8_t getSlot() const { return m_bytes[10]; }
    uint8_t getType() const { return m_bytes[11]; }
    bool getFlag() const { return m_bytes[12] != 0; }
    // The object id the header names: serial << 10 | (owner index & 0x3FF).
    int32_t getGID() const { return static_cast<int32_t>((getSerial() << 10) | (static_cast<uint16_t>(getOwnerIndex()) & 0x3FFu)); }

    void setOwnerIndex(int16_t index) { write(0, 2, static_cast<uint16_t>(index)); }
    void setSerial(uint32_t serial) { write(2, 4, serial); }
    void setHashCode(uint32_t hash) { write(6, 4, hash); }
    void setSlot(uint8_t slot) { m_bytes[10] = slot; }
    void setType(uint8_t type) { m_bytes[11] = type; }
    void setFlag(bool flag) { m_bytes[12] = flag ? 1 : 0; }

private:
    uint32_t read(size_t at, size_t n) const
    {
        uint32_t v = 0;
        for (size_t i = 0; i < n; ++i)
            v |= static_cast<uint32_t>(m_bytes[at + i]) << (8 * i);
        return v;
    }
    void write(size_t at, size_t n, uint32_t v)
    {
        for (size_t i = 0; i < n; ++i)
            m_bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
};

class CNetPacket
{
public:
    // The most body bytes one packet carries (a network buffer's data).
    static constexpr size_t kMaxSize = 65520;

    explicit CNetPacket(const SNetPacketHeader& header) : m_header(header) {}

    SNetPacketHeader* header() { return &m_header; }
    const SNetPacketHeader* header() const { return &m_header; }

    // Starts a new body for writing: the old bytes are dropped.
    void open();
    // Appends length bytes; false, with nothing added, when the body would
    // pass kMaxSize or bytes is null with a length.
    bool add(size_t length, const void* bytes);
    // Puts length bytes in front of the body; same limits as add.
    bool insert(size_t length, const void* bytes);
    // Ends writing; reading starts at the first byte.
    void close() { m_uReadAt = 0; }
    // Copies the next length bytes to out and moves past them. False when
    // fewer remain: out and the read position keep what they had.
    bool take(size_t length, void* out);

    // Numbers, little-endian.
    template <class T>
        requires std::is_arithmetic_v<T>
    bool add(T value)
    {
        uint8_t bytes[sizeof(T)];
        LittleEndian::write(bytes, value);
        return add(sizeof(T), bytes);
    }
    template <class T>
        requires std::is_arithmetic_v<T>
    bool take(T& value)
    {
        uint8_t bytes[sizeof(T)];
        if (!take(sizeof(T), bytes))
            return false;
        value = LittleEndian::read<T>(bytes);
        return true;
    }

    size_t size() const { return m_data.size(); }
    const uint8_t* data() const { return m_data.data(); }
    size_t remaining() const { return m_data.size() - m_uReadAt; }
    // Replaces the body by a received one and rewinds reading.
    void assignBody(const uint8_t* bytes, size_t length);
    // The client index of the peer a received packet came from, as the
    // transport knows it from the connection (-1: not known, a packet of
    // this peer's own). Handlers trust it, never a sender named in the body.
    int16_t getSenderIndex() const { return m_iSender; }
    void setSenderIndex(int16_t index) { m_iSender = index; }

private:
    // add (at the end) and insert (in front).
    bool place(bool front, size_t length, const void* bytes);

    SNetPacketHeader m_header;
    std::vector<uint8_t> m_data;
    size_t m_uReadAt = 0;
    int16_t m_iSender = -1;
};
