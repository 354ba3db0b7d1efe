/*
 * Tests a message queue made of two buffers: writers append records to one while the reader walks
 * the other. When the reader has used up its side, nextMessage swaps the two and returns null for
 * that call, so a null means "swapped", not "nothing left". Records hold a length, an id and the
 * payload bytes, and a post that does not fit is refused whole, with an error text. The tests
 * follow that order of calls, the exact byte layout, the size limits and use from several threads.
 */
#include "base/ThreadBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Holds its own copy of the payload, because a message's pData points into the buffer and the
// bytes may be overwritten after a swap.
struct SPosted
{
    uint32_t id;
    std::string payload;
};

// One full drain as a reader does it: call until none. The first call of a
// drain over an empty read buffer swaps and returns none by itself.
std::vector<SPosted> drainOnce(CThreadBuffer& buffer)
{
    // Stops at the first null, which is itself a swap. With messages waiting and an unread side
    // that is empty, the caller must make one nextMessage call first, or this returns nothing.
    std::vector<SPosted> out;
    while (const CThreadBuffer::SMessage* message = buffer.nextMessage())
        out.push_back({message->uId, std::string(reinterpret_cast<const char*>(message->pData), message->length())});
    return out;
}

bool post(CThreadBuffer& buffer, uint32_t id, const std::string& payload)
{
    return buffer.postMessage(id, static_cast<uint32_t>(payload.size()), payload.data());
}
} // namespace

TEST(ThreadBuffer, FirstCallSwapsThenRecordsComeInPostingOrder)
{
    CThreadBuffer buffer(64);
    EXPECT_TRUE(buffer.isEmpty());
    ASSERT_TRUE(post(buffer, 50, "abcd"));
    ASSERT_TRUE(post(buffer, 7, "xy"));
    EXPECT_FALSE(buffer.isEmpty());
    EXPECT_FALSE(buffer.isWriteEmpty());

    // The read side starts empty, so this call only exchanges the buffers. The posts move to the
    // read side, leaving the write side empty.
    EXPECT_EQ(buffer.nextMessage(), nullptr) << "the swapping call returns none";
    EXPECT_TRUE(buffer.isWriteEmpty());
    EXPECT_FALSE(buffer.isEmpty());

    const CThreadBuffer::SMessage* first = buffer.nextMessage();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->uId, 50u);
    EXPECT_EQ(first->length(), 4u);
    EXPECT_EQ(std::memcmp(first->pData, "abcd", 4), 0);

    // A post during the drain goes to the other buffer and waits for the next one.
    ASSERT_TRUE(post(buffer, 9, "late"));

    const CThreadBuffer::SMessage* second = buffer.nextMessage();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->uId, 7u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(second->pData), second->length()), "xy");

    EXPECT_EQ(buffer.nextMessage(), nullptr) << "the fourth call swaps again";
    // The swap has just happened, so the drain finds the late message at once.
    const std::vector<SPosted> next = drainOnce(buffer);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].id, 9u);
    EXPECT_EQ(next[0].payload, "late");
    EXPECT_EQ(buffer.nextMessage(), nullptr);
    EXPECT_TRUE(buffer.isEmpty());
}

TEST(ThreadBuffer, RecordLayoutIsLittleEndianLengthIdPayload)
{
    CThreadBuffer buffer(32);
    const uint8_t payload[3] = {0xAA, 0xBB, 0xCC};
    ASSERT_TRUE(buffer.postMessage(0x01020304, 3, payload));
    ASSERT_TRUE(buffer.postMessage(5, 0, nullptr));
    ASSERT_EQ(buffer.nextMessage(), nullptr);

    const CThreadBuffer::SMessage* record = buffer.nextMessage();
    ASSERT_NE(record, nullptr);
    const uint8_t* start = record->pData - CThreadBuffer::RECORD_HEADER;
    // The length is two bytes and counts the whole record: 2 + 4 for the id + 3 of payload = 9.
    // The id 0x01020304 follows with its lowest byte first.
    const uint8_t expected[9] = {9, 0, 0x04, 0x03, 0x02, 0x01, 0xAA, 0xBB, 0xCC};
    EXPECT_EQ(std::memcmp(start, expected, sizeof(expected)), 0);
    EXPECT_EQ(record->pEnd, start + 9);

    // A zero-length payload is a 6-byte record right behind the first.
    const CThreadBuffer::SMessage* empty = buffer.nextMessage();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->uId, 5u);
    EXPECT_EQ(empty->length(), 0u);
    // Records are packed without padding, so the second header starts at the byte where the first
    // record ends.
    EXPECT_EQ(empty->pData - CThreadBuffer::RECORD_HEADER, start + 9);
    const uint8_t header[6] = {6, 0, 5, 0, 0, 0};
    EXPECT_EQ(std::memcmp(empty->pData - CThreadBuffer::RECORD_HEADER, header, 6), 0);
}

