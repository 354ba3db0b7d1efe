#pragma once
// The values and texts of the track files' records, little-endian whatever
// the host's order.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/common/MemStream.h"
#include "platform/net/LittleEndian.h"

namespace SimulationSystem
{
// A value of a track's bytes, as the net layer reads it.
template <class V>
V getLittleEndian(const uint8_t* at)
{
    return LittleEndian::read<V>(at);
}

// Values of a state block or creation record, floating-point ones included,
// by their bits in little-endian order.
template <class V>
void streamPut(CMemStream& stream, V value)
{
    uint8_t bytes[sizeof(V)];
    LittleEndian::write(bytes, value);
    stream.Write(bytes, sizeof bytes, 1);
}

// Every value of an array, in order.
template <class V, size_t N>
void streamPutEach(CMemStream& stream, const V (&values)[N])
{
    for (const V& value : values)
        streamPut(stream, value);
}

// False (value unchanged) when the stream holds fewer bytes.
template <class V>
bool streamGet(CMemStream& stream, V& value)
{
    uint8_t bytes[sizeof(V)];
    if (stream.Read(bytes, sizeof bytes, 1) != 1)
        return false;
    value = LittleEndian::read<V>(bytes);
    return true;
}

// Four signed 16-bit codes (a quaternion's) in two words, two to a word,
// the first of each pair in the low half.
inline void packCodePairs(const int16_t codes[4], uint32_t words[2])
{
    for (int i = 0; i < 2; ++i)
        words[i] = static_cast<uint32_t>(static_cast<uint16_t>(codes[2 * i])) |
                   static_cast<uint32_t>(static_cast<uint16_t>(codes[2 * i + 1])) << 16;
}

// Code k (0 to 3) of two words packCodePairs wrote.
inline int16_t codeOfPair(const uint32_t words[2], int k)
{
    const uint32_t word = words[k / 2];
    return static_cast<int16_t>(k % 2 != 0 ? word >> 16 : word & 0xFFFF);
}

// A text of a record: uint8 n, n bytes, then a zero byte when terminated.
// At most 255 bytes (and at most limit) are written.
inline void streamPutText(CMemStream& stream, const std::string& text, size_t limit, bool terminated)
{
    const size_t n = text.size() < limit ? text.size() : limit;
    const uint8_t count = static_cast<uint8_t>(n < 255 ? n : 255);
    stream.Write(&count, 1, 1);
    if (count)
        stream.Write(text.data(), 1, count);
    if (terminated)
    {
        const uint8_t zero = 0;
        stream.Write(&zero, 1, 1);
    }
}

// Reads a text written by streamPutText, keeping at most keep bytes; the
// rest is skipped, so the fields after it are read from their own place.
inline bool streamGetText(CMemStream& stream, std::string& text, size_t keep, bool terminated)
{
    uint8_t count = 0;
    if (!streamGet(stream, count))
        return false;
    std::string bytes(count, '\0');
    if (count && stream.Read(bytes.data(), 1, count) != count)
        return false;
    if (terminated)
    {
        uint8_t zero = 0;
        if (!streamGet(stream, zero))
            return false;
    }
    const size_t end = bytes.find('\0');
    if (end != std::string::npos)
        bytes.resize(end);
    if (bytes.size() > keep)
        bytes.resize(keep);
    text = bytes;
    return true;
}
} // namespace SimulationSystem
