/*
 * Converts between UTF-8 and UTF-16 one code point at a time and never fails on malformed input.
 * toWide asks decodeUtf8 for each sequence and takes a single byte when the answer is 0; toUtf8
 * joins surrogate pairs and picks the encoded length from the code point. A malformed byte does
 * not come back as itself: 0xFF becomes U+00FF, which is written as C3 BF.
 */
#include "missiongen/base/WideText.h"

#include <cstdint>

namespace MissionGeneratorSpace
{
namespace
{
// Length of the valid UTF-8 sequence at the front of text and its code
// point, or 0 when the front byte does not start one.
size_t decodeUtf8(std::string_view text, char32_t& code)
{
    // Bytes are read unsigned, since a signed char from 0x80 up would be negative. The text must
    // not be empty; toWide's loop condition sees to that.
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(0);
    size_t length;
    // The smallest code point that needs this length. It rejects overlong forms: C0 80 decodes to
    // 0, which is below 0x80.
    char32_t least;
    if (lead < 0x80)
    {
        code = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0)
    {
        length = 2;
        least = 0x80;
        code = lead & 0x1F;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        length = 3;
        least = 0x800;
        code = lead & 0x0F;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        length = 4;
        least = 0x10000;
        code = lead & 0x07;
    }
    else
    {
        return 0;
    }
    if (text.size() < length)
        return 0;
    for (size_t i = 1; i < length; ++i)
    {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 through 0x82 to 0x20AC.
        code = (code << 6) | (byte(i) & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}
} // namespace

std::u16string toWide(std::string_view text)
{
    std::u16string wide;
    wide.reserve(text.size());
    while (!text.empty())
    {
        char32_t code = 0;
        size_t length = decodeUtf8(text, code);
        if (length == 0)
        {
            code = static_cast<uint8_t>(text[0]);
            length = 1;
        }
        if (code >= 0x10000)
        {
            // The 20 bits left are split in halves: U+1F600 leaves 0xF600, giving D83D and DE00.
            code -= 0x10000;
            wide.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            wide.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        }
        else
        {
            wide.push_back(static_cast<char16_t>(code));
        }
        text.remove_prefix(length);
    }
    return wide;
}

std::string toUtf8(std::u16string_view text)
{
    std::string narrow;
    narrow.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        char32_t code = text[i];
        // A high surrogate is joined only when a low one follows; the ++i then consumes that
        // second unit.
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (code < 0x80)
            narrow.push_back(static_cast<char>(code));
        else if (code < 0x800)
        {
            narrow.push_back(static_cast<char>(0xC0 | (code >> 6)));
            narrow.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
        else if (code < 0x10000)
        {
            narrow.push_back(static_cast<char>(0xE0 | (code >> 12)));
            narrow.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            narrow.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
        else
        {
            narrow.push_back(static_cast<char>(0xF0 | (code >> 18)));
            narrow.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            narrow.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            narrow.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return narrow;
}
} // namespace MissionGeneratorSpace
