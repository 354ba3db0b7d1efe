/*
 * Exercises a growable memory stream with one position shared by reads and writes. Writing moves
 * the position to the end of the written bytes, so the tests seek back before reading or patching.
 * Transfers count whole elements, as fread and fwrite do, and refused calls return 0.
 */
#include "platform/common/MemStream.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(MemStream, WriteThenReadBackWithCountsLikeStdio)
{
    CMemStream stream;
    const uint32_t words[3] = {1, 0xDEADBEEF, 3};
    EXPECT_EQ(stream.Write(words, sizeof(uint32_t), 3), 3u);
    EXPECT_EQ(stream.Write("ab", 1, 2), 2u);
    EXPECT_EQ(stream.GetSize(), 14u);
    EXPECT_EQ(stream.GetPointer(), 14u);

    EXPECT_EQ(stream.Seek(0), 0u);
    uint32_t back[3] = {};
    EXPECT_EQ(stream.Read(back, sizeof(uint32_t), 3), 3u);
    EXPECT_EQ(back[1], 0xDEADBEEFu);
    // Two bytes remain: no whole 4-byte element, so nothing is read.
    uint32_t more = 7;
    EXPECT_EQ(stream.Read(&more, sizeof(more), 1), 0u);
    EXPECT_EQ(more, 7u);
    // The refused read leaves the position at 12, so the two bytes can still be read singly.
    EXPECT_EQ(stream.GetPointer(), 12u);
    char pair[3] = {};
    // Five are asked for and two remain, so the count is cut to 2; the zeroed third byte ends the
    // string.
    EXPECT_EQ(stream.Read(pair, 1, 5), 2u);
    EXPECT_STREQ(pair, "ab");
    EXPECT_EQ(stream.Read(pair, 1, 1), 0u);
    EXPECT_EQ(std::memcmp(stream.GetDataPointer(), words, sizeof(words)), 0);

    EXPECT_EQ(stream.Write(nullptr, 1, 4), 0u);
    EXPECT_EQ(stream.Write(words, 0, 4), 0u);
    EXPECT_EQ(stream.Read(nullptr, 1, 4), 0u);
    // The byte count overflows size_t and must be refused, not wrapped.
    EXPECT_EQ(stream.Write(words, SIZE_MAX / 2, 4), 0u);
    EXPECT_EQ(stream.GetSize(), 14u);
}

TEST(MemStream, WritingInsideOverwritesAndSeekBackPatches)
{
    CMemStream stream;
    const uint8_t zero = 0;
    stream.Write("xyz", 1, 3);
    // The position is 3 here, after "xyz"; the byte reserved there is filled in once the tail is
    // written, and the size stays 3 + 1 + 4 = 8.
    const size_t placeholder = stream.GetPointer();
    stream.Write(&zero, 1, 1);
    stream.Write("tail", 1, 4);
    stream.Seek(placeholder);
    const uint8_t count = 5;
    stream.Write(&count, 1, 1);
    EXPECT_EQ(stream.GetSize(), 8u);
    EXPECT_EQ(stream.GetDataPointer()[3], 5);
    EXPECT_EQ(std::memcmp(stream.GetDataPointer() + 4, "tail", 4), 0);
}

TEST(MemStream, SeekGrowsWithZerosOrStopsAtTheEnd)
{
    CMemStream stream;
    stream.Write("abc", 1, 3);
    // Without growing, the position stops at the end, 3, and the size is unchanged.
    EXPECT_EQ(stream.Seek(10, false), 3u);
    EXPECT_EQ(stream.GetSize(), 3u);
    EXPECT_EQ(stream.Seek(10, true), 10u);
    ASSERT_EQ(stream.GetSize(), 10u);
    for (size_t i = 3; i < 10; ++i)
        EXPECT_EQ(stream.GetDataPointer()[i], 0) << i;
    // Seeking back moves only the position; the grow flag does not truncate.
    EXPECT_EQ(stream.Seek(4, true), 4u);
    EXPECT_EQ(stream.GetSize(), 10u);
    // A size no memory can hold is refused and leaves the stream as it was.
    EXPECT_EQ(stream.Seek(SIZE_MAX, true), 10u);
    EXPECT_EQ(stream.GetSize(), 10u);
}

TEST(MemStream, CloseEmptiesEitherWay)
{
    for (bool keep : {false, true})
    {
        CMemStream stream;
        stream.Write("abcdef", 1, 6);
        stream.Close(keep);
        EXPECT_EQ(stream.GetSize(), 0u);
        EXPECT_EQ(stream.GetPointer(), 0u);
        char c = 0;
        EXPECT_EQ(stream.Read(&c, 1, 1), 0u);
        // The stream stays usable after Close and starts again at position 0, whichever flag was
        // passed.
        stream.Write("z", 1, 1);
        EXPECT_EQ(stream.GetSize(), 1u);
        EXPECT_EQ(stream.GetDataPointer()[0], 'z');
    }
}
