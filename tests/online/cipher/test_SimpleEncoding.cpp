#include "online/cipher/SimpleEncoding.h"

#include "CipherTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace cipher_test;

namespace
{
struct SPair
{
    SRSAKey first;
    SRSAKey second;
};

const SPair& pair()
{
    static SPair keys;
    static const bool made = [] {
        CScopedRandom fixed(fixedDraws(2025));
        return cGenKeys(256, keys.first, keys.second);
    }();
    EXPECT_TRUE(made);
    return keys;
}

std::vector<uint8_t> encode(const SRSAKey& key, const std::string& text)
{
    const int t = static_cast<int>(text.size()) + 1;
    std::vector<uint8_t> out(static_cast<size_t>(cGetSimpleEncodedSize(key, t)));
    const int n = cSimpleEncodeBytes(key, reinterpret_cast<const uint8_t*>(text.c_str()), t, out.data(),
                                     static_cast<int>(out.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

int decode(const SRSAKey& key, const std::vector<uint8_t>& data, std::vector<uint8_t>& out)
{
    return cSimpleDecodeBytes(key, data.data(), static_cast<int>(data.size()), out.data(), static_cast<int>(out.size()));
}

int32_t getInt32(const uint8_t* at)
{
    return static_cast<int32_t>(at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<uint32_t>(at[3]) << 24));
}
} // namespace

TEST(SimpleEncoding, Checksum)
{
    const uint8_t abc[] = {'a', 'b', 'c', 0};
    EXPECT_EQ(cSimpleChecksum(abc, 4), -294);
    EXPECT_EQ(cSimpleChecksum(abc, 0), 0);
    std::vector<uint8_t> many(40000000 / 255, 255); // wraps without fault
    EXPECT_EQ(cSimpleChecksum(many.data(), many.size()),
              static_cast<int32_t>(static_cast<uint32_t>(many.size() / 2) * static_cast<uint32_t>(-255)));
}

TEST(SimpleEncoding, KeyTurnsLeftByOneBit)
{
    uint8_t key[8] = {0x80, 0x01, 0, 0, 0, 0, 0, 0x80};
    cTurnSimpleKey(key, 8);
    const uint8_t turned[8] = {0x01, 0x03, 0, 0, 0, 0, 0, 0x00};
    EXPECT_EQ(std::memcmp(key, turned, 8), 0);
    uint8_t all[16];
    std::memset(all, 0x5A, sizeof all);
    for (int i = 0; i < 8 * 16; ++i)
        cTurnSimpleKey(all, 16); // a whole turn brings it back
    for (uint8_t b : all)
        EXPECT_EQ(b, 0x5A);
}

TEST(SimpleEncoding, ByteFormLayoutAndRoundTrip)
{
    const SPair& keys = pair();
    const int h = static_cast<int>(cGetRSAEncodedSize(keys.first, kSimpleHeaderSize));
    ASSERT_EQ(h, 64);
    for (const std::string& text : {std::string(), std::string("abc"), std::string(300, 'x')})
    {
        const int t = static_cast<int>(text.size()) + 1;
        for (int round = 0; round < 20; ++round)
        {
            const std::vector<uint8_t> form = encode(keys.first, text);
            ASSERT_FALSE(form.empty());
            EXPECT_EQ(getInt32(form.data()), h);
            const int size = static_cast<int>(form.size());
            EXPECT_GE(size, 4 + h + 127 + t + 127);
            EXPECT_LE(size, 4 + h + 255 + t + 15 + 255);
            EXPECT_LE(size, cGetSimpleEncodedSize(keys.first, t));

            std::vector<uint8_t> out(static_cast<size_t>(t + 285), 0xEE);
            ASSERT_EQ(decode(keys.second, form, out), t);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data())), text);
        }
    }
}

TEST(SimpleEncoding, TwoEncodingsDifferAndBothDecode)
{
    const SPair& keys = pair();
    const std::vector<uint8_t> one = encode(keys.second, "rendezvous at the bridge");
    const std::vector<uint8_t> two = encode(keys.second, "rendezvous at the bridge");
    EXPECT_NE(one, two);
    for (const auto& form : {one, two})
    {
        std::vector<uint8_t> out(400);
        EXPECT_EQ(decode(keys.first, form, out), 25);
        EXPECT_STREQ(reinterpret_cast<const char*>(out.data()), "rendezvous at the bridge");
    }
}

TEST(SimpleEncoding, WrongKeyAndDamageFail)
{
    const SPair& keys = pair();
    const std::vector<uint8_t> form = encode(keys.first, "target: the rail yard");
    std::vector<uint8_t> out(400);
    EXPECT_EQ(decode(keys.first, form, out), 0); // the key that encoded
    SRSAKey other;
    SRSAKey otherPublic;
    {
        CScopedRandom fixed(fixedDraws(99));
        ASSERT_TRUE(cGenKeys(256, other, otherPublic));
    }
    EXPECT_EQ(decode(otherPublic, form, out), 0);

    // A flipped text byte fails the checksum; the filler is not checked.
    const int h = getInt32(form.data());
    std::vector<uint8_t> damaged = form;
    for (int at = 4 + h + 127; at < static_cast<int>(form.size()); ++at)
    {
        damaged = form;
        damaged[static_cast<size_t>(at)] ^= 0x10;
        const int result = decode(keys.second, damaged, out);
        EXPECT_TRUE(result == 0 || result == 22) << at;
    }
    damaged = form;
    damaged[4 + 3] ^= 0x01; // inside the encoded header
    EXPECT_EQ(decode(keys.second, damaged, out), 0);
}

