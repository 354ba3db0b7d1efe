// The turret, visor and GoPro cameras: the look about the viewpoint and its
// lock, the field-of-view range and zoom of the viewpoint object, the
// headset's single eye, the GoPro's smoothing and zoom axis; and the track
// camera, which looks through a played-back camera.
#include "CameraTestBodies.h"

#include "cameras/CameraCockpit.h"
#include "cameras/CameraIds.h"
#include "cameras/CameraTurret.h"
#include "cameras/RecordedCamera.h"
#include "cameras/TurretCameraBody.h"

#include "platform/common/CfgReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

using namespace SimulationSystem;

namespace
{
// The configuration texts and expected values are in degrees, while the cameras return radians;
// this factor turns the one into the other.
constexpr float kDeg = 0.017453292f;
constexpr double kPi = 3.1415927;

// A sight whose zoom, lock and eye the test sets.
class CTestSight : public CTurretCamera
{
public:
    explicit CTestSight(int32_t gid) : CTurretCamera(gid, 1u, nullptr) {}
    // With valid false, as at the start, the camera falls back to AXIS_ZOOM. Once hasZoom is set,
    // zoom takes the place of the axis on the same scale from -1, widest, to 1, narrowest.
    float getZoomInput(bool& valid) const override
    {
        valid = hasZoom;
        return zoom;
    }
    bool isLookLocked() const override { return locked; }
    // Only singleEye varies between tests; the settings are always reported as valid and the aim
    // as the right eye's, so a zero in the view state can't come from settings that were missing.
    bool getEyeSettings(bool& valid, bool& rightEyeAim) const override
    {
        valid = true;
        rightEyeAim = true;
        return singleEye;
    }
    // May be called again on the same sight: a key left out of the new text goes back to its
    // default instead of keeping the earlier value. A failed ASSERT_TRUE leaves only this helper,
    // and the calling test runs on.
    void configure(const char* text)
    {
        CFGREADER reader;
        reader.ParseText(text, std::strlen(text), "sight.txt");
        ASSERT_TRUE(init(&reader, SObjectAttr{}));
    }
    bool hasZoom = false, locked = false, singleEye = false;
    float zoom = 0;
};

// Is a body and a recorded camera at once, because the track camera is given a plain body as
// target and has to find the IRecordedCamera side of it by itself.
class CTestRecordedCamera : public CPosedTestBody, public IRecordedCamera
{
public:
    using CPosedTestBody::CPosedTestBody;
    float getRecordedFov() const override { return fov; }
    bool isRecordedFirstPerson() const override { return firstPerson; }
    float fov = 0.5f;
    bool firstPerson = false;
};

// A turret camera on the world's manager, read from a file of defaults and
// turned by the world's axes.
struct STurretRig
{
    // The file is empty, so every setting is the camera's built-in default. setInputValues() gets
    // the address of the axes, which is why a test can write to world.axes later and the next
    // update() sees it without another call.
    STurretRig()
    {
        camera.loadConfig(writeCameraFile("CameraTurret.cfg", "").c_str());
        camera.setInputValues(&world.axes);
    }
    // Declared before the camera, which takes the manager's address when it is built. Members are
    // destroyed in reverse order, so the manager also outlives the camera.
    SCameraTestWorld world;
    CCameraTurret camera{&world.manager};
};

// Angle of the view direction in the x-z plane: 0 along +x, a quarter turn along +z, and within
// -pi to pi. It reads the published view, so it also covers the step from the look angles to the
// view's axes.
double yawOf(const SViewState& view)
{
    const TVec3 f = viewForward(view);
    return std::atan2(f[2], f[0]);
}
} // namespace

