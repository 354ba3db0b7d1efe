/*
 * Packs a radio message into a flat run of bytes and reads it back. Both directions copy the
 * fields in the same order, and each text follows its own length. The decoder checks a length
 * against the bytes left before it reads the text, and it fills a local packet first, so a refused
 * message leaves the caller's packet as it was.
 */
#include "simulation/ChatWire.h"

#include <algorithm>
#include <cstring>

namespace SimulationSystem
{
namespace
{
constexpr size_t kMaxRadioParameters = 255;
constexpr int32_t kMaxRadioName = 128;

template <class T> void put(std::vector<uint8_t>& out, T value)
{
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.insert(out.end(), bytes, bytes + sizeof(T));
}
} // namespace

std::vector<uint8_t> encodeRadioPacket(const SRadioPacket& packet)
{
    std::vector<uint8_t> out;
    put(out, packet.speakerId);
    put(out, packet.targetId);
    for (const double value : packet.point)
        put(out, value);
    const size_t n = std::min(packet.parameters.size(), kMaxRadioParameters);
    out.push_back(static_cast<uint8_t>(n));
    out.insert(out.end(), packet.parameters.begin(), packet.parameters.begin() + static_cast<std::ptrdiff_t>(n));
    // The length counts the closing zero, so a name of 5 letters is sent as 6.
    put(out, static_cast<int32_t>(packet.phraseName.size() + 1));
    out.insert(out.end(), packet.phraseName.begin(), packet.phraseName.end());
    out.push_back(0);
    return out;
}

bool decodeRadioPacket(const uint8_t* bytes, size_t size, SRadioPacket& out)
{
    // Two ids, the point and the length byte make 41 bytes, so the parameter text starts at offset
    // 41.
    constexpr size_t kFixed = 4 + 4 + 32 + 1;
    if (!bytes || size < kFixed)
        return false;
    SRadioPacket packet;
    std::memcpy(&packet.speakerId, bytes, 4);
    std::memcpy(&packet.targetId, bytes + 4, 4);
    std::memcpy(packet.point, bytes + 8, 32);
    const size_t n = bytes[40];
    size_t at = kFixed;
    if (size - at < n)
        return false;
    packet.parameters.assign(reinterpret_cast<const char*>(bytes + at), n);
    at += n;
    int32_t m = 0;
    // A packet that ends before the name's length is still accepted, with an empty name.
    if (size - at >= 4)
    {
        std::memcpy(&m, bytes + at, 4);
        at += 4;
        // A name of 128 bytes or more is not read; nor is one the packet
        // does not hold whole with its zero.
        if (m > 0 && m < kMaxRadioName && size - at >= static_cast<size_t>(m) && bytes[at + static_cast<size_t>(m) - 1] == 0)
            packet.phraseName.assign(reinterpret_cast<const char*>(bytes + at), static_cast<size_t>(m) - 1);
    }
    out = std::move(packet);
    return true;
}

} // namespace SimulationSystem
