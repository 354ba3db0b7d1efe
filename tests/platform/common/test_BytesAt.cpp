// Fixed-layout records kept as bytes: values at offsets, and the whole
// records of a struct in a byte list.
#include "platform/common/BytesAt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// With 4-byte int32_t and float and no padding, a record takes 12 bytes, which is the unit for the
// counts below.
struct SPair
{
    int32_t id;
    float value;
    char tag[4];
};

std::vector<uint8_t> bytesOf(const std::vector<SPair>& records, size_t extra)
{
    std::vector<uint8_t> bytes(records.size() * sizeof(SPair) + extra, 0xEE);
    // An empty vector may hand out a null data(), which memcpy must not be given even for a length
    // of zero.
    if (!records.empty())
        std::memcpy(bytes.data(), records.data(), records.size() * sizeof(SPair));
    return bytes;
}
} // namespace

TEST(BytesAt, ValuesAtAnyOffsetReadBackAsWritten)
{
    uint8_t bytes[16] = {};
    writeAt<int32_t>(bytes, 1, -7); // not aligned
    // The int32_t takes bytes 1 to 4 and the double bytes 5 to 12, so the writes touch without
    // overlapping.
    writeAt<double>(bytes, 5, 2.5);
    EXPECT_EQ(readAt<int32_t>(bytes, 1), -7);
    EXPECT_EQ(readAt<double>(bytes, 5), 2.5);
}

TEST(BytesAt, RecordListsCountOnlyWholeRecordsAndCopyEachOut)
{
    const std::vector<SPair> records = {{3, 1.5f, "abc"}, {-1, -0.25f, "xy"}};
    struct SCase
    {
        std::vector<SPair> records;
        size_t extra; // bytes of a part record behind the whole ones
        size_t count;
    } const cases[] = {
        {{}, 0, 0}, {{}, sizeof(SPair) - 1, 0}, {records, 0, 2}, {records, sizeof(SPair) - 1, 2}, {records, 1, 2},
    };
    for (const SCase& c : cases)
    {
        const std::vector<uint8_t> bytes = bytesOf(c.records, c.extra);
        // Two records and 11 extra bytes make 35 bytes, and 35 / 12 counts 2. A wrong count ends
        // the test before recordAt is asked for an index.
        ASSERT_EQ(recordCount<SPair>(bytes), c.count) << bytes.size();
        for (size_t i = 0; i < c.count; ++i)
        {
            const SPair record = recordAt<SPair>(bytes, i);
            EXPECT_EQ(record.id, c.records[i].id);
            EXPECT_EQ(record.value, c.records[i].value);
            EXPECT_STREQ(record.tag, c.records[i].tag);
        }
    }
}
