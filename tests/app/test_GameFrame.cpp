// The frame's calls on the render stand-ins: a mono frame, a headset frame
// with both eyes, a screenshot frame, the stereo display, the 3-D HUD, and
// the UI feeds running once per renderer frame.
#include "MessagePassTestSupport.h"

#include "app/GameThreadStartup.h"
#include "base/CommonRecord.h"
#include "platform/common/FrameHeap.h"
#include "platform/render/CallLog.h"
#include "platform/render/RenderCamera.h"
#include "platform/render/RenderMan.h"
#include "platform/render/TexCache.h"
#include "platform/renderers/RenderClients.h"
#include "ui/IconOverlay.h"
#include "ui/MenuScene.h"

#include "tests/support/Headsets.h"

#include <string>
#include <vector>

using namespace passtest;

namespace
{
using Lines = std::vector<std::string>;

// A headset of the OpenVR kind that writes what the frame hands it.
class CFakeHeadset : public CPlainHeadsetOf<input::CHMDOpenVR>
{
public:
    void setEyeDistanceScale(float scale) override { m_fScale = scale; }
    const void* getEyeRecord() override { return &m_fScale; }
    // The line ends with bounds[2] in the six decimals of std::to_string, hence the 1.000000 in
    // the expected lines; a null image would read none.
    void submitEye(int32_t eye, const void* image, const float bounds[4]) override
    {
        RendAPI::callLog().add("headset submitEye " + std::to_string(eye) + " " + (image ? "image" : "none") + " " +
                               std::to_string(bounds[2]));
    }
    float m_fScale = 0.0f;
};

class GameFrameTest : public MessagePassTest
{
protected:
    void SetUp() override
    {
        MessagePassTest::SetUp();
        m_clients.setFactory(&m_factory);
        ASSERT_TRUE(m_clients.init());
        m_game.m_pRenderClientMan = &m_clients;
        m_game.m_pTexCache = &m_texCache;
        m_game.m_pHudSurface = m_render.createRenderTarget(HUD_SURFACE, 1024, 512, RendAPI::FMT_A8R8G8B8);
        m_game.m_pIconOverlay = &m_overlay;
        m_game.m_iGameState = GTS_MAIN_MENU;
        // Logging starts last, so the calls made by the setup itself, such as creating the HUD
        // surface, stay out of the first transcript.
        RendAPI::callLog().setEnabled(true);
    }
    void TearDown() override
    {
        RendAPI::callLog().setEnabled(false);
        m_game.m_pRenderClientMan = nullptr;
        m_game.m_pTexCache = nullptr;
        m_game.m_pIconOverlay = nullptr;
        // A test may have pointed the game at m_headsetInput, which is destroyed before the
        // inherited game is, so the plain input goes back in. The camera manager is global, and a
        // camera left current would carry over into the next test.
        m_game.m_pInputInterface = &m_input;
        cam::cameraManager.setCurrentCamera(nullptr);
        MessagePassTest::TearDown();
    }
    void useHeadset()
    {
        m_headsetInput.m_pHeadset = &m_headset;
        m_game.m_pInputInterface = &m_headsetInput;
        m_game.m_bVRActive = 1;
        m_game.m_bHud3D = true;
    }
    // Taking the log empties it, so each call returns what was added since the previous one. A
    // bare call throws away lines that are not compared.
    static Lines calls() { return RendAPI::callLog().take(); }

