/*
 * Tests what concrete cameras inherit from CBaseCamera: defaults, configuration, view records,
 * zoom and explosion tilt. Most tests use a CFileCamera without a manager and call it directly.
 * For zoom the order is setHeadZoom to set targets, update to move the smoothed values towards
 * them, then applyZoom to write the result into a view. The smoothing speed comes from the
 * settings store, so tests that choose it keep a CSettingsScope alive. The tilt test alone needs a
 * manager, as the explosions are held there.
 */
#include "CameraDoubles.h"

#include "cameras/HeadShake.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace SimulationSystem;

namespace
{
// The expected limits are written in degrees while the camera reports radians: 60 degrees is
// 1.0471976.
constexpr float kDegrees = 3.14159265358979f / 180.0f;

// A camera that reads its file as every concrete camera does.
class CFileCamera : public CBaseCamera
{
public:
    CFileCamera(CCameraManager* manager, int32_t type) : CBaseCamera(manager, type) {}
    void loadConfig(const char* path) override { readCommonConfig(path); }
    const SViewState& getRenderView(const IRenderTable&) override { return m_renderView; }
    void resetView() override {}
    using CBaseCamera::inputAxis;
    using CBaseCamera::zoomedFov;
};

// Call this while a CSettingsScope exists, since the value is stored there.
void setZoomSpeed(float speed)
{
    CCommonRecord<float>("camera\\vr_zoom_speed", 0.3f).setValue(speed);
}
} // namespace

TEST(BaseCamera, ConstructorDefaults)
{
    CFileCamera camera(nullptr, CAMERA_EXT_FREE);
    const SViewState& view = camera.getBaseViewState();
    EXPECT_EQ(view.position[0], 0);
    EXPECT_EQ(view.position[1], 600);
    EXPECT_EQ(view.position[2], 0);
    // Indices 0, 5, 10 and 15 are the diagonal of a 4 by 4 matrix, so this expects the identity.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(view.matrix[i], i % 5 == 0 ? 1.0 : 0.0) << i;
    EXPECT_FLOAT_EQ(view.fieldOfView, 60 * kDegrees);
    EXPECT_EQ(camera.getRenderViewState().cameraKind, CAMERA_EXT_FREE);
    EXPECT_EQ(camera.getCameraType(), CAMERA_EXT_FREE);
    EXPECT_FLOAT_EQ(camera.getFov(), 1.0471976f);
    EXPECT_EQ(camera.getHeadZoom(), 1.0f);
    EXPECT_EQ(camera.getZoomWeight(), 0.0f);
    EXPECT_FALSE(camera.isConfigured());
    EXPECT_FALSE(camera.isActivated());
    EXPECT_EQ(camera.getBoundObjectId(), -1);
    EXPECT_EQ(camera.getSearchOrigin(), nullptr);
    EXPECT_EQ(camera.getTarget(), nullptr);
    EXPECT_FALSE(camera.needsTarget());
    EXPECT_FALSE(camera.isFirstPersonView());
}

TEST(BaseCamera, ConfigurationReadsTheCommonKeysTheTiltAndTheStereoHints)
{
    CFileCamera camera(nullptr, CAMERA_COCKPIT);
    camera.loadConfig(GAME_TEST_FILE("/LuaScripts/Cameras/Tilted.cfg"));
    EXPECT_TRUE(camera.isConfigured());
    EXPECT_FLOAT_EQ(camera.getDefaultFov(), 70 * kDegrees);
    EXPECT_FLOAT_EQ(camera.getMaxFov(), 90 * kDegrees);
    EXPECT_FLOAT_EQ(camera.getMinFov(), 30 * kDegrees);
    EXPECT_TRUE(camera.isAbsSnap());
    EXPECT_EQ(camera.getRenderViewState().singleEye, 1);
    EXPECT_EQ(camera.getRenderViewState().alignRightEye, 1);
    // Stops here on null, because the next lines dereference it.
    ASSERT_NE(camera.getExplosionTilt(), nullptr);
    EXPECT_FLOAT_EQ(camera.getExplosionTilt()->getMaxDeviation(), 0.05f);
    EXPECT_FLOAT_EQ(camera.getExplosionTilt()->getPeriod(0), 0.3f);

    // The counterpart without a tilt or stereo hints, so the values above are known to come from
    // the file and not from defaults.
    CFileCamera plain(nullptr, CAMERA_COCKPIT);
    plain.loadConfig(GAME_TEST_FILE("/LuaScripts/Cameras/Plain.cfg"));
    EXPECT_TRUE(plain.isConfigured());
    EXPECT_EQ(plain.getExplosionTilt(), nullptr);
    EXPECT_EQ(plain.getRenderViewState().singleEye, 0);
    // The update has to cope with a null tilt and leave a zero offset.
    plain.update(0.02f);
    EXPECT_EQ(plain.getExplosionTiltOffset()[0], 0.0f);
    EXPECT_EQ(plain.getExplosionTiltOffset()[1], 0.0f);
    EXPECT_EQ(plain.getExplosionTiltOffset()[2], 0.0f);
}

