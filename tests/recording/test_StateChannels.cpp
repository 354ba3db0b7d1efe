// State channels: the delta coding of lists, sampling periods, lists that
// grow and shrink, and the round trip through tracker frames.
#include <gtest/gtest.h>

#include "objects/Encoders.h"
#include "recording/ObjectTracker.h"
#include "TrackTestDoubles.h"

using namespace rectest;

namespace
{
// Reads back the coded groups of a list: (value, run bit, e) per group.
struct SGroup
{
    // Size of the difference from the value before; the first value is measured from 0. The bit
    // read ahead of it is not kept.
    uint32_t magnitude;
    bool run;
    // A run group stands for repeats + 2 values, so 5 means seven equal values. Stays 0 when run
    // is false.
    uint32_t repeats;
};

// Walks a coded list by hand so that a test can check the grouping, which decodeChannelValues does
// not show. The magnitude code has to match the encoder's width: CODER_CODE_8 goes with width 1,
// CODER_CODE_16 with width 2. The count handed back is of values, not of groups.
std::vector<SGroup> groups(const std::vector<uint8_t>& coded, int magnitudeCode, uint32_t* count)
{
    std::vector<uint8_t> copy = coded;
    CCoder coder;
    coder.open(copy.data(), static_cast<uint32_t>(copy.size()));
    *count = coder.read(CODER_CODE_16);
    std::vector<SGroup> out;
    uint32_t covered = 0;
    // Groups carry no end mark here, so the stored count ends the loop; the failed check stops it
    // when the bytes run out first.
    while (covered < *count && !coder.failed())
    {
        // Dropped, but it has to be read to keep the reads after it in place.
        coder.readBit();
        // A braced list is evaluated left to right, so the magnitude is read before the run bit,
        // as they are stored.
        SGroup g{coder.read(magnitudeCode), coder.readBit(), 0};
        if (g.run)
            g.repeats = coder.read(CODER_CODE_8);
        covered += g.run ? g.repeats + 2 : 1;
        out.push_back(g);
    }
    return out;
}
} // namespace

TEST(ChannelCoding, RunsOfEqualValues)
{
    uint32_t count = 0;
    // The difference 9 - 0 starts a single group, which covers the list: 5 + 2 = 7.
    auto seven = groups(encodeChannelValues(std::vector<int32_t>(7, 9), 2), CODER_CODE_16, &count);
    EXPECT_EQ(count, 7u);
    ASSERT_EQ(seven.size(), 1u);
    EXPECT_EQ(seven[0].magnitude, 9u);
    EXPECT_TRUE(seven[0].run);
    EXPECT_EQ(seven[0].repeats, 5u);

    // With repeats at most 255 a group covers up to 257 values, so 300 splits into 257 and 43, the
    // latter stored as 41.
    auto long_run = groups(encodeChannelValues(std::vector<int32_t>(300, 3), 1), CODER_CODE_8, &count);
    EXPECT_EQ(count, 300u);
    ASSERT_EQ(long_run.size(), 2u);
    EXPECT_EQ(long_run[0].repeats, 255u);
    EXPECT_EQ(long_run[1].magnitude, 0u); // a fresh value of difference 0
    EXPECT_EQ(long_run[1].repeats, 41u);
}

TEST(ChannelCoding, RoundTripPerWidth)
{
    const struct
    {
        uint8_t width;
        std::vector<int32_t> values;
        // Differs from the input where the width in bytes is too narrow: one byte turns -1 into
        // 255 and 256 into 0, two bytes turn -2 into 65534. The negative values come back as such
        // at width 4.
        std::vector<int32_t> expected;
    } cases[] = {
        {1, {1, 255, 0, 7, 7, 7}, {1, 255, 0, 7, 7, 7}},
        {1, {-1, 256}, {255, 0}},
        {2, {65535, 1, -2}, {65535, 1, 65534}},
        {4, {-5, 2147483647, 0, -2147483647 - 1}, {-5, 2147483647, 0, -2147483647 - 1}},
        {4, {}, {}},
    };
    for (const auto& c : cases)
    {
        const std::vector<uint8_t> coded = encodeChannelValues(c.values, c.width);
        EXPECT_EQ(decodeChannelValues(coded.data(), static_cast<uint32_t>(coded.size()), c.width), c.expected)
            << int(c.width);
    }
    EXPECT_TRUE(decodeChannelValues(nullptr, 0, 4).empty());
    const std::vector<uint8_t> coded = encodeChannelValues({1, 2, 3}, 4);
    EXPECT_TRUE(decodeChannelValues(coded.data(), 1, 4).empty()); // cut short
}

