// The camera track factories installed on a simulation thread.
#include <gtest/gtest.h>

#include "base/TrackFormat.h"
#include "recording/SimulationRecorders.h"
#include "simulation/SimulationThread.h"
#include "TrackTestDoubles.h"

using namespace SimulationSystem;

TEST(SimulationRecorders, CameraTracksRecordTheThreadsViewAndPlayBack)
{
    CSimulationThread thread;
    const std::string path = ::testing::TempDir() + "simrec_camera.tc";
    {
        CSimulationRecorders recorders(thread);
        CRecorderFactoryCameras& recorder = recorders.getCameraRecorder();
        ASSERT_TRUE(recorder.openTrack(path, true));
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(recorder.tick());
        recorder.closeTrack();
        const std::string data = rectest::readFile(path);
        EXPECT_EQ(rectest::u32At(data, 8), 3u);
        // The first tick holds the creation of the camera and its whole
        // state (the view at the origin: orientation and field of view);
        // the camera then stands still.
        EXPECT_EQ(data.size(), 20u + (2 + 8 + 2 + 4 + 4 + (4 + 11 + 1)) + 2 * (2 + 2));

        CRecorderFactoryCameras& player = recorders.getCameraPlayer();
        ASSERT_TRUE(player.openTrack(path, false));
        EXPECT_TRUE(player.tick());
        EXPECT_EQ(player.getTickCount(), 2);
        EXPECT_TRUE(player.tick());
        EXPECT_FALSE(player.tick());
        // The playback camera's configuration is not installed here: its
        // tracker stands for nothing.
        auto* cameras = static_cast<CCameraRecorder*>(player.getRecorder(0));
        ASSERT_NE(cameras->getPlaybackTracker(), nullptr);
        EXPECT_EQ(cameras->getPlaybackTracker()->getId(), -1);
        EXPECT_FLOAT_EQ(cameras->getPlaybackTracker()->getCurrent().fieldOfView,
                        cameraFovValue(cameraFovCode(thread.getViewState().fieldOfView)));
    }
}
