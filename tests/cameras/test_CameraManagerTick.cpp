/*
 * Drives a camera manager through single ticks and checks which switcher and camera are current
 * afterwards, what the switchers were told and what reached the host. A test usually calls
 * start(), clears the log that this produced, feeds named commands with their counts, then ticks,
 * because a fed command takes effect in the tick and not in feed(). Scripted calls such as
 * selectView() act at once and need no tick. The switchers and cameras are doubles: flags such as
 * refuse, handlesPress and next steer them, and counters such as resets or sightAimOffs record
 * what was done to them.
 */
#include "CameraManagerFixture.h"

using namespace SimulationSystem;

// The turret command is fed first, yet the free external view wins, so the pass follows command
// ids and not the order of feeding.
TEST_F(CameraManagerTest, OneCommandActsPerTickInIdOrder)
{
    start();
    clearLog();
    feed("CAM_SWITCH_TURRET", 1);
    feed("CAM_SWITCH_EXT_FREE_ALLIED", 1);
    tick();
    EXPECT_EQ(current(), switcher(SWITCHER_EXT_FREE));
    EXPECT_EQ(manager->getActiveCamera(), camera(CAMERA_EXT_FREE));
    // logged() returns the rest of each log line that starts with the given text. The entry "2:
    // press 2 x1" is therefore switcher 2 being offered command 2 with one press. The offer comes
    // first, then the old switcher 1 is asked to leave, and last the new one receives the command.
    EXPECT_EQ(logged("switcher "), (std::vector<std::string>{"2: press 2 x1", "1: leave 1 for 2 by 2", "2: command 2"}));
    // The turret press of the same tick is lost.
    EXPECT_FALSE(manager->isTurretReentry());
}

TEST_F(CameraManagerTest, PressAndReleaseCountsReachTheSwitcher)
{
    start();
    clearLog();
    // 33 has a switcher but no view request: both counts are offered, nothing changes.
    feed("CAM_EXT_FREE_RESET", 3, 2);
    tick();
    // The second argument of feed() is the press count and the third the release count. With 3 and
    // 2 fed, the release x2 is logged ahead of the press x3, so releases are offered first
    // whatever the order of the arguments.
    EXPECT_EQ(logged("switcher "), (std::vector<std::string>{"2: release 33 x2", "2: press 33 x3"}));
    EXPECT_EQ(current(), switcher(SWITCHER_COCKPIT));

    // A handled release stops the pass before the press and before later ids.
    clearLog();
    switcher(SWITCHER_EXT_FREE)->handlesRelease = true;
    feed("CAM_SWITCH_EXT_FREE_SELF", 1, 1);
    feed("CAM_SWITCH_TURRET", 1);
    tick();
    // One press and one release were fed for command 1, but no press is logged, and the turret
    // switcher hears nothing either.
    EXPECT_EQ(logged("switcher "), (std::vector<std::string>{"2: release 1 x1"}));

    // A handled press stops it too, without a change of view.
    clearLog();
    // The flags of the double last across ticks. Without clearing this one, a later release would
    // still end the pass before the press under test.
    switcher(SWITCHER_EXT_FREE)->handlesRelease = false;
    switcher(SWITCHER_EXT_FREE)->handlesPress = true;
    feed("CAM_SWITCH_EXT_FREE_SELF", 2);
    feed("CAM_SWITCH_TURRET", 1);
    tick();
    EXPECT_EQ(logged("switcher "), (std::vector<std::string>{"2: press 1 x2"}));
    EXPECT_EQ(current(), switcher(SWITCHER_COCKPIT));
}

