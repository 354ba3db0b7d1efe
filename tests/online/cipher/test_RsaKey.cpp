#include "online/cipher/RsaKey.h"

#include "online/cipher/Primes.h"

#include "CipherTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace cipher_test;

namespace
{
// One pair of a size that generates quickly, made once for the whole program
// from fixed draws.
bool makePair(SRSAKey* keys)
{
    CScopedRandom fixed(fixedDraws(2024));
    return cGenKeys(256, keys[0], keys[1]);
}

const SRSAKey& pairKey(int which)
{
    static SRSAKey keys[2];
    static const bool made = makePair(keys);
    EXPECT_TRUE(made);
    return keys[which];
}

std::vector<uint8_t> encode(const SRSAKey& key, const std::vector<uint8_t>& input)
{
    std::vector<uint8_t> out(static_cast<size_t>(cGetRSAEncodedSize(key, static_cast<int64_t>(input.size()))));
    const int n = cRSAEncodeBytes(key, input.data(), static_cast<int>(input.size()), out.data(), static_cast<int>(out.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

std::vector<uint8_t> decode(const SRSAKey& key, const std::vector<uint8_t>& input)
{
    std::vector<uint8_t> out(input.size());
    const int n = cRSADecodeBytes(key, input.data(), static_cast<int>(input.size()), out.data(), static_cast<int>(out.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}
} // namespace

TEST(RsaKey, KeySizes)
{
    CScopedRandom fixed(fixedDraws(7));
    for (int bits : {32, 48, 64, 128, 1024})
    {
        SRSAKey first;
        SRSAKey second;
        ASSERT_TRUE(cGenKeys(bits, first, second)) << bits;
        const int k = bits / 16;
        EXPECT_EQ(first.exponent.length(), k);
        EXPECT_EQ(first.modulus.length(), k);
        EXPECT_EQ(second.exponent.length(), k);
        EXPECT_TRUE(first.modulus == second.modulus);
        EXPECT_FALSE(first.exponent.isNegative());
        EXPECT_FALSE(first.modulus.isNegative());
        // The public exponent is a prime of the table, at least 11.
        const int32_t e = second.exponent.toInt();
        EXPECT_GE(e, 11);
        EXPECT_LE(e, 1999);
        EXPECT_TRUE(cIsProbablePrime(CBigNumber(e)));
    }
}

TEST(RsaKey, SizesOutsideTheRangeAreRefused)
{
    for (int bits : {0, 16, 31, 8193, -64, 65568})
    {
        SRSAKey first;
        SRSAKey second;
        first.exponent = CBigNumber(5);
        EXPECT_FALSE(cGenKeys(bits, first, second)) << bits;
        EXPECT_EQ(first.exponent.length(), 0);
        EXPECT_EQ(second.modulus.length(), 0);
    }
}

TEST(RsaKey, NegativeInverseOfTheLastDrawIsMovedIntoRange)
{
    // Every draw picks index 5, e = 13; modulo 40 its inverse comes out as -3
    // on each of the 2000 draws, and the last one keeps it: 37 is its place.
    int draws = 0;
    CScopedRandom fixed([&draws] { ++draws; return 600; });
    CBigNumber phi(40);
    phi.resize(4);
    CBigNumber e;
    CBigNumber d;
    EXPECT_TRUE(cDrawExponents(phi, e, d));
    EXPECT_EQ(e.toInt(), 13);
    EXPECT_EQ(d.toInt(), 37);
    EXPECT_FALSE(d.isNegative());
    EXPECT_EQ(draws, 2000);
}

TEST(RsaKey, UntestedLastDrawFailsTheCheck)
{
    // 13 divides 26: every tested draw is refused, the 2001st is taken untested
    // and its inverse fails the final check.
    int draws = 0;
    CScopedRandom fixed([&draws] { ++draws; return 600; });
    CBigNumber phi(26);
    CBigNumber e;
    CBigNumber d;
    EXPECT_FALSE(cDrawExponents(phi, e, d));
    EXPECT_EQ(draws, 2001);
}

TEST(RsaKey, EncodedSizes)
{
    SRSAKey key;
    key.exponent = words({1, 0, 0, 0});
    key.modulus = words({0, 0, 0, 1});
    EXPECT_EQ(cGetRSAEncodedSize(key, 28), 56);
    EXPECT_EQ(cGetRSAEncodedSize(key, 1), 8);
    EXPECT_EQ(cGetRSAEncodedSize(key, 4), 8);
    EXPECT_EQ(cGetRSAEncodedSize(key, 5), 16);
    EXPECT_EQ(cGetRSAEncodedSize(key, 0), 0);
    EXPECT_EQ(cGetRSAEncodedSize(SRSAKey(), 10), 0);
}

TEST(RsaKey, BlocksRoundTripWithTheOtherKey)
{
    const SRSAKey& first = pairKey(0);
    const SRSAKey& second = pairKey(1);
    const int k = first.blockSize();
    ASSERT_EQ(k, 16);
    const char* text = "Flight of four, angels twelve, heading two-seven-zero.";
    std::vector<uint8_t> input(text, text + std::strlen(text) + 1);
    for (const SRSAKey* encoder : {&first, &second})
    {
        const SRSAKey& decoder = encoder == &first ? second : first;
        const std::vector<uint8_t> encoded = encode(*encoder, input);
        ASSERT_EQ(static_cast<int64_t>(encoded.size()), cGetRSAEncodedSize(*encoder, static_cast<int64_t>(input.size())));
        EXPECT_NE(std::memcmp(encoded.data(), input.data(), input.size()), 0);
        const std::vector<uint8_t> decoded = decode(decoder, encoded);
        // Each block comes back whole: the text, then zeros to the block's end.
        ASSERT_EQ(decoded.size(), (input.size() + k - 1) / k * k);
        EXPECT_EQ(std::memcmp(decoded.data(), input.data(), input.size()), 0);
        for (size_t i = input.size(); i < decoded.size(); ++i)
            EXPECT_EQ(decoded[i], 0);
        // The key that encoded does not decode.
        EXPECT_NE(std::memcmp(decode(*encoder, encoded).data(), input.data(), input.size()), 0);
    }
    // Every byte value survives, blocks of 0xFF included.
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i)
        all[static_cast<size_t>(i)] = static_cast<uint8_t>(255 - i);
    const std::vector<uint8_t> back = decode(second, encode(first, all));
    EXPECT_EQ(std::vector<uint8_t>(back.begin(), back.begin() + 256), all);
}

TEST(RsaKey, BlockRoutinesStopAtTheCapacity)
{
    const SRSAKey& first = pairKey(0);
    const int k = first.blockSize();
    std::vector<uint8_t> input(3 * static_cast<size_t>(k), 0x41);
    std::vector<uint8_t> out(8 * static_cast<size_t>(k), 0xEE);
    EXPECT_EQ(cRSAEncodeBytes(first, input.data(), static_cast<int>(input.size()), out.data(), 2 * k - 1), 0);
    EXPECT_EQ(out[0], 0xEE);
    EXPECT_EQ(cRSAEncodeBytes(first, input.data(), static_cast<int>(input.size()), out.data(), 5 * k), 4 * k);
    EXPECT_EQ(cRSAEncodeBytes(first, input.data(), 0, out.data(), 8 * k), 0);
    EXPECT_EQ(cRSAEncodeBytes(first, input.data(), -5, out.data(), 8 * k), 0);
    EXPECT_EQ(cRSADecodeBytes(first, out.data(), 6 * k, input.data(), k - 1), 0);
    EXPECT_EQ(cRSADecodeBytes(first, out.data(), 6 * k, input.data(), 2 * k + 1), 2 * k);
    EXPECT_EQ(cRSADecodeBytes(first, out.data(), 2 * k + 1, input.data(), 3 * k), 2 * k); // a short last block
    EXPECT_EQ(cRSADecodeBytes(SRSAKey(), out.data(), 6 * k, input.data(), 3 * k), 0);
}