TEST(CameraTurret, TheLookFollowsTheTurretAxesByAShareEachTickUnlessTheSightForbidsIt)
{
    STurretRig rig;
    SCameraTestWorld& world = rig.world;
    CCameraTurret& camera = rig.camera;
    CTestSight sight(40);
    sight.configure("MinimumFOVGrad = 10\nMaximumFOVGrad = 60\n");
    camera.setTarget(&sight);
    // The sight counts as what is looked at, but not as an object the view is bound to, so the two
    // ids differ. Both hold right after setTarget(), before a tick.
    EXPECT_EQ(camera.getViewTargetId(), 40);
    EXPECT_EQ(camera.getBoundObjectId(), -1);

    // A full yaw axis asks for pi and half a pitch axis for a quarter of pi with the sign turned
    // round. One tick covers 5 % of each gap: yaw 0.157, pitch -0.039.
    world.axes[AXIS_TURRET_YAW] = 1;
    world.axes[AXIS_TURRET_PITCH] = 0.5;
    camera.update(0.02f);
    EXPECT_NEAR(camera.getYaw(), 0.05 * kPi, 1e-5) << "5 % of the way to pi";
    EXPECT_NEAR(camera.getPitch(), -0.05 * 0.5 * 1.5707964, 1e-5);
    camera.update(0.02f);
    // The share is taken of what remains, not of the whole: after two ticks 0.95 x 0.95 = 0.9025
    // of the turn is left, so yaw stands at 0.0975 pi.
    EXPECT_NEAR(camera.getYaw(), kPi * (1 - 0.95 * 0.95), 1e-5);
    // The field-of-view range is the sight's; the zoom axis picks in it.
    EXPECT_NEAR(camera.getMinFov(), 10 * kDeg, 1e-6);
    EXPECT_NEAR(camera.getMaxFov(), 60 * kDeg, 1e-6);
    // Axis 0 means the middle of the range, (10 + 60) / 2 = 35 degrees; 1 is the narrow end and -1
    // the wide one. Unlike the look, the turret's zoom arrives within a single tick.
    EXPECT_NEAR(camera.getFov(), 35 * kDeg, 1e-5);
    world.axes[AXIS_ZOOM] = 1;
    camera.update(0.02f);
    EXPECT_NEAR(camera.getFov(), 10 * kDeg, 1e-5);
    // The crew's zoom control wins over the axis.
    sight.hasZoom = true;
    // The axis still stands at 1, which alone would give 10 degrees, so reaching 60 shows that the
    // sight's value was used.
    sight.zoom = -1;
    camera.update(0.02f);
    EXPECT_NEAR(camera.getFov(), 60 * kDeg, 1e-5);

    // A locked look heads back to the sight line; so does one the object
    // forbids.
    const float before = camera.getYaw();
    // The yaw axis is still at 1. Without the lock the look would move on toward pi; with it the
    // target is 0 and the same 5 % step leaves 95 % of the yaw.
    sight.locked = true;
    camera.update(0.02f);
    EXPECT_NEAR(camera.getYaw(), before * 0.95f, 1e-5);
    sight.locked = false;
    sight.configure("RotationEnabled = 0\n");
    // The return is gradual as well: after 400 ticks about 1e-9 of the angle is left (0.95 to the
    // power 400), far below the tolerance.
    for (int i = 0; i < 400; ++i)
        camera.update(0.02f);
    EXPECT_NEAR(camera.getYaw(), 0, 1e-6);
    EXPECT_NEAR(camera.getPitch(), 0, 1e-6);
    EXPECT_NEAR(camera.getMinFov(), 20 * kDeg, 1e-6) << "the object's defaults";
    EXPECT_NEAR(yawOf(camera.getBaseViewState()), 0, 1e-4) << "along the sight";
}

TEST(CameraTurret, ASingleEyeSightHalvesTheFieldOfViewUnderAHeadset)
{
    STurretRig rig;
    SCameraTestWorld& world = rig.world;
    CCameraTurret& camera = rig.camera;
    CTestSight sight(41);
    sight.singleEye = true;
    camera.setTarget(&sight);
    // The render view takes its target from this table, so the sight has to be copied into it
    // before the first getRenderView().
    CTestRenderTable table;
    table.copy(sight);

    camera.update(0.02f);
    EXPECT_EQ(camera.getRenderViewState().singleEye, 1);
    EXPECT_EQ(camera.getRenderViewState().rightEyeAim, 1);
    const float plain = camera.getRenderView(table).fieldOfView;
    // The sight was never configured, so this is the middle of the default range at zoom 0.
    EXPECT_NEAR(plain, 70 * kDeg, 1e-5);
    // Constructing the headset is enough to switch getRenderView() over: no tick lies between the
    // two readings. It lives to the end of the test, so the later readings are taken under it too.
    CHeadsetInterface headset;
    const float withHeadset = camera.getRenderView(table).fieldOfView;
    EXPECT_NEAR(withHeadset, 0.5f * headset.headset.fov, 1e-5);
    // The eye flag travels through update() into the view state, so a tick comes before the next
    // reading. With both eyes the headset's field of view is used whole, and the sight's own 70
    // degrees play no part.
    sight.singleEye = false;
    camera.update(0.02f);
    EXPECT_NEAR(camera.getRenderView(table).fieldOfView, headset.headset.fov, 1e-5);
    EXPECT_EQ(camera.getRenderView(table).value, 41);

    // Without a target: only the field of view is published.
    camera.setTarget(nullptr);
    camera.update(0.02f);
    EXPECT_EQ(camera.getRenderView(table).value, -1);
}