// A refusal uses up the tick just as a success does: the turret press fed beside it is not tried
// as a fallback.
TEST_F(CameraManagerTest, ARefusedViewStopsThePassWithoutAChange)
{
    start();
    switcher(SWITCHER_EXT_FREE)->refuse = true;
    clearLog();
    feed("CAM_SWITCH_EXT_FREE_SELF", 1);
    feed("CAM_SWITCH_TURRET", 1);
    tick();
    EXPECT_EQ(current(), switcher(SWITCHER_COCKPIT));
    // The longer prefix narrows the log to switcher 15, the one the turret press would have
    // reached. An empty list shows that it was not even asked.
    EXPECT_EQ(logged("switcher 15"), std::vector<std::string>{});
}

// The 0 passed to start() shuts the external views off. The free-view command is then dropped
// before its switcher is offered anything, which the empty log for switcher 2 shows, while a chase
// command still changes the view.
TEST_F(CameraManagerTest, WithoutExternalViewsOnlyTheChaseCommandsAreAccepted)
{
    start(0);
    clearLog();
    feed("CAM_SWITCH_EXT_FREE_SELF", 1);
    tick();
    EXPECT_EQ(current(), switcher(SWITCHER_COCKPIT));
    EXPECT_EQ(logged("switcher 2"), std::vector<std::string>{});
    feed("CAM_SWITCH_EXT_CHASE_ALLIED_AIR", 1);
    tick();
    EXPECT_EQ(current(), switcher(SWITCHER_EXT_CHASE));
}

TEST_F(CameraManagerTest, TurretAndVisorCommandsSetTheirReentryMarks)
{
    start();
    feed("CAM_SWITCH_TURRET", 1);
    tick();
    EXPECT_TRUE(manager->isTurretReentry());
    EXPECT_FALSE(manager->isVisorReentry());
    // The turret view is current here. Going on to the visor moves the mark from one to the other,
    // so the two are not set together.
    feed("CAM_SWITCH_VISOR", 1);
    tick();
    EXPECT_FALSE(manager->isTurretReentry());
    EXPECT_TRUE(manager->isVisorReentry());
    EXPECT_EQ(manager->getActiveCamera(), camera(CAMERA_VISOR));

    // The cockpit view takes the turret view again.
    EXPECT_TRUE(manager->reenterTurretView());
    EXPECT_EQ(current(), switcher(SWITCHER_TURRET));
    EXPECT_EQ(manager->getActiveCamera(), camera(CAMERA_TURRET));
    switcher(SWITCHER_TURRET)->refuse = true;
    EXPECT_FALSE(manager->reenterTurretView());
}

TEST_F(CameraManagerTest, LeavingTheBombAimViewSwitchesItsSightAimOff)
{
    start();
    // The cockpit switcher hands over to the bomb-aim view by itself.
    switcher(SWITCHER_COCKPIT)->next = switcher(SWITCHER_BOMBAIM);
    tick();
    EXPECT_EQ(current(), switcher(SWITCHER_BOMBAIM));
    EXPECT_EQ(manager->getActiveCamera(), camera(CAMERA_BOMBAIM));
    // Entering the view must not count as leaving it, so the counter still stands at 0.
    EXPECT_EQ(camera(CAMERA_BOMBAIM)->sightAimOffs, 0);
    EXPECT_EQ(lastMode(), "bombsight");
    feed("CAM_SWITCH_EXT_FREE_SELF", 1);
    tick();
    EXPECT_EQ(current(), switcher(SWITCHER_EXT_FREE));
    EXPECT_EQ(camera(CAMERA_BOMBAIM)->sightAimOffs, 1);

    // Leaving by the switcher's own choice counts too.
    switcher(SWITCHER_EXT_FREE)->next = switcher(SWITCHER_BOMBAIM);
    tick();
    switcher(SWITCHER_BOMBAIM)->next = switcher(SWITCHER_COCKPIT);
    tick();
    EXPECT_EQ(current(), switcher(SWITCHER_COCKPIT));
    EXPECT_EQ(camera(CAMERA_BOMBAIM)->sightAimOffs, 2);
}