TEST(BaseCamera, MissingOrEmptyPathsLeaveTheCameraUnconfigured)
{
    CFileCamera none(nullptr, CAMERA_FREE);
    none.loadConfig(nullptr);
    none.loadConfig("");
    EXPECT_FALSE(none.isConfigured());
    // The base update does nothing then.
    none.setHeadZoom(0.5f, 0.2f);
    // Setting the zoom moved its target alone. The value staying at 1 shows that the update
    // returned early instead of taking a step towards 0.5.
    none.update(0.02f);
    EXPECT_EQ(none.getHeadZoom(), 1.0f);

    // A file that is not there: every lookup misses, the camera is configured.
    CFileCamera missing(nullptr, CAMERA_FREE);
    // A path that leads nowhere differs from an empty one: the camera counts as configured, but
    // its limits stay 0.
    missing.loadConfig(GAME_TEST_FILE("/LuaScripts/Cameras/NoSuchCamera.cfg"));
    EXPECT_TRUE(missing.isConfigured());
    EXPECT_EQ(missing.getMaxFov(), 0.0f);
    EXPECT_EQ(missing.getExplosionTilt(), nullptr);
}

TEST(BaseCamera, SetViewStateCopiesIntoBothRecordsAndActivateResetsTheHeadZoom)
{
    CFileCamera camera(nullptr, CAMERA_FREE);
    SViewState view;
    view.position[0] = 12;
    view.fieldOfView = 0.5f;
    camera.setViewState(view);
    EXPECT_EQ(camera.getBaseViewState().position[0], 12);
    EXPECT_EQ(camera.getRenderViewState().position[0], 12);
    EXPECT_EQ(camera.getViewState().fieldOfView, 0.5f);

    // Targets away from 1, so that the reset by activate can be seen.
    camera.setHeadZoom(0.25f, 0.5f);
    camera.activate();
    EXPECT_TRUE(camera.isActivated());
    EXPECT_EQ(camera.getHeadZoomTarget(), 1.0f);
    EXPECT_EQ(camera.getHeadZoom(), 1.0f);

    float eye[3];
    float end[3];
    SViewState looking;
    looking.position[0] = 1;
    looking.position[1] = 2;
    looking.position[2] = 3;
    // Turns the first matrix row, the view direction, from x to z.
    looking.matrix[0] = 0;
    looking.matrix[1] = 0;
    looking.matrix[2] = 1;
    camera.setViewState(looking);
    // The segment runs 100 units from the eye along that direction: z goes from 3 to 103 while x
    // stays 1.
    camera.getRenderViewSegment(eye, end);
    EXPECT_EQ(eye[2], 3.0f);
    EXPECT_EQ(end[0], 1.0f);
    EXPECT_EQ(end[2], 103.0f);
}

TEST(BaseCamera, TheZoomAxisSpansTheFieldOfViewFromTheGreatestToTheLeast)
{
    CFileCamera camera(nullptr, CAMERA_EXT_FREE);
    camera.loadConfig(GAME_TEST_FILE("/LuaScripts/Cameras/Tilted.cfg"));
    const float least = camera.getMinFov();
    const float greatest = camera.getMaxFov();
    // With equal limits the cases below could not tell one zoom from another.
    ASSERT_LT(least, greatest);
    // For limits of 30 and 90 degrees this is 60.
    const float middle = 0.5f * (least + greatest);
    // Without the manager's values, or without the zoom axis among them,
    // every axis reads 0 and the view sits half way.
    EXPECT_EQ(camera.inputAxis(AXIS_ZOOM), 0.0);
    EXPECT_FLOAT_EQ(camera.zoomedFov(), middle);
    std::map<int32_t, double> values{{AXIS_ROTATE_YAW, 0.25}};
    camera.setInputValues(&values);
    EXPECT_EQ(camera.inputAxis(AXIS_ROTATE_YAW), 0.25);
    EXPECT_EQ(camera.inputAxis(AXIS_ZOOM), 0.0);
    EXPECT_FLOAT_EQ(camera.zoomedFov(), middle);
    // The axis runs backwards: 1 is the narrowest field and -1 the widest. At 0.5 the field is 30
    // + 0.25 * 60 = 45 degrees.
    const struct
    {
        double zoom;
        float fov;
    } cases[] = {{1.0, least}, {-1.0, greatest}, {0.0, middle}, {0.5, least + 0.25f * (greatest - least)}};
    for (const auto& c : cases)
    {
        // The camera keeps the map's address, so a changed value is seen without another
        // setInputValues.
        values[AXIS_ZOOM] = c.zoom;
        EXPECT_EQ(camera.inputAxis(AXIS_ZOOM), c.zoom);
        EXPECT_FLOAT_EQ(camera.zoomedFov(), c.fov) << c.zoom;
    }
}