TEST(CameraTurret, TheVisorReadsItsOwnFileAfterTheTurrets)
{
    SCameraTestWorld world;
    CCameraVisor camera(&world.manager);
    EXPECT_EQ(camera.getCameraType(), CAMERA_VISOR);
    camera.loadConfig(writeCameraFile("CameraVisor.cfg", "DefaultFOVGrad = 50\nRotateInert = 0.3\n").c_str());
    // The file's values hold straight after loading, with neither a target nor a tick.
    EXPECT_NEAR(camera.getFov(), 50 * kDeg, 1e-6);
    EXPECT_NEAR(camera.getRotateInert(), 0.3, 1e-6);
    EXPECT_TRUE(camera.isFirstPersonView());
}

TEST(CameraGoPro, TheLookTurnsByTheRotateInertAndTheZoomAxisFollowsAFieldOfView)
{
    SCameraTestWorld world;
    world.manager.init(0, false);
    auto& camera = *new CCameraGoPro(&world.manager);
    // Owning the camera here frees it even when an ASSERT below ends the test early, and does so
    // before the world and its manager go.
    std::unique_ptr<CCameraGoPro> owned(&camera);
    camera.loadConfig(writeCameraFile("CameraGoPro.cfg", "").c_str());
    EXPECT_NEAR(camera.getRotateInert(), 0.2, 1e-6);
    EXPECT_NEAR(camera.getFovInert(), 0.2, 1e-6);
    camera.setInputValues(&world.axes);
    CPosedTestBody mount(42, GOT_GOPROCAMERA);
    mount.place(0, 100, 0);
    camera.setTarget(&mount);

    // Yaw 0.5 of a half turn: each tick 20 % of the remaining turn to pi/2.
    world.axes[AXIS_ROTATE_GOPRO_YAW] = 0.5;
    // Of the quarter turn of 1.571, 1.257 is left after the first tick, then 1.005 and 0.804, so
    // the view stands at 0.314, 0.565 and 0.767. The sign is dropped because only the size of the
    // turn is checked.
    double remaining = 0.5 * kPi;
    for (int i = 0; i < 3; ++i)
    {
        camera.update(0.02f);
        remaining *= 0.8;
        EXPECT_NEAR(std::fabs(yawOf(camera.getBaseViewState())), 0.5 * kPi - remaining, 1e-4) << i;
    }
    // The field of view closes 20 % of its gap to the zoom's.
    const float start = camera.getZoomFov();
    world.axes[AXIS_ZOOM] = 1;
    camera.update(0.02f);
    // The zoom is smoothed here, unlike the turret's. From 70 degrees, for example, one tick
    // toward 20 would give 70 - 50 x 0.2 = 60.
    EXPECT_NEAR(camera.getZoomFov(), start + (20 * kDeg - start) * 0.2f, 1e-5);
    // The eye is also the translation of the view matrix.
    EXPECT_EQ(camera.getBaseViewState().matrix[13], 100);

    // The zoom axis is set so that the formula gives the field of view.
    inputinterface::AxisValue* zoom = world.manager.getAxisControl(AXIS_ZOOM);
    ASSERT_NE(zoom, nullptr);
    // The inverse of the zoom formula: the middle of the range has to come out as 0 and the narrow
    // end as 1. A value beyond the range would pass 1, so it is held there.
    camera.setZoomToFov(0.5f * (camera.getMinFov() + camera.getMaxFov()));
    EXPECT_NEAR(zoom->getValue(), 0, 1e-6);
    camera.setZoomToFov(camera.getMinFov());
    EXPECT_NEAR(zoom->getValue(), 1, 1e-6);
    camera.setZoomToFov(camera.getMinFov() - 1);
    EXPECT_NEAR(zoom->getValue(), 1, 1e-6) << "clamped";
    inputinterface::AxisValue* yaw = world.manager.getAxisControl(AXIS_ROTATE_GOPRO_YAW);
    ASSERT_NE(yaw, nullptr);
    // Gives resetLook() something to clear. The look has also turned over the ticks above, so a
    // fourth component of 1 shows that the rotation is back at identity.
    yaw->setValue(0.7);
    camera.resetLook();
    EXPECT_EQ(yaw->getValue(), 0);
    EXPECT_EQ(camera.getLookRotation()[3], 1);
    // An id without a control gives null, so a caller has to check before writing to the result.
    EXPECT_EQ(world.manager.getAxisControl(99), nullptr);
    world.manager.uninit();
}