// Each held button adds its own factor and blend, and the sums are divided by the number held.
// Buttons 1 and 3 average 0.3125, so together they bring 0.625; with 0.75, 0.25 and 0 from the
// others that makes 1.625, and 1.625 / 5 = 0.325. The blend works alike: 0.915 + 1.5 = 2.415, and
// 2.415 / 5 = 0.483.
TEST_F(CameraManagerTest, ZoomButtonsAreAveraged)
{
    start();
    struct SCase
    {
        std::vector<const char*> held;
        float factor;
        float blend;
    };
    const SCase cases[] = {
        {{"BC_HEAD_FOV1", "BC_HEAD_FOV3"}, 0.3125f, 0.4575f},
        {{"BC_HEAD_FOV0"}, 0.75f, 1.0f},
        {{"BC_HEAD_FOV2"}, 0.25f, 0.5f},
        {{"BC_HEAD_FOV4"}, 0.0f, 0.0f},
        {{"BC_HEAD_FOV0", "BC_HEAD_FOV1", "BC_HEAD_FOV2", "BC_HEAD_FOV3", "BC_HEAD_FOV4"}, 0.325f, 0.483f},
    };
    CTestCamera* cockpit = camera(CAMERA_COCKPIT);
    for (const SCase& c : cases)
    {
        // The last argument is the held state. Both counts stay 0, so the zoom comes from holding
        // the button and not from a press.
        for (const char* name : c.held)
            feed(name, 0, 0, true);
        tick();
        EXPECT_FLOAT_EQ(cockpit->getHeadZoomTarget(), c.factor) << c.held.size();
        EXPECT_FLOAT_EQ(cockpit->getZoomBlendTarget(), c.blend) << c.held.size();
        EXPECT_EQ(cockpit->getZoomWeightTarget(), 1.0f);
        // None held: factor 1, blend 0.
        for (int i = 0; i < 200; ++i)
            tick();
        // The weight has its own target and is checked apart from it. The 200 ticks without a held
        // button give it time to arrive at exactly 0, so the next row starts from rest.
        EXPECT_EQ(cockpit->getHeadZoomTarget(), 1.0f);
        EXPECT_EQ(cockpit->getZoomWeightTarget(), 0.0f);
        EXPECT_EQ(cockpit->getZoomWeight(), 0.0f);
    }
    // A press without a held state is no zoom.
    feed("BC_HEAD_FOV2", 1);
    tick();
    EXPECT_EQ(cockpit->getHeadZoomTarget(), 1.0f);
}

TEST_F(CameraManagerTest, ResetAndSnapControls)
{
    start();
    feed("CAM_RESET", 1);
    tick();
    EXPECT_EQ(camera(CAMERA_COCKPIT)->resets, 0); // never in the cockpit
    feed("CAM_SWITCH_EXT_FREE_SELF", 1);
    tick();
    // A count of 2 within one tick still makes a single reset.
    feed("CAM_RESET", 2);
    tick();
    EXPECT_EQ(camera(CAMERA_EXT_FREE)->resets, 1);

    feed("CAM_SWITCH_SNAP", 1);
    tick();
    EXPECT_TRUE(camera(CAMERA_EXT_FREE)->isAbsSnap());
    // The input buffer takes the snap state one tick later than the camera: it is still false
    // after the tick that handled the command and true after the next.
    EXPECT_FALSE(manager->getInputBuffer()->isAbsoluteSnap());
    tick();
    EXPECT_TRUE(manager->getInputBuffer()->isAbsoluteSnap());
    // The same command works as a toggle, so a second press takes the snap off again.
    feed("CAM_SWITCH_SNAP", 1);
    tick();
    EXPECT_FALSE(camera(CAMERA_EXT_FREE)->isAbsSnap());
}