TEST(ChannelCoding, StoredCountAboveCapacityGivesTheCapacity)
{
    // The list decodes to 2^15 - 1 values; the other 7233 are dropped without making the result
    // empty.
    const std::vector<uint8_t> coded = encodeChannelValues(std::vector<int32_t>(40000, 1), 2);
    EXPECT_EQ(decodeChannelValues(coded.data(), static_cast<uint32_t>(coded.size()), 2).size(), 32767u);
}

namespace
{
class StateChannels : public ::testing::Test
{
protected:
    std::string path(const char* name) const { return ::testing::TempDir() + "chan_" + name; }
    // Records the lists of channel kind 0 (width w, period p) of object 1,
    // one per tick, and plays them back.
    CTestTracker* roundTrip(const char* name, uint8_t width, uint8_t period,
                            const std::vector<std::vector<int32_t>>& lists)
    {
        // Each spec is kind, width, period. Kind 3 gets no values from the world, so it shows how
        // an empty list travels beside kind 0.
        const std::vector<SChannelSpec> specs = {{0, width, period}, {3, 4, 1}};
        world.ids = {1};
        {
            // The inner scope matters: the writer's destructor closes the track before the reader
            // opens it.
            CTestFactory writer(&host, &world, 1, specs);
            // EXPECT rather than ASSERT, as a fatal assertion needs a function returning void;
            // callers check the returned pointer instead.
            EXPECT_TRUE(writer.openTrack(path(name), true));
            for (const auto& list : lists)
            {
                world.channels[1][0] = list;
                writer.tick();
            }
        }
        // Kept in a member so that the tracker returned below can still be used after this
        // function ends.
        reader = std::make_unique<CTestFactory>(&host, &world, 1, specs);
        EXPECT_TRUE(reader->openTrack(path(name), false));
        while (reader->tick())
        {
        }
        return reader->recorder()->played(1);
    }
    CTrackHost host;
    SWorld world;
    // Declared last, so it is destroyed before the host and world it was given pointers to.
    std::unique_ptr<CTestFactory> reader;
};
} // namespace

TEST_F(StateChannels, ListsThatGrowAndShrinkArriveWhole)
{
    // The lengths go 3, 5, 1, 8, 2, so a value left over from a longer list would show up. The
    // last list needs the full width of 4.
    const std::vector<std::vector<int32_t>> lists = {
        {10, 20, 30}, {10, 20, 30, 40, 50}, {11}, {11, 7, 7, 7, 7, 7, 7, 7}, {-3, 100000}};
    CTestTracker* played = roundTrip("grow.trk", 4, 1, lists);
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(played->received.channels[0], lists);
    // Kind 3 is sampled every tick with an empty list: playback is told so.
    EXPECT_EQ(played->received.channels[3], std::vector<std::vector<int32_t>>(5));
    EXPECT_EQ(played->getCurrentChannels().at(0).values, lists.back());
}

TEST_F(StateChannels, NarrowWidthsKeepTheLowBits)
{
    // From 200 to 3 the change is -197, whose low byte is 59; 200 + 59 = 259 wraps back to 3 in
    // one byte.
    CTestTracker* played = roundTrip("narrow.trk", 1, 1, {{1, 200}, {255, 3}, {0}});
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(played->received.channels[0], (std::vector<std::vector<int32_t>>{{1, 200}, {255, 3}, {0}}));
}

TEST_F(StateChannels, PeriodTwoSamplesOddTicksAndHoldsTheRest)
{
    // Ticks count from 1: lists 1, 3 and 5 are stored, and playback receives nothing for ticks 2
    // and 4.
    CTestTracker* played = roundTrip("period.trk", 2, 2, {{1}, {2}, {3}, {4}, {5}});
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(played->received.channels[0], (std::vector<std::vector<int32_t>>{{1}, {3}, {5}}));
    EXPECT_EQ(played->getCurrentChannels().at(0).values, (std::vector<int32_t>{5}));
}

