#include "online/cipher/Primes.h"

#include "CipherTestSupport.h"

#include <gtest/gtest.h>

using namespace cipher_test;

TEST(Primes, TableHoldsTheFirst303Primes)
{
    const int32_t* primes = cSmallPrimes();
    EXPECT_EQ(primes[0], 2);
    EXPECT_EQ(primes[1], 3);
    EXPECT_EQ(primes[25], 101);
    EXPECT_EQ(primes[kSmallPrimeCount - 1], 1999);
    for (int i = 1; i < kSmallPrimeCount; ++i)
        ASSERT_LT(primes[i - 1], primes[i]);
}

TEST(Primes, SmallFactors)
{
    struct SCase
    {
        int64_t n;
        bool factor;
    };
    const SCase cases[] = {{2, false},   {3, false},   {9, true},    {1999, false}, {2001, true},
                           {0, true},    {4, true},    {2003, false}, {-9, true},   {2003LL * 2011, false},
                           {1997LL * 3, true}};
    for (const SCase& c : cases)
    {
        EXPECT_EQ(cHasSmallFactor(fromInt64(c.n, 3)), c.factor) << c.n;
        EXPECT_EQ(cHasSmallFactor(fromInt64(c.n, 1 + (c.n > 32767 || c.n < -32768))), c.factor) << c.n;
    }
}

TEST(Primes, ProbablePrimes)
{
    struct SCase
    {
        int64_t n;
        bool prime;
    };
    const SCase cases[] = {
        {0, false},    {1, false},     {-7, false},    {2, true},           {3, true},
        {4, false},    {561, false},   {2047, false},  {2003, true},        {65521, true},
        {2003LL * 2011, false},        {1000003, true}, {4294967291LL, true}, {3215031751LL, false},
        {2305843009213693951LL, true}, // 2^61 - 1
        {2305843009213693953LL, false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(cIsProbablePrime(fromInt64(c.n, 4)), c.prime) << c.n;
    // 2^127 - 1 at 9 words; a product of two primes beyond the table.
    EXPECT_TRUE(cIsProbablePrime(fromHex("7fffffffffffffffffffffffffffffff")));
    EXPECT_FALSE(cIsProbablePrime(fromHex("7fffffffffffffffffffffffffffffff") * fromHex("1000003", 9)));
}

TEST(Primes, GeneratedPrimesHaveTheirSize)
{
    // Draws of a fixed sequence: a search started by chance above the last
    // prime of its range ends with zero (see below), about once in a
    // thousand one-word searches.
    CScopedRandom fixed(fixedDraws(12345));
    for (int bits : {16, 32, 64, 256})
    {
        const CBigNumber p = cGenPrime(bits);
        const int k = bits / 16;
        ASSERT_EQ(p.length(), k) << bits;
        ASSERT_FALSE(p.isZero()) << bits;
        EXPECT_EQ(p.word(k - 1) & 0xC000, 0x4000) << bits; // in [2^(16k-2), 2^(16k-1))
        EXPECT_TRUE(cIsProbablePrime(p)) << bits;
    }
    EXPECT_EQ(cGenPrime(15).length(), 0);
}

TEST(Primes, SearchEndsAtTheTopOfItsRange)
{
    // Every word 0x7FFE: a one-word search starts at 32766 and would wrap to
    // 0, 1, 2 ... behind 32767; it ends with zero instead.
    CScopedRandom top([] { return 16383; });
    const CBigNumber p = cGenPrime(16);
    EXPECT_EQ(p.length(), 1);
    EXPECT_TRUE(p.isZero());
}