TEST_F(CameraManagerTest, ALockedScriptedViewIgnoresThePlayersCommands)
{
    CTestBody plane(7, GOT_PLANE);
    plane.setLocalFlags(0);
    host.objects[7] = &plane;
    start();
    clearLog();
    manager->selectView(CAMERA_EXT_FREE, 7, -1, true);
    // A scripted view hands both ids and the lock to the switcher. No press or leave appears in
    // the log, so this path does not go through the offering of commands.
    EXPECT_EQ(logged("switcher "), std::vector<std::string>{"2: targets 7 -1 locked"});
    EXPECT_TRUE(manager->areCommandsLocked());
    EXPECT_EQ(manager->getActiveCamera(), camera(CAMERA_EXT_FREE));
    EXPECT_EQ(camera(CAMERA_EXT_FREE)->getTarget(), &plane);
    EXPECT_TRUE(camera(CAMERA_EXT_FREE)->isActivated());
    EXPECT_EQ(manager->getTargetId(), 7);
    EXPECT_EQ(manager->getSecondTargetId(), -1);
    EXPECT_EQ(manager->getCurrentCameraType(), CAMERA_EXT_FREE);

    feed("CAM_SWITCH_COCKPITVIEW_SELF", 1);
    tick();
    EXPECT_EQ(manager->getActiveCamera(), camera(CAMERA_EXT_FREE));
    // The tick and the visibility mode go on.
    EXPECT_EQ(lastMode(), "nobotheadmovement");
    EXPECT_EQ(manager->getUpdateCount(), 1);

    // Selecting the same view again with the lock off is what frees the commands. The cockpit
    // command that had no effect before now works.
    manager->selectView(CAMERA_EXT_FREE, 7, -1, false);
    feed("CAM_SWITCH_COCKPITVIEW_SELF", 1);
    tick();
    EXPECT_EQ(manager->getActiveCamera(), camera(CAMERA_COCKPIT));
}

TEST_F(CameraManagerTest, ScriptedViewsPlaceTheCameraAndTakeTheirTargets)
{
    CTestBody plane(7, GOT_PLANE);
    CTestBody other(8, GOT_PLANE);
    host.objects[7] = &plane;
    host.objects[8] = &other;
    start();
    // An unknown camera type must leave the current view untouched, even though both ids name
    // existing objects.
    manager->selectView(99, 7, 8, false); // no such camera
    EXPECT_EQ(manager->getActiveCamera(), camera(CAMERA_COCKPIT));

    manager->selectView(CAMERA_EXT_CHASE, 7, 8, false);
    // The ids are resolved to bodies through the host, and the camera is placed at its target
    // before any tick: its base position already has the plane's height.
    EXPECT_EQ(camera(CAMERA_EXT_CHASE)->followRestarts, 1);
    EXPECT_EQ(camera(CAMERA_EXT_CHASE)->getTarget(), &plane);
    EXPECT_EQ(camera(CAMERA_EXT_CHASE)->getSecondTarget(), &other);
    EXPECT_EQ(manager->getSecondTargetId(), 8);
    EXPECT_EQ(camera(CAMERA_EXT_CHASE)->getBaseViewState().position[1], plane.getPosition()[1]);

    // The padlock view swaps the two ids; it needs no second target.
    manager->selectView(CAMERA_PADLOCK, 7, 8, false);
    // Id 8, passed second, becomes the target.
    EXPECT_EQ(camera(CAMERA_PADLOCK)->getTarget(), &other);
    EXPECT_EQ(camera(CAMERA_PADLOCK)->getSecondTarget(), nullptr);
    EXPECT_EQ(current(), switcher(SWITCHER_PADLOCK));

    manager->setFov(0.4f);
    EXPECT_FLOAT_EQ(camera(CAMERA_PADLOCK)->getFov(), 0.4f);
}

