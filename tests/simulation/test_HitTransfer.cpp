// The wire forms of hits: the 40-byte bullet hit record and the explosion
// hit stream.
#include "simulation/HitTransfer.h"

#include "platform/common/MemStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace SimulationSystem;

namespace
{
// Pins down how hits are packed for sending: impact vectors as 16-bit steps, directions as signed
// bytes, the fixed bullet record byte by byte, and the variable explosion stream of blocks,
// victims and hits. Packing loses precision, so those tests compare exact integers, while the
// stream is written and read back whole. The reading tests also feed in short, null and miscounted
// data, which must end in a refusal or in fewer records.
TEST(HitTransferTest, ImpactVectorsTravelIn005UnitsClampedAndNeverShorterThanOneUnit)
{
    struct SCase
    {
        // Values round to the nearest step: 1.024 / 0.05 = 20.48 gives 20, and -1.026 / 0.05 =
        // -20.52 gives -21. The minimum length concerns the whole vector, so 0.02 beside 100 still
        // becomes 0.
        float v[3];
        int16_t units[3];
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{0.01f, 0, 0}, {1, 0, 0}},             // made 0.05 long first
        {{0, -0.001f, 0}, {0, -1, 0}},
        {{2000, -2000, 1}, {32767, -32767, 20}}, // 1638.35 m/s at most
        {{1.024f, -1.026f, 0.05f}, {20, -21, 1}},
        {{100, 0.02f, 0}, {2000, 0, 0}},
    };
    for (const SCase& c : cases)
    {
        int16_t out[3];
        packHitImpact(c.v, out);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(out[i], c.units[i]) << c.v[0] << ", " << c.v[1] << ", " << c.v[2] << " component " << i;
    }
    const int16_t units[3] = {32767, -1, 0};
    float back[3];
    unpackHitImpact(units, back);
    EXPECT_FLOAT_EQ(back[0], 1638.35f);
    EXPECT_FLOAT_EQ(back[1], -0.05f);
}

TEST(HitTransferTest, DirectionsTravelAsUnitVectorsTimes127)
{
    struct SCase
    {
        // The length is dropped: 3 along y packs like 1 would. A zero vector has no direction and
        // must stay zero without a division by its length.
        float d[3];
        int8_t packed[3];
    } cases[] = {
        {{0, 3, 0}, {0, 127, 0}},
        {{-1, 0, 0}, {-127, 0, 0}},
        {{1, 1, 0}, {90, 90, 0}}, // 0.7071 × 127 = 89.8
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const SCase& c : cases)
    {
        int8_t out[3];
        packHitDirection(c.d, out);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(out[i], c.packed[i]) << i;
    }
}

TEST(HitTransferTest, ARecordLiesOnTheWireFieldByField)
{
    SHitTransferRecord record{};
    record.impact[0] = 0x0102;
    record.direction[2] = -127;
    record.flags = HIT_FLAG_STOPPED;
    record.serial = 0xBEEF;
    record.part = -1;
    record.configHash = 0x11223344;
    record.bodyId = 0x00400C01;
    record.attackerId = 0x00401002;
    record.point[2] = 1.5f;
    // The record is copied as it lies in memory, so the order, size and padding of its fields are
    // the wire format. Moving a field breaks the exchange.
    uint8_t bytes[40];
    std::memcpy(bytes, &record, sizeof bytes);
    // Low bytes come first: 0x0102 is 02 01, -127 is 81, and 1.5f ends the record as 00 00 C0 3F.
    // Two zero bytes after the part bring the hash to offset 16.
    const uint8_t expected[40] = {0x02, 0x01, 0, 0, 0, 0, 0, 0, 0x81, 0x10, 0xEF, 0xBE, 0xFF, 0xFF, 0, 0,
                                  0x44, 0x33, 0x22, 0x11, 0x01, 0x0C, 0x40, 0x00, 0x02, 0x10, 0x40, 0x00,
                                  0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0xC0, 0x3F};
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof bytes), 0);

    // A payload is read in whole records; a trailing part is left alone.
    std::vector<uint8_t> payload(bytes, bytes + 40);
    payload.insert(payload.end(), bytes, bytes + 40);
    payload.push_back(7);
    // 81 bytes hold two records of 40, and the odd byte is dropped.
    const std::vector<SHitTransferRecord> read = readHitTransferRecords(payload.data(), payload.size());
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].serial, 0xBEEF);
    EXPECT_TRUE(readHitTransferRecords(nullptr, 80).empty());
}