    renderBase::IRenderersFactory m_factory;
    renderBase::IRenderClientMan m_clients;
    CTexCache m_texCache{16, 2048, 128, 0};
    CIconOverlay m_overlay;
    CFakeHeadset m_headset;
    CHeadsetInput m_headsetInput;
};

// The UI over the scene as a full-white layer, then the main target again.
const Lines FLAT_UI = {"render selectMainTarget", "renderman begin",      "Bkgr setMode 7",
                       "Bkgr setColour 1 1 1 1",  "Bkgr drawLayer HUD_Surface", "Bkgr setMode 0",
                       "renderman run Deferred",  "render finish 0 1",    "render selectMainTarget",
                       "renderman begin"};

Lines concat(std::initializer_list<Lines> parts)
{
    Lines all;
    for (const Lines& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The log has to match in full: the texture cache's period encloses the frame, the UI goes over
// the finished scene, and the image is taken after the UI and before present.
TEST_F(GameFrameTest, AMonoFrameDrawsTheSceneThenTheUiLayerAndPresents)
{
    const uint32_t heapResets = frame_heap.getResetCount();
    const uint32_t frames = m_render.getFrameCount();
    m_render.setFrameTimes(0.02f, 0.01f);
    EXPECT_EQ(m_game.renderFrame(false), 0u);
    EXPECT_EQ(calls(), concat({{"texcache beginPeriod", "render beginFrame", "render getStereoState", "scene prepareView",
                                "renderman run Deferred", "render finishScene 1"},
                               FLAT_UI,
                               {"scene takeImage", "render present 3", "texcache endPeriod"}}));
    EXPECT_EQ(frame_heap.getResetCount() - heapResets, 2u) << "after the scene and after the frame";
    EXPECT_EQ(m_render.getFrameCount(), frames + 1);
    EXPECT_FLOAT_EQ(m_game.m_fRenderFrameTime, 0.02f) << "a shown frame keeps the renderer's frame time";

    m_render.setFrameTimes(0.5f, 0.01f);
    // State 0x4 makes this a frame that is not shown. renderFrame hands the state back, and the
    // renderer's 0.5 is not taken over, so the time stays at 0.02.
    m_render.setFrameState(0x4);
    EXPECT_EQ(m_game.renderFrame(false), 0x4u);
    EXPECT_FLOAT_EQ(m_game.m_fRenderFrameTime, 0.02f) << "a frame that was not shown keeps the old time";
}

// Both eyes run the same eyePass, and in each the HUD is drawn before the scene's image is taken
// and submitted. The mono frame's getStereoState line is absent, and present comes once, after the
// second eye.
TEST_F(GameFrameTest, AHeadsetFrameDrawsEachEyeAndHandsBothImagesToTheHeadset)
{
    useHeadset();
    m_game.m_settings.m_orSipdc.setValue(0.125f);
    m_game.m_settings.m_orHudRad.setValue(2.0f);
    m_game.m_settings.m_orHudSize.setValue(1.5f);
    m_game.renderFrame(false);
    // The 3-D HUD: the UI is drawn into the surface once per frame, the
    // surface shown in front of each eye.
    const Lines hud = {"render selectMainTarget", "SysPostEffect drawCurvedSurface HUD_Surface 2 1.5 0.5",
                       "render finish 0 1", "render selectMainTarget", "renderman begin"};
    const Lines eyePass = concat({{"renderman run Deferred", "render finishScene 1"}, hud});
    EXPECT_EQ(calls(), concat({{"texcache beginPeriod", "render beginFrame", "scene prepareEye 0"},
                               eyePass,
                               {"scene takeImage", "render finishEye", "headset submitEye 0 image 1.000000",
                                "render selectMainTarget", "scene prepareEye 1"},
                               eyePass,
                               {"scene takeImage", "render finishEye", "headset submitEye 1 image 1.000000",
                                "render selectMainTarget", "render present 3", "texcache endPeriod"}}));
    EXPECT_FLOAT_EQ(m_headset.m_fScale, 0.125f) << "the headset gets the player's eye-distance scale";
    EXPECT_FLOAT_EQ(m_game.m_settings.m_orIpd.getValue(), 0.064f);
    EXPECT_FLOAT_EQ(cam::cameraManager.getCurrentCamera()->getNearPlane(), 0.01f);
    EXPECT_EQ(cam::cameraManager.getCurrentCamera(), &cam::cameraManager.getDefaultCamera())
        << "the camera before the HUD draw is current again";

    m_scene.setSecondEyePass(false);
    m_game.renderFrame(false);
    const Lines lines = calls();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "render finishScene 1"), 1)
        << "without a second pass the right eye is not drawn";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "render finishEye"), 2) << "but both eyes are finished";
}

