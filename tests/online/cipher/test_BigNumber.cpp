#include "online/cipher/BigNumber.h"

#include "CipherTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <numeric>
#include <random>
#include <stdexcept>
#include <vector>

using namespace cipher_test;
using Words = std::vector<uint16_t>;

TEST(BigNumber, ConstructAssignResizeAndRead)
{
    EXPECT_EQ(wordsOf(CBigNumber(-2)), (Words{0xFFFE, 0xFFFF}));
    EXPECT_EQ(wordsOf(CBigNumber(0x12345678)), (Words{0x5678, 0x1234}));
    EXPECT_EQ(CBigNumber().length(), 0);
    EXPECT_TRUE(CBigNumber().isZero());
    EXPECT_EQ(CBigNumber().toInt(), 0);

    CBigNumber n = words({0x1111, 0x2222, 0x3333, 0x4444});
    n.assign(-1); // a longer number keeps its length, the words above are cleared
    EXPECT_EQ(wordsOf(n), (Words{0xFFFF, 0xFFFF, 0, 0}));
    CBigNumber shortOne = words({7});
    shortOne.assign(0x00030004);
    EXPECT_EQ(wordsOf(shortOne), (Words{4, 3}));

    CBigNumber negative = words({0x8001});
    negative.resize(3);
    EXPECT_EQ(wordsOf(negative), (Words{0x8001, 0xFFFF, 0xFFFF}));
    negative.resize(1);
    EXPECT_EQ(wordsOf(negative), (Words{0x8001}));
    EXPECT_EQ(words({0x0001}).toInt(), 1); // missing word 1 reads as zero
    EXPECT_EQ(words({0xFFFF}).toInt(), 0xFFFF);
    EXPECT_EQ(words({0, 0, 5}).toInt(), 0);
    EXPECT_TRUE(words({0, 0, 0}).isZero());
}

TEST(BigNumber, SignedWidthsCompareAtTheCommonLength)
{
    const CBigNumber minusOneShort = words({0xFFFF});
    const CBigNumber minusOneLong = words({0xFFFF, 0xFFFF});
    const CBigNumber big = words({0xFFFF, 0x0000});
    EXPECT_TRUE(minusOneShort == minusOneLong);
    EXPECT_TRUE(minusOneShort < big);
    EXPECT_TRUE(big > minusOneLong);
    EXPECT_TRUE(minusOneShort != big);
    EXPECT_FALSE(minusOneShort < minusOneLong);
    EXPECT_TRUE(CBigNumber() == words({0, 0}));
    // Far apart values whose difference does not fit the length still order.
    EXPECT_TRUE(words({0x8000}) < words({0x7FFF}));
    EXPECT_FALSE(words({0x7FFF}) < words({0x8000}));
}

TEST(BigNumber, AdditionAndSubtractionWrapAtTheirLength)
{
    const CBigNumber sum = words({0x7FFF}) + words({0x0001});
    EXPECT_EQ(wordsOf(sum), (Words{0x8000}));
    EXPECT_EQ(toInt64(sum), -32768);
    EXPECT_EQ(wordsOf(words({0xFFFF, 0xFFFF}) + words({1})), (Words{0, 0})); // -1 + 1, carry dropped
    EXPECT_EQ(wordsOf(words({0xFFFF, 0x0000}) + words({1})), (Words{0, 1}));
    EXPECT_EQ(wordsOf(words({0}) - words({1})), (Words{0xFFFF}));
    EXPECT_EQ(wordsOf(words({0, 1}) - words({1})), (Words{0xFFFF, 0}));

    CBigNumber a = words({0xFFFF});
    a += words({1, 5}); // the longer operand is cut to a's length
    EXPECT_EQ(wordsOf(a), (Words{0}));
    CBigNumber b = words({0xFFFF, 0});
    b += words({0xFFFF}); // -1 sign-extended
    EXPECT_EQ(wordsOf(b), (Words{0xFFFE, 0}));
}

