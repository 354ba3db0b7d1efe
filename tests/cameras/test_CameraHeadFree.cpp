// The head-free camera: the head axes turn the look without memory, the
// yaw wraps into one turn, the zoom axis sets the field of view directly.
#include "CameraTestBodies.h"

#include "cameras/CameraHeadFree.h"
#include "cameras/CameraIds.h"

#include <gtest/gtest.h>

#include <map>

using namespace SimulationSystem;

namespace
{
constexpr float kDeg = 0.017453292f;
constexpr double kPi = 3.1415927;
} // namespace

TEST(CameraHeadFree, TheYawWrapsIntoOneTurnAndTheZoomAxisSetsTheFieldOfView)
{
    CCameraHeadFree camera(nullptr);
    camera.loadConfig(writeCameraFile("CameraHeadFree.cfg", "").c_str());
    ASSERT_TRUE(camera.isConfigured());
    EXPECT_EQ(camera.getCameraType(), CAMERA_HEAD_FREE);
    std::map<int32_t, double> axes;
    camera.setInputValues(&axes);
    struct SCase
    {
        double pitch, yaw, roll, zoom;
        double expectPitch, expectYaw, expectRoll;
        float fovDegrees;
    };
    const SCase cases[] = {
        {0, -0.5, 0, 1, 0, 1.5 * kPi, 0, 20},        // -0.5 of a half turn: 1.5 pi, the narrowest view
        {0.25, 0.5, -0.1, -1, -0.25 * kPi, 0.5 * kPi, -0.1 * kPi, 120}, // the widest
        {0, 0, 0, 0, 0, 0, 0, 70},                   // released: straight ahead, the middle of the range
    };
    for (const SCase& c : cases)
    {
        axes[AXIS_ROTATE_HF_PITCH] = c.pitch;
        axes[AXIS_ROTATE_HF_YAW] = c.yaw;
        axes[AXIS_ROTATE_HF_ROLL] = c.roll;
        axes[AXIS_ZOOM] = c.zoom;
        camera.update(0.02f);
        EXPECT_NEAR(camera.getPitch(), c.expectPitch, 1e-6) << c.yaw;
        EXPECT_NEAR(camera.getYaw(), c.expectYaw, 1e-6) << c.yaw;
        EXPECT_NEAR(camera.getRoll(), c.expectRoll, 1e-6) << c.yaw;
        EXPECT_NEAR(camera.getFov(), c.fovDegrees * kDeg, 1e-5) << c.zoom;
        EXPECT_NEAR(camera.getPublished().fov, c.fovDegrees * kDeg, 1e-5) << c.zoom;
    }
    // Without a target the view is not refilled.
    EXPECT_EQ(camera.getBoundObjectId(), -1);
    EXPECT_EQ(camera.getTarget(), nullptr);
}
