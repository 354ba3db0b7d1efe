/*
 * Runs the camera manager against a test host and a logging factory, and checks what init sets up,
 * which camera is shown first, and what remains after uninit or a second init. The host decides
 * the outcome through the bodies it offers by type and filter, so a test fills or clears its
 * targets before start. Input takes the manager's own path: a control is fed, and the next tick
 * turns it into a command, a switcher and an active camera.
 */
#include "CameraManagerFixture.h"

#include "cameras/CameraControls.h"

#include <cmath>

using namespace SimulationSystem;

namespace
{
std::vector<std::string> numbers(std::initializer_list<int> values)
{
    std::vector<std::string> out;
    for (int v : values)
        out.push_back(std::to_string(v));
    return out;
}
} // namespace

TEST_F(CameraManagerTest, InitCreatesConfiguresAndBindsInItsOrder)
{
    start();
    EXPECT_EQ(logged("camera "), numbers({2, 3, 10, 4, 8, 6, 7, 9, 5, 1, 11, 12, 13, 14, 18, 17, 16, 15}));
    std::vector<std::string> configs;
    // An entry starts with the id, and the cut at the first blank leaves just that. The order is
    // that of the creation except for 16, which is configured right after 11 but created next to
    // last.
    for (const std::string& entry : logged("config "))
        configs.push_back(entry.substr(0, entry.find(' ')));
    EXPECT_EQ(configs, numbers({2, 3, 10, 4, 8, 6, 7, 9, 5, 1, 11, 16, 12, 13, 14, 18, 17, 15}));
    EXPECT_EQ(logged("config 7 "), std::vector<std::string>{"LuaScripts/Cameras/CameraFree.cfg"});
    EXPECT_EQ(logged("config 8 "), std::vector<std::string>{"LuaScripts/Cameras/CameraPadlock.cfg"});
    EXPECT_EQ(logged("config 16 "), std::vector<std::string>{"LuaScripts/Cameras/CameraCockpit.cfg"});
    std::vector<std::string> switchers;
    // Entries with a colon carry more than an id and are skipped, so the list below holds the bare
    // ids alone.
    for (const std::string& entry : logged("switcher "))
        if (entry.find(':') == std::string::npos)
            switchers.push_back(entry);
    EXPECT_EQ(switchers, numbers({1, 2, 3, 10, 4, 11, 12, 14, 15, 16, 20, 19, 5, 6, 8, 9, 7, 13, 17, 18}));

    for (int type = 1; type <= CAMERA_TYPE_COUNT; ++type)
    {
        ASSERT_NE(camera(type), nullptr) << type;
        // The cameras hold the address of the manager's one axis map, so a refresh of it reaches
        // them without further calls. The landscape is handed over once to each type but the
        // visor.
        EXPECT_EQ(camera(type)->getInputValues(), &manager->getAxisValues()) << type;
        EXPECT_EQ(camera(type)->landscapeCalls, type == CAMERA_VISOR ? 0 : 1) << type;
    }
    EXPECT_TRUE(manager->isInitialized());
    EXPECT_EQ(manager->getInputBuffer()->getMode(), 1);
}

TEST_F(CameraManagerTest, CommandsMapToTheirSwitchersAndRequests)
{
    start();
    struct SCase
    {
        int32_t command;
        int32_t view; // -1: no switcher
        bool request;
    };
    const SCase cases[] = {{0, 1, true},   {1, 2, true},   {9, 2, true},   {10, 10, false}, {11, 3, false},
                           {15, 3, false}, {16, 4, false}, {17, -1, true}, {22, 5, true},   {23, 5, false},
                           {30, 6, true},  {31, 13, false}, {32, 13, false}, {35, 2, false}, {37, 11, false},
                           {40, 12, false}, {41, 14, true}, {42, 6, false}, {43, 15, true}, {44, 19, true},
                           {46, 20, true}, {47, 16, true},  {18, -1, false}};
    // The two lookups are independent: 17 has a request but no switcher, 10 has a switcher but no
    // request, 18 has neither. Several commands may lead to one view, as 1, 9 and 35 lead to 2.
    for (const SCase& c : cases)
    {
        CCameraConcreteSwitcher* served = manager->getCommandSwitcher(c.command);
        EXPECT_EQ(served ? served->getViewId() : -1, c.view) << c.command;
        EXPECT_EQ(manager->getViewRequest(c.command) != nullptr, c.request) << c.command;
    }
    const SViewRequest* chase = manager->getViewRequest(25);
    ASSERT_NE(chase, nullptr);
    EXPECT_EQ(chase->cameraType, 5);
    EXPECT_EQ(chase->primaryType, GOT_PLANE);
    EXPECT_EQ(chase->secondaryType, GOT_VEHICLE);
    EXPECT_EQ(chase->primaryFilter, FILTER_PLAYER);
    EXPECT_EQ(chase->secondaryFilter, FILTER_ENEMY);
}

