#pragma once
// The input of the fuzz targets that feed network copies: a run of
// records, each a length (uint16, low byte first) and that many bytes, cut
// at the end of the input; each record becomes one packet.
#include "platform/net/NetPacket.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

// The length of the record whose length field stands at `at`; `at` moves
// past the field. The caller checks that two bytes are left.
inline size_t takeFuzzRecordLength(const uint8_t* data, size_t size, size_t& at)
{
    const size_t length = std::min<size_t>(data[at] | (data[at + 1] << 8), size - at - 2);
    at += 2;
    return length;
}

// The packet holds the bytes, ready to be read from the start.
inline void fillFuzzPacket(CNetPacket& packet, const uint8_t* bytes, size_t length)
{
    packet.open();
    packet.add(length, bytes);
    packet.close();
}

// Hands each record of the input to `take` as a packet, with its bytes and
// length, in order.
template <class Take> void forEachFuzzRecord(const uint8_t* data, size_t size, Take take)
{
    size_t at = 0;
    while (at + 2 <= size)
    {
        const size_t length = takeFuzzRecordLength(data, size, at);
        CNetPacket packet{SNetPacketHeader{}};
        fillFuzzPacket(packet, data + at, length);
        take(packet, data + at, length);
        at += length;
    }
}
