/*
 * Checks the reader that takes typed fields one after another from a raw byte buffer, and the date
 * message read from such a payload. Each read moves the position on, so the order of the calls
 * must match the layout of the bytes. A read that does not fit turns ok() false, and later reads
 * yield zero or empty text.
 */
#include "simulation/PayloadReader.h"

#include "simulation/GameMessages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using SimulationSystem::CPayloadReader;

TEST(PayloadReader, ReadsLittleEndianFieldsInOrder)
{
    const uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04, 0xFE, 0xFF, 0x00, 0x00, 0x80, 0x3F, 'a', 'b', 0, 'c', 'd'};
    CPayloadReader in(bytes, sizeof(bytes));
    EXPECT_EQ(in.u32(), 0x04030201u);
    EXPECT_EQ(in.i16(), -2);
    EXPECT_EQ(in.f32(), 1.0f);
    // The zero after "ab" is consumed too, so the next read starts at 'c'.
    EXPECT_EQ(in.text(), "ab");
    EXPECT_EQ(in.restText(), "cd"); // no terminator: taken to the end
    EXPECT_TRUE(in.ok());
    EXPECT_EQ(in.remaining(), 0u);
}

TEST(PayloadReader, ShortPayloadFailsAndYieldsZeroes)
{
    const uint8_t bytes[] = {1, 2, 3};
    CPayloadReader in(bytes, sizeof(bytes));
    EXPECT_EQ(in.u8(), 1);
    // One byte is gone, so two are left for a four-byte read. They stay unread: the failure
    // sticks, and the u8() below gets 0 although a byte would fit.
    EXPECT_EQ(in.i32(), 0); // three bytes do not hold it
    EXPECT_FALSE(in.ok());
    EXPECT_EQ(in.u8(), 0); // no read after a failure
    EXPECT_EQ(in.text(), "");
    CPayloadReader none(nullptr, 12);
    EXPECT_EQ(none.remaining(), 0u);
    EXPECT_EQ(none.f64(), 0.0);
    EXPECT_FALSE(none.ok());
}

TEST(PayloadReader, TextIsCutToItsFieldAndSkipsTheRest)
{
    // The explicit length 5 keeps the zeros inside the literal: one terminator, then 05 00 00 00,
    // 85 bytes in all.
    const std::string payload = std::string(80, 'x') + std::string("\0\x05\x00\x00\x00", 5);
    CPayloadReader in(payload.data(), payload.size());
    // The 17 characters beyond 63 and the terminator are skipped, otherwise i32() would start
    // inside the text.
    EXPECT_EQ(in.text(63), std::string(63, 'x'));
    EXPECT_EQ(in.i32(), 5);
    EXPECT_TRUE(in.ok());
    in.skip(1);
    EXPECT_FALSE(in.ok());
}

TEST(PayloadReader, DateMessageNeedsItsSixFields)
{
    const float fields[6] = {1943, 7, 5, 4, 30, 12.5f};
    SimulationSystem::SMissionDateMessage date;
    // Six floats take 24 bytes, so 23 is one short.
    EXPECT_FALSE(SimulationSystem::readDateMessage(SimulationSystem::OUT_MSG_DATE, fields, 23, date));
    EXPECT_FALSE(SimulationSystem::readDateMessage(SimulationSystem::OUT_MSG_DATE, nullptr, 24, date));
    EXPECT_FALSE(SimulationSystem::readDateMessage(SimulationSystem::OUT_MSG_DATE, fields, -1, date));
    EXPECT_FALSE(SimulationSystem::readDateMessage(21, fields, 24, date));
    EXPECT_EQ(date.year, 0.0f);
    ASSERT_TRUE(SimulationSystem::readDateMessage(SimulationSystem::OUT_MSG_DATE, fields, 28, date)); // longer: read to its fields
    EXPECT_EQ(date.year, 1943.0f);
    EXPECT_EQ(date.second, 12.5f);
}
