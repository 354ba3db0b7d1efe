// Camera tracks: the state block, its codes, and a recording played back
// through the playback camera's tracker.
#include <gtest/gtest.h>

#include <cmath>

#include "base/TrackFormat.h"
#include "recording/CameraTracker.h"
#include "recording/RecorderFactoryCameras.h"
#include "TrackTestDoubles.h"

using namespace rectest;

namespace
{
// A view that starts as the identity.
class CFixedView : public CTestView
{
public:
    CFixedView() { view.matrix[0] = view.matrix[5] = view.matrix[10] = view.matrix[15] = 1; }
};

std::string block(CCameraTracker& tracker)
{
    CMemStream stream;
    tracker.writeState(stream);
    return std::string(reinterpret_cast<const char*>(stream.GetDataPointer()), stream.GetSize());
}
} // namespace

TEST(CameraCodes, FieldOfViewAndOrientation)
{
    EXPECT_EQ(cameraFovCode(1.2f), 12522);
    EXPECT_NEAR(cameraFovValue(12522), 1.19997f, 2e-5f);
    EXPECT_EQ(cameraFovCode(10.0f), 32767);
    EXPECT_EQ(cameraFovCode(-10.0f), -32767);
    // Written signed and read signed.
    EXPECT_NEAR(cameraFovValue(cameraFovCode(-0.5f)), -0.5f, 1e-3f);
    EXPECT_EQ(cameraOrientationCode(1.0f), 32767);
    EXPECT_FLOAT_EQ(cameraOrientationValue(32767), 1.0f);
    EXPECT_EQ(cameraOrientationCode(-2.0f), -32767);
    EXPECT_EQ(cameraOrientationCode(-0.5f), -16383);
}

TEST(CameraCodes, QuaternionOfEachBranch)
{
    const struct
    {
        double R[3][3];
        float q[4];
    } cases[] = {
        {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0, 1}},
        {{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {1, 0, 0, 0}},  // half turn about x
        {{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}, {0, 1, 0, 0}},  // about y
        {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}, {0, 0, 1, 0}},  // about z
        {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 0, 0.70710677f, 0.70710677f}},
    };
    for (const auto& c : cases)
    {
        float q[4];
        cameraQuaternion(c.R, q);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(q[i], c.q[i], 1e-6f) << i;
    }
}

TEST(CameraBlocks, OnlyWhatChangedIsWritten)
{
    CFixedView view;
    CCameraTracker tracker(nullptr, -1, &view);
    view.view.position[0] = 1;
    const std::string first = block(tracker);
    ASSERT_EQ(first.size(), 1u + 20 + 8 + 2);
    EXPECT_EQ(first[0], 7);
    EXPECT_EQ(block(tracker), "");          // nothing moved
    view.view.fieldOfView = 1.2f;
    const std::string fov = block(tracker); // the field of view alone
    ASSERT_EQ(fov.size(), 3u);
    EXPECT_EQ(fov[0], 4);
    EXPECT_EQ(static_cast<uint8_t>(fov[1]) | static_cast<uint8_t>(fov[2]) << 8, 12522);
    view.firstPerson = true;
    EXPECT_EQ(block(tracker), std::string(1, 8)); // first person is sent every tick
    view.view.fieldOfView = 1.0f;
    EXPECT_EQ(block(tracker)[0], 12);
}