TEST_F(CameraManagerTest, ControlsAreRegisteredAxesFirstAndAxisValuesPrefilled)
{
    start();
    const std::vector<std::string>& order = manager->getInputBuffer()->getOrder();
    ASSERT_EQ(order.size(), static_cast<size_t>(CAMERA_AXIS_COUNT + CAMERA_SWITCH_COUNT));
    EXPECT_EQ(order.front(), "CAM_TURRET_PITCH");
    // The axes fill the places 0 to CAMERA_AXIS_COUNT - 1, so this index is the first switch.
    EXPECT_EQ(order[CAMERA_AXIS_COUNT], "CAM_SWITCH_EXT_FREE_SELF");
    EXPECT_EQ(order.back(), "CAM_SWITCH_MC_CLOSE");
    const inputinterface::InputBuffer::SControl* yaw = manager->getInputBuffer()->getControl("CAM_TURRET_YAW");
    ASSERT_NE(yaw, nullptr);
    EXPECT_EQ(yaw->kind, 8);
    EXPECT_EQ(yaw->curve, "LuaScripts/PCCurves/CAM_TURRET_YAW.cfg");
    EXPECT_EQ(manager->getInputBuffer()->getControl("CAM_SWITCH_SNAP")->kind, 3);

    // Taken by reference, so that the growth from 15 to 16 entries during the update shows in the
    // same map.
    const std::map<int32_t, double>& axes = manager->getAxisValues();
    EXPECT_EQ(axes.size(), 15u);
    EXPECT_EQ(axes.count(2), 0u);
    EXPECT_EQ(axes.count(16), 0u);
    // The first refresh adds index 16 and takes the axis values.
    manager->getInputBuffer()->setControl("CAM_ROTATE_HF_ROLL", 0.25f, 0);
    manager->update(0.02f);
    EXPECT_EQ(axes.size(), 16u);
    EXPECT_EQ(axes.at(15), 0.25);
}

TEST_F(CameraManagerTest, WithoutTheFreeCameraItsControlsAndRequestAreLeftOut)
{
    start(CAMERA_INIT_NO_FREE_CAMERA);
    EXPECT_FALSE(manager->getInputBuffer()->isRegistered("CAM_SWITCH_FREE"));
    EXPECT_FALSE(manager->getInputBuffer()->isRegistered("CAM_FREE_SLOW_MODE"));
    EXPECT_TRUE(manager->getInputBuffer()->isRegistered("CAM_SWITCH_COCKPITVIEW_SELF"));
    // The control and the request are gone, but the command stays tied to its switcher, which
    // keeps the ids 30 and 42.
    EXPECT_EQ(manager->getViewRequest(CMD_FREE), nullptr);
    EXPECT_EQ(switcher(SWITCHER_FREE)->getCommandIds(), (std::vector<int32_t>{30, 42}));
    EXPECT_EQ(manager->getCommandSwitcher(CMD_FREE), switcher(SWITCHER_FREE));
    EXPECT_FALSE(manager->areAllViewsAllowed());

    CCameraManager full(host, factory);
    full.init(CAMERA_INIT_EXTERNAL_VIEWS, false);
    EXPECT_TRUE(full.getInputBuffer()->isRegistered("CAM_SWITCH_FREE"));
    EXPECT_NE(full.getViewRequest(CMD_FREE), nullptr);
    EXPECT_TRUE(full.areAllViewsAllowed());
}

