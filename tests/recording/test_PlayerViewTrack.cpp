// The player's view in a run of the shipped mission, with the game's
// cameras: the cockpit of the player's craft, a chase of an aircraft of the
// other side, the fly-by view once the player dies and the death view once
// his craft is gone; the camera track of the run plays back through the
// track view.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "MissionTrackSupport.h"
#include "aircraft/Plane.h"
#include "cameras/BaseCamera.h"
#include "cameras/CameraIds.h"
#include "cameras/CameraManager.h"
#include "cameras/CameraSwitcher.h"
#include "cameras/RecordedCamera.h"
#include "objects/Bot.h"
#include "objects/TypeCodes.h"
#include "platform/physics/Aeroplane.h"
#include "recording/RecorderFactorySim.h"
#include "recording/SimulationRecorders.h"
#include "simulation/SimulationCameraHost.h"

using namespace SimulationSystem;
using rectest::ShippedMissionTest;

namespace
{
// One tick's view: the camera's type and whether it was first-person.
struct SSeenView
{
    int32_t type = 0;
    bool firstPerson = false;
    float fov = 0;
};

// The game's cameras for the threads of one test.
struct SPlayerCamerasScope
{
    SPlayerCamerasScope() { installPlayerCameras(); }
    ~SPlayerCamerasScope() { setCameraManagerMaker(nullptr); }
};

void press(CCameraManager& cameras, const char* control)
{
    cameras.getInputBuffer()->setControl(control, 0.0f, static_cast<uint8_t>(1 << 3));
}
void release(CCameraManager& cameras, const char* control)
{
    cameras.getInputBuffer()->setControl(control, 0.0f, 0);
}
} // namespace

