#include "platform/common/Coder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

TEST(Coder, WidthCodedValuesRoundTripForCodes3To5)
{
    struct SCase
    {
        int code;
        uint32_t value;
    };
    const SCase cases[] = {
        {3, 0},     {3, 1},      {3, 2},          {3, 127},       {3, 128},        {3, 255},
        {4, 0},     {4, 255},    {4, 256},        {4, 32768},     {4, 65535},      {5, 0},
        {5, 1},     {5, 65536},  {5, 0x7FFFFFFFu}, {5, 0x80000000u}, {5, 0xFFFFFFFFu}, {0, 0},
        {0, 1},     {1, 3},      {2, 15},
    };
    uint8_t buffer[256];
    CCoder writer;
    ASSERT_TRUE(writer.open(buffer, sizeof(buffer)));
    for (const SCase& c : cases)
    {
        EXPECT_TRUE(writer.write(c.value, c.code)) << c.code << " " << c.value;
        // Bits and raw values between the coded ones keep everything aligned.
        EXPECT_TRUE(writer.writeBit((c.value & 1) != 0));
        EXPECT_TRUE(writer.writeValue(c.value & 0x1F, 5));
    }
    writer.close();
    const uint32_t size = writer.getDataSize();
    EXPECT_FALSE(writer.failed());

    CCoder reader;
    ASSERT_TRUE(reader.open(buffer, size));
    for (const SCase& c : cases)
    {
        uint32_t value = 12345;
        EXPECT_TRUE(reader.read(&value, c.code));
        EXPECT_EQ(value, c.value) << c.code;
        EXPECT_EQ(reader.readBit(), (c.value & 1) != 0);
        EXPECT_EQ(reader.readValue(5), c.value & 0x1F);
    }
    EXPECT_FALSE(reader.failed());
    EXPECT_EQ(reader.getDataSize(), size);
}