TEST(CameraViewpoint, WithoutAViewpointTheTurretAndGoProKeepTheirLastFieldOfView)
{
    SCameraTestWorld world;
    CCameraTurret turret(&world.manager);
    turret.loadConfig(writeCameraFile("CameraTurret.cfg", "").c_str());
    CCameraGoPro goPro(&world.manager);
    goPro.loadConfig(writeCameraFile("CameraGoPro.cfg", "").c_str());
    CPosedTestBody mount(43, GOT_GOPROCAMERA);
    // Both cameras read the same world axes, and a pass leaves the zoom at -1. That is why each
    // pass sets the axis again before it ticks.
    for (CViewpointCamera* camera : {static_cast<CViewpointCamera*>(&turret), static_cast<CViewpointCamera*>(&goPro)})
    {
        SCOPED_TRACE(camera->getCameraType());
        camera->setInputValues(&world.axes);
        camera->setTarget(&mount);
        world.axes[AXIS_ZOOM] = 0.5;
        // Sixty ticks let the GoPro's smoothing settle: 0.8 to the power 60 leaves about 1.5e-6 of
        // the gap. With 70 degrees in the middle and 20 at the narrow end, zoom 0.5 gives 70 - 0.5
        // x 50 = 45.
        for (int i = 0; i < 60; ++i)
            camera->update(0.02f);
        const float zoomed = camera->getFov();
        EXPECT_NEAR(zoomed, 45 * kDeg, 1e-3) << "a quarter of the way from the widest";
        camera->setTarget(nullptr);
        // The opposite end of the axis: a camera that still followed it without a target would
        // open to its widest over these ticks.
        world.axes[AXIS_ZOOM] = -1;
        for (int i = 0; i < 60; ++i)
            camera->update(0.02f);
        EXPECT_FLOAT_EQ(camera->getFov(), zoomed);
        EXPECT_FLOAT_EQ(camera->getPublished().fov, zoomed);
    }
}

TEST(CameraTrack, TheRecordedCameraGivesTheFieldOfViewAndTheFirstPersonFlagWithoutTilt)
{
    SCameraTestWorld world;
    CCameraTrack camera(&world.manager);
    EXPECT_EQ(camera.getCameraType(), CAMERA_TRACK);
    const std::string file = writeCameraFile(
        "CameraCockpit.cfg", "explosiontilt { MaxDeviation = 0.03; HiFreqAmp = 0.4; Periods = 0.35, 0.09 }\n");
    camera.loadConfig(file.c_str());
    // The tilt has to exist after loading, or its absence after the tick further down would prove
    // nothing.
    ASSERT_NE(camera.getExplosionTilt(), nullptr);
    CTestRecordedCamera recorded(43, GOT_CAMERATRACKER);
    recorded.place(5, 50, 5);
    recorded.fov = 0.1f; // below the range
    camera.setTarget(&recorded);
    EXPECT_EQ(camera.getTrackCamera(), &recorded);
    // setTarget() takes over the recorded field of view at once, without a tick, and already
    // limits it to the camera's range.
    EXPECT_NEAR(camera.getFov(), camera.getMinFov(), 1e-6) << "clamped into the range";
    EXPECT_FALSE(camera.isFirstPersonView());

    recorded.fov = 1.0f;
    recorded.firstPerson = true;
    camera.update(0.02f);
    EXPECT_EQ(camera.getExplosionTilt(), nullptr) << "the track view has no explosion tilt";
    EXPECT_NEAR(camera.getFov(), 1.0f, 1e-6);
    EXPECT_TRUE(camera.isFirstPersonView());
    // In contrast to the turret camera, the played-back camera does count as the bound object.
    EXPECT_EQ(camera.getBoundObjectId(), 43);
    EXPECT_EQ(camera.getBaseViewState().position[1], 50);

    // A body that is no recorded camera keeps the field of view.
    CPosedTestBody other(44);
    camera.setTarget(&other);
    EXPECT_EQ(camera.getTrackCamera(), nullptr);
    EXPECT_NEAR(camera.getFov(), 1.0f, 1e-6);
    camera.setTarget(nullptr);
    EXPECT_EQ(camera.getBoundObjectId(), -1);
}