// The surface sits at the view's position plus half of its first row, with that row taken at its
// full length. For the menu view, (10, 20, 30) plus half of (0, 0, 2) gives z 31; for the scene
// view, (1, 1, 1) plus half of (4, 0, 0) gives x 3.
TEST_F(GameFrameTest, TheHudSurfaceFloatsHalfAForwardAxisAheadInTheMenuScenesView)
{
    CMenuScene scene;
    const double view[16] = {0, 0, 2, 0, 0, 1, 0, 0, 1, 0, 0, 0, 10, 20, 30, 1};
    scene.camera.setView(view);
    m_game.m_pMainScene = &scene;
    m_game.m_bHud3D = true;
    const double sceneView[16] = {4, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1};
    m_scene.setCurrentView(sceneView);
    struct SCase
    {
        int32_t state;
        double x, z;
    };
    // In the menu states the menu scene's camera; else the scene manager's view.
    for (const SCase c : {SCase{GTS_MAIN_MENU, 10.0, 31.0}, SCase{GTS_STATISTICS, 10.0, 31.0},
                          SCase{GTS_SINGLE_GAME, 3.0, 1.0}})
    {
        m_game.m_iGameState = c.state;
        m_game.drawHudSurface();
        const renderBase::SysPostEffectRenderer::SCurvedDraw& draw = m_clients.getSysPostEffect()->getLastCurvedDraw();
        EXPECT_DOUBLE_EQ(draw.view[12], c.x) << c.state;
        EXPECT_DOUBLE_EQ(draw.view[14], c.z) << c.state;
        EXPECT_DOUBLE_EQ(draw.view[15], 1.0) << c.state;
        EXPECT_EQ(draw.surface, m_game.m_pHudSurface);
        EXPECT_EQ(cam::cameraManager.getCurrentCamera(), &cam::cameraManager.getDefaultCamera()) << c.state;
    }
    EXPECT_FLOAT_EQ(scene.camera.getNearPlane(), 0.01f) << "the HUD is drawn with a near plane of 1 cm";
    // The menu scene is a local, so the game has to drop it before it goes out of scope.
    m_game.m_pMainScene = nullptr;
    calls();
}

TEST_F(GameFrameTest, AScreenshotBindsItsTargetsBeforeTheDrawAndReleasesThemBeforePresent)
{
    m_game.renderFrame(true);
    const Lines lines = calls();
    // Guards the iterator arithmetic below, which takes five lines from either end; what lies
    // between them is not compared.
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 5),
              (Lines{"texcache beginPeriod", "render beginFrame", "render bindRenderTarget SS_Target -1",
                     "render bindRenderTarget DefaultDS -1", "render getStereoState"}));
    // The image is taken while the screenshot targets are still bound, and both are released
    // before present.
    EXPECT_EQ(Lines(lines.end() - 5, lines.end()),
              (Lines{"scene takeImage", "render releaseRenderTarget SS_Target", "render releaseRenderTarget DefaultDS",
                     "render present 5", "texcache endPeriod"}));
    EXPECT_TRUE(m_render.getBoundTargets().empty());
}

// The renderer's stereo state ends up in the player's settings: the distance 0.07 in m_orIpd and
// the depth 42 in m_stereoDof. The two frame states differ in the lowest bit, which is clear for
// the right eye and set for the left.
TEST_F(GameFrameTest, AStereoDisplayDrawsTheEyeOfTheFrameStateAndStoresItsDistanceAndDepth)
{
    struct SCase
    {
        uint32_t frameState;
        const char* eye;
    };
    for (const SCase c : {SCase{0x10, "right"}, SCase{0x11, "left"}})
    {
        m_render.setStereoState({true, 0.07f, 42.0f});
        m_render.setFrameState(c.frameState);
        m_game.m_bHud3D = true;
        m_game.renderFrame(false);
        calls();
        EXPECT_FLOAT_EQ(m_game.m_settings.m_orIpd.getValue(), 0.07f) << c.eye;
        EXPECT_FLOAT_EQ(m_game.m_settings.m_stereoDof.getValue(), 42.0f) << c.eye;
    }
}

TEST_F(GameFrameTest, TheUiFeedsRunOncePerRendererFrame)
{
    // A played single mission over a main UI host: the bomb sight feed shows
    // each feed pass.
    enterPlayedMission();
    useHeadset();
    // Counting also drains the transcript, so a result covers just the frames drawn since the
    // previous count.
    auto feeds = [this]() {
        int count = 0;
        for (const std::string& line : takeTranscript())
            count += line.rfind("array root.cppConnector.batch.showBombAim_found", 0) == 0;
        return count;
    };
    takeTranscript();
    m_game.renderFrame(false);
    EXPECT_EQ(feeds(), 1) << "two eye passes of one frame feed the UI once";
    m_game.renderFrame(false);
    EXPECT_EQ(feeds(), 1) << "the next frame feeds again";
    // The last renderFrame has presented, so the first of these passes belongs to a new frame and
    // feeds the UI. The second finds that frame already fed, because drawFrame alone does not
    // present.
    m_game.drawFrame(0);
    m_game.drawFrame(0);
    EXPECT_EQ(feeds(), 1) << "passes before the next present share one frame";

    m_host->setUiEnabled(false);
    m_game.renderFrame(false);
    EXPECT_EQ(feeds(), 0) << "the global UI switch is off";
    // The switch goes back on before the lobby case; left off, it would explain the zero there by
    // itself.
    m_host->setUiEnabled(true);
    m_game.m_iGameState = GTS_HOSTED_LOBBY;
    m_game.renderFrame(false);
    EXPECT_EQ(feeds(), 0) << "no mission feeds in the lobby";
}

