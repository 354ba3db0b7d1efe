#pragma once
// Helpers of the cipher tests: numbers from word lists and hexadecimal texts,
// and a random source of fixed values for the calling thread.
#include "online/cipher/BigNumber.h"
#include "online/cipher/CipherRandom.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace cipher_test
{
// Words from word 0 upwards.
inline CBigNumber words(std::initializer_list<uint16_t> list)
{
    CBigNumber n;
    n.resize(static_cast<int>(list.size()));
    int i = 0;
    for (uint16_t w : list)
        n.word(i++) = w;
    return n;
}

inline std::vector<uint16_t> wordsOf(const CBigNumber& n)
{
    std::vector<uint16_t> out;
    for (int i = 0; i < n.length(); ++i)
        out.push_back(n.word(i));
    return out;
}

// A non-negative number from big-endian hexadecimal digits, at the given
// length in words (its own length plus one zero word when 0).
inline CBigNumber fromHex(const std::string& hex, int length = 0)
{
    std::vector<uint16_t> list;
    for (size_t end = hex.size(); end > 0; end = end >= 4 ? end - 4 : 0)
    {
        const size_t begin = end >= 4 ? end - 4 : 0;
        list.push_back(static_cast<uint16_t>(std::stoul(hex.substr(begin, end - begin), nullptr, 16)));
        if (begin == 0)
            break;
    }
    CBigNumber n;
    n.resize(length > 0 ? length : static_cast<int>(list.size()) + 1);
    for (size_t i = 0; i < list.size() && static_cast<int>(i) < n.length(); ++i)
        n.word(static_cast<int>(i)) = list[i];
    return n;
}

inline CBigNumber fromInt64(int64_t value, int length)
{
    CBigNumber n;
    n.resize(length);
    const uint64_t bits = static_cast<uint64_t>(value);
    for (int i = 0; i < length; ++i)
        n.word(i) = i < 4 ? static_cast<uint16_t>(bits >> (16 * i)) : (value < 0 ? 0xFFFF : 0);
    return n;
}

inline int64_t toInt64(const CBigNumber& n)
{
    uint64_t bits = 0;
    for (int i = 0; i < 4; ++i)
    {
        const uint64_t w = i < n.length() ? n.word(i) : (n.isNegative() ? 0xFFFFu : 0u);
        bits |= w << (16 * i);
    }
    return static_cast<int64_t>(bits);
}

// A fixed sequence of draws in the generator's range: a test that needs
// "some" random values gets the same ones every run.
inline std::function<int()> fixedDraws(uint32_t seed)
{
    return [seed]() mutable {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) & 0x7FFF);
    };
}

// Installs a source of random values for the calling thread while it lives.
class CScopedRandom
{
public:
    explicit CScopedRandom(std::function<int()> source) { CCipherRandom::setSource(std::move(source)); }
    ~CScopedRandom() { CCipherRandom::setSource(nullptr); }
    CScopedRandom(const CScopedRandom&) = delete;
    CScopedRandom& operator=(const CScopedRandom&) = delete;
};
} // namespace cipher_test
