#include "online/cipher/KeyText.h"

#include <cstdio>
#include <cstring>

namespace
{
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

uint16_t readGroup(const char* group)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
    {
        const int digit = hexDigit(group[i]);
        if (digit < 0)
            break;
        value = value * 16 + static_cast<uint32_t>(digit);
    }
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
