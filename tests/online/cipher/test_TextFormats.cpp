#include "online/cipher/Base64.h"
#include "online/cipher/KeyText.h"

#include "CipherTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace cipher_test;

namespace
{
std::string encodeText(const std::string& plain)
{
    return cBase64Encode(reinterpret_cast<const uint8_t*>(plain.data()), plain.size());
}

std::string decodeText(const std::string& text, size_t capacity = 64)
{
    std::vector<uint8_t> out(capacity);
    const size_t n = cBase64Decode(text.data(), text.size(), out.data(), capacity);
    return std::string(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n));
}
} // namespace

TEST(Base64, StandardVectors)
{
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},       {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, text] : vectors)
    {
        EXPECT_EQ(encodeText(plain), text);
        EXPECT_EQ(decodeText(text), plain);
    }
    const uint8_t high[] = {0xFB, 0xFF, 0xBF};
    EXPECT_EQ(cBase64Encode(high, 3), "+/+/");
}

TEST(Base64, DecodingRules)
{
    EXPECT_EQ(decodeText("Zm9"), "");      // not a multiple of 4
    EXPECT_EQ(decodeText("Zm9vY"), "");
    EXPECT_EQ(decodeText("!!!!"), std::string(3, '\0')); // other characters are zero bits
    EXPECT_EQ(decodeText("Zm9v*A=="), std::string("foo") + '\0');
    EXPECT_EQ(decodeText("Z=9v"), "\x0Fo"); // "=" second: no first byte, the others follow
    EXPECT_EQ(decodeText("Zm=v").size(), 2u);
    EXPECT_EQ(decodeText("Zm9vYmFy", 4), "foob"); // stops at the capacity
    EXPECT_EQ(decodeText("Zm9vYmFy", 0), "");
}

TEST(KeyText, ReadsAndWritesBothHalves)
{
    SRSAKey key;
    ASSERT_TRUE(cKeyFromText("000300001A2B0000", key));
    EXPECT_EQ(wordsOf(key.exponent), (std::vector<uint16_t>{0x0003, 0x0000}));
    EXPECT_EQ(wordsOf(key.modulus), (std::vector<uint16_t>{0x1A2B, 0x0000}));
    EXPECT_EQ(cKeyToText(key), "000300001A2B0000");

    SRSAKey lower;
    ASSERT_TRUE(cKeyFromText("00ff00001a2bbeef", lower));
    EXPECT_EQ(cKeyToText(lower), "00FF00001A2BBEEF");
    SRSAKey upper;
    ASSERT_TRUE(cKeyFromText("00FF00001A2BBEEF", upper));
    EXPECT_TRUE(lower.exponent == upper.exponent && lower.modulus == upper.modulus);

    SRSAKey odd; // a group reads its leading hexadecimal digits only
    ASSERT_TRUE(cKeyFromText("12G4zzzz-1230x12", odd));
    EXPECT_EQ(wordsOf(odd.exponent), (std::vector<uint16_t>{0x0012, 0x0000}));
    EXPECT_EQ(wordsOf(odd.modulus), (std::vector<uint16_t>{0x0000, 0x0000}));
}

TEST(KeyText, RefusesLengthsWithoutWholeNumbers)
{
    const std::string good(4096, 'A');
    SRSAKey key;
    EXPECT_TRUE(cKeyFromText(good.c_str(), key));
    EXPECT_EQ(key.exponent.length(), 512);
    for (const std::string& text : {std::string(), std::string("0001"), std::string(12, '1'), std::string(15, '1'),
                                    std::string(4104, 'A'), std::string(17, '0')})
    {
        key.exponent = CBigNumber(3);
        EXPECT_FALSE(cKeyFromText(text.c_str(), key)) << text.size();
        EXPECT_EQ(key.blockSize(), 0);
    }
    EXPECT_FALSE(cKeyFromText(nullptr, key));
}
