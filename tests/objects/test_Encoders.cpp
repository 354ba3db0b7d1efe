/*
 * Checks a FELICS coder and a run-length coder for integer arrays in two ways: bit by bit against
 * hand-written streams, and by encoding, decoding and comparing. encodeAll and decodeAll wrap a
 * coder call around a fresh buffer, while CStream writes the expected bits through a plain CCoder,
 * so the layout tests rest on CCoder being right. The typed suite repeats the round trips for
 * seven pairs of coder and element type, and also shortens the streams and limits the capacity.
 * The last tests cover the count, small buffers, too large counts and streams that end before
 * their count is reached.
 */
#include "objects/Encoders.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace
{
// Encodes values with coder E into a fresh buffer; the stream's bytes.
template <class E, class T>
std::vector<uint8_t> encodeAll(const std::vector<T>& values, bool* ok = nullptr)
{
    // Sixteen bytes plus eight per value: five values get 56 bytes, and an empty array still has a
    // buffer for its count.
    std::vector<uint8_t> buffer(16 + values.size() * 8);
    E coder;
    coder.open(buffer.data(), static_cast<uint32_t>(buffer.size()));
    const bool encoded = coder.encode(values.data(), static_cast<uint32_t>(values.size()));
    if (ok)
        *ok = encoded;
    coder.close();
    // Cut to the bytes written, so that comparing whole vectors also checks the length of the
    // stream.
    buffer.resize(coder.getDataSize());
    return buffer;
}

// Decodes into capacity values plus one guard element holding T(0xAB). An empty stream is not
// opened and gives zero values, which covers the cut at 0 in the truncation test.
template <class E, class T>
std::vector<T> decodeAll(const std::vector<uint8_t>& stream, uint32_t capacity, uint32_t* returned = nullptr)
{
    std::vector<T> values(capacity + 1, T(0xAB));
    E coder;
    uint32_t n = 0;
    if (!stream.empty() && coder.open(const_cast<uint8_t*>(stream.data()), static_cast<uint32_t>(stream.size())))
        n = coder.decode(values.data(), capacity);
    if (returned)
        *returned = n;
    // The guard has to be looked at before the resize, which drops it whenever n is at most the
    // capacity.
    EXPECT_EQ(values[capacity], T(0xAB)) << "nothing is written past the capacity";
    values.resize(n);
    return values;
}

// A stream written bit by bit, to pin the layout the coders produce.
class CStream
{
public:
    CStream() { m_coder.open(m_buffer, sizeof(m_buffer)); }
    // code goes with the width of the number: the streams below use 3 for 8-bit values and run
    // lengths, 4 for 16-bit and 5 for 32-bit numbers.
    CStream& value(uint32_t v, int code)
    {
        m_coder.write(v, code);
        return *this;
    }
    CStream& bit(bool b)
    {
        m_coder.writeBit(b);
        return *this;
    }
    // bits is a plain bit count, not a code: an 8-bit element is raw(v, 8) but value(v, 3).
    CStream& raw(uint32_t v, int bits)
    {
        m_coder.writeValue(v, bits);
        return *this;
    }
    // Returns a copy, because the expected streams are built on a temporary CStream whose buffer
    // ends with the full expression.
    std::vector<uint8_t> bytes() { return std::vector<uint8_t>(m_buffer, m_buffer + m_coder.getDataSize()); }

private:
    uint8_t m_buffer[256] = {};
    CCoder m_coder;
};

using CFelics8 = CEncoderFELICS<uint8_t, uint32_t>;
using CFelics16 = CEncoderFELICS<uint16_t, uint32_t>;
using CRle8 = CEncoderRLE<uint8_t>;
using CRle16 = CEncoderRLE<uint16_t>;
} // namespace

// The stream holds the count, then for each group a sign bit (1 is down), the distance from the
// previous group's value and a run bit, followed, if that is set, by the number of extra copies
// less one. The first group is measured from 0, so 5, 5, 5 is up 5 with a stored run of 1 for two
// copies, and the 3 after it is down 2.
TEST(Encoders, FelicsWritesSignedDifferencesAndRuns)
{
    // 5, 5, 5, 3, 4: (up 5, two more copies), (down 2), (up 1).
    EXPECT_EQ(encodeAll<CFelics8>(std::vector<uint8_t>{5, 5, 5, 3, 4}),
              CStream()
                  .value(5, 5)
                  .bit(0).value(5, 3).bit(1).value(1, 3)
                  .bit(1).value(2, 3).bit(0)
                  .bit(0).value(1, 3).bit(0)
                  .bytes());
    // Differences go the short way round, modulo 2^w; a tie goes up.
    EXPECT_EQ(encodeAll<CFelics8>(std::vector<uint8_t>{250, 5}),
              CStream().value(2, 5).bit(1).value(6, 3).bit(0).bit(0).value(11, 3).bit(0).bytes());
    // From 5 to 250 is 245 up but 11 down modulo 256, so the sign bit is 1. In the case above, 250
    // to 5, the same 11 goes up, and the leading 250 is 6 down from 0.
    EXPECT_EQ(encodeAll<CFelics8>(std::vector<uint8_t>{5, 250}),
              CStream().value(2, 5).bit(0).value(5, 3).bit(0).bit(1).value(11, 3).bit(0).bytes());
    // 0 and 32768 are equally far apart both ways in 16 bits. The leading 0 still writes a group,
    // with distance 0.
    EXPECT_EQ(encodeAll<CFelics16>(std::vector<uint16_t>{0, 32768}),
              CStream().value(2, 5).bit(0).value(0, 4).bit(0).bit(0).value(32768, 4).bit(0).bytes());
    // The short count of the track coders.
    EXPECT_EQ((encodeAll<CEncoderFELICS<uint32_t, uint16_t>>(std::vector<uint32_t>{0xFFFFFFFF})),
              CStream().value(1, 4).bit(1).value(1, 5).bit(0).bytes());
}