TEST(ThreadBuffer, ExactFitIsAcceptedAndOneByteMoreRefusedWithTheText)
{
    CThreadBuffer buffer(40);
    ASSERT_TRUE(post(buffer, 1, std::string(10, 'a'))); // 16 bytes used, 24 free
    // Free space is given as payload, after the header: 40 - 16 = 24 bytes are left, less 6 gives
    // 18.
    EXPECT_EQ(buffer.freeSpace(), 18);

    EXPECT_FALSE(post(buffer, 77, std::string(19, 'b')));
    EXPECT_EQ(buffer.getErrorText(), "Can`t insert message [77], exceeded buffer deptht [19]!");
    EXPECT_EQ(buffer.freeSpace(), 18) << "a refused post changes nothing";

    // 18 + 6 fills the remaining 24 bytes exactly.
    ASSERT_TRUE(post(buffer, 2, std::string(18, 'c')));
    EXPECT_EQ(buffer.freeSpace(), 0);
    EXPECT_FALSE(buffer.postMessage(3, 0, nullptr)) << "not even an empty record fits";
    EXPECT_EQ(buffer.getErrorText(), "Can`t insert message [3], exceeded buffer deptht [0]!");

    EXPECT_EQ(buffer.nextMessage(), nullptr);
    const std::vector<SPosted> records = drainOnce(buffer);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].payload, std::string(10, 'a'));
    EXPECT_EQ(records[1].payload, std::string(18, 'c'));
    // An empty buffer of 40 offers 40 - 6 = 34.
    EXPECT_EQ(buffer.freeSpace(), 34) << "the swap emptied the write buffer";
}

TEST(ThreadBuffer, FreeSpaceIsTheLargestPayloadThatFits)
{
    // Free bytes after filling the buffer -> reported free space.
    struct SCase
    {
        uint16_t freeBytes;
        uint16_t expected;
    };
    const SCase cases[] = {{0, 0}, {5, 0}, {6, 0}, {7, 1}, {8, 2}, {100, 94}};
    for (const SCase& c : cases)
    {
        // The filler takes 14 + 6 = 20 bytes, which leaves exactly freeBytes.
        CThreadBuffer buffer(static_cast<uint16_t>(c.freeBytes + 20));
        ASSERT_TRUE(post(buffer, 1, std::string(14, 'x')));
        EXPECT_EQ(buffer.freeSpace(), c.expected) << c.freeBytes << " free bytes";
        // A free space of 0 is ambiguous: with 5 bytes left nothing fits, with 6 an empty record
        // still does. Only the post tells them apart.
        const bool fitsEmpty = c.freeBytes >= 6;
        EXPECT_EQ(buffer.postMessage(2, 0, nullptr), fitsEmpty) << c.freeBytes << " free bytes";
    }
}