TEST(BigNumber, ProductsKeepTheLeftLength)
{
    EXPECT_EQ(wordsOf(words({0x0100}) * words({0x0100})), (Words{0}));
    EXPECT_EQ(wordsOf(words({0x0100, 0}) * words({0x0100})), (Words{0, 1}));
    EXPECT_EQ(toInt64(fromInt64(-7, 2) * fromInt64(6, 1)), -42);
    EXPECT_EQ(toInt64(fromInt64(-7, 2) * fromInt64(-6, 2)), 42);
    EXPECT_EQ(toInt64(fromInt64(123456, 4) * fromInt64(-654321, 2)), -80779853376LL);
    EXPECT_EQ((words({5}) * CBigNumber()).length(), 1);
    EXPECT_TRUE((words({5}) * CBigNumber()).isZero());
}

TEST(BigNumber, DivisionSignsAndZeroDivisor)
{
    struct SCase
    {
        int64_t a, b, quotient, remainder;
    };
    // The remainder takes the sign of the quotient.
    const SCase cases[] = {
        {7, 3, 2, 1}, {-7, 3, -2, -1}, {7, -3, -2, -1}, {-7, -3, 2, 1},
        {6, 3, 2, 0}, {2, 5, 0, 2},    {0, 5, 0, 0},    {-32768, 1, -32768, 0},
    };
    for (const SCase& c : cases)
    {
        const CBigNumber a = fromInt64(c.a, 1);
        const CBigNumber b = fromInt64(c.b, 1);
        EXPECT_EQ(toInt64(a / b), c.quotient) << c.a << " / " << c.b;
        EXPECT_EQ(toInt64(a % b), c.remainder) << c.a << " % " << c.b;
        EXPECT_EQ((a / b).length(), 1);
    }
    const CBigNumber x = words({0x1234, 0x8765});
    EXPECT_EQ(wordsOf(x / CBigNumber()), wordsOf(x));
    EXPECT_EQ(wordsOf(x % words({0, 0, 0})), (Words{0x1234, 0x8765, 0xFFFF})); // brought to the common length
    EXPECT_EQ((words({9}) / words({2, 0, 0})).length(), 3);
}

TEST(BigNumber, ArithmeticAgreesWithMachineIntegers)
{
    std::mt19937_64 generator(11);
    for (int i = 0; i < 4000; ++i)
    {
        const int64_t a = static_cast<int64_t>(generator()) >> (generator() % 40);
        int64_t b = static_cast<int64_t>(generator()) >> (20 + generator() % 43);
        if (b == 0)
            b = 3;
        const CBigNumber x = fromInt64(a, 4);
        const CBigNumber y = fromInt64(b, 4);
        ASSERT_EQ(toInt64(x / y), a / b) << a << " / " << b;
        const int64_t sign = ((a < 0) != (b < 0)) ? -1 : 1;
        ASSERT_EQ(toInt64(x % y), sign * std::llabs(a % b)) << a << " % " << b;
        ASSERT_EQ(toInt64(x + y), static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b)));
        ASSERT_EQ(toInt64(x - y), static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b)));
        ASSERT_EQ(toInt64(x * y), static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b)));
        ASSERT_EQ(x < y, a < b);
        ASSERT_EQ(x == y, a == b);
    }
}

TEST(BigNumber, LongDivisionRebuildsTheDividend)
{
    std::mt19937 generator(5);
    for (int i = 0; i < 300; ++i)
    {
        const int n = 2 + static_cast<int>(generator() % 60);
        const int m = 1 + static_cast<int>(generator() % (n - 1)); // b stays positive
        CBigNumber a;
        CBigNumber b;
        a.resize(n);
        b.resize(n);
        for (int w = 0; w < n - 1; ++w)
            a.word(w) = static_cast<uint16_t>(generator());
        for (int w = 0; w < m; ++w)
            b.word(w) = static_cast<uint16_t>(generator() >> (i % 3 == 0 ? 0 : generator() % 16));
        if (i % 5 == 0 && m > 1)
            b.word(m - 1) = 0x8000 >> (generator() % 16); // a top word of one bit: the correction steps
        if (b.isZero())
            b.word(0) = 1;
        const CBigNumber q = a / b;
        const CBigNumber r = a % b;
        ASSERT_FALSE(r.isNegative());
        ASSERT_TRUE(r < b);
        ASSERT_TRUE(q * b + r == a) << "case " << i;
    }
}

