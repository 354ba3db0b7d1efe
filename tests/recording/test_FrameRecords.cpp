// Frame records: flags and sections for creations, removals and both in one
// tick, creation records, playback objects and rewinding.
#include <gtest/gtest.h>

#include "TrackTestDoubles.h"
#include "base/TrackFormat.h"

using namespace rectest;

namespace
{
class FrameRecords : public ::testing::Test
{
protected:
    std::string path(const char* name) const { return ::testing::TempDir() + "frame_" + name; }
    // The bytes of each tick after the header (marker and frame record).
    std::vector<std::string> recordTicks(const char* name, const std::vector<std::vector<int32_t>>& ticks,
                                         bool hasInit = false)
    {
        std::vector<std::string> out;
        CTestFactory writer(&host, &world, 1, {}, hasInit);
        EXPECT_TRUE(writer.openTrack(path(name), true));
        for (const auto& ids : ticks)
        {
            for (int32_t id : world.ids)
                if (std::find(ids.begin(), ids.end(), id) == ids.end())
                    writer.onObjectRemoved(id);
            world.ids = ids;
            const int64_t before = writer.getRecordPosition();
            writer.tick();
            std::fflush(nullptr);
            out.push_back(std::to_string(before));
        }
        const int64_t end = writer.getRecordPosition();
        writer.closeTrack();
        const std::string data = readFile(path(name));
        for (size_t i = 0; i < out.size(); ++i)
        {
            const size_t from = std::stoul(out[i]);
            const size_t to = i + 1 < out.size() ? std::stoul(out[i + 1]) : static_cast<size_t>(end);
            out[i] = data.substr(from, to - from);
        }
        return out;
    }
    static std::string bytes(std::initializer_list<int> values)
    {
        std::string s;
        for (int v : values)
            s.push_back(static_cast<char>(v));
        return s;
    }
    CTrackHost host;
    SWorld world;
};
} // namespace

TEST_F(FrameRecords, FlagsAndSectionsFollowTheObjects)
{
    world.state[7] = "S";
    const auto ticks = recordTicks("flags.trk", {{}, {5, 7}, {5, 7}, {5, 9}, {9}});
    // No object: the frame record is the byte 0 after the marker.
    EXPECT_EQ(ticks[0], bytes({0, 0}));
    // First seen: creations (ids 5 and 7, no creation record), and an update
    // only for 7, whose tracker stores something.
    const std::string frame7 = bytes({1, 0, 0, 0, 'S', 0});
    EXPECT_EQ(ticks[1], bytes({0, 6, 2, 0, 5, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 1, 0, 7, 0, 0, 0, 6, 0, 0, 0}) + frame7);
    // Nothing new: updates only.
    EXPECT_EQ(ticks[2], bytes({0, 4, 1, 0, 7, 0, 0, 0, 6, 0, 0, 0}) + frame7);
    // 7 removed and 9 created in one tick: all three sections.
    EXPECT_EQ(ticks[3], bytes({0, 7, 1, 0, 7, 0, 0, 0, 1, 0, 9, 0, 0, 0, 0, 0, 0, 0}));
    // 5 removed, none created: removals and an empty update section.
    EXPECT_EQ(ticks[4], bytes({0, 5, 1, 0, 5, 0, 0, 0, 0, 0}));
}

TEST_F(FrameRecords, FirstFrameOfFiveBodies)
{
    for (int32_t id : {1, 2, 3, 4, 5})
        world.state[id] = id % 2 ? "odd" : "";
    const auto ticks = recordTicks("five.trk", {{1, 2, 3, 4, 5}});
    ASSERT_GE(ticks[0].size(), 4u);
    EXPECT_EQ(ticks[0][1], 6);
    EXPECT_EQ(ticks[0][2], 5); // five creations
    // Five creation entries of 6 bytes, then three updates (the odd ids).
    const size_t updates = 2 + 2 + 5 * 6;
    EXPECT_EQ(ticks[0][updates], 3);
}

TEST_F(FrameRecords, PlaybackFollowsCreationsRemovalsAndCreationRecords)
{
    world.init[5] = "five";
    world.init[9] = std::string(300, 'n');
    world.state[5] = "a";
    world.state[9] = "b";
    recordTicks("play.trk", {{5}, {5, 9}, {9}, {9}}, true);

    CTestFactory reader(&host, &world, 1, {}, true);
    ASSERT_TRUE(reader.openTrack(path("play.trk"), false));
    CTestRecorder& rec = *reader.recorder();
    ASSERT_TRUE(reader.tick());
    ASSERT_NE(rec.played(5), nullptr);
    EXPECT_EQ(rec.played(5)->received.init, "five");
    EXPECT_EQ(rec.getPlaybackObjectId(5), 5001);
    EXPECT_EQ(rec.findIdByObject(5001), 5);
    EXPECT_EQ(rec.getPlaybackObjectId(77), -1);
    EXPECT_EQ(rec.findIdByObject(77), -1);
    ASSERT_TRUE(reader.tick());
    EXPECT_EQ(rec.played(9)->received.init, std::string(300, 'n'));
    EXPECT_EQ(rec.played(5)->received.states, (std::vector<std::string>{"a", "a"}));
    ASSERT_TRUE(reader.tick());
    EXPECT_EQ(rec.played(5), nullptr);
    EXPECT_EQ(rec.removedPlaybackObjects, 1);
    ASSERT_TRUE(reader.tick());
    EXPECT_EQ(rec.played(9)->received.states.size(), 3u);
    EXPECT_FALSE(reader.tick());
    reader.closeTrack();
    EXPECT_EQ(host.owned.size(), 0u);
}

TEST_F(FrameRecords, RewindRecreatesThePlaybackObjects)
{
    world.state[1] = "x";
    world.state[2] = "y";
    recordTicks("rewind.trk", {{1, 2}, {1, 2}, {2}, {2}});

    CTestFactory reader(&host, &world);
    ASSERT_TRUE(reader.openTrack(path("rewind.trk"), false));
    CTestRecorder& rec = *reader.recorder();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(reader.tick());
    EXPECT_EQ(rec.getPlayTrackerCount(), 1u);
    reader.rewindPlayback();
    EXPECT_EQ(reader.getTickCount(), 0);
    EXPECT_EQ(rec.getPlayTrackerCount(), 0u);
    EXPECT_EQ(rec.removedPlaybackObjects, 2);
    ASSERT_TRUE(reader.tick());
    EXPECT_EQ(rec.getPlayTrackerCount(), 2u);
    EXPECT_EQ(rec.playbackObjects, 4);
    ASSERT_NE(rec.played(1), nullptr);
    EXPECT_EQ(rec.played(1)->received.states, (std::vector<std::string>{"x"}));
    int rest = 0;
    while (reader.tick())
        ++rest;
    EXPECT_EQ(rest, 3);
}

TEST_F(FrameRecords, RemovalOfAnIdWithoutTrackerIsIgnored)
{
    CTestFactory writer(&host, &world);
    ASSERT_TRUE(writer.openTrack(path("ignored.trk"), true));
    writer.onObjectRemoved(42);
    writer.tick();
    writer.closeTrack();
    EXPECT_EQ(readFile(path("ignored.trk")).substr(20), bytes({0, 0}));
}
