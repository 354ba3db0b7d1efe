#include "online/cipher/KeyText.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace
{
// The value of the group's leading hexadecimal digits, 0 when there are
// none: neither a sign nor a prefix is read.
uint16_t readGroup(const char* group)
{
    unsigned value = 0;
    (void)std::from_chars(group, group + 4, value, 16);
    return static_cast<uint16_t>(value);
}

void readNumber(const char* text, int words, CBigNumber& number)
{
    number.resize(words);
    for (int i = 0; i < words; ++i)
        number.word(i) = readGroup(text + 4 * i);
}

void appendNumber(const CBigNumber& number, std::string& text)
{
    char group[8];
    for (int i = 0; i < number.length(); ++i)
    {
        std::snprintf(group, sizeof group, "%.4X", static_cast<unsigned>(number.word(i)));
        text += group;
    }
}
} // namespace

bool cKeyFromText(const char* text, SRSAKey& key)
{
    key = SRSAKey();
    const size_t length = text ? std::strlen(text) : 0;
    if (length < 8 || length > kMaxKeyTextLength || length % 8 != 0)
        return false;
    const int words = static_cast<int>(length / 8);
    readNumber(text, words, key.exponent);
    readNumber(text + length / 2, words, key.modulus);
    return true;
}

std::string cKeyToText(const SRSAKey& key)
{
    std::string text;
    text.reserve(4 * static_cast<size_t>(key.exponent.length() + key.modulus.length()));
    appendNumber(key.exponent, text);
    appendNumber(key.modulus, text);
    return text;
}
