#include "platform/net/RecordFields.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
struct SSample
{
    int32_t id = 0;
    int32_t narrow = 0;
    int32_t level = 0;
    float ratio = 0;
    double point[2] = {0, 0};
    char name[8] = {};
    char tag[4] = {};
};

template <class Record, class Field> void sampleFields(Record& record, const Field& field)
{
    field(0, record.id);
    field(4, RecordFields::as<int16_t>(record.narrow));
    field(6, RecordFields::as<uint8_t>(record.level));
    field(7, record.ratio);
    field(11, record.point);
    field(27, record.name);
    field(35, RecordFields::raw(record.tag));
}
constexpr size_t kSampleSize = 39;
} // namespace

TEST(RecordFields, OneListWritesLittleEndianAndReadsItBack)
{
    SSample sample;
    sample.id = 0x01020304;
    sample.narrow = -2;
    sample.level = 200;
    sample.ratio = 1.5f;
    sample.point[1] = -3.25;
    std::strcpy(sample.name, "abc");
    std::vector<uint8_t> bytes(kSampleSize, 0xEE);
    sampleFields(sample, RecordFields::SPacker{bytes.data()});

    EXPECT_EQ(bytes[0], 0x04);
    EXPECT_EQ(bytes[3], 0x01);
    EXPECT_EQ(bytes[4], 0xFE); // -2 in two bytes, low first
    EXPECT_EQ(bytes[5], 0xFF);
    EXPECT_EQ(bytes[6], 200);
    // The text and all the rest of its field are written: zeros after it.
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + 27), "abc");
    for (size_t i = 27 + 3; i < 35; ++i)
        EXPECT_EQ(bytes[i], 0) << i;

    SSample back;
    sampleFields(back, RecordFields::SUnpacker{bytes.data()});
    EXPECT_EQ(back.id, sample.id);
    EXPECT_EQ(back.narrow, -2); // sign-extended from its two bytes
    EXPECT_EQ(back.level, 200); // not sign-extended from its one byte
    EXPECT_EQ(back.ratio, 1.5f);
    EXPECT_EQ(back.point[1], -3.25);
    EXPECT_STREQ(back.name, "abc");
}

TEST(RecordFields, ARawFieldKeepsEveryByte)
{
    // Unlike a text, the bytes after a zero and a full field go as they are.
    SSample sample;
    const char tag[4] = {'a', 0, 'b', 'c'};
    std::memcpy(sample.tag, tag, 4);
    std::vector<uint8_t> bytes(kSampleSize, 0xEE);
    sampleFields(sample, RecordFields::SPacker{bytes.data()});
    EXPECT_EQ(std::memcmp(bytes.data() + 35, tag, 4), 0);
    std::memset(bytes.data() + 35, 'q', 4);
    SSample back;
    sampleFields(back, RecordFields::SUnpacker{bytes.data()});
    EXPECT_EQ(std::memcmp(back.tag, "qqqq", 4), 0);
}

TEST(RecordFields, TextsAreCutInsideTheirField)
{
    // A text that fills its field on either side ends one before it.
    SSample sample;
    std::memset(sample.name, 'x', sizeof sample.name);
    std::vector<uint8_t> bytes(kSampleSize, 0xEE);
    sampleFields(sample, RecordFields::SPacker{bytes.data()});
    EXPECT_EQ(bytes[27 + 7], 0);
    std::memset(bytes.data() + 27, 'y', 8);
    SSample back;
    std::memset(back.name, 'z', sizeof back.name);
    sampleFields(back, RecordFields::SUnpacker{bytes.data()});
    EXPECT_EQ(std::strlen(back.name), 7u);
    EXPECT_EQ(back.name[0], 'y');
}

namespace
{
struct SBodyState
{
    float ratio = 0;
    int32_t narrow = 0;
    uint8_t counts[3] = {};
    uint32_t id = 0;
};

// No offsets: the order of the calls is the order of the bytes.
template <class State, class Field> void bodyFields(State& state, Field&& field)
{
    field(state.ratio);
    field(RecordFields::as<int16_t>(state.narrow));
    field(state.counts);
    field(state.id);
}
constexpr size_t kBodySize = 4 + 2 + 3 + 4;

std::vector<uint8_t> bodyOf(const CNetPacket& packet)
{
    return {packet.data(), packet.data() + packet.size()};
}

// The state written by its list into a packet, ready to be read.
CNetPacket packetOf(const SBodyState& state)
{
    CNetPacket packet{SNetPacketHeader{}};
    packet.open();
    bodyFields(state, RecordFields::SPacketWriter{packet});
    packet.close();
    return packet;
}
} // namespace

TEST(RecordFields, APacketListAddsItsFieldsInOrderAndTakesThemBack)
{
    CNetPacket packet = packetOf(SBodyState{-0.5f, -3, {1, 0, 255}, 0x0A0B0C0D});

    // The same bytes as each field added by hand, one after the other.
    CNetPacket byHand{SNetPacketHeader{}};
    byHand.open();
    byHand.add(-0.5f);
    byHand.add(int16_t{-3});
    for (uint8_t count : {1, 0, 255})
        byHand.add(count);
    byHand.add(uint32_t{0x0A0B0C0D});
    ASSERT_EQ(packet.size(), kBodySize);
    EXPECT_EQ(bodyOf(packet), bodyOf(byHand));

    SBodyState back;
    RecordFields::SPacketReader reader{packet};
    bodyFields(back, reader);
    EXPECT_TRUE(reader.ok);
    EXPECT_EQ(packet.remaining(), 0u);
    EXPECT_EQ(back.ratio, -0.5f);
    EXPECT_EQ(back.narrow, -3); // sign-extended from its two bytes
    EXPECT_EQ(back.counts[2], 255);
    EXPECT_EQ(back.id, 0x0A0B0C0Du);
}

TEST(RecordFields, APacketListCutShortTakesNothingAfterTheCut)
{
    const CNetPacket full = packetOf(SBodyState{2, 7, {9, 0, 0}, 5});

    // Cut inside the two-byte number, and inside the last number: what
    // stands before the cut is read, the rest keeps what it had, even a
    // later field that would fit in the bytes left.
    struct SCase
    {
        size_t length;
        float ratio;
        int32_t narrow;
        uint8_t count;
        size_t remaining;
    };
    const SCase cases[] = {{5, 2, -1, 4, 1}, {kBodySize - 1, 2, 7, 9, 3}};
    for (const SCase& c : cases)
    {
        CNetPacket cut{SNetPacketHeader{}};
        cut.assignBody(full.data(), c.length);
        SBodyState back;
        back.narrow = -1;
        back.counts[0] = 4;
        back.id = 77;
        RecordFields::SPacketReader reader{cut};
        bodyFields(back, reader);
        EXPECT_FALSE(reader.ok) << c.length;
        EXPECT_EQ(back.ratio, c.ratio) << c.length;
        EXPECT_EQ(back.narrow, c.narrow) << c.length;
        EXPECT_EQ(back.counts[0], c.count) << c.length;
        EXPECT_EQ(back.id, 77u) << c.length;
        EXPECT_EQ(cut.remaining(), c.remaining) << c.length;
    }
}