TEST_F(CameraManagerTest, TrackViewAfterASeek)
{
    start();
    manager->selectTrackView();
    // The track switcher does not handle the press yet, so the request leaves the cockpit view in
    // place.
    EXPECT_EQ(current(), switcher(SWITCHER_COCKPIT));
    switcher(SWITCHER_TRACK)->handlesPress = true;
    clearLog();
    static_cast<ICameraManager&>(*manager).refreshAfterSeek();
    // The count of 0 shows that this offer does not stem from a key. Here a handled press does
    // bring the track view, unlike one handled during a tick.
    EXPECT_EQ(logged("switcher "), std::vector<std::string>{"11: press 37 x0"});
    EXPECT_EQ(current(), switcher(SWITCHER_TRACK));
    EXPECT_EQ(manager->getActiveCamera(), camera(CAMERA_TRACK));
}

TEST_F(CameraManagerTest, VisibilityModeNamesFollowTheCurrentCamera)
{
    CTestBody turret(20, GOT_VEHICLE_TURRET);
    CTestBody seat(21, 11);
    CTestPerson gunner(22);
    // Person 22 sits in seat 21, which hangs on turret 20. This chain of parents makes a cockpit
    // view of 22 report the gunner mode, where target 5 reports the pilot mode.
    seat.setParent(&turret);
    gunner.setParent(&seat);
    CTestMouseRig rig(23, 5);
    for (CGameObject* object : std::initializer_list<CGameObject*>{&turret, &seat, &gunner, &rig})
        host.objects[object->getGID()] = object;
    start();
    struct SCase
    {
        int32_t type;
        int32_t target;
        bool weapon;
        bool headset;
        const char* mode;
    };
    const SCase cases[] = {
        {CAMERA_COCKPIT, 5, false, false, "pilotall"},
        {CAMERA_COCKPIT, 5, true, false, "pistolall"},
        {CAMERA_TURRET, 5, false, false, "gunnerall"},
        {CAMERA_VISOR, 5, false, false, "gunnerall"},
        {CAMERA_MOUSE_CONTROL, 5, false, false, "all"},
        {CAMERA_COCKPIT, 23, false, false, "all"},
        {CAMERA_COCKPIT, 22, false, false, "gunnerall"},
        {CAMERA_MOUSE_CONTROL, 22, false, false, "gunnerall"},
        {CAMERA_TURRET, 22, false, false, "gunnerall"},
        {CAMERA_BOMBAIM, 5, false, false, "bombsight"},
        {CAMERA_EXT_FREE, 5, false, false, "nobotheadmovement"},
        {CAMERA_GOPRO, 5, true, false, "nobotheadmovement"},
        {CAMERA_COCKPIT, 5, false, true, "vr_pilotall"},
        {CAMERA_COCKPIT, 5, true, true, "vr_pistolall"},
        {CAMERA_VISOR, 5, false, true, "vr_gunnerall"},
        {CAMERA_MOUSE_CONTROL, 5, false, true, "all"},
        {CAMERA_BOMBAIM, 5, false, true, "bombsight"},
    };
    for (const SCase& c : cases)
    {
        // The existence of this object is what selects the names with "vr_"; nothing is passed to
        // the manager. It is destroyed at the end of each row, so the next row starts without a
        // headset. The modes "all" and "bombsight" keep their names either way.
        std::unique_ptr<CHeadsetInterface> headset;
        if (c.headset)
            headset = std::make_unique<CHeadsetInterface>();
        manager->selectView(c.type, c.target, -1, false);
        manager->updateVisibilityMode(c.weapon);
        EXPECT_EQ(lastMode(), c.mode) << c.type << " " << c.target << " " << c.weapon << " " << c.headset;
    }
    // A new camera or target sends the mode from the tick.
    const size_t sent = host.messages.size();
    manager->selectView(CAMERA_COCKPIT, 5, -1, false);
    tick();
    EXPECT_EQ(host.messages.size(), sent + 1);
    tick();
    // An unchanged camera and target send nothing, so the mode is not repeated every tick.
    EXPECT_EQ(host.messages.size(), sent + 1);
    manager->selectView(CAMERA_COCKPIT, 22, -1, false);
    tick();
    EXPECT_EQ(host.messages.size(), sent + 2);
    EXPECT_EQ(lastMode(), "gunnerall");
}