TEST_F(ShippedMissionTest, ThePlayersViewFollowsTheShippedMissionAndItsCameraTrackPlaysBack)
{
    SPlayerCamerasScope playerCameras;
    std::map<uint32_t, SSeenView> seen;
    std::string trackName;
    {
        rectest::CTrackThread thread;
        ASSERT_TRUE(startMission(thread, "Missions/Quiet.mission", "Tracks/view.trk", 1));
        thread.toggleTrackRecording();
        trackName = static_cast<CSimulationRecorders*>(thread.getRecorderSet())->getSimulationTrack().getTrackName();
        auto* cameras = dynamic_cast<CCameraManager*>(thread.getCameraManager());
        ASSERT_NE(cameras, nullptr) << "the game's cameras come with the mission";
        auto watch = [&](uint32_t tick) {
            const CBaseCamera* camera = cameras->getActiveCamera();
            seen[tick] = {cameras->getCurrentCameraType(), camera && camera->isFirstPersonView(),
                          thread.getViewState().fieldOfView};
        };

        // The cockpit of the player's craft: his eye.
        runTo(thread, 20, watch);
        CPhysicsBody* eye = thread.findCameraTarget(-1, GOT_BOT, -1, -1, false, nullptr);
        ASSERT_NE(eye, nullptr);
        // The shipped pilot has no head: the eye is the person.
        CPhysicsBody* person = eye->getType() == GOT_BOT ? eye : eye->getParent();
        ASSERT_NE(person, nullptr);
        CPhysicsBody* craft = person->getParent();
        ASSERT_NE(craft, nullptr);
        EXPECT_EQ(cameras->getCurrentCameraType(), CAMERA_COCKPIT);
        EXPECT_EQ(cameras->getTargetId(), eye->getGID());
        // One of the patrol's twins flies 400 m ahead of the player's eye.
        CPlane* twin = nullptr;
        for (CPhysicsBody* body : thread.getObjectList())
            if (auto* plane = dynamic_cast<CPlane*>(body); plane && plane != craft && !twin)
                twin = plane;
        ASSERT_NE(twin, nullptr);
        ASSERT_NE(twin->getAeroplane(), nullptr);
        const double* e = eye->getWorldTransform();
        const double ahead[3] = {e[12] + 400 * e[0], e[13] + 400 * e[1] + 20, e[14] + 400 * e[2]};
        twin->getAeroplane()->setInTheFlight(ahead, 0, 60);
        EXPECT_NE(thread.getCoalitionOf(twin), thread.getCoalitionOf(craft));
        // A chase of the nearest aircraft of the other side: from the
        // cockpit, the cockpit camera keeps the eye and takes the chased
        // craft as its second target.
        press(*cameras, "CAM_SWITCH_EXT_CHASE_ENEMY_AIR");
        runTo(thread, 21, watch);
        release(*cameras, "CAM_SWITCH_EXT_CHASE_ENEMY_AIR");
        EXPECT_EQ(cameras->getCurrentSwitcher(), cameras->getSwitcher(SWITCHER_EXT_CHASE));
        EXPECT_EQ(cameras->getCurrentCameraType(), CAMERA_COCKPIT);
        EXPECT_EQ(cameras->getTargetId(), eye->getGID());
        EXPECT_EQ(cameras->getSecondTargetId(), twin->getGID());
        runTo(thread, 40, watch);

        // Back to the cockpit, then the player dies: the fly-by view of his
        // craft.
        press(*cameras, "CAM_SWITCH_COCKPITVIEW_SELF");
        runTo(thread, 41, watch);
        release(*cameras, "CAM_SWITCH_COCKPITVIEW_SELF");
        EXPECT_EQ(cameras->getCurrentSwitcher(), cameras->getSwitcher(SWITCHER_COCKPIT));
        EXPECT_EQ(cameras->getSecondTargetId(), -1);
        person->setInfoFlags(person->getInfoFlags() & ~BOT_INFO_ALIVE);
        runTo(thread, 60, watch);
        EXPECT_EQ(cameras->getPlayerState(), PLAYER_DEAD);
        EXPECT_EQ(cameras->getCurrentCameraType(), CAMERA_FLYBY);
        EXPECT_EQ(cameras->getTargetId(), craft->getGID());
        EXPECT_FALSE(cameras->isFirstPersonView());

        // His craft goes: the death view.
        thread.removeObject(craft);
        runTo(thread, 80, watch);
        EXPECT_EQ(cameras->getCurrentCameraType(), CAMERA_DEATH);
        EXPECT_EQ(thread.getViewState().cameraKind, CAMERA_DEATH);
        stopMission(thread);
    }
    EXPECT_TRUE(std::filesystem::exists("Tracks/view00/camera.tc"));

    // The played track starts on the track view, through the played camera:
    // first-person while the player was in his cockpit, with the field of
    // view he saw.
    rectest::CTrackThread player;
    ASSERT_TRUE(startMission(player, "Missions/Quiet.mission", trackName.c_str(), 2));
    auto* cameras = dynamic_cast<CCameraManager*>(player.getCameraManager());
    ASSERT_NE(cameras, nullptr);
    int compared = 0;
    runTo(player, 79, [&](uint32_t tick) {
        const CBaseCamera* camera = cameras->getActiveCamera();
        ASSERT_NE(camera, nullptr);
        EXPECT_EQ(camera->getCameraType(), CAMERA_TRACK) << tick;
        ASSERT_NE(dynamic_cast<IRecordedCamera*>(camera->getTarget()), nullptr) << tick;
        // Away from the changes of view, the played view is the recorded one.
        if (tick < 5 || (tick > 38 && tick < 45) || (tick > 58 && tick < 65))
            return;
        const SSeenView& recorded = seen[tick];
        EXPECT_EQ(camera->isFirstPersonView(), recorded.firstPerson) << tick;
        EXPECT_NEAR(camera->getFov(), recorded.fov, 1e-3) << tick;
        ++compared;
    });
    EXPECT_GT(compared, 50);
    EXPECT_EQ(seen[30].type, CAMERA_COCKPIT);
    EXPECT_EQ(seen[50].type, CAMERA_FLYBY);
    EXPECT_EQ(seen[70].type, CAMERA_DEATH);
    stopMission(player);
}