TEST(Coder, BitLayoutIsLowestBitFirst)
{
    // The layout is what stored streams depend on: pin it.
    uint8_t buffer[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    CCoder coder;
    coder.open(buffer, sizeof(buffer));
    // Code 3, value 5: length field 2 (b - 1) in 3 bits, then 101.
    coder.write(5, 3);
    coder.writeBit(true);
    EXPECT_EQ(coder.getDataSize(), 1u);
    // Written bits are set or cleared; bit 7 is not written yet.
    EXPECT_EQ(buffer[0], 0xEA);
    // Raw values go lowest bit first too: 0x0FE fills stream bits 7 to 15.
    coder.writeValue(0x0FE, 9);
    EXPECT_EQ(buffer[0], 0x6A);
    EXPECT_EQ(buffer[1], 0x7F);
    EXPECT_EQ(buffer[2], 0xFF);
    EXPECT_EQ(coder.getDataSize(), 2u);
    // Width-coded sizes: code + significant bits.
    struct SCase
    {
        int code;
        uint32_t value;
        uint32_t bits;
    };
    const SCase sizes[] = {{3, 0, 4}, {3, 255, 11}, {4, 1, 5}, {4, 65535, 20}, {5, 0, 6}, {5, 0xFFFFFFFFu, 37}};
    for (const SCase& c : sizes)
    {
        // Eight copies take exactly bits bytes.
        uint8_t scratch[64];
        CCoder sizer;
        sizer.open(scratch, sizeof(scratch));
        for (int i = 0; i < 8; ++i)
            sizer.write(c.value, c.code);
        EXPECT_EQ(sizer.getDataSize(), c.bits) << c.code << " " << c.value;
    }
}

TEST(Coder, SignedValues)
{
    const int32_t values[] = {0, 1, -1, 127, -128, 255, -255, INT32_MAX, INT32_MIN};
    const int codes[] = {3, 3, 3, 3, 3, 3, 3, 5, 5};
    uint8_t buffer[64];
    CCoder coder;
    coder.open(buffer, sizeof(buffer));
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_TRUE(coder.writeSigned(values[i], codes[i])) << values[i];
    EXPECT_FALSE(coder.writeSigned(256, 3));
    coder.open(buffer, sizeof(buffer));
    for (size_t i = 0; i < std::size(values); ++i)
    {
        int32_t value = 0;
        EXPECT_TRUE(coder.readSigned(&value, codes[i]));
        EXPECT_EQ(value, values[i]);
    }
}

TEST(Coder, WritesNeverPassTheBuffer)
{
    uint8_t memory[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    CCoder coder;
    ASSERT_TRUE(coder.open(memory + 1, 2));
    EXPECT_FALSE(coder.write(0xFFFF, 4)); // 4 + 16 = 20 bits do not fit in 16
    EXPECT_TRUE(coder.failed());
    EXPECT_EQ(coder.getDataSize(), 0u);
    EXPECT_EQ(memory[1], 0xAA);
    EXPECT_EQ(memory[2], 0xAA);
    coder.open(memory + 1, 2);
    EXPECT_FALSE(coder.failed());
    EXPECT_TRUE(coder.writeValue(0x3FFF, 14));
    EXPECT_FALSE(coder.write(1, 3)); // needs 4 bits, 2 left
    EXPECT_TRUE(coder.failed());
    // Failed stays failed: even a bit that would fit is refused.
    EXPECT_FALSE(coder.writeBit(true));
    EXPECT_EQ(memory[0], 0xAA);
    EXPECT_EQ(memory[3], 0xAA);
    EXPECT_EQ(memory[2] & 0xC0, 0x80); // the two unused bits untouched
    EXPECT_EQ(coder.getDataSize(), 2u);

    // A value wider than its code fails without writing.
    coder.open(memory + 1, 2);
    EXPECT_FALSE(coder.write(256, 3));
    EXPECT_FALSE(coder.write(1, 6));
    EXPECT_FALSE(coder.writeValue(2, 1));
    EXPECT_EQ(coder.getDataSize(), 0u);

    EXPECT_FALSE(coder.open(memory, 0));
    EXPECT_FALSE(coder.writeBit(true));
}

TEST(Coder, ReadsPastTheDataGiveZero)
{
    uint8_t buffer[2] = {0xFF, 0xFF};
    CCoder coder;
    coder.open(buffer, sizeof(buffer));
    EXPECT_EQ(coder.readValue(12), 0xFFFu);
    uint32_t value = 99;
    // Code 5 with all ones announces 32 bits; only 0 of the 4 left after the length bits.
    EXPECT_FALSE(coder.read(&value, 5));
    EXPECT_EQ(value, 0u);
    EXPECT_TRUE(coder.failed());
    EXPECT_FALSE(coder.readBit());
    EXPECT_EQ(coder.readValue(1), 0u);
    EXPECT_EQ(coder.read(3), 0u);
    int32_t signedValue = 5;
    EXPECT_FALSE(coder.readSigned(&signedValue, 3));
    EXPECT_EQ(signedValue, 0);

    CCoder closed;
    EXPECT_EQ(closed.readValue(8), 0u);
    EXPECT_TRUE(closed.failed());
    EXPECT_EQ(closed.readValue(33), 0u);
}

TEST(Coder, OwnBufferGrowsAndOutlivesClose)
{
    CCoder coder;
    ASSERT_TRUE(coder.open(nullptr, 0));
    for (uint32_t i = 0; i < 5000; ++i)
        ASSERT_TRUE(coder.write(i & 0xFFFF, 4));
    coder.close();
    EXPECT_FALSE(coder.writeBit(true)); // closed
    const uint32_t size = coder.getDataSize();
    EXPECT_GT(size, 5000u);

    uint8_t copy[65535];
    ASSERT_EQ(coder.getData(copy, sizeof(copy)), size);
    EXPECT_EQ(std::memcmp(copy, coder.getData(), size), 0);
    uint8_t small[10];
    EXPECT_EQ(coder.getData(small, sizeof(small)), 10u);
    EXPECT_EQ(coder.getData(nullptr, 10), 0u);

    CCoder reader;
    reader.open(copy, size);
    for (uint32_t i = 0; i < 5000; ++i)
        ASSERT_EQ(reader.read(4), i & 0xFFFF);
    EXPECT_FALSE(reader.failed());

    // Reopening starts an empty stream.
    coder.open(nullptr, 16);
    EXPECT_EQ(coder.getDataSize(), 0u);
}