TEST(SimpleEncoding, ForeignInputIsRefusedWithinItsBuffers)
{
    const SPair& keys = pair();
    const std::vector<uint8_t> form = encode(keys.first, "abc");
    std::vector<uint8_t> out(300);
    const auto withHeaderLength = [&form](int32_t h) {
        std::vector<uint8_t> copy = form;
        for (int i = 0; i < 4; ++i)
            copy[static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(h) >> (8 * i));
        return copy;
    };
    for (int32_t h : {0, -1, 1, 31, 63, static_cast<int32_t>(form.size()), 0x7FFFFFFF, INT32_MIN})
        EXPECT_EQ(decode(keys.second, withHeaderLength(h), out), 0) << h;
    EXPECT_EQ(decode(keys.second, std::vector<uint8_t>(form.begin(), form.begin() + 3), out), 0);
    // The whole form minus its body: the header's T no longer fits the data.
    const int h = getInt32(form.data());
    EXPECT_EQ(decode(keys.second, std::vector<uint8_t>(form.begin(), form.begin() + 4 + h + 128), out), 0);

    // Headers with fields out of range, encoded with the right key.
    struct SCase
    {
        int32_t t;
        int k;
        int l;
    };
    const SCase cases[] = {{0, 8, 127}, {-5, 8, 127}, {4, 7, 127}, {4, 17, 127}, {4, -8, 127}, {4, 8, 126}, {4, 8, 256}, {100000, 8, 127}};
    for (const SCase& c : cases)
    {
        uint8_t header[kSimpleHeaderSize] = {};
        for (int i = 0; i < 4; ++i)
            header[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(c.t) >> (8 * i));
        header[24] = static_cast<uint8_t>(c.k);
        header[26] = static_cast<uint8_t>(c.l);
        header[27] = static_cast<uint8_t>(c.l >> 8);
        std::vector<uint8_t> data(4 + 64 + 600, 0);
        ASSERT_EQ(cRSAEncodeBytes(keys.first, header, kSimpleHeaderSize, data.data() + 4, 64), 64);
        data[0] = 64;
        EXPECT_EQ(decode(keys.second, data, out), 0) << c.t << " " << c.k << " " << c.l;
    }
}

TEST(SimpleEncoding, OutputCapacity)
{
    const SPair& keys = pair();
    const std::vector<uint8_t> form = encode(keys.first, "");
    const int h = getInt32(form.data());
    const int l = static_cast<int>(form.size()) - 4 - h; // filler, one block and filler
    std::vector<uint8_t> out(1 + 285);
    EXPECT_EQ(decode(keys.second, form, out), 1); // T + 285 always suffices
    EXPECT_EQ(out[0], 0);
    std::vector<uint8_t> tiny(8);
    EXPECT_EQ(decode(keys.second, form, tiny), 0); // the trailing filler does not fit
    EXPECT_GT(l, 127 + 8);

    const std::string text = "abc";
    std::vector<uint8_t> small(static_cast<size_t>(cGetSimpleEncodedSize(keys.first, 4)) - 300);
    EXPECT_EQ(cSimpleEncodeBytes(keys.first, reinterpret_cast<const uint8_t*>(text.c_str()), 4, small.data(), 100), 0);
    EXPECT_EQ(cSimpleEncodeBytes(SRSAKey(), reinterpret_cast<const uint8_t*>(text.c_str()), 4, small.data(),
                                 static_cast<int>(small.size())),
              0);
    EXPECT_EQ(cGetSimpleEncodedSize(SRSAKey(), 4), 0);
    EXPECT_EQ(cGetSimpleEncodedSize(keys.first, 33), 32 + 64 + 548);
}

TEST(SimpleEncoding, BodyRoutines)
{
    const uint8_t key[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const uint8_t text[] = "twelve bytes";
    std::vector<uint8_t> body(600);
    const int n = cSimpleEncodeBody(130, text, 13, key, 8, body.data(), static_cast<int>(body.size()));
    ASSERT_GE(n, 130 + 16 + 127);
    ASSERT_LE(n, 130 + 16 + 255);
    std::vector<uint8_t> out(400);
    const int decoded = cSimpleDecodeBody(130, body.data(), n, key, 8, out.data(), static_cast<int>(out.size()));
    EXPECT_EQ(decoded, (n - 130 + 7) / 8 * 8);
    EXPECT_EQ(std::memcmp(out.data(), text, 13), 0);
    EXPECT_EQ(out[13], 0); // the short last block was filled with zeros
    EXPECT_EQ(cSimpleEncodeBody(130, text, 13, key, 8, body.data(), 130 + 15), 0);
    EXPECT_EQ(cSimpleDecodeBody(130, body.data(), 130, key, 8, out.data(), 400), 0);
    EXPECT_EQ(cSimpleDecodeBody(130, body.data(), n, key, 8, out.data(), 16), 0);
}
