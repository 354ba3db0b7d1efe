#include "online/cipher/TextCipher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr int kBits = 256;
constexpr int kKeyChars = kBits / 2;

struct STextPair
{
    std::string first;
    std::string second;
};

// One pair for the whole program: generated through the exported function.
const STextPair& keys()
{
    static const STextPair pair = [] {
        std::vector<char> first(kKeyChars + 1);
        std::vector<char> second(kKeyChars + 1);
        EXPECT_TRUE(cGenKeyPair(kBits, first.data(), kKeyChars + 1, second.data(), kKeyChars + 1));
        return STextPair{first.data(), second.data()};
    }();
    return pair;
}

std::string rsaEncode(const std::string& key, const std::string& text, int capacity = 4096)
{
    std::vector<char> out(static_cast<size_t>(capacity), 'X');
    if (!cRSAEncodeText(key.c_str(), text.c_str(), out.data(), capacity))
        return "<failed>";
    return out.data();
}

std::string simpleEncode(const std::string& key, const std::string& text)
{
    const int size = cGetEncodedSize(key.c_str(), text.c_str());
    std::vector<char> out(static_cast<size_t>(size));
    EXPECT_TRUE(cSimpleEncode(key.c_str(), text.c_str(), out.data(), size));
    return out.data();
}

int base64Length(int bytes)
{
    return 4 * ((bytes + 2) / 3);
}
} // namespace

TEST(TextCipher, GenKeyPairWritesKeyTexts)
{
    const STextPair& pair = keys();
    ASSERT_EQ(pair.first.size(), static_cast<size_t>(kKeyChars));
    ASSERT_EQ(pair.second.size(), static_cast<size_t>(kKeyChars));
    for (char c : pair.first + pair.second)
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F')) << c;
    // One modulus: the second halves agree.
    EXPECT_EQ(pair.first.substr(kKeyChars / 2), pair.second.substr(kKeyChars / 2));
}

TEST(TextCipher, GenKeyPairCapacities)
{
    char first[8] = "keep";
    char second[8] = "keep";
    EXPECT_FALSE(cGenKeyPair(64, first, 0, second, 8));
    EXPECT_FALSE(cGenKeyPair(64, first, 8, second, 0));
    EXPECT_FALSE(cGenKeyPair(64, first, -1, second, 8));
    EXPECT_STREQ(first, "keep");
    EXPECT_STREQ(second, "keep");

    // Cut texts still report success.
    EXPECT_TRUE(cGenKeyPair(64, first, 8, second, 5));
    EXPECT_EQ(std::strlen(first), 7u);
    EXPECT_EQ(std::strlen(second), 4u);

    // A refused size empties both buffers.
    std::strcpy(first, "keep");
    std::strcpy(second, "keep");
    EXPECT_FALSE(cGenKeyPair(16, first, 8, second, 8));
    EXPECT_STREQ(first, "");
    EXPECT_STREQ(second, "");
    EXPECT_FALSE(cGenKeyPair(8200, first, 8, second, 8));
}

TEST(TextCipher, RsaRoundTripAndSize)
{
    const STextPair& pair = keys();
    const int k = kBits / 16;
    for (const std::string& text : {std::string(), std::string("abc"), std::string("exactly 15 char"),
                                    std::string(200, 'q')})
    {
        const int t = static_cast<int>(text.size()) + 1;
        const std::string cipher = rsaEncode(pair.first, text);
        EXPECT_EQ(static_cast<int>(cipher.size()), base64Length(2 * k * ((t + k - 1) / k))) << text;

        std::vector<char> out(4096, 'X');
        ASSERT_TRUE(cRSADecodeText(pair.second.c_str(), cipher.c_str(), out.data(), 4096));
        EXPECT_EQ(std::string(out.data()), text);
        const int blocks = (t + k - 1) / k * k;
        for (int i = t; i < blocks; ++i)
            EXPECT_EQ(out[static_cast<size_t>(i)], 0); // zeros to the end of the last block
        // The other direction works as well.
        ASSERT_TRUE(cRSADecodeText(pair.first.c_str(), rsaEncode(pair.second, text).c_str(), out.data(), 4096));
        EXPECT_EQ(std::string(out.data()), text);
    }
    // A key text in lower case reads the same.
    std::string lower = pair.second;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    std::vector<char> out(256);
    ASSERT_TRUE(cRSADecodeText(lower.c_str(), rsaEncode(pair.first, "Lower").c_str(), out.data(), 256));
    EXPECT_STREQ(out.data(), "Lower");
}

