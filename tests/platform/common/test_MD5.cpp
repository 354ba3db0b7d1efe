/*
 * Checks CMD5 against known digests and on null input, reading each result as hex text and, for
 * one message, as raw bytes. A single object is reused for several messages, so every CalcMD5 call
 * has to start afresh.
 */
#include "platform/common/MD5.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(MD5, TestSuiteOfRfc1321)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    CMD5 md5;
    for (const auto& [text, digest] : cases)
    {
        EXPECT_TRUE(md5.CalcMD5(text, std::strlen(text)));
        EXPECT_STREQ(md5.getString(), digest) << text;
    }
    // The raw digest is the same bytes as the text.
    EXPECT_EQ(md5.getDigest()[0], 0x57);
    // Both byte checks rely on the last row of the table being the latest one computed.
    EXPECT_EQ(md5.getDigest()[15], 0x7a);
}

TEST(MD5, NullDataIsRefused)
{
    CMD5 md5;
    EXPECT_TRUE(md5.CalcMD5(nullptr, 0));
    EXPECT_STREQ(md5.getString(), "d41d8cd98f00b204e9800998ecf8427e");
    // Null with a non-zero length fails and zeroes the digest, so the earlier result cannot be
    // mistaken for a new one.
    EXPECT_FALSE(md5.CalcMD5(nullptr, 5));
    EXPECT_STREQ(md5.getString(), "00000000000000000000000000000000");
}