// The markers are drawn in all four cases. Object icons need the GUI switch and their own flag,
// and map points need both of these plus the navigation flag. Navigation on with object icons off
// therefore still gives the markers alone.
TEST_F(GameFrameTest, ThePlayedMissionDrawsTheIconOverlayAsTheGuiAndSimulationSettingsAllow)
{
    enterPlayedMission();
    // The icon draws go through the global client manager, which needs its factory and init before
    // the first frame.
    renderBase::pRenderClientMan->setFactory(&m_factory);
    renderBase::pRenderClientMan->init();
    // The passes by what they hand to "SysIcon": the object icons (with
    // depths), the map points (points flat, then their arrows with depths)
    // and the markers (flat).
    const Lines objects = {"SysIcon draw 0 depth"};
    const Lines points = {"SysIcon draw 0 flat", "SysIcon draw 0 depth"};
    const Lines markers = {"SysIcon draw 0 flat"};
    struct SCase
    {
        bool guiIcons;
        uint8_t objectIcons, navigationIcons;
        Lines overlay;
    };
    const SCase cases[] = {
        {false, 1, 1, markers},
        {true, 0, 1, markers},
        {true, 1, 0, concat({objects, markers})},
        {true, 1, 1, concat({objects, points, markers})},
    };
    for (const SCase& c : cases)
    {
        m_game.m_uiLink.setGuiFlags(false, c.guiIcons, false);
        SSimulationSettings settings;
        settings.flags[SSimulationSettings::FLAG_OBJECT_ICONS] = c.objectIcons;
        settings.flags[SSimulationSettings::FLAG_NAVIGATION_ICONS] = c.navigationIcons;
        m_game.m_uiLink.setSimulationSettings(settings);
        m_game.renderFrame(false);
        Lines overlay;
        const Lines lines = calls();
        for (const std::string& line : lines)
            if (line.rfind("SysIcon ", 0) == 0)
                overlay.push_back(line);
        EXPECT_EQ(overlay, c.overlay) << c.guiIcons << int(c.objectIcons) << int(c.navigationIcons);
        // The three runs are the overlay's, the scene's and the UI layer's, and the number does
        // not depend on which icon passes the overlay made.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "renderman run Deferred"), 3)
            << "the overlay's deferred clients run before the scene's";
        EXPECT_EQ(lines[4], "scene frameValue 0");
    }
    renderBase::pRenderClientMan->getSysIcon()->takeDraws();
}