TEST_F(CameraManagerTest, TheBodyLookedOutOfHasTheFocusFromTheSecondTick)
{
    start();
    tick();
    EXPECT_FALSE(player.hasPlayerFocus()); // not on the first call
    tick();
    EXPECT_TRUE(player.hasPlayerFocus());
    EXPECT_EQ(manager->getViewedBody(), &player);

    // An outside view clears the focus and forgets the body.
    feed("CAM_SWITCH_EXT_FREE_SELF", 1);
    // The outside camera looks at the same body on purpose: being its target is not enough to keep
    // the focus.
    camera(CAMERA_EXT_FREE)->setTarget(&player);
    tick();
    EXPECT_FALSE(player.hasPlayerFocus());
    EXPECT_EQ(manager->getViewedBody(), nullptr);

    // Back in first person; then the body goes: it is forgotten, its flag left.
    feed("CAM_SWITCH_COCKPITVIEW_SELF", 1);
    tick();
    EXPECT_TRUE(player.hasPlayerFocus());
    manager->onObjectRemoved(&player);
    EXPECT_EQ(manager->getViewedBody(), nullptr);
    EXPECT_TRUE(player.hasPlayerFocus());
    EXPECT_EQ(camera(CAMERA_COCKPIT)->getTarget(), nullptr);
    // The head camera is not the active one, yet its target is cleared as well. Any camera left
    // pointing at a removed body would hold a dangling pointer.
    EXPECT_EQ(camera(CAMERA_HEAD_FREE)->getTarget(), nullptr);
}

TEST_F(CameraManagerTest, TheMouseControlViewLooksOutOfTheControllingPersonsHead)
{
    CTestBody head(30, GOT_BOTHEAD);
    CTestPerson pilot(31);
    pilot.setHead(&head);
    CTestMouseRig rig(32, 31);
    // This rig names person 99, whom the host does not know; the other names person 31, whose head
    // is reached through the person.
    CTestMouseRig lost(33, 99);
    host.objects[31] = &pilot;
    host.objects[32] = &rig;
    host.objects[33] = &lost;
    start();
    camera(CAMERA_MOUSE_CONTROL)->firstPerson = true;
    manager->selectView(CAMERA_MOUSE_CONTROL, 32, -1, false);
    // The switcher of key 16 serves the call; it must carry the camera.
    switcher(SWITCHER_VISOR)->next = nullptr;
    tick();
    tick();
    EXPECT_EQ(manager->getViewedBody(), nullptr); // the visor switcher's camera is the visor camera

    // Through the mouse-control switcher: the head gets the focus.
    feed("CAM_SWITCH_MC_FAR", 1);
    tick();
    // The target is set after the tick that changed the view, so it takes one more tick for the
    // manager to follow rig, person and head.
    camera(CAMERA_MOUSE_CONTROL)->setTarget(&rig);
    tick();
    EXPECT_EQ(manager->getViewedBody(), &head);
    EXPECT_TRUE(head.hasPlayerFocus());

    // A person that is not there leaves the mark as it was.
    camera(CAMERA_MOUSE_CONTROL)->setTarget(&lost);
    tick();
    EXPECT_EQ(manager->getViewedBody(), &head);
}

