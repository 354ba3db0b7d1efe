// Track files: header layout and sizes, refused files, tick counts, the
// in-place header updates of a running recording, track folders.
#include <gtest/gtest.h>

#include "base/TrackFormat.h"
#include "recording/CameraTracker.h"
#include "recording/RecorderFactoryCameras.h"
#include "TrackTestDoubles.h"

using namespace rectest;

namespace
{
// Writers and readers of a test share one host and world, so a reader is built over the same
// objects that were recorded.
class TrackFiles : public ::testing::Test
{
protected:
    std::string path(const char* name) const { return ::testing::TempDir() + "rec_" + name; }
    // A track of the world written for that many ticks and closed.
    void record(const char* name, int ticks)
    {
        CTestFactory writer(&host, &world);
        // A fatal failure here leaves only this helper; callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop as well.
        ASSERT_TRUE(writer.openTrack(path(name), true));
        for (int i = 0; i < ticks; ++i)
            writer.tick();
        writer.closeTrack();
    }
    CTrackHost host;
    SWorld world;
};

using CFixedView = CTestView;
} // namespace

TEST_F(TrackFiles, EmptyCameraRecordingIsTheHeaderAlone)
{
    CFixedView view;
    CRecorderFactoryCameras factory(&host, &view);
    ASSERT_TRUE(factory.openTrack(path("empty.tc"), true));
    EXPECT_TRUE(factory.isRecording());
    factory.closeTrack();
    EXPECT_FALSE(factory.isOpen());
    const std::string data = readFile(path("empty.tc"));
    ASSERT_EQ(data.size(), 20u);
    // The length covers bytes 0 to 15 and leaves out the offset word at 16, which is why the file
    // has 20 bytes.
    EXPECT_EQ(u32At(data, 0), 16u);  // header length
    EXPECT_EQ(u32At(data, 4), 0u);   // version
    EXPECT_EQ(u32At(data, 8), 0u);   // ticks
    EXPECT_EQ(data[12], 1);          // recorders
    EXPECT_EQ(data.substr(13, 3), std::string(3, '\0'));
    // Equal to the file size, since no tick has been written yet.
    EXPECT_EQ(u32At(data, 16), 20u); // first record
}

TEST_F(TrackFiles, RefusedFilesLeaveTheFactoryClosed)
{
    ASSERT_NO_FATAL_FAILURE(record("good.trk", 1));
    const std::string good = readFile(path("good.trk"));

    // Each bad file changes one thing in a good one, so a refusal can be put down to that field.
    std::string longHeader = good;
    longHeader[0] = static_cast<char>(200);
    std::string hugeHeader = good; // a length word above 2^31
    // Little-endian 0xFF000010: the low byte is still the right 16, so only a check of the whole
    // word catches it. The explicit 4 keeps the zero bytes in the string.
    hugeHeader.replace(0, 4, std::string("\x10\x00\x00\xff", 4));
    std::string wrongVersion = good;
    wrongVersion[4] = 8;
    std::string moreRecorders = good;
    // The reader below has fewer recorders than this header names, so openTrack has to refuse it.
    moreRecorders[12] = 2;
    const struct
    {
        const char* name;
        std::string data;
    } cases[] = {
        {"long", longHeader}, {"huge", hugeHeader}, {"version", wrongVersion}, {"recorders", moreRecorders},
        {"short", good.substr(0, 10)}, {"nolength", good.substr(0, 2)},
    };
    for (const auto& c : cases)
    {
        writeFile(path(c.name), c.data);
        CTestFactory reader(&host, &world);
        EXPECT_FALSE(reader.openTrack(path(c.name), false)) << c.name;
        EXPECT_FALSE(reader.isOpen()) << c.name;
        // The recorders case is exempt: checkTrackFile may answer either way for it, as the
        // condition is false in both cases.
        EXPECT_FALSE(reader.checkTrackFile(path(c.name)) && std::string(c.name) != "recorders") << c.name;
    }
    CTestFactory reader(&host, &world);
    EXPECT_FALSE(reader.openTrack(path("missing"), false));
    EXPECT_TRUE(reader.checkTrackFile(path("good.trk")));
    // Checking a file must not leave it open in the factory.
    EXPECT_FALSE(reader.isOpen());
}