TEST(HitTransferTest, TheExplosionStreamWritesHitsLastFirstAndReadsBackBounded)
{
    std::vector<SExplosionHits> blocks(2);
    blocks[0].configHash = 0x51;
    blocks[0].attackerId = 0x801;
    blocks[0].victims.resize(2);
    blocks[0].victims[0].victimId = 0x1002;
    blocks[0].victims[0].centre[1] = -3;
    blocks[0].victims[0].hits = {{{1, 2, 3}, {0, 1, 0}, 4}, {{5, 6, 7}, {1, 0, 0}, -1}};
    blocks[0].victims[1].victimId = 0x1402; // another peer's victim: no hits
    blocks[1].configHash = 0x52;
    blocks[1].attackerId = 0x801;
    CMemStream stream;
    writeExplosionHits(blocks, stream);
    // 10 per block, 18 per victim, 26 per hit.
    ASSERT_EQ(stream.GetSize(), 2u * 10 + 2 * 18 + 2 * 26);
    const uint8_t* data = stream.GetDataPointer();
    float firstWritten = 0;
    // The first hit follows a block head of 10 bytes and a victim head of 18, so its point starts
    // at byte 28.
    std::memcpy(&firstWritten, data + 10 + 18, 4);
    EXPECT_EQ(firstWritten, 5.0f) << "the last hit comes first";

    std::vector<SExplosionHits> read;
    ASSERT_TRUE(readExplosionHits(data, stream.GetSize(), 2, read));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].configHash, 0x51);
    ASSERT_EQ(read[0].victims.size(), 2u);
    EXPECT_EQ(read[0].victims[0].centre[1], -3.0f);
    ASSERT_EQ(read[0].victims[0].hits.size(), 2u);
    // The reader keeps the stream's order, so the hits come back reversed: part -1, written second
    // by the sender, is now first.
    EXPECT_EQ(read[0].victims[0].hits[0].part, -1);
    EXPECT_EQ(read[0].victims[0].hits[1].point[2], 3.0f);
    EXPECT_TRUE(read[0].victims[1].hits.empty());
    EXPECT_EQ(read[1].configHash, 0x52);

    // Cut anywhere inside the second block: the first stays, the read fails.
    for (size_t cut = stream.GetSize() - 1; cut > stream.GetSize() - 10; --cut)
    {
        EXPECT_FALSE(readExplosionHits(data, cut, 2, read)) << cut;
        // The vector held two blocks before the first cut, so a size of one also shows that a call
        // replaces earlier contents.
        EXPECT_EQ(read.size(), 1u) << cut;
    }
    EXPECT_FALSE(readExplosionHits(data, stream.GetSize(), 3, read)) << "one block more than written";
    EXPECT_FALSE(readExplosionHits(data, stream.GetSize(), -1, read));
    // Zero blocks need no data, so a null pointer is accepted here.
    EXPECT_TRUE(readExplosionHits(nullptr, 0, 0, read));
    // A negative count inside the stream is refused.
    std::vector<uint8_t> bad(data, data + stream.GetSize());
    // Bytes 8 and 9 close the first block's head and hold its victim count; FF FF reads as -1.
    bad[8] = 0xFF;
    bad[9] = 0xFF;
    EXPECT_FALSE(readExplosionHits(bad.data(), bad.size(), 1, read));
}
} // namespace