TEST_F(CameraManagerTest, TheChaseViewIsDisabledWhenTheMissionForbidsIt)
{
    host.chaseAllowed = false;
    start();
    EXPECT_TRUE(switcher(SWITCHER_EXT_CHASE)->disabled);

    // A second host that allows the view shows that the switcher's state comes from the host at
    // init.
    CTestHost allowing;
    CCameraManager other(allowing, factory);
    other.init(0, false);
    EXPECT_FALSE(static_cast<CTestSwitcher*>(other.getSwitcher(SWITCHER_EXT_CHASE))->disabled);
}

TEST_F(CameraManagerTest, ThePlayerStartsInTheCockpit)
{
    host.coalition = 2;
    // Set before init and still false after it, so init does not overwrite this choice here.
    manager->setReturnToCockpit(false);
    start();
    EXPECT_EQ(manager->getActiveCamera(), camera(CAMERA_COCKPIT));
    EXPECT_EQ(current(), switcher(SWITCHER_COCKPIT));
    EXPECT_EQ(camera(CAMERA_COCKPIT)->getTarget(), &player);
    EXPECT_EQ(manager->getPlayerCoalition(), 2);
    EXPECT_FALSE(manager->isReturnToCockpit());
    EXPECT_FLOAT_EQ(manager->getShakeLevel(), 1.0f);
    // The first tick tells the game thread the visibility mode.
    tick();
    EXPECT_EQ(lastMode(), "pilotall");
    EXPECT_EQ(host.messages.size(), 1u);
    // The mode has not changed since the first tick, so the message must not be sent again.
    tick();
    EXPECT_EQ(host.messages.size(), 1u);
}

TEST_F(CameraManagerTest, WithoutAPlayerTheDefaultOperatorShowsTheFixedCamera)
{
    host.targets.clear();
    // The host still reports coalition 2, but without a player body the manager ends up with 0.
    host.coalition = 2;
    start();
    EXPECT_EQ(manager->getActiveCamera(), camera(CAMERA_FIXED));
    EXPECT_EQ(current(), switcher(SWITCHER_DEFAULT_OP));
    EXPECT_EQ(manager->getPlayerCoalition(), 0);
    EXPECT_TRUE(manager->isReturnToCockpit());
}

TEST_F(CameraManagerTest, TrackPlaybackStartsOnTheTrackCameraWithTheTracker)
{
    CTestBody tracker(40, GOT_CAMERATRACKER);
    // The host finds bodies by type and filter, so the tracker has to be entered under the very
    // pair the manager asks for.
    host.targets[{GOT_CAMERATRACKER, FILTER_ANY}] = &tracker;
    start(CAMERA_INIT_EXTERNAL_VIEWS, true);
    EXPECT_EQ(manager->getActiveCamera(), camera(CAMERA_TRACK));
    EXPECT_EQ(current(), switcher(SWITCHER_TRACK));
    EXPECT_EQ(camera(CAMERA_TRACK)->getTarget(), &tracker);
    EXPECT_EQ(manager->getPlayerCoalition(), 0);
    EXPECT_TRUE(manager->isReturnToCockpit());
}