TEST(BaseCamera, ZoomSmoothingFollowsTheSettingClampedAndSnapsTheWeight)
{
    CSettingsScope settings;
    struct SCase
    {
        float setting;
        float rate;
    };
    // The setting is held between 0.01 and 1: 5 becomes 1, while 0 and -1 become 0.01, so the zoom
    // cannot stall or overshoot.
    const SCase cases[] = {{0.3f, 0.3f}, {5.0f, 1.0f}, {0.0f, 0.01f}, {-1.0f, 0.01f}, {0.5f, 0.5f}};
    for (const SCase& c : cases)
    {
        setZoomSpeed(c.setting);
        // A new camera for each case, so the step below starts from zoom 1 and weight 0.
        CFileCamera camera(nullptr, CAMERA_COCKPIT);
        camera.loadConfig(GAME_TEST_FILE("/LuaScripts/Cameras/Plain.cfg"));
        camera.setHeadZoom(0.5f, 0.8f);
        // From rest the blend is set at once.
        EXPECT_EQ(camera.getZoomBlend(), 0.8f);
        camera.update(0.02f);
        // One update covers the fraction rate of the remaining way: at 0.3 the zoom goes from 1 to
        // 0.85.
        EXPECT_FLOAT_EQ(camera.getHeadZoom(), 1.0f + (0.5f - 1.0f) * c.rate) << c.setting;
        // The weight heads for 1 and snaps to it once within 0.01, which a single step reaches
        // only at full rate.
        const float weight = c.rate >= 0.99f ? 1.0f : c.rate;
        EXPECT_FLOAT_EQ(camera.getZoomWeight(), weight) << c.setting;
    }
}

TEST(BaseCamera, ZoomSmoothingWithoutASettingsStoreIsSlowest)
{
    CFileCamera camera(nullptr, CAMERA_COCKPIT);
    camera.loadConfig(GAME_TEST_FILE("/LuaScripts/Cameras/Plain.cfg"));
    camera.setHeadZoom(0.0f, 0.0f);
    // With no store to read from, the rate is the lower bound 0.01, so one step from 1 towards 0
    // gives 0.99.
    camera.update(0.02f);
    EXPECT_FLOAT_EQ(camera.getHeadZoom(), 0.99f);
}

TEST(BaseCamera, ReleasingTheZoomButtonsReturnsTheOwnFieldOfView)
{
    CSettingsScope settings;
    setZoomSpeed(0.5f);
    CFileCamera camera(nullptr, CAMERA_COCKPIT);
    camera.loadConfig(GAME_TEST_FILE("/LuaScripts/Cameras/Tilted.cfg"));
    camera.setHeadZoom(0.5f, 0.25f);
    // At half speed the gap halves with each step and is below 0.01 after seven, so twenty leave
    // ample room for the exact comparison.
    for (int i = 0; i < 20; ++i)
        camera.update(0.02f);
    EXPECT_EQ(camera.getZoomWeight(), 1.0f); // snapped within 0.01

    // Zoomed: the view's field moves all the way to the blend.
    SViewState view;
    view.fieldOfView = 1.2f;
    camera.applyZoom(view);
    // A blend of 0.25 between 30 and 90 degrees is 45 degrees; at weight 1 the view's own 1.2 no
    // longer counts.
    EXPECT_FLOAT_EQ(view.fieldOfView, 30 * kDegrees + (60 * kDegrees) * 0.25f);

    // Released: factor 1, blend 0: the weight target drops, the blend stays.
    camera.setHeadZoom(1.0f, 0.0f);
    // Keeping the blend matters: the field returns straight from 45 degrees to its own value. A
    // blend that fell to 0 as well would narrow the view on the way out.
    EXPECT_EQ(camera.getZoomWeightTarget(), 0.0f);
    EXPECT_FLOAT_EQ(camera.getZoomBlendTarget(), 0.25f);
    camera.update(0.02f);
    EXPECT_FLOAT_EQ(camera.getZoomWeight(), 0.5f);
    // applyZoom overwrites the field, so it is put back before each use.
    view.fieldOfView = 1.2f;
    camera.applyZoom(view);
    const float target = 30 * kDegrees + (60 * kDegrees) * 0.25f;
    // Half the weight gives the midpoint of 1.2 and 0.785, about 0.993.
    EXPECT_FLOAT_EQ(view.fieldOfView, 1.2f + (target - 1.2f) * 0.5f);
    for (int i = 0; i < 20; ++i)
        camera.update(0.02f);
    EXPECT_EQ(camera.getZoomWeight(), 0.0f);
    view.fieldOfView = 1.2f;
    camera.applyZoom(view);
    // Exact equality holds because the weight snapped to 0 and the view is then left alone.
    EXPECT_EQ(view.fieldOfView, 1.2f);

    // A zoom that starts while the weight is still above 0.001 sweeps.
    camera.setHeadZoom(0.5f, 0.9f);
    // This step lifts the weight from 0 to 0.5, so the next request finds a zoom under way.
    camera.update(0.02f);
    camera.setHeadZoom(0.5f, 0.1f);
    // The blend was set to 0.9 at once from rest; now it has to travel towards 0.1 instead of
    // jumping there.
    EXPECT_NE(camera.getZoomBlend(), 0.1f);
}