TEST(TextCipher, RsaCapacityAndCutRules)
{
    const STextPair& pair = keys();
    const std::string whole = rsaEncode(pair.first, "abc");
    const int length = static_cast<int>(whole.size());

    std::vector<char> out(static_cast<size_t>(length + 1), 'X');
    EXPECT_TRUE(cRSAEncodeText(pair.first.c_str(), "abc", out.data(), length + 1));
    std::vector<char> cut(static_cast<size_t>(length), 'X');
    EXPECT_FALSE(cRSAEncodeText(pair.first.c_str(), "abc", cut.data(), length));
    EXPECT_EQ(std::strlen(cut.data()), static_cast<size_t>(length - 1));
    EXPECT_EQ(std::string(cut.data()), whole.substr(0, static_cast<size_t>(length - 1)));

    // Decoding needs room beyond the whole blocks.
    const int k = kBits / 16;
    std::vector<char> plain(static_cast<size_t>(k) + 1, 'X');
    EXPECT_TRUE(cRSADecodeText(pair.second.c_str(), whole.c_str(), plain.data(), k + 1));
    EXPECT_STREQ(plain.data(), "abc");
    EXPECT_FALSE(cRSADecodeText(pair.second.c_str(), whole.c_str(), plain.data(), k));

    // Not base64 of whole groups: nothing decoded, an empty text, true.
    std::vector<char> none(8, 'X');
    EXPECT_TRUE(cRSADecodeText(pair.second.c_str(), "abcde", none.data(), 8));
    EXPECT_EQ(none[0], '\0');
    EXPECT_EQ(none[1], 'X');

    // A wrong key is not detected, but what comes out is terminated.
    std::vector<char> wrong(64, 'X');
    EXPECT_TRUE(cRSADecodeText(pair.first.c_str(), whole.c_str(), wrong.data(), 64));
    EXPECT_LT(std::strlen(wrong.data()), 64u);
}

TEST(TextCipher, RefusedKeysAndCapacities)
{
    const STextPair& pair = keys();
    char out[64];
    for (const char* key : {"", "0001", "0001000", "000100030", static_cast<const char*>(nullptr)})
    {
        std::strcpy(out, "keep");
        EXPECT_FALSE(cRSAEncodeText(key, "abc", out, 64));
        EXPECT_STREQ(out, "keep");
        EXPECT_FALSE(cRSADecodeText(key, "QUJD", out, 64));
        EXPECT_STREQ(out, "keep");
        EXPECT_FALSE(cSimpleEncode(key, "abc", out, 64));
        EXPECT_STREQ(out, "");
        std::strcpy(out, "keep");
        EXPECT_FALSE(cSimpleDecode(key, "QUJD", out, 64));
        EXPECT_STREQ(out, "");
        EXPECT_EQ(cGetEncodedSize(key, "abc"), 0);
    }
    std::strcpy(out, "keep");
    EXPECT_FALSE(cRSAEncodeText(pair.first.c_str(), "abc", out, 0));
    EXPECT_FALSE(cRSADecodeText(pair.first.c_str(), "QUJD", out, 0));
    EXPECT_FALSE(cSimpleEncode(pair.first.c_str(), "abc", out, 0));
    EXPECT_FALSE(cSimpleDecode(pair.first.c_str(), "QUJD", out, -3));
    EXPECT_FALSE(cRSAEncodeText(pair.first.c_str(), nullptr, out, 64));
    EXPECT_STREQ(out, "keep");
}

TEST(TextCipher, SimpleEncodeFitsItsSize)
{
    const STextPair& pair = keys();
    const int h = 2 * (kBits / 16) * ((28 + kBits / 16 - 1) / (kBits / 16));
    for (const std::string& text : {std::string(), std::string("abc"), std::string(1000, 'z')})
    {
        const int t = static_cast<int>(text.size()) + 1;
        const int size = cGetEncodedSize(pair.first.c_str(), text.c_str());
        EXPECT_EQ(size, 4 * ((t / 16 * 16 + h + 548) / 3) + 1029);
        for (int round = 0; round < 10; ++round)
        {
            std::vector<char> out(static_cast<size_t>(size), 'X');
            ASSERT_TRUE(cSimpleEncode(pair.first.c_str(), text.c_str(), out.data(), size));
            EXPECT_LT(std::strlen(out.data()), static_cast<size_t>(size));
        }
    }
}

TEST(TextCipher, SimpleRoundTripWrongKeyAndCut)
{
    const STextPair& pair = keys();
    const std::string text = "Squadron 3, rendezvous over the lake at 1400.";
    const std::string one = simpleEncode(pair.first, text);
    const std::string two = simpleEncode(pair.first, text);
    EXPECT_NE(one, two);
    for (const std::string& encoded : {one, two})
    {
        std::vector<char> out(text.size() + 286, 'X');
        ASSERT_TRUE(cSimpleDecode(pair.second.c_str(), encoded.c_str(), out.data(), static_cast<int>(out.size())));
        EXPECT_EQ(std::string(out.data()), text);
    }
    std::vector<char> out(text.size() + 286, 'X');
    EXPECT_FALSE(cSimpleDecode(pair.first.c_str(), one.c_str(), out.data(), static_cast<int>(out.size())));
    EXPECT_EQ(out[0], '\0');
    // The output must hold every decoded block, not only the text.
    std::vector<char> small(text.size() + 1, 'X');
    EXPECT_FALSE(cSimpleDecode(pair.second.c_str(), one.c_str(), small.data(), static_cast<int>(small.size())));
    EXPECT_EQ(small[0], '\0');
    // Not base64: nothing decodes.
    EXPECT_FALSE(cSimpleDecode(pair.second.c_str(), "abc", out.data(), static_cast<int>(out.size())));
    // A cut cipher text reports false and is terminated.
    std::vector<char> cut(40, 'X');
    EXPECT_FALSE(cSimpleEncode(pair.first.c_str(), text.c_str(), cut.data(), 40));
    EXPECT_EQ(std::strlen(cut.data()), 39u);
}
