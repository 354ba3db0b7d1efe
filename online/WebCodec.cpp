/*
 * Turns text into base64 of scrambled bytes and back. encodeWebText runs scrambleBytes and then
 * base64Encode; decodeWebText undoes the two in reverse order and cuts the result at its first
 * zero byte. Scrambling is a chain inside each group of four bytes, so groups do not depend on one
 * another. The functions keep no state between calls and report bad input by returning false.
 */
#include "online/WebCodec.h"


namespace NetConsoleSpace
{
namespace
{
constexpr uint8_t kKey[4] = {0x5a, 0xc3, 0x1e, 0x97};
constexpr uint8_t kFiller = 0xa5;
constexpr uint8_t kMix0 = 0x3b;
constexpr uint8_t kMix2 = 0x5c;

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The 6-bit value of a base64 character, -1 outside the alphabet.
int sextet(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}
} // namespace

std::vector<uint8_t> scrambleBytes(const uint8_t* bytes, size_t count)
{
    // The length is rounded up, so 5 bytes become 8 and 0 bytes give an empty result. The original
    // count is not recorded.
    std::vector<uint8_t> out((count + 3) / 4 * 4, kFiller);
    for (size_t i = 0; i < count; ++i)
        out[i] = bytes[i];
    for (size_t g = 0; g < out.size(); g += 4)
    {
        const uint8_t x0 = out[g] ^ kKey[0], x1 = out[g + 1] ^ kKey[1];
        const uint8_t x2 = out[g + 2] ^ kKey[2], x3 = out[g + 3] ^ kKey[3];
        // Each output byte feeds later ones of its group and the sums wrap at 256. unscrambleBytes
        // undoes exactly these steps, so a change here needs its mirror there.
        const uint8_t o0 = static_cast<uint8_t>(x0 + kMix0);
        const uint8_t o1 = static_cast<uint8_t>(x1 + o0);
        const uint8_t o2 = static_cast<uint8_t>(x2 - o1 + kMix2);
        const uint8_t o3 = static_cast<uint8_t>(x3 + o2 - o0);
        out[g] = o0;
        out[g + 1] = o1;
        out[g + 2] = o2;
        out[g + 3] = o3;
    }
    return out;
}

bool unscrambleBytes(std::vector<uint8_t>& bytes)
{
    if (bytes.empty() || bytes.size() % 4 != 0)
        return false;
    for (size_t g = 0; g < bytes.size(); g += 4)
    {
        // All four scrambled bytes are read before any is overwritten, because restoring bytes 1
        // to 3 still needs their scrambled neighbours.
        const uint8_t o0 = bytes[g], o1 = bytes[g + 1], o2 = bytes[g + 2], o3 = bytes[g + 3];
        bytes[g] = static_cast<uint8_t>(o0 - kMix0) ^ kKey[0];
        bytes[g + 1] = static_cast<uint8_t>(o1 - o0) ^ kKey[1];
        bytes[g + 2] = static_cast<uint8_t>(o2 + o1 - kMix2) ^ kKey[2];
        bytes[g + 3] = static_cast<uint8_t>(o3 - o2 + o0) ^ kKey[3];
    }
    return true;
}

std::string base64Encode(const uint8_t* bytes, size_t count)
{
    std::string text;
    text.reserve((count + 2) / 3 * 4);
    for (size_t i = 0; i < count; i += 3)
    {
        // Bytes past the end count as zero bits and their characters become "=": one byte gives
        // two characters and "==".
        const uint32_t group = static_cast<uint32_t>(bytes[i]) << 16 |
                               (i + 1 < count ? static_cast<uint32_t>(bytes[i + 1]) << 8 : 0) |
                               (i + 2 < count ? bytes[i + 2] : 0);
        text += kAlphabet[group >> 18 & 63];
        text += kAlphabet[group >> 12 & 63];
        text += i + 1 < count ? kAlphabet[group >> 6 & 63] : '=';
        text += i + 2 < count ? kAlphabet[group & 63] : '=';
    }
    return text;
}

bool base64Decode(const std::string& text, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    if (text.empty() || text.size() % 4 != 0)
        return false;
    size_t padding = 0;
    // The whole text is checked before anything is decoded, so a refused text leaves bytes empty.
    // Only "=" may follow an "=": "ab=c" fails at the c.
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '=')
        {
            if (i + 2 < text.size())
                return false;
            ++padding;
        }
        else if (padding || sextet(text[i]) < 0)
            return false;
    }
    for (size_t i = 0; i < text.size(); i += 4)
    {
        uint32_t group = 0;
        for (size_t k = 0; k < 4; ++k)
            group = group << 6 | static_cast<uint32_t>(text[i + k] == '=' ? 0 : sextet(text[i + k]));
        bytes.push_back(static_cast<uint8_t>(group >> 16));
        if (text[i + 2] != '=')
            bytes.push_back(static_cast<uint8_t>(group >> 8));
        if (text[i + 3] != '=')
            bytes.push_back(static_cast<uint8_t>(group));
    }
    return true;
}

std::string encodeWebText(const std::string& text)
{
    const std::vector<uint8_t> scrambled =
        scrambleBytes(reinterpret_cast<const uint8_t*>(text.c_str()), text.size() + 1);
    return base64Encode(scrambled.data(), scrambled.size());
}

bool decodeWebText(const std::string& encoded, std::string& text)
{
    text.clear();
    std::vector<uint8_t> bytes;
    if (!base64Decode(encoded, bytes) || !unscrambleBytes(bytes))
        return false;
    size_t length = 0;
    // The zero byte ends the text and drops the filler after it; without one, all the bytes are
    // taken.
    while (length < bytes.size() && bytes[length] != 0)
        ++length;
    text.assign(reinterpret_cast<const char*>(bytes.data()), length);
    return true;
}
} // namespace NetConsoleSpace
