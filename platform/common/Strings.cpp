/*
 * Small text helpers that work byte by byte and keep no state between calls.
 */
#include "platform/common/Strings.h"

#include <cctype>

char* strcpy_t(char* dst, const char* src, int size)
{
    if (!dst || size <= 0)
        return dst;
    int i = 0;
    // A null src copies nothing and gives an empty string; size 4 with "abcdef" gives "abc".
    if (src)
        for (; i < size - 1 && src[i]; ++i)
            dst[i] = src[i];
    dst[i] = '\0';
    return dst;
}

bool sameTextIgnoringCase(const char* a, const char* b)
{
    if (!a || !b)
        return false;
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    // Equal only if both ended together: "ab" against "abc" compares the terminator with 'c'.
    return *a == *b;
}

std::string readableText(const char* text, size_t length, size_t shown)
{
    std::string out = "\"";
    for (size_t i = 0; i < length && i < shown; ++i)
    {
        // As unsigned, bytes from 0x80 up stay positive, so the shift below gives an index from 0
        // to 15.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c >= 0x7f)
        {
            static const char digits[] = "0123456789ABCDEF";
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 15];
        }
        else
            out += static_cast<char>(c);
    }
    out += length > shown ? "...\" (" + std::to_string(length) + " bytes)" : "\"";
    return out;
}

bool hasParentStep(const std::string& path)
{
    size_t begin = 0;
    // The path is tested part by part: "a/../b" is caught, "a..b" is not.
    while (begin <= path.size())
    {
        const size_t end = path.find_first_of("/\\", begin);
        const size_t length = end == std::string::npos ? path.size() - begin : end - begin;
        if (path.compare(begin, length, "..") == 0)
            return true;
        if (end == std::string::npos)
            break;
        begin = end + 1;
    }
    return false;
}

int digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    // 99 is above every digit of a base up to 36, so a test of value < base rejects it.
    return 99;
}