TEST_F(CameraManagerTest, InitialTargetsComeFromTheFirstUsableRequest)
{
    CTestBody plane(7, GOT_PLANE);
    CTestBody enemy(8, GOT_PLANE);
    host.targets[{GOT_PLANE, FILTER_PLAYER}] = &plane;
    host.targets[{GOT_PLANE, FILTER_ENEMY}] = &enemy;
    start();
    // Command 1 (own plane) is the first request of the external free camera.
    EXPECT_EQ(camera(CAMERA_EXT_FREE)->getTarget(), &plane);
    EXPECT_TRUE(camera(CAMERA_EXT_FREE)->isActivated());
    // The chase camera needs two targets: 22 (enemy air) is the first that has both.
    EXPECT_EQ(camera(CAMERA_EXT_CHASE)->getTarget(), &plane);
    EXPECT_EQ(camera(CAMERA_EXT_CHASE)->getSecondTarget(), &enemy);
    EXPECT_TRUE(camera(CAMERA_EXT_CHASE)->isActivated());
    // The free camera needs none; the turret camera finds none.
    EXPECT_TRUE(camera(CAMERA_FREE)->isActivated());
    EXPECT_FALSE(camera(CAMERA_TURRET)->isActivated());
    EXPECT_EQ(camera(CAMERA_TURRET)->getTarget(), nullptr);
    EXPECT_EQ(camera(CAMERA_HEAD_FREE)->getTarget(), &player);
    // No camera without a request is activated.
    EXPECT_FALSE(camera(CAMERA_SIGHT)->isActivated());
}

TEST_F(CameraManagerTest, ScreenAspectSetsTheWidestFieldClamped)
{
    // Before init nothing happens.
    manager->setScreenAspect(4.0f / 3.0f);
    start();
    struct SCase
    {
        float aspect;
        float degrees;
    };
    // The field is 2 * atan(aspect * 0.72654253), kept between 90 and 150 degrees: 16 / 9 gives
    // 104.5, 6 would give 154.2 and is cut to 150, and 0.5 would give about 40 and is raised to
    // 90.
    const SCase cases[] = {{4.0f / 3.0f, 90.0f}, {16.0f / 9.0f, 104.5f}, {32.0f / 9.0f, 137.7f}, {6.0f, 150.0f},
                           {0.5f, 90.0f}};
    for (const SCase& c : cases)
    {
        manager->setScreenAspect(c.aspect);
        for (int type = 1; type <= CAMERA_TYPE_COUNT; ++type)
            EXPECT_NEAR(camera(type)->getMaxFov() * 180.0f / 3.14159265f, c.degrees, 0.05f) << c.aspect;
    }
    // Worked without the clamp, 4 / 3 comes to 88.2 degrees, so the 90 expected for it above is
    // the lower limit and not the result of the formula.
    EXPECT_NEAR(2.0f * std::atan(4.0f / 3.0f * 0.72654253f) * 180.0f / 3.14159265f, 88.2f, 0.05f);
}

TEST_F(CameraManagerTest, TheDefaultViewBeforeInit)
{
    SViewState view;
    // Values that differ from the defaults, so that the checks for -1 and 0 below prove that the
    // fields were written.
    view.value = 9;
    view.absoluteSnap = 1;
    EXPECT_TRUE(manager->getViewState(view));
    EXPECT_EQ(view.position[0], 0);
    EXPECT_EQ(view.position[1], 400);
    EXPECT_EQ(view.position[2], 0);
    EXPECT_EQ(view.matrix[0], 1);
    EXPECT_EQ(view.matrix[5], 1);
    EXPECT_EQ(view.matrix[10], 1);
    EXPECT_EQ(view.matrix[15], 0);
    EXPECT_FLOAT_EQ(view.fieldOfView, 1.0471976f);
    EXPECT_EQ(view.value, -1);
    EXPECT_EQ(view.absoluteSnap, 0);
    EXPECT_EQ(view.cameraKind, 0);
    // Before init an update only counts.
    manager->update(0.02f);
    EXPECT_EQ(manager->getUpdateCount(), 1);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_FALSE(manager->isFirstPersonView());
}

TEST_F(CameraManagerTest, TheViewIsTheCurrentCamerasBaseRecordWithItsType)
{
    start();
    // The mark is set in the cockpit camera because that one is active after a start with a
    // player; finding it in the view shows which camera the manager read.
    camera(CAMERA_COCKPIT)->setViewPosition(123);
    SViewState view;
    EXPECT_TRUE(manager->getViewState(view));
    EXPECT_EQ(view.cameraKind, CAMERA_COCKPIT);
    EXPECT_EQ(view.position[0], 123);

    // Driven as the simulation thread drives it.
    ICameraManager& driven = *manager;
    SViewState threadView;
    driven.update(0.02f, threadView);
    EXPECT_EQ(threadView.position[0], 123);
    EXPECT_EQ(driven.getMainCameraKind(), CAMERA_COCKPIT);
    EXPECT_TRUE(driven.mainCameraHasTarget());
    EXPECT_EQ(driven.getCurrentTarget(), &player);
    EXPECT_EQ(driven.getCurrentCamera(), camera(CAMERA_COCKPIT));
    EXPECT_TRUE(driven.isFirstPersonView());
}