TEST_F(GameFrameTest, TheOverlayDrawsTheIconsAndMarksOfTheFrameInTheMissionViewWithTheForceColours)
{
    renderBase::pRenderClientMan->setFactory(&m_factory);
    renderBase::pRenderClientMan->init();
    renderBase::SysIconRenderer& icons = *renderBase::pRenderClientMan->getSysIcon();
    // Draws recorded earlier on the global icon renderer would otherwise be counted in the first
    // case.
    icons.takeDraws();
    CIconOverlay overlay(&m_game.m_uiLink);
    m_game.m_pIconOverlay = &overlay;
    // The mission's view: at x 1000 looking along +X.
    const double eye[3] = {1000.0, 0.0, 0.0};
    const double axes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    overlay.setView(eye, axes, 1.5707964f, 1.6f);
    SSimulationSettings settings;
    settings.flags[SSimulationSettings::FLAG_OBJECT_ICONS] = 1;
    settings.flags[SSimulationSettings::FLAG_NAVIGATION_ICONS] = 1;
    m_game.m_uiLink.setSimulationSettings(settings);
    m_game.m_uiLink.setGuiFlags(false, true, false);

    // A friendly and an enemy aircraft ahead, the current target (a map
    // point), a bomb-target marker and the selector mark.
    auto icon = [](int32_t id, int16_t kind, double z, int16_t coalition) {
        SScreenIcon i;
        i.id = id;
        i.kind = kind;
        // The eye is at x 1000 and looks along +X, so the icon is 100 ahead of it. z moves it
        // sideways, and 0 puts it straight ahead.
        i.position[0] = 1100.0;
        i.position[2] = z;
        i.coalition = coalition;
        i.distance = 0.1f;
        i.shown = 1;
        return i;
    };
    m_game.m_screenIcons = {icon(1024, 1, 0.0, 1), icon(2048, 1, 10.0, 2), icon(-2, 11, -10.0, 0)};
    m_game.m_targetMarks = {icon(0, 20, 0.0, 0)};
    m_game.m_selectorMarks = {icon(0, 31, 5.0, 0)};
    m_game.m_screenIcons[0].currentTarget = 1;
    m_game.m_screenIcons[0].playerName = "Ace";
    const cam::CCamera* before = cam::cameraManager.getCurrentCamera();

    struct SCase
    {
        int32_t mode;
        int32_t side;
        float friendlyBlue; // the blue of the friendly aircraft
        float enemyRed;
    };
    // With side 1, coalition 1 is friendly and coalition 2 the enemy: mode 0 gives them blue 0.83
    // and red 0.78, and mode 1 takes both of these channels to 0. With side 0 neither aircraft is
    // friend or enemy, and both checked channels are 0.5.
    const SCase cases[] = {{0, 1, 0.83f, 0.78f}, {1, 1, 0.0f, 0.0f}, {0, 0, 0.5f, 0.5f}};
    for (const SCase& c : cases)
    {
        CCommonRecord<int>("interface\\forces_color_mode", 0).setValue(c.mode);
        m_game.m_uiLink.setPlayerSide(c.side);
        m_game.drawIconOverlay();
        const std::vector<renderBase::SysIconRenderer::SDraw> draws = icons.takeDraws();
        ASSERT_EQ(draws.size(), 4u) << "objects, points and their arrows, markers";
        // Both aircraft, the marker after the current target's name.
        ASSERT_EQ(draws[0].icons.size(), 3u);
        EXPECT_NEAR(draws[0].icons[0].placement[0], 0.5f, 1e-5) << "straight ahead in the mission view";
        EXPECT_NEAR(draws[0].icons[0].colour[2], c.friendlyBlue, 1e-5) << c.mode << " " << c.side;
        // Index 1 is the marker that follows the named current target, which moves the enemy
        // aircraft to index 2.
        EXPECT_NEAR(draws[0].icons[2].colour[0], c.enemyRed, 1e-5) << c.mode << " " << c.side;
        EXPECT_EQ(draws[1].icons.size(), 1u) << "the current target";
        EXPECT_EQ(draws[3].icons.size(), 2u) << "the bomb target and the selector";
    }
    EXPECT_EQ(cam::cameraManager.getCurrentCamera(), before) << "the camera is put back";
    ASSERT_EQ(m_game.m_markerRecords.size(), 2u);
    // Target marks are recorded ahead of selector marks, so the selector's kind 31 comes second.
    EXPECT_EQ(m_game.m_markerRecords[1].type, 31);
    // The record's kind holds the icon's id, -2 for the target, and not the icon's own kind, 11.
    EXPECT_EQ(m_game.m_iconRecords[2].kind, -2);
    EXPECT_EQ(std::string(m_game.m_iconRecords[0].name), "Ace");
    // The local overlay is about to go out of scope, so the game is pointed back at the fixture's.
    m_game.m_pIconOverlay = &m_overlay;
}

// The frame rate loses its fraction, 59.7 showing as 59, and the field of view of 1 radian shows
// as 57. The eye distance is a rounded percentage: 0.125 is 12.5, shown as 13.
TEST_F(GameFrameTest, TheStatusTextShowsTheFrameRateTheFieldOfViewAndTheEyeDistanceForAWhile)
{
    m_game.m_settings.m_fpsCounter.setValue(1);
    m_scene.setFrameRate(59.7f);
    cam::cameraManager.getDefaultCamera().setFieldOfView(1.0f); // 57.3 degrees
    m_game.m_settings.m_orSipdc.setValue(0.125f);
    m_game.m_uIpdTextUntil = GetTickCount() + 1000;
    m_game.drawStatusText();
    EXPECT_EQ(calls(), (Lines{"SysFont setScale 1", "SysFont setColourFlag 1", "SysFont drawText 0 0 0 59",
                              "SysFont drawText 0 16 0 57", "SysFont setScale 2", "SysFont drawText 320 240 12 IPD 13%"}));

    m_game.m_settings.m_fpsCounter.setValue(0);
    // The clock lands exactly on the deadline, which already counts as passed: the text is shown
    // while the time is before it. With the counter off too, nothing is drawn, not even a scale
    // call.
    m_time.clock().advance(1000);
    m_game.drawStatusText();
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(m_game.m_uIpdTextUntil, 0u) << "the deadline passed and is cleared";
}
} // namespace