TEST_F(TrackFiles, RecordingOfNTicksPlaysNTicks)
{
    world.ids = {1, 2};
    world.state[1] = "a";
    {
        CTestFactory writer(&host, &world);
        ASSERT_TRUE(writer.openTrack(path("n.trk"), true));
        for (int i = 0; i < 7; ++i)
            ASSERT_TRUE(writer.tick());
        EXPECT_EQ(writer.getTickCount(), 7);
        EXPECT_EQ(writer.getTotalTicks(), 7);
    } // the destructor closes the track
    const std::string data = readFile(path("n.trk"));
    EXPECT_EQ(u32At(data, 8), 7u);
    EXPECT_EQ(u32At(data, 16), 20u);

    CTestFactory reader(&host, &world);
    ASSERT_TRUE(reader.openTrack(path("n.trk"), false));
    EXPECT_EQ(reader.getTotalTicks(), 7);
    int played = 0;
    while (reader.tick())
        ++played;
    EXPECT_EQ(played, 7);
    EXPECT_FALSE(reader.tick());
    // The state stays "a" throughout, yet it arrives once per tick, not only when it changes.
    EXPECT_EQ(reader.recorder()->played(1)->received.states.size(), 7u);
    EXPECT_TRUE(reader.isOpen()); // open until the mission stops, for seeking
}

TEST_F(TrackFiles, RunningRecordingKeepsItsHeaderUpToDateOnDisk)
{
    world.ids = {1};
    world.state[1] = "xyz";
    CTestFactory writer(&host, &world);
    ASSERT_TRUE(writer.openTrack(path("crash.trk"), true));
    for (int i = 0; i < 49; ++i)
        writer.tick();
    // The count on disk lags behind the ticks made: still 0 after 49, and 100 after 49 + 61 = 110.
    EXPECT_EQ(u32At(readFile(path("crash.trk")), 8), 0u);
    for (int i = 0; i < 61; ++i)
        writer.tick();
    // Cut short here, as by a crash: the file on disk says 100 ticks.
    std::string copy = readFile(path("crash.trk"));
    // The ticks this count names must be in the file by now too, or the copy could not play all
    // 100 below.
    EXPECT_EQ(u32At(copy, 8), 100u);
    EXPECT_EQ(u32At(copy, 16), 20u);
    writeFile(path("crashcopy.trk"), copy);
    // The copy has to be taken before this call, which brings the count on disk up to 110.
    writer.closeTrack();
    EXPECT_EQ(u32At(readFile(path("crash.trk")), 8), 110u);

    CTestFactory reader(&host, &world);
    ASSERT_TRUE(reader.openTrack(path("crashcopy.trk"), false));
    int played = 0;
    while (reader.tick())
        ++played;
    // Playback stops at the count in the header, even if the copy holds bytes of later ticks.
    EXPECT_EQ(played, 100);
}

TEST_F(TrackFiles, TruncatedTrackPlaysWhatIsIntact)
{
    world.ids = {1};
    world.state[1] = "0123456789";
    ASSERT_NO_FATAL_FAILURE(record("cut.trk", 10));
    const std::string whole = readFile(path("cut.trk"));
    // Each later tick: marker, flags 4, count, id, length, the 4 + 10 + 1
    // bytes of the tracker frame.
    const size_t perTick = 1 + 1 + 2 + 4 + 4 + 15;
    // The first tick also announces the new object, which adds 8 bytes: 27 + 8 = 35.
    const size_t firstTick = perTick + 2 + 4 + 2;
    ASSERT_EQ(whole.size(), 20 + firstTick + 9 * perTick);
    // Keeps four whole ticks and 5 bytes of the fifth, 20 + 35 + 81 + 5 = 141 of 298 bytes, while
    // the header still says 10 ticks.
    writeFile(path("cut2.trk"), whole.substr(0, 20 + firstTick + 3 * perTick + 5));
    CTestFactory reader(&host, &world);
    ASSERT_TRUE(reader.openTrack(path("cut2.trk"), false));
    int played = 0;
    while (reader.tick())
        ++played;
    EXPECT_EQ(played, 4);
    // The broken fifth tick is neither counted nor handed to the tracker.
    EXPECT_EQ(reader.getTickCount(), 4);
    EXPECT_EQ(reader.recorder()->played(1)->received.states.size(), 4u);
}