TEST_F(CameraManagerTest, UninitForgetsEverything)
{
    start();
    manager->uninit();
    EXPECT_FALSE(manager->isInitialized());
    EXPECT_EQ(manager->getActiveCamera(), nullptr);
    EXPECT_EQ(manager->getCamera(CAMERA_COCKPIT), nullptr);
    EXPECT_EQ(manager->getCommandSwitcher(0), nullptr);
    EXPECT_EQ(manager->getViewRequest(0), nullptr);
    EXPECT_EQ(manager->getInputBuffer(), nullptr);
    EXPECT_TRUE(manager->getAxisValues().empty());
    // With the cameras and the input buffer gone, update and setFov must find nothing to work on
    // and return, and the view falls back to the default height of 400.
    manager->update(0.02f);
    manager->setFov(0.3f);
    SViewState view;
    manager->getViewState(view);
    EXPECT_EQ(view.position[1], 400);
    manager->uninit();

    // A new mission on the same manager.
    ICameraManager& driven = *manager;
    // The aspect handed to init takes effect without a setScreenAspect call: 16 / 9 gives the same
    // 104.5 degrees as above.
    driven.init(CAMERA_INIT_EXTERNAL_VIEWS, false, 16.0f / 9.0f);
    EXPECT_NEAR(camera(CAMERA_COCKPIT)->getMaxFov() * 180.0f / 3.14159265f, 104.5f, 0.05f);
    driven.shutdown();
    EXPECT_FALSE(manager->isInitialized());
}

TEST_F(CameraManagerTest, AMissingCameraLeavesTheRestWorking)
{
    // Has to be set before start, because the cameras are made during init.
    factory.missingCamera = CAMERA_COCKPIT;
    start();
    EXPECT_EQ(manager->getCamera(CAMERA_COCKPIT), nullptr);
    EXPECT_NE(manager->getCamera(CAMERA_EXT_FREE), nullptr);
    // The start would choose the cockpit, so these steps run without the camera that would be
    // active; the view must still be delivered.
    for (int i = 0; i < 3; ++i)
        tick();
    SViewState view;
    EXPECT_TRUE(manager->getViewState(view));
    feed("CAM_SWITCH_EXT_FREE_SELF", 1);
    tick();
    EXPECT_EQ(manager->getActiveCamera(), camera(CAMERA_EXT_FREE));
}

TEST_F(CameraManagerTest, ASecondInitReplacesTheFirstMission)
{
    start();
    // Leaves the cockpit first, so that the return to it further down is the work of the second
    // init.
    feed("CAM_SWITCH_EXT_FREE_SELF", 1);
    tick();
    EXPECT_EQ(current(), switcher(SWITCHER_EXT_FREE));
    // Empties the log so that the count below covers the second init alone; otherwise it would be
    // twice the number of types.
    clearLog();
    start();
    EXPECT_EQ(logged("camera ").size(), static_cast<size_t>(CAMERA_TYPE_COUNT));
    EXPECT_EQ(current(), switcher(SWITCHER_COCKPIT));
    EXPECT_EQ(manager->getActiveCamera(), camera(CAMERA_COCKPIT));
    // The lookup must yield the switcher made by the second init, and the control fed below must
    // reach that one too.
    EXPECT_EQ(manager->getCommandSwitcher(1), switcher(SWITCHER_EXT_FREE));
    feed("CAM_SWITCH_EXT_FREE_SELF", 1);
    tick();
    EXPECT_EQ(current(), switcher(SWITCHER_EXT_FREE));
}