TEST(BigNumber, ShiftsStayWithinTheLength)
{
    struct SCase
    {
        Words in;
        unsigned bits;
        bool left;
        Words out;
    };
    const SCase cases[] = {
        {{0xFFFF}, 1, false, {0x7FFF}},
        {{0x0001, 0x0000}, 16, false, {0x0000, 0x0000}},
        {{0x0000, 0x0001}, 16, false, {0x0001, 0x0000}},
        {{0x8000, 0x0000}, 1, true, {0x0000, 0x0001}},
        {{0x1234, 0x8765}, 0, true, {0x1234, 0x8765}},
        {{0x1234, 0x8765}, 0, false, {0x1234, 0x8765}},
        {{0x1234, 0x8765}, 16, true, {0x0000, 0x1234}},
        {{0x1234, 0x8765}, 4, true, {0x2340, 0x7651}},
        {{0x1234, 0x8765}, 4, false, {0x5123, 0x0876}},
        {{0x8000, 0x8000}, 15, false, {0x0001, 0x0001}},
        {{0xFFFF, 0xFFFF}, 20, true, {0x0000, 0xFFF0}},
    };
    for (const SCase& c : cases)
    {
        CBigNumber n;
        n.resize(static_cast<int>(c.in.size()));
        for (size_t i = 0; i < c.in.size(); ++i)
            n.word(static_cast<int>(i)) = c.in[i];
        const CBigNumber shifted = c.left ? n << c.bits : n >> c.bits;
        EXPECT_EQ(wordsOf(shifted), c.out) << (c.left ? "<< " : ">> ") << c.bits;
        if (!c.left)
        {
            n >>= c.bits;
            EXPECT_EQ(wordsOf(n), c.out);
        }
    }
}

TEST(BigNumber, BytesAreLittleEndian)
{
    const uint8_t bytes[] = {0x01, 0x02, 0x03};
    CBigNumber n = words({0xFFFF, 0xFFFF, 0xFFFF});
    n.setBytes(bytes, 3); // the rest is cleared
    EXPECT_EQ(wordsOf(n), (Words{0x0201, 0x0003, 0}));
    uint8_t out[6] = {};
    n.getBytes(out, 6);
    EXPECT_EQ(out[0], 0x01);
    EXPECT_EQ(out[1], 0x02);
    EXPECT_EQ(out[2], 0x03);
    EXPECT_EQ(out[3], 0x00);
}

TEST(BigNumber, PowMod)
{
    const CBigNumber r = cPowMod(fromInt64(4, 2), fromInt64(13, 2), fromInt64(497, 2));
    EXPECT_EQ(toInt64(r), 445);
    EXPECT_EQ(r.length(), 2);
    for (int64_t m : {2, 3, 497, 65537})
        EXPECT_EQ(toInt64(cPowMod(fromInt64(1234, 3), CBigNumber(0), fromInt64(m, 3))), 1) << m;
    EXPECT_EQ(cPowMod(words({3}), words({1, 0, 0, 0}), words({7})).length(), 4);

    // A 256-bit case worked out independently.
    const CBigNumber modulus = fromHex("691f8412128b2f330c5c7fd0a6a3a4506513270e269e0d37f2a74de452e6b439");
    const CBigNumber base = fromHex("dbd9d781e74ef5e8e25d940ed904759531985d5d9dc9f81818e811892f902b");
    const CBigNumber exponent = fromHex("8d116ece1738f7d93d9c172411e20b8f6b0d549b6f03675a1600a35a099950d8");
    const CBigNumber expected = fromHex("16c1cc3c0e3d28d2f43fafa63a1354b65aa55c4a780d9f1c63369567ecb430e7");
    EXPECT_TRUE(cPowMod(base, exponent, modulus) == expected);
}

TEST(BigNumber, ModInverse)
{
    EXPECT_EQ(toInt64(cModInverse(CBigNumber(40), CBigNumber(7))), -17);
    EXPECT_EQ(toInt64(cModInverse(CBigNumber(40), CBigNumber(11))), 11);
    EXPECT_EQ(toInt64(cModInverse(CBigNumber(40), CBigNumber(13))), -3);
    EXPECT_EQ((-17 + 40) * 7 % 40, 1);
    // Every inverse of a word-sized modulus, checked by multiplication.
    const int64_t m = 65521 * 3;
    for (int64_t a = 2; a < 400; ++a)
    {
        if (std::gcd(a, m) != 1)
            continue;
        int64_t t = toInt64(cModInverse(fromInt64(m, 3), fromInt64(a, 3)));
        if (t < 0)
            t += m;
        ASSERT_EQ(t * a % m, 1) << a;
    }
    EXPECT_TRUE(cModInverse(CBigNumber(40), CBigNumber(0)).isZero()); // no inverse, no endless loop
}

