#pragma once
// The UTF-16 little-endian bytes of a text, as the localisation files of
// blocks are written: the byte-order mark first unless told otherwise.
#include <string>

namespace mgen_test
{
inline std::string utf16(const std::u16string& text, bool mark = true)
{
    const std::u16string all = mark ? u"\uFEFF" + text : text;
    std::string bytes;
    for (char16_t c : all)
    {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}
} // namespace mgen_test