// A stored run of 255 means 256 extra copies, so a group holds at most 257 values. Of 300 values
// 43 remain: one value and 42 copies, stored as 41.
TEST(Encoders, LongRunsSplitAfter257Values)
{
    const std::vector<uint16_t> values(300, 1234);
    // The second group has distance 0, since the value did not change.
    EXPECT_EQ(encodeAll<CFelics16>(values),
              CStream().value(300, 5).bit(0).value(1234, 4).bit(1).value(255, 3).bit(0).value(0, 4).bit(1).value(41, 3).bytes());
    // There are no differences here, so the second group repeats the raw 1234.
    EXPECT_EQ(encodeAll<CRle16>(values),
              CStream().value(300, 5).raw(1234, 16).bit(1).value(255, 3).raw(1234, 16).bit(1).value(41, 3).bytes());
    // An empty array is its count alone.
    EXPECT_EQ(encodeAll<CRle8>(std::vector<uint8_t>{}), CStream().value(0, 5).bytes());
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's argument.
    EXPECT_TRUE((decodeAll<CRle8, uint8_t>(CStream().value(0, 5).bytes(), 10).empty()));
    EXPECT_TRUE((decodeAll<CFelics8, uint8_t>(CStream().value(0, 5).bytes(), 10).empty()));
}

template <class E>
class EncoderRoundTrip : public ::testing::Test
{
};

// A typed test receives a single type, so the coder and its element type travel together in one
// struct.
template <class T, class C>
struct SFelics
{
    using Coder = CEncoderFELICS<T, C>;
    using Element = T;
};
template <class T>
struct SRle
{
    using Coder = CEncoderRLE<T>;
    using Element = T;
};
using AllCoders = ::testing::Types<SFelics<uint8_t, uint32_t>, SFelics<uint16_t, uint32_t>, SFelics<uint8_t, uint16_t>,
                                   SFelics<uint16_t, uint16_t>, SFelics<uint32_t, uint16_t>, SRle<uint8_t>, SRle<uint16_t>>;
TYPED_TEST_SUITE(EncoderRoundTrip, AllCoders);

TYPED_TEST(EncoderRoundTrip, ArraysComeBackAndShortStreamsGiveNothing)
{
    using T = typename TypeParam::Element;
    using E = typename TypeParam::Coder;
    std::mt19937 random(99);
    // The fixed arrays sit on the edges: 257 equal values fill one group, 258 need a second group
    // for a single value, and 600 take three (257, 257 and 86). T(-1) next to 0 crosses the
    // wrap-around in one step.
    std::vector<std::vector<T>> arrays = {
        {},
        {0},
        {T(-1)},
        {T(-1), 0, T(-1), 0},
        std::vector<T>(257, 7),
        std::vector<T>(258, 7),
        std::vector<T>(600, 0),
    };
    // slow moves by at most 3 per step, wild jumps anywhere, and runs holds stretches of 1 to 20
    // equal values between 0 and 3.
    std::vector<T> slow, wild, runs;
    T level = 100;
    for (int i = 0; i < 500; ++i)
    {
        level = static_cast<T>(level + static_cast<int>(random() % 7) - 3);
        slow.push_back(level);
        wild.push_back(static_cast<T>(random()));
        runs.insert(runs.end(), 1 + random() % 20, static_cast<T>(random() % 4));
    }
    arrays.push_back(slow);
    arrays.push_back(wild);
    arrays.push_back(runs);

    for (const std::vector<T>& values : arrays)
    {
        bool ok = false;
        const std::vector<uint8_t> stream = encodeAll<E>(values, &ok);
        ASSERT_TRUE(ok) << values.size();
        uint32_t n = 0;
        // Five spare places show that decoding stops at the stored count and not at the capacity.
        EXPECT_EQ((decodeAll<E, T>(stream, static_cast<uint32_t>(values.size()) + 5, &n)), values);
        EXPECT_EQ(n, values.size());
        if (values.empty())
            continue;
        // Every truncation misses at least one bit of the array.
        for (size_t cut = 0; cut < stream.size(); ++cut)
        {
            const std::vector<uint8_t> shorter(stream.begin(), stream.begin() + cut);
            // With the capacity at the full size, running out of bits must give 0, not the number
            // of values decoded so far.
            decodeAll<E, T>(shorter, static_cast<uint32_t>(values.size()), &n);
            ASSERT_EQ(n, 0u) << values.size() << " values cut to " << cut << " of " << stream.size() << " bytes";
        }
    }
}

