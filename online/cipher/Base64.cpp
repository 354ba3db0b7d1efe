/*
 * Converts cipher bytes to base64 text and back, three bytes to four characters at a time. The
 * decoder looks characters up in a reverse table built at compile time from the same alphabet the
 * encoder uses, and it bounds its output by the caller's capacity.
 */
#include "online/cipher/Base64.h"

#include <array>

namespace
{
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Entries not set here stay 0, which is why "=" and foreign characters decode as zero bits rather
// than stopping the decoder.
constexpr std::array<uint8_t, 256> makeReverse()
{
    std::array<uint8_t, 256> table{};
    for (uint8_t i = 0; i < 64; ++i)
        table[static_cast<uint8_t>(kAlphabet[i])] = i;
    return table;
}

constexpr std::array<uint8_t, 256> kReverse = makeReverse();
} // namespace

std::string cBase64Encode(const uint8_t* bytes, size_t count)
{
    std::string text;
    text.reserve((count + 2) / 3 * 4);
    for (size_t i = 0; i < count; i += 3)
    {
        const size_t left = count - i;
        const uint32_t group = (static_cast<uint32_t>(bytes[i]) << 16) | (left > 1 ? bytes[i + 1] << 8 : 0) |
                               (left > 2 ? bytes[i + 2] : 0);
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        text += left > 1 ? kAlphabet[(group >> 6) & 63] : '=';
        text += left > 2 ? kAlphabet[group & 63] : '=';
    }
    return text;
}

size_t cBase64Decode(const char* text, size_t length, uint8_t* output, size_t capacity)
{
    if (length == 0 || length % 4 != 0)
        return 0;
    size_t written = 0;
    for (size_t i = 0; i < length && written < capacity; i += 4)
    {
        const auto* c = reinterpret_cast<const uint8_t*>(text + i);
        const uint32_t group = (kReverse[c[0]] << 18) | (kReverse[c[1]] << 12) | (kReverse[c[2]] << 6) | kReverse[c[3]];
        const uint8_t decoded[3] = {static_cast<uint8_t>(group >> 16), static_cast<uint8_t>(group >> 8),
                                    static_cast<uint8_t>(group)};
        for (int b = 0; b < 3 && written < capacity; ++b)
        {
            // Byte b depends on character b + 1: "QQ==" gives the group 0x410000, of which only
            // the first byte, 0x41, is written.
            if (c[b + 1] != '=')
                output[written++] = decoded[b];
        }
    }
    return written;
}