TEST_F(CameraManagerTest, ExplosionsNeedTheCinematicSettingAndAgeWithTheStepTime)
{
    start();
    camera(CAMERA_COCKPIT)->setRenderEye(0, 50, 0);
    const double blast[3] = {20, 50, 0};
    CCommonRecord<int>("camera\\cinematic", 1).setValue(0);
    manager->addExplosion(blast, 10, 10);
    EXPECT_TRUE(manager->getExplosionTilt().getImpulses().empty());
    EXPECT_FALSE(manager->isCinematicEnabled());

    CCommonRecord<int>("camera\\cinematic", 1).setValue(1);
    manager->addExplosion(blast, 10, 10);
    ASSERT_EQ(manager->getExplosionTilt().getImpulses().size(), 1u);
    EXPECT_FLOAT_EQ(manager->getShakeStepTime(), 0.02f);
    host.stepDuration = 0.005;
    // The shake time runs against the step: 0.02 gives 0.02 and 0.005 gives 0.08, both with a
    // product of 0.0004. A step of 0 yields 0, and so does a pause, which keeps the impulse from
    // ageing.
    EXPECT_FLOAT_EQ(manager->getShakeStepTime(), 0.08f);
    host.stepDuration = 0;
    EXPECT_EQ(manager->getShakeStepTime(), 0.0f);
    host.stepDuration = 0.02;
    host.paused = true;
    EXPECT_EQ(manager->getShakeStepTime(), 0.0f);
    tick();
    EXPECT_EQ(manager->getExplosionTilt().getImpulses()[0].elapsed, 0.0f);
    host.paused = false;
    tick();
    EXPECT_FLOAT_EQ(manager->getExplosionTilt().getImpulses()[0].elapsed, 0.02f);
    // The manager's tilt functions answer for the current tilt.
    for (int i = 0; i < 5; ++i)
        tick();
    EXPECT_GT(manager->getTiltAmplitude(), 0.0f);
    EXPECT_FLOAT_EQ(manager->getTiltAmplitude(1.0f, 2.5f), 1.0f);
    EXPECT_GT(manager->getTiltFrequency(), 0.5f);
}

TEST_F(CameraManagerTest, WithoutASettingsStoreCinematicAndShakeReadZero)
{
    CTestHost bare;
    CCameraManager other(bare, factory);
    // The store is taken away before init(), so this second manager, on a host of its own, has to
    // start without settings.
    g_pCommonSettings = nullptr;
    other.init(0, false);
    EXPECT_EQ(other.getShakeLevel(), 0.0f);
    EXPECT_FALSE(other.isCinematicEnabled());
    other.uninit();
}

TEST_F(CameraManagerTest, TheThreadSetsShakeCoalitionAndMouseControlAndReadsTheHeadShake)
{
    start();
    ICameraManager& fromThread = *manager;
    struct SCase
    {
        int32_t camera;
        float shake;
        float headShake;
    } cases[] = {
        {CAMERA_COCKPIT, 0.4f, 0.4f},
        {CAMERA_MOUSE_CONTROL, 0.4f, 0.0f}, // the mouse-control camera moves no head
        {CAMERA_EXT_FREE, 0.0f, 0.0f},
        {CAMERA_EXT_FREE, 1.0f, 1.0f},
    };
    for (const SCase& c : cases)
    {
        manager->selectView(c.camera, player.getGID(), -1, false);
        ASSERT_EQ(manager->getCurrentCameraType(), c.camera);
        fromThread.setShakeAmount(c.shake);
        EXPECT_EQ(manager->getShakeLevel(), c.shake);
        // The two readings differ for the mouse-control camera: the shake level keeps 0.4 while
        // the head shake is 0.
        EXPECT_EQ(fromThread.getHeadShake(), c.headShake) << c.camera << " " << c.shake;
    }
    // The 0 stands between two other values to show that it is stored like them and not taken as
    // "no change".
    for (int32_t coalition : {3, 0, 1})
    {
        fromThread.setViewerCoalition(coalition);
        EXPECT_EQ(fromThread.getViewerCoalition(), coalition);
        EXPECT_EQ(manager->getPlayerCoalition(), coalition);
    }
    for (bool on : {true, false, true})
    {
        fromThread.setMouseControl(on);
        EXPECT_EQ(manager->isMouseControlEnabled(), on);
    }
}