TEST(ThreadBuffer, PayloadsTheLengthFieldCannotHoldAreRefused)
{
    CThreadBuffer buffer(0xFFFF);
    std::vector<char> big(70000, 'z');
    // The 16-bit length covers the header too, so the largest payload is 65535 - 6 = 65529.
    EXPECT_EQ(buffer.freeSpace(), CThreadBuffer::MAX_PAYLOAD);
    EXPECT_FALSE(buffer.postMessage(4, CThreadBuffer::MAX_PAYLOAD + 1, big.data()));
    EXPECT_EQ(buffer.getErrorText(), "Can`t insert message [4], exceeded buffer deptht [65530]!");
    // A length that would wrap a 32-bit total into a small record.
    EXPECT_FALSE(buffer.postMessage(4, 0xFFFFFFFFu, big.data()));
    // Adding the 6-byte header to 0xFFFFFFFF in 32 bits gives 5, which would seem to fit. The
    // length must be checked before any such sum is trusted.
    EXPECT_EQ(buffer.getErrorText(), "Can`t insert message [4], exceeded buffer deptht [4294967295]!");
    EXPECT_TRUE(buffer.isWriteEmpty());

    ASSERT_TRUE(buffer.postMessage(5, CThreadBuffer::MAX_PAYLOAD, big.data()));
    EXPECT_EQ(buffer.nextMessage(), nullptr);
    const CThreadBuffer::SMessage* record = buffer.nextMessage();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->length(), CThreadBuffer::MAX_PAYLOAD);
}

TEST(ThreadBuffer, ZeroCapacityAndMissingDataAcceptNothing)
{
    CThreadBuffer none(0);
    EXPECT_EQ(none.freeSpace(), 0);
    EXPECT_FALSE(none.postMessage(1, 0, nullptr));
    EXPECT_EQ(none.nextMessage(), nullptr);
    // Swapping two buffers without room is harmless, however often it is asked for.
    EXPECT_EQ(none.nextMessage(), nullptr);

    CThreadBuffer buffer(64);
    // The four bytes would fit; the missing data alone causes the refusal, with the same text as
    // for a full buffer.
    EXPECT_FALSE(buffer.postMessage(8, 4, nullptr)) << "a payload length without data";
    EXPECT_EQ(buffer.getErrorText(), "Can`t insert message [8], exceeded buffer deptht [4]!");
    EXPECT_TRUE(buffer.isWriteEmpty());
}

TEST(ThreadBuffer, SeveralWritersOneReaderLoseNothing)
{
    constexpr int WRITERS = 4;
    constexpr uint32_t PER_WRITER = 2000;
    // A record here takes 6 + 4 = 10 bytes, so about 51 fit while 8000 are sent. Writers are bound
    // to meet a full buffer and must retry.
    CThreadBuffer buffer(512);

    std::vector<std::thread> writers;
    for (int w = 0; w < WRITERS; ++w)
    {
        // The writer number is captured by value, since the loop variable changes while the thread
        // runs.
        writers.emplace_back([&buffer, w] {
            for (uint32_t i = 0; i < PER_WRITER; ++i)
            {
                // Payload: the sequence number, so the reader can check order per writer.
                while (!buffer.postMessage(static_cast<uint32_t>(w), sizeof(i), &i))
                    std::this_thread::yield();
            }
        });
    }

    std::vector<uint32_t> nextExpected(WRITERS, 0);
    uint32_t received = 0;
    bool inOrder = true;
    // Ends on the count, because a null from nextMessage also comes with every swap.
    while (received < WRITERS * PER_WRITER)
    {
        while (const CThreadBuffer::SMessage* message = buffer.nextMessage())
        {
            ASSERT_LT(message->uId, uint32_t(WRITERS));
            ASSERT_EQ(message->length(), sizeof(uint32_t));
            uint32_t sequence;
            // Copied out bytewise, as the payload follows a 6-byte header and need not be aligned
            // for a uint32_t.
            std::memcpy(&sequence, message->pData, sizeof(sequence));
            inOrder = inOrder && sequence == nextExpected[message->uId];
            // Continues from the number actually seen, so one gap does not mark all later ones;
            // inOrder stays false once it has failed.
            nextExpected[message->uId] = sequence + 1;
            ++received;
        }
        std::this_thread::yield();
    }
    for (std::thread& writer : writers)
        writer.join();

    EXPECT_TRUE(inOrder);
    EXPECT_EQ(received, WRITERS * PER_WRITER);
    // Order is promised per writer only, so each one's sequence must have reached its own end.
    for (uint32_t next : nextExpected)
        EXPECT_EQ(next, PER_WRITER);
    EXPECT_EQ(buffer.nextMessage(), nullptr);
    EXPECT_TRUE(buffer.isEmpty());
}