TEST_F(TrackFiles, LengthBeyondTheFileEndsThePlayback)
{
    world.ids = {1};
    world.state[1] = "abc";
    ASSERT_NO_FATAL_FAILURE(record("huge.trk", 3));
    std::string data = readFile(path("huge.trk"));
    // The second tick's update entry: marker, flags, count, id, length.
    const size_t firstTick = 1 + 1 + 2 + 6 + 2 + 8 + 8;
    ASSERT_EQ(data.size(), 20 + firstTick + 2 * (1 + 1 + 2 + 8 + 8));
    // Marker, flags, count and id take 1 + 1 + 2 + 4 = 8 bytes, so this overwrites the length of
    // the second tick's entry with a number far beyond the 88 bytes of the file.
    data.replace(20 + firstTick + 8, 4, std::string("\xb7\xb7\xb7\xb7", 4));
    writeFile(path("huge2.trk"), data);
    CTestFactory reader(&host, &world);
    ASSERT_TRUE(reader.openTrack(path("huge2.trk"), false));
    EXPECT_TRUE(reader.tick());
    EXPECT_FALSE(reader.tick());
    // Asked again, the reader stays at its end and does not pick up the intact third tick.
    EXPECT_FALSE(reader.tick());
    EXPECT_EQ(reader.getTickCount(), 1);
}

TEST_F(TrackFiles, HeaderNamingFewerRecordersCallsOnlyThose)
{
    world.ids = {3};
    world.state[3] = "s";
    {
        CTestFactory writer(&host, &world, 2);
        ASSERT_TRUE(writer.openTrack(path("two.trk"), true));
        writer.tick();
        writer.tick();
    }
    // A reader may have more recorders than the file names; the reverse is refused, as the
    // recorders case above shows.
    CTestFactory reader(&host, &world, 3);
    ASSERT_TRUE(reader.openTrack(path("two.trk"), false));
    EXPECT_TRUE(reader.tick());
    EXPECT_TRUE(reader.tick());
    EXPECT_FALSE(reader.tick());
    EXPECT_EQ(reader.recorder(0)->played(3)->received.states.size(), 2u);
    EXPECT_EQ(reader.recorder(1)->played(3)->received.states.size(), 2u);
    // The third recorder was not called, so it made no trackers.
    EXPECT_EQ(reader.recorder(2)->getPlayTrackerCount(), 0u);
}

TEST_F(TrackFiles, FactoryWithoutSimulationTicksNothing)
{
    CTestFactory checker(nullptr, &world);
    // Opening works without a host; it is the tick that needs one.
    ASSERT_TRUE(checker.openTrack(path("nohost.trk"), true));
    EXPECT_FALSE(checker.tick());
}

TEST_F(TrackFiles, CameraPlaybackReadsTwoTicksFirst)
{
    CFixedView view;
    {
        CRecorderFactoryCameras writer(&host, &view);
        ASSERT_TRUE(writer.openTrack(path("cam.tc"), true));
        for (int i = 0; i < 5; ++i)
            writer.tick();
    }
    CRecorderFactoryCameras reader(&host, &view);
    ASSERT_TRUE(reader.openTrack(path("cam.tc"), false));
    EXPECT_TRUE(reader.tick());
    // The first call consumes two ticks, so five recorded ticks give four successful calls: 2 + 1
    // + 1 + 1.
    EXPECT_EQ(reader.getTickCount(), 2);
    int more = 0;
    while (reader.tick())
        ++more;
    EXPECT_EQ(more, 3);
}

TEST(TrackNames, FolderIsThePathWithoutItsExtension)
{
    // Only the last extension goes: the dated name keeps its earlier dot, and a name without a dot
    // is used whole.
    const struct
    {
        const char* path;
        const char* folder;
        const char* camera;
    } cases[] = {
        {"mytrack", "mytrack", "mytrack/camera.tc"},
        {"tracks/a.trk", "tracks/a", "tracks/a/camera.tc"},
        {"track.2020-01-02_03-04-05_07.trk", "track.2020-01-02_03-04-05_07", "track.2020-01-02_03-04-05_07/camera.tc"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(trackFolderOf(c.path), c.folder);
        EXPECT_EQ(trackFolderFile(c.path, CAMERA_TRACK_NAME), c.camera);
    }
    EXPECT_EQ(trackFolderFile("t.trk", CAMERA_TRACK_NEW_NAME), "t/camera.tmp");
}

TEST_F(TrackFiles, TickCountAboveTwoToThe31PlaysNothing)
{
    ASSERT_NO_FATAL_FAILURE(record("negative.trk", 1));
    std::string data = readFile(path("negative.trk"));
    // Little-endian 0xFF000005, which is -16777211 as a signed number. The file still opens, but
    // not even its one recorded tick is played.
    data.replace(8, 4, std::string("\x05\x00\x00\xff", 4));
    writeFile(path("negative2.trk"), data);
    CTestFactory reader(&host, &world);
    ASSERT_TRUE(reader.openTrack(path("negative2.trk"), false));
    EXPECT_FALSE(reader.tick());
    EXPECT_EQ(reader.getTickCount(), 0);
}