TEST(CameraBlocks, ReadKeepsWhatABlockLeavesOut)
{
    CFixedView view;
    view.view.position[0] = 10.5;
    view.view.position[1] = 2.25;
    view.view.position[2] = -3;
    view.view.fieldOfView = 1.2f;
    CCameraTracker writer(nullptr, -1, &view);
    CCameraTracker reader(nullptr, -1, nullptr);
    CMemStream stream;
    writer.writeState(stream);
    stream.Seek(0);
    reader.readState(stream);
    EXPECT_EQ(reader.getCurrent().position[0], 10.5);
    EXPECT_EQ(reader.getCurrent().position[1], 2.25);
    EXPECT_NEAR(reader.getCurrent().fieldOfView, 1.2f, 1e-4f);
    EXPECT_FLOAT_EQ(reader.getOrientation()[3], 1.0f);

    view.view.fieldOfView = -0.75f;
    stream.Close();
    writer.writeState(stream);
    stream.Seek(0);
    reader.readState(stream);
    EXPECT_EQ(reader.getCurrent().position[2], -3);
    EXPECT_NEAR(reader.getCurrent().fieldOfView, -0.75f, 1e-3f);
    EXPECT_FALSE(reader.isFirstPerson());

    CMemStream cut; // a block cut short changes nothing after the cut
    cut.Write("\x01\x00\x00", 1, 3);
    cut.Seek(0);
    reader.readState(cut);
    EXPECT_EQ(reader.getCurrent().position[0], 10.5);
}

TEST(CameraTracks, RecordedCameraPlaysBackThroughItsObject)
{
    CTrackHost host;
    CFixedView view;
    const std::string path = ::testing::TempDir() + "camera_play.tc";
    {
        CRecorderFactoryCameras writer(&host, &view);
        ASSERT_TRUE(writer.openTrack(path, true));
        for (int i = 0; i < 6; ++i)
        {
            view.view.position[0] = i < 3 ? 0.0 : 100.0;
            view.firstPerson = i == 5;
            writer.tick();
        }
    }
    const std::string data = readFile(path);
    // Every tick: marker and flags; the first with the creation of id -1.
    EXPECT_EQ(data.substr(20, 8), std::string("\x00\x06\x01\x00\xff\xff\xff\xff", 8));

    CRecorderFactoryCameras reader(&host, &view);
    ASSERT_TRUE(reader.openTrack(path, false));
    ASSERT_TRUE(reader.tick());
    auto* recorder = static_cast<CCameraRecorder*>(reader.getRecorder(0));
    CCameraTracker* played = recorder->getPlaybackTracker();
    ASSERT_NE(played, nullptr);
    ASSERT_EQ(host.created, std::vector<std::string>{TRACK_CAMERA_CONFIG});
    EXPECT_EQ(played->getId(), 1000);
    EXPECT_EQ(recorder->findIdByObject(1000), -1);
    EXPECT_EQ(played->getCurrent().position[0], 0.0);
    ASSERT_TRUE(reader.tick());
    ASSERT_TRUE(reader.tick());
    EXPECT_EQ(played->getCurrent().position[0], 100.0);
    EXPECT_FALSE(played->isFirstPerson());
    ASSERT_TRUE(reader.tick()); // the fifth record: one tick ahead
    EXPECT_FALSE(played->isFirstPerson());
    ASSERT_TRUE(reader.tick());
    EXPECT_TRUE(played->isFirstPerson());
    EXPECT_FALSE(reader.tick());
    reader.closeTrack();
    EXPECT_TRUE(host.owned.empty());
    EXPECT_EQ(host.removals, 1);
}

TEST(CameraTracks, MissingPlaybackObjectLeavesATrackerForNothing)
{
    CTrackHost host;
    CFixedView view;
    const std::string path = ::testing::TempDir() + "camera_none.tc";
    {
        CRecorderFactoryCameras writer(&host, &view);
        ASSERT_TRUE(writer.openTrack(path, true));
        writer.tick();
        writer.tick();
    }
    host.refuseCreation = true;
    CRecorderFactoryCameras reader(&host, &view);
    ASSERT_TRUE(reader.openTrack(path, false));
    ASSERT_TRUE(reader.tick());
    auto* recorder = static_cast<CCameraRecorder*>(reader.getRecorder(0));
    ASSERT_NE(recorder->getPlaybackTracker(), nullptr);
    EXPECT_EQ(recorder->getPlaybackTracker()->getId(), -1);
    reader.closeTrack();
    EXPECT_EQ(host.removals, 0);
}