TEST_F(StateChannels, TrackerFrameLayout)
{
    world.ids = {1};
    world.channels[1][0] = {4, 4};
    CTestFactory writer(&host, &world, 1, {{0, 1, 1}});
    ASSERT_TRUE(writer.openTrack(path("layout.trk"), true));
    writer.tick();
    writer.tick(); // unchanged list: a delta list of zeros, still stored
    writer.closeTrack();
    const std::string data = readFile(path("layout.trk"));
    // Second tick: marker, flags 4, count 1, id 1, length, then the frame.
    const size_t second = data.size() - (12 + 4 + 1 + 3 + 2);
    // The entry takes 1 + 1 + 2 + 4 + 4 = 12 bytes ahead of the frame, and the frame 4 + 1 + 3 + 2
    // = 10, so the second tick starts 22 bytes before the end.
    ASSERT_EQ(data[second + 1], 4);
    const std::string frame = data.substr(second + 12);
    EXPECT_EQ(u32At(frame, 0), 0u); // no state block
    EXPECT_EQ(frame[4], 1);         // one channel record
    EXPECT_EQ(frame[5], 0);         // kind 0
    EXPECT_EQ(frame[6], 2);         // two coded bytes
    // The channel record's three leading bytes end at offset 7, so the coded list starts at 8.
    const std::vector<uint8_t> coded(frame.begin() + 8, frame.end());
    EXPECT_EQ(decodeChannelValues(coded.data(), 2, 1), (std::vector<int32_t>{0, 0}));
}

TEST(ChannelTable, AddChannelRefusesADuplicateKind)
{
    CObjectTracker tracker(nullptr, 1);
    // A period of 0 is stored as 1, which samples every tick.
    EXPECT_TRUE(tracker.addChannel(2, 2, 0));
    // The refused call must leave the first entry as it was, hence width 2 and period 1 below.
    EXPECT_FALSE(tracker.addChannel(2, 4, 3));
    EXPECT_EQ(tracker.getCurrentChannels().at(2).period, 1);
    EXPECT_EQ(tracker.getCurrentChannels().at(2).width, 2);
}

// The move written as a change: rounded steps of 1/units metre, and far
// once an axis needs more than the int16 of a written change.
TEST(PositionChange, RoundsPerAxisAndFlagsAMoveBeyondTheWrittenRange)
{
    const struct
    {
        double now[3];
        double from[3];
        double units;
        int32_t steps[3];
        // Follows the rounded steps, not the raw distance: a tenth of a step rounds to 0 and
        // counts as no move.
        bool moved;
        // The limit is 32767 steps either way, so -32768 is already far. Steps beyond int32 are
        // held at its ends, as with 1e12, instead of wrapping.
        bool far;
    } cases[] = {
        {{1.0, 2.0, 3.0}, {1.0, 2.0, 3.0}, 4096.0, {0, 0, 0}, false, false},
        {{0.1 / 4096.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, 4096.0, {0, 0, 0}, false, false},
        {{1.0, -1.0, 0.5}, {0.0, 0.0, 0.0}, 1024.0, {1024, -1024, 512}, true, false},
        {{0.0, 0.0, 2.5 / 4096.0}, {0.0, 0.0, 0.0}, 4096.0, {0, 0, 3}, true, false},
        {{32767.0 / 1024.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, 1024.0, {32767, 0, 0}, true, false},
        {{0.0, -32768.0 / 1024.0, 0.0}, {0.0, 0.0, 0.0}, 1024.0, {0, -32768, 0}, true, true},
        {{100.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, 4096.0, {409600, 0, 0}, true, true},
        {{1e12, 0.0, -1e12}, {0.0, 0.0, 0.0}, 4096.0, {INT32_MAX, 0, INT32_MIN}, true, true},
    };
    for (const auto& c : cases)
    {
        const SimulationSystem::SPositionChange change = SimulationSystem::positionChange(c.now, c.from, c.units);
        SCOPED_TRACE(testing::Message() << c.now[0] << ' ' << c.now[1] << ' ' << c.now[2]);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(change.steps[i], c.steps[i]) << "axis " << i;
        EXPECT_EQ(change.moved, c.moved);
        EXPECT_EQ(change.far, c.far);
    }
}