TEST(BigNumber, RandomBelowStaysInRange)
{
    EXPECT_TRUE(cRandomBelow(words({1})).isZero());
    EXPECT_EQ(cRandomBelow(words({1, 0, 0})).length(), 3);
    const CBigNumber m = words({0x0007, 0x0003});
    for (int i = 0; i < 200; ++i)
    {
        const CBigNumber x = cRandomBelow(m);
        ASSERT_FALSE(x.isNegative());
        ASSERT_TRUE(x < m);
    }
    // The largest draws still stay below m: R just under 65536^k.
    CScopedRandom top([] { return CCipherRandom::kMax; });
    const CBigNumber high = cRandomBelow(m);
    EXPECT_TRUE(high < m);
    EXPECT_EQ(toInt64(high), (0x30007LL * 0xFFFEFFFELL) >> 32);
}

TEST(BigNumber, OperandsBeyondTheAreasAreRefused)
{
    CBigNumber huge = words({3});
    huge.resize(CBigNumber::kMaxWords + 1);
    const CBigNumber small = words({5});
    EXPECT_THROW(huge * small, std::length_error);
    EXPECT_THROW(small * huge, std::length_error);
    EXPECT_THROW(huge / small, std::length_error);
    EXPECT_THROW(small % huge, std::length_error);
    CBigNumber limit = words({3});
    limit.resize(CBigNumber::kMaxWords);
    EXPECT_NO_THROW(limit * limit);
    EXPECT_NO_THROW(limit % small);
}

TEST(BigNumber, PowModAgreesWithMachineIntegers)
{
    std::mt19937_64 generator(3);
    for (int i = 0; i < 2000; ++i)
    {
        const uint64_t m = 1 + generator() % 0xFFFFFFFFull;
        const uint64_t b = generator() % 0x7FFFFFFFFFFFull;
        const uint64_t e = generator() >> (1 + generator() % 63);
        uint64_t expected = 1;
        uint64_t square = b % m;
        for (uint64_t bits = e; bits != 0; bits >>= 1)
        {
            if (bits & 1)
                expected = static_cast<uint64_t>(static_cast<unsigned __int128>(expected) * square % m);
            square = static_cast<uint64_t>(static_cast<unsigned __int128>(square) * square % m);
        }
        const CBigNumber r = cPowMod(fromInt64(static_cast<int64_t>(b), 3), fromInt64(static_cast<int64_t>(e), 5),
                                     fromInt64(static_cast<int64_t>(m), 3));
        ASSERT_EQ(r.length(), 5);
        ASSERT_EQ(static_cast<uint64_t>(toInt64(r)), expected) << b << "^" << e << " mod " << m;
    }
}

TEST(BigNumber, PowModOutsideItsContractStillEnds)
{
    // The fixed-area steps and the operator steps agree where both apply;
    // a zero or negative modulus and a negative base take the operators.
    EXPECT_EQ(toInt64(cPowMod(fromInt64(5, 2), fromInt64(0, 2), fromInt64(1, 2))), 1);
    EXPECT_EQ(toInt64(cPowMod(fromInt64(5, 2), fromInt64(3, 2), fromInt64(1, 2))), 0);
    EXPECT_EQ(cPowMod(fromInt64(5, 2), fromInt64(3, 2), fromInt64(0, 2)).length(), 2);
    EXPECT_EQ(cPowMod(fromInt64(-5, 2), fromInt64(3, 2), fromInt64(-7, 2)).length(), 2);
    // A negative exponent is read as its unsigned bits: 0xFFFF at one word.
    EXPECT_EQ(toInt64(cPowMod(words({3}), words({0xFFFF}), words({101}))), 44);
    EXPECT_EQ(cPowMod(CBigNumber(), CBigNumber(), CBigNumber()).length(), 0);
}