TEST(BaseCamera, HeadMountedDisplayZoomsBetweenTheNarrowestAndItsOwnField)
{
    CHeadsetInterface headset;
    headset.headset.fov = 1.8f;
    CFileCamera camera(nullptr, CAMERA_COCKPIT);
    camera.loadConfig(GAME_TEST_FILE("/LuaScripts/Cameras/Tilted.cfg"));
    SViewState view;
    camera.applyZoom(view); // head zoom 1: the display's field
    EXPECT_FLOAT_EQ(view.fieldOfView, 1.8f);
    // Factor 0 asks for the narrowest field, the other end of the range from the display's own
    // 1.8.
    camera.setHeadZoom(0.0f, 0.0f);
    CSettingsScope settings;
    // Full speed lets the single update below arrive at the target.
    setZoomSpeed(1.0f);
    camera.update(0.02f);
    camera.applyZoom(view);
    EXPECT_FLOAT_EQ(view.fieldOfView, 30 * kDegrees);
}

TEST(BaseCamera, ExplosionTiltFollowsTheManagersTilt)
{
    CSettingsScope settings;
    CTestHost host;
    CTestFactory factory;
    CTestPerson player(5);
    // Registered before init, so the manager can find the player while it sets up.
    host.targets[{GOT_BOT, FILTER_PLAYER}] = &player;
    CCameraManager manager(host, factory);
    manager.init(CAMERA_INIT_EXTERNAL_VIEWS, false);
    // The cast holds because the test factory builds nothing but CTestCamera.
    auto* cockpit = static_cast<CTestCamera*>(manager.getActiveCamera());
    ASSERT_NE(cockpit, nullptr);
    // Puts the manager's eye three units from the blast below, close enough to be shaken.
    cockpit->setRenderEye(0, 100, 0);

    // Tied to the manager by its pointer but not one of its cameras, so the test has to update it
    // by hand.
    CFileCamera camera(&manager, CAMERA_EXT_FREE);
    camera.loadConfig(GAME_TEST_FILE("/LuaScripts/Cameras/Tilted.cfg"));
    const double blast[3] = {3, 100, 0};
    manager.addExplosion(blast, 500, 20);
    // Without a stored impulse the rest of the test would prove nothing.
    ASSERT_EQ(manager.getExplosionTilt().getImpulses().size(), 1u);
    // Thirty steps of 0.02 make 0.6 seconds. The manager goes first so that the camera follows the
    // tilt of the same step.
    for (int i = 0; i < 30; ++i)
    {
        manager.update(0.02f);
        camera.update(0.02f);
    }
    const float* offset = camera.getExplosionTiltOffset();
    // Summing magnitudes accepts a tilt about any axis and in either direction.
    EXPECT_GT(std::fabs(offset[0]) + std::fabs(offset[1]) + std::fabs(offset[2]), 0.0f);
    EXPECT_GT(camera.getExplosionTilt()->getAmplitude(), 0.0f);

    // "camera\cinematic" off: the manager's shakes show nothing.
    CCommonRecord<int>("camera\\cinematic", 1).setValue(0);
    // The manager is not updated again, so the offset drops to zero because of the setting and not
    // because the shake has died away.
    camera.update(0.02f);
    EXPECT_EQ(camera.getExplosionTiltOffset()[0], 0.0f);
    EXPECT_EQ(camera.getExplosionTiltOffset()[1], 0.0f);
    EXPECT_EQ(camera.getExplosionTiltOffset()[2], 0.0f);
}
