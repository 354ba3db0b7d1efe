#include "online/cipher/Primes.h"

#include "online/cipher/CipherRandom.h"

#include <array>

namespace
{
constexpr std::array<int32_t, kSmallPrimeCount> makeSmallPrimes()
{
    std::array<int32_t, kSmallPrimeCount> primes{};
    int count = 0;
    for (int32_t candidate = 2; count < kSmallPrimeCount; ++candidate)
    {
        bool prime = true;
        for (int i = 0; i < count && primes[static_cast<size_t>(i)] * primes[static_cast<size_t>(i)] <= candidate; ++i)
        {
            if (candidate % primes[static_cast<size_t>(i)] == 0)
            {
                prime = false;
                break;
            }
        }
        if (prime)
            primes[static_cast<size_t>(count++)] = candidate;
    }
    return primes;
}

constexpr std::array<int32_t, kSmallPrimeCount> kSmallPrimes = makeSmallPrimes();
static_assert(kSmallPrimes.back() == 1999);

constexpr int kRounds = 10;
constexpr int kCandidates = 5001;

// |n| mod divisor, without making the divisor a number: the sieve runs for
// every candidate of a search.
uint32_t magnitudeRemainder(const CBigNumber& n, uint32_t divisor)
{
    // Two's complement magnitude, word by word from the top: negate first.
    CBigNumber magnitude = n;
    if (n.isNegative())
    {
        CBigNumber zero;
        zero.resize(n.length());
        magnitude = zero - n;
    }
    uint32_t rest = 0;
    for (int i = magnitude.length() - 1; i >= 0; --i)
        rest = ((rest << 16) | magnitude.word(i)) % divisor;
    return rest;
}

bool equalsSmall(const CBigNumber& n, int32_t value)
{
    CBigNumber small(value);
    return n == small;
}
} // namespace

const int32_t* cSmallPrimes()
{
    return kSmallPrimes.data();
}

bool cHasSmallFactor(const CBigNumber& n)
{
    if (!n.isOdd() && !equalsSmall(n, 2))
        return true;
    for (int i = 1; i < kSmallPrimeCount; ++i)
    {
        const int32_t prime = kSmallPrimes[static_cast<size_t>(i)];
        if (magnitudeRemainder(n, static_cast<uint32_t>(prime)) == 0)
            return !equalsSmall(n, prime);
    }
    return false;
}

bool cIsProbablePrime(const CBigNumber& n)
{
    CBigNumber one(1);
    CBigNumber two(2);
    CBigNumber four(4);
    if (n < two || cHasSmallFactor(n))
        return false;
    if (n < four)
        return true; // 2 and 3

    CBigNumber d = n - one;
    int s = 0;
    while (!d.isOdd())
    {
        d >>= 1;
        ++s;
    }
    const CBigNumber nMinusOne = n - one;
    for (int round = 0; round < kRounds; ++round)
    {
        CBigNumber a = cRandomBelow(n - four) + two; // 2 <= a <= n - 3
        CBigNumber x = cPowMod(a, d, n);
        if (x == one || x == nMinusOne)
            continue;
        bool passed = false;
        for (int i = 0; i < s - 1; ++i)
        {
            const int half = x.length();
            x.resize(2 * half);
            x = (x * x) % n;
            x.resize(half);
            if (x == one)
                return false;
            if (x == nMinusOne)
            {
                passed = true;
                break;
            }
        }
        if (!passed)
            return false;
    }
    return true;
}

CBigNumber cGenPrime(int bits)
{
    const int k = static_cast<int16_t>(bits) >> 4;
    CBigNumber number;
    number.resize(k);
    if (k <= 0)
        return number;
    for (int i = 0; i < k; ++i)
        number.word(i) = CCipherRandom::nextWord();
    uint16_t& top = number.word(k - 1);
    top = static_cast<uint16_t>((top & 0x7FFFu) | 0x4000u);

    const CBigNumber one(1);
    for (int candidate = 0; candidate < kCandidates; ++candidate)
    {
        number += one;
        number.word(k - 1) &= 0x7FFFu;
        // Past the top of the range the count wraps to small numbers, which
        // would make a key too short for its blocks: the search ends there.
        if ((number.word(k - 1) & 0x4000u) == 0)
            break;
        if (cIsProbablePrime(number))
            return number;
    }
    CBigNumber zero;
    zero.resize(k);
    return zero;
}