// Reaching the capacity is a success with part of the array, unlike running out of stream. The 4
// and the 9 with three more copies make two groups, and capacity 3 stops after the second 9.
TYPED_TEST(EncoderRoundTrip, CapacityLimitsTheValuesStored)
{
    using T = typename TypeParam::Element;
    using E = typename TypeParam::Coder;
    // The run of 9s passes the capacity: decoding stops inside it.
    const std::vector<T> values = {4, 9, 9, 9, 9};
    const std::vector<uint8_t> stream = encodeAll<E>(values);
    uint32_t n = 0;
    EXPECT_EQ((decodeAll<E, T>(stream, 3, &n)), (std::vector<T>{4, 9, 9}));
    EXPECT_EQ(n, 3u);
    EXPECT_EQ((decodeAll<E, T>(stream, 1, &n)), (std::vector<T>{4}));
    // Capacity 0 still passes a valid pointer, that of the guard element, so this is not the
    // nullptr case below.
    EXPECT_TRUE((decodeAll<E, T>(stream, 0, &n)).empty());
    // No output array stores nothing.
    E coder;
    std::vector<uint8_t> copy = stream;
    coder.open(copy.data(), static_cast<uint32_t>(copy.size()));
    EXPECT_EQ(coder.decode(nullptr, 5), 0u);
}

TEST(Encoders, ReadCountOfFelicsOnlyAndOverfullBuffersFail)
{
    const std::vector<uint8_t> values = {1, 2, 3, 3, 3, 3, 9};
    std::vector<uint8_t> felics = encodeAll<CFelics8>(values);
    CFelics8 felicsReader;
    felicsReader.open(felics.data(), static_cast<uint32_t>(felics.size()));
    EXPECT_EQ(felicsReader.readCount(), 7u);

    std::vector<uint8_t> rle = encodeAll<CRle8>(values);
    CRle8 rleReader;
    rleReader.open(rle.data(), static_cast<uint32_t>(rle.size()));
    EXPECT_EQ(rleReader.readCount(), 0u) << "the run-length coder gives no count alone";
    EXPECT_EQ(rleReader.decode(std::vector<uint8_t>(7).data(), 7), 7u) << "and reads nothing doing so";

    // A buffer too small for the array: the encoders say so.
    uint8_t small[3];
    const std::vector<uint8_t> many(40, 0);
    // Neighbours differ by 37 modulo 256, so there are no runs but 40 groups. At 9 bits each the
    // run-length groups alone need 360 bits, against the 24 of small.
    std::vector<uint8_t> wild;
    for (int i = 0; i < 40; ++i)
        wild.push_back(static_cast<uint8_t>(i * 37));
    CFelics8 felicsWriter;
    felicsWriter.open(small, sizeof(small));
    EXPECT_FALSE(felicsWriter.encode(wild.data(), 40));
    CRle8 rleWriter;
    rleWriter.open(small, sizeof(small));
    EXPECT_FALSE(rleWriter.encode(wild.data(), 40));

    // A count beyond the 16-bit count of the track coders is refused.
    std::vector<uint8_t> big(70000, 1);
    std::vector<uint8_t> buffer(1024);
    // 70000 is above 65535, the largest 16-bit count; as equal values they would make just 273
    // groups.
    CEncoderFELICS<uint8_t, uint16_t> trackWriter;
    trackWriter.open(buffer.data(), static_cast<uint32_t>(buffer.size()));
    EXPECT_FALSE(trackWriter.encode(big.data(), static_cast<uint32_t>(big.size())));
}

TEST(Encoders, CorruptCountsDecodeToNothing)
{
    // Counts that announce more groups than the stream carries.
    const std::vector<uint8_t> felics = CStream().value(1000, 5).bit(0).value(3, 3).bit(1).value(10, 3).bytes();
    // The one group carries 12 values: a 3 and 11 copies, stored as 10. With room for 1000 the
    // decoder looks for a further group, finds no bits and returns 0 instead of 12.
    EXPECT_TRUE((decodeAll<CFelics8, uint8_t>(felics, 1000)).empty());
    const std::vector<uint8_t> rle = CStream().value(1000, 5).raw(3, 8).bit(1).value(10, 3).bytes();
    EXPECT_TRUE((decodeAll<CRle8, uint8_t>(rle, 1000)).empty());
    // Within the capacity the same streams decode what they carry.
    EXPECT_EQ((decodeAll<CFelics8, uint8_t>(felics, 12)), std::vector<uint8_t>(12, 3));
    EXPECT_EQ((decodeAll<CRle8, uint8_t>(rle, 12)), std::vector<uint8_t>(12, 3));
}
