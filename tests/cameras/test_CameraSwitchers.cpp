// The view switchers: every view command entering its view or leaving the
// previous one in place, the commands taken without every view, the death,
// fly-by and default-operator views, the map-limit view and its return, the
// chase sources, the default overview and the operators by coalition.
#include "SwitcherFixture.h"

#include "cameras/CameraOperator.h"

#include "platform/common/CfgReader.h"

#include <cmath>
#include <string>

using namespace SimulationSystem;

namespace
{
// Bodies shared by the view-command tests: one friend, two enemy planes, an enemy vehicle and a
// camera tracker, set beside what the base fixture provides. Their distances and coalitions are
// chosen so that a wrong pick shows up as a wrong id.
class ViewCommandTest : public SwitcherTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the lines below already use the person and add to
        // the bodies it prepares.
        SwitcherTest::SetUp();
        person.setInfoFlags(8); // alive
        // The arguments that matter to the tests are the id, the kind, the coalition and the x
        // position. Coalition 2 is the player's side and 1 the enemy's. The tank stands at 50,
        // before the enemy plane at 200, so a search for enemy planes that ignored the kind would
        // return 23 instead of 21.
        allied = &addBody(20, GOT_PLANE, 2, 300);
        enemy = &addBody(21, GOT_PLANE, 1, 200);
        enemy2 = &addBody(22, GOT_PLANE, 1, 900);
        tank = &addBody(23, GOT_VEHICLE, 1, 50);
        tracker = &addBody(24, GOT_CAMERATRACKER, 0, 0);
    }
    CPosedTestBody* allied = nullptr;
    CPosedTestBody* enemy = nullptr;
    CPosedTestBody* enemy2 = nullptr;
    CPosedTestBody* tank = nullptr;
    CPosedTestBody* tracker = nullptr;
};

TEST_F(ViewCommandTest, EveryViewCommandEntersItsViewWithTheTargetItAsksFor)
{
    struct SCase
    {
        const char* control;
        int32_t view;
        int32_t targetId; // of the view's camera; -1: none asked
    };
    const SCase cases[] = {
        {"CAM_SWITCH_EXT_FREE_SELF", SWITCHER_EXT_FREE, 4},   // the player's own plane
        {"CAM_SWITCH_EXT_FREE_ENEMY", SWITCHER_EXT_FREE, 21}, // the nearest enemy plane
        {"CAM_SWITCH_EXT_FREE_ALLIED", SWITCHER_EXT_FREE, 20},
        {"CAM_SWITCH_EXT_FREE_LAND_ENEMY", SWITCHER_EXT_FREE, 23},
        {"CAM_SWITCH_FLYBY_TARGET", SWITCHER_FLYBY, 4},       // the topmost parent of the cockpit's head
        {"CAM_SWITCH_SIGHT_TARGET", SWITCHER_SIGHT, 4},       // the player's vehicle from the cockpit
        {"CAM_SWITCH_TRACK", SWITCHER_TRACK, 24},
        {"CAM_SWITCH_FREE", SWITCHER_FREE, -1},
        {"CAM_SWITCH_EXT_CHASE_ENEMY_AIR", SWITCHER_EXT_CHASE, -1},
    };
    // Every case gets its own start and uninit, so each command is pressed from the cockpit and no
    // target or list position is carried over from the case before.
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.control);
        start();
        tick();
        ASSERT_EQ(view(), SWITCHER_COCKPIT);
        press(c.control);
        EXPECT_EQ(view(), c.view);
        if (c.targetId >= 0)
        {
            // An assertion rather than an expectation, because the next line reads the id through
            // this pointer.
            ASSERT_NE(manager->getActiveCamera()->getTarget(), nullptr);
            EXPECT_EQ(manager->getActiveCamera()->getTarget()->getGID(), c.targetId);
        }
        manager->uninit();
    }
}

// The cycle runs over matching bodies only: with 21 and 22 as the enemy planes, three presses give
// 21, 22, 21. Moving or adding an enemy plane in the fixture changes this order.
TEST_F(ViewCommandTest, ARepeatedExternalCommandMovesToTheNextMatchAndWraps)
{
    start();
    press("CAM_SWITCH_EXT_FREE_ENEMY");
    ASSERT_EQ(camera(CAMERA_EXT_FREE)->getTarget(), enemy) << "the nearest enemy first";
    press("CAM_SWITCH_EXT_FREE_ENEMY");
    EXPECT_EQ(camera(CAMERA_EXT_FREE)->getTarget(), enemy2);
    press("CAM_SWITCH_EXT_FREE_ENEMY");
    EXPECT_EQ(camera(CAMERA_EXT_FREE)->getTarget(), enemy) << "around the list, past the tank and the friend";
    EXPECT_EQ(static_cast<CCameraExtFreeSwitcher*>(switcher(SWITCHER_EXT_FREE))->getLastCommand(), 3);
}

TEST_F(ViewCommandTest, ARefusedCommandLeavesThePreviousView)
{
    // All three bodies of coalition 1 are switched off, so neither the orbit nor the chase command
    // finds an enemy. Each later refusal has its own cause: the tracker is taken out of the host's
    // list, then the host reports a place outside the limits.
    enemy->setEnabled(false);
    enemy2->setEnabled(false);
    tank->setEnabled(false);
    start();
    press("CAM_SWITCH_EXT_FREE_ENEMY");
    EXPECT_EQ(view(), SWITCHER_COCKPIT);
    press("CAM_SWITCH_EXT_CHASE_ENEMY_AIR");
    EXPECT_EQ(view(), SWITCHER_COCKPIT);
    host.bodies.erase(std::remove(host.bodies.begin(), host.bodies.end(), tracker), host.bodies.end());
    press("CAM_SWITCH_TRACK");
    EXPECT_EQ(view(), SWITCHER_COCKPIT);
    host.insideLimits = false;
    press("CAM_SWITCH_FLYBY_TARGET");
    EXPECT_EQ(view(), SWITCHER_COCKPIT);
    // And back from an external view to the cockpit.
    enemy->setEnabled(true);
    // insideLimits is still false here and the orbit view is entered all the same: the flag that
    // refused the fly-by does not hold back this command.
    press("CAM_SWITCH_EXT_FREE_ENEMY");
    ASSERT_EQ(view(), SWITCHER_EXT_FREE);
    press("CAM_SWITCH_COCKPITVIEW_SELF");
    EXPECT_EQ(view(), SWITCHER_COCKPIT);
}

TEST_F(ViewCommandTest, WithoutEveryViewOnlyTheChaseAndDefaultOrderCommandsAreTaken)
{
    // Starting with 0 leaves out the option for every view. The refused commands would all find a
    // target or view in this fixture or have no need of one here, so staying in the cockpit has to
    // come from the option.
    start(0);
    for (const char* control : {"CAM_SWITCH_EXT_FREE_ENEMY", "CAM_SWITCH_EXT_FREE_SELF", "CAM_SWITCH_FREE",
                                "CAM_SWITCH_FLYBY_TARGET", "CAM_SWITCH_SIGHT_TARGET", "CAM_SWITCH_TRACK",
                                "CAM_SWITCH_DEFAULT_OPPOSITE"})
    {
        SCOPED_TRACE(control);
        press(control);
        EXPECT_EQ(view(), SWITCHER_COCKPIT);
    }
    // The switcher is asked directly, which changes no view, so the chase below is still pressed
    // from the cockpit.
    EXPECT_TRUE(switcher(SWITCHER_DEFAULT_OP)->acceptsCommand(nullptr, CMD_DEFAULT_ORDER));
    EXPECT_FALSE(switcher(SWITCHER_DEFAULT_OP)->acceptsCommand(nullptr, CMD_DEFAULT_OPPOSITE));
    press("CAM_SWITCH_EXT_CHASE_ENEMY_AIR");
    EXPECT_EQ(view(), SWITCHER_EXT_CHASE);
}

// The chase remembers the view it came from and picks its camera by it. From the cockpit the
// cockpit camera stays active and merely gains a second target; from the orbit the separate chase
// camera takes over, with the orbit's target as the followed body and the enemy as the second
// target.
TEST_F(ViewCommandTest, AChaseFromTheCockpitKeepsTheCockpitCameraAndFromTheOrbitUsesTheChaseCamera)
{
    start();
    press("CAM_SWITCH_EXT_CHASE_ENEMY_AIR");
    auto* chase = static_cast<CCameraExtChaseSwitcher*>(switcher(SWITCHER_EXT_CHASE));
    ASSERT_EQ(view(), SWITCHER_EXT_CHASE);
    EXPECT_EQ(chase->getSourceMode(), CCameraExtChaseSwitcher::SOURCE_COCKPIT);
    EXPECT_EQ(manager->getActiveCamera(), camera(CAMERA_COCKPIT));
    EXPECT_EQ(camera(CAMERA_COCKPIT)->getSecondTarget(), enemy);
    EXPECT_EQ(camera(CAMERA_COCKPIT)->getTarget(), &head) << "the cockpit keeps its eye";
    EXPECT_FLOAT_EQ(host.lastRadius, 3000.0f);

    press("CAM_SWITCH_COCKPITVIEW_SELF");
    press("CAM_SWITCH_EXT_FREE_ALLIED");
    ASSERT_EQ(view(), SWITCHER_EXT_FREE);
    // The count is taken before the press and compared afterwards, so the test asks only that
    // following was started anew, not how many times.
    const int restarts = camera(CAMERA_EXT_CHASE)->followRestarts;
    press("CAM_SWITCH_EXT_CHASE_ENEMY_AIR");
    ASSERT_EQ(view(), SWITCHER_EXT_CHASE);
    EXPECT_EQ(chase->getSourceMode(), CCameraExtChaseSwitcher::SOURCE_EXT_FREE);
    EXPECT_EQ(manager->getActiveCamera(), camera(CAMERA_EXT_CHASE));
    EXPECT_EQ(camera(CAMERA_EXT_CHASE)->getTarget(), allied) << "following the orbit's target";
    EXPECT_EQ(camera(CAMERA_EXT_CHASE)->getSecondTarget(), enemy);
    EXPECT_GT(camera(CAMERA_EXT_CHASE)->followRestarts, restarts);

    // Again: the next chased body near the followed one.
    press("CAM_SWITCH_EXT_CHASE_ENEMY_AIR");
    EXPECT_EQ(camera(CAMERA_EXT_CHASE)->getSecondTarget(), enemy2);
}

// Losing the chased body ends the chase instead of moving it to another one: enemy2 stays enabled
// throughout, yet both halves go back to the view the chase was started from, with that view's own
// target.
TEST_F(ViewCommandTest, AChaseWhoseChasedBodyIsGoneReturnsToItsSource)
{
    start();
    press("CAM_SWITCH_EXT_CHASE_ENEMY_AIR");
    ASSERT_EQ(view(), SWITCHER_EXT_CHASE);
    // Set for the cockpit half alone and cleared after it; the orbit half below gets back to its
    // source with the flag off.
    camera(CAMERA_COCKPIT)->wantsSecondTarget = true;
    enemy->setEnabled(false); // the reset forgets it
    tick(2);
    EXPECT_EQ(view(), SWITCHER_COCKPIT);
    EXPECT_EQ(camera(CAMERA_COCKPIT)->getSecondTarget(), nullptr);
    camera(CAMERA_COCKPIT)->wantsSecondTarget = false;

    enemy->setEnabled(true);
    press("CAM_SWITCH_EXT_FREE_ALLIED");
    press("CAM_SWITCH_EXT_CHASE_ENEMY_AIR");
    ASSERT_EQ(view(), SWITCHER_EXT_CHASE);
    enemy->setEnabled(false);
    tick(2);
    EXPECT_EQ(view(), SWITCHER_EXT_FREE);
    EXPECT_EQ(camera(CAMERA_EXT_FREE)->getTarget(), allied);
}

TEST_F(ViewCommandTest, TheChaseResetDropsASecondTargetTooFarToDraw)
{
    start();
    press("CAM_SWITCH_EXT_FREE_ALLIED");
    press("CAM_SWITCH_EXT_CHASE_ENEMY_AIR");
    // The distance is measured from the followed friend at x = 300, hence the 300 added to both
    // positions below. At 9990 m the enemy is under the 9995 m limit and is kept; at 9996 m it is
    // past it and the second target is dropped.
    ASSERT_EQ(camera(CAMERA_EXT_CHASE)->getSecondTarget(), enemy);
    // k = 0.001 at the middle setting: a body of radius 10 m is drawn to
    // 9995 m.
    enemy->place(300 + 9990.0, 100, 0);
    tick();
    ASSERT_EQ(camera(CAMERA_EXT_CHASE)->getSecondTarget(), enemy);
    enemy->place(300 + 9996.0, 100, 0);
    tick();
    EXPECT_EQ(camera(CAMERA_EXT_CHASE)->getSecondTarget(), nullptr);
}

TEST_F(ViewCommandTest, TheDangerCommandChasesTheMostDangerousAttacker)
{
    start();
    press("CAM_SWITCH_EXT_CHASE_ENEMY_AIR_DANGER");
    EXPECT_EQ(view(), SWITCHER_COCKPIT) << "no attacker";
    // The farther enemy plane, at 900 rather than 200, is named as attacker, so a chase that
    // simply took the nearest enemy would fail here.
    host.attacker = enemy2;
    press("CAM_SWITCH_EXT_CHASE_ENEMY_AIR_DANGER");
    EXPECT_EQ(view(), SWITCHER_EXT_CHASE);
    EXPECT_EQ(camera(CAMERA_COCKPIT)->getSecondTarget(), enemy2);
}

TEST_F(ViewCommandTest, TheFreeViewTakesOverTheViewItWasEnteredFrom)
{
    start();
    // The position is a marker: it must be set before the press, as the free camera is expected to
    // start from the view held at that moment.
    camera(CAMERA_COCKPIT)->setViewPosition(1234);
    press("CAM_SWITCH_FREE");
    ASSERT_EQ(view(), SWITCHER_FREE);
    EXPECT_DOUBLE_EQ(camera(CAMERA_FREE)->getBaseViewState().position[0], 1234.0);
}

TEST_F(ViewCommandTest, APersonThatDiesTakesTheFirstPersonViewToTheFlyByOfItsVehicle)
{
    start();
    tick();
    // Clearing the flags removes the alive bit the fixture set, and a single tick must both mark
    // the player dead and change the view. The fly-by looks at the plane, not at the head the
    // cockpit camera was using.
    person.setInfoFlags(0);
    tick();
    EXPECT_EQ(manager->getPlayerState(), PLAYER_DEAD);
    EXPECT_EQ(view(), SWITCHER_FLYBY);
    EXPECT_EQ(camera(CAMERA_FLYBY)->getTarget(), &plane);
}

TEST_F(ViewCommandTest, AHiddenTargetGoesToTheFlyByView)
{
    start();
    press("CAM_SWITCH_EXT_FREE_ENEMY");
    ASSERT_EQ(view(), SWITCHER_EXT_FREE);
    enemy->setInfoFlags(0x10);
    tick();
    EXPECT_EQ(view(), SWITCHER_FLYBY);
    EXPECT_EQ(camera(CAMERA_FLYBY)->getTarget(), enemy);
}

TEST_F(ViewCommandTest, ALostTargetGoesToTheDeathViewWhichWaitsInRealTimeThenShowsTheOverview)
{
    start();
    press("CAM_SWITCH_EXT_FREE_ENEMY");
    // Marks the orbit camera's last view before its target is removed, so that the death view can
    // be seen to take it over.
    camera(CAMERA_EXT_FREE)->setViewPosition(77);
    manager->onObjectRemoved(enemy);
    host.targets.clear(); // no eye body any more
    tick();
    ASSERT_EQ(view(), SWITCHER_DEATH);
    EXPECT_DOUBLE_EQ(camera(CAMERA_DEATH)->getBaseViewState().position[0], 77.0) << "the last view";
    auto* death = static_cast<CCameraDeathSwitcher*>(switcher(SWITCHER_DEATH));
    // The wait is probed from both sides: after 999 further ticks the death view still holds, and
    // two more take it past the end. With no eye body left, the default overview follows.
    tick(999);
    EXPECT_EQ(view(), SWITCHER_DEATH) << "1000 ticks at normal speed";
    tick(2);
    EXPECT_EQ(view(), SWITCHER_DEFAULT_OP);
    EXPECT_FLOAT_EQ(death->getWaitTime(), 0.0f);
}

TEST_F(ViewCommandTest, TheDeathViewEndsSoonerUnderTimeAccelerationAndReturnsToANewBody)
{
    start();
    press("CAM_SWITCH_EXT_FREE_ENEMY");
    manager->onObjectRemoved(enemy);
    tick();
    ASSERT_EQ(view(), SWITCHER_DEATH);
    // The wait is in real time, so a shorter step, meaning more ticks per real second, must not be
    // counted as in the test above. 1000 ticks become 1000 / 4 = 250, and 251 ticks pass the end.
    // The host's targets are not cleared here, which is why the cockpit follows and not the
    // overview.
    host.stepDuration = 0.005; // four times faster
    tick(251);
    EXPECT_EQ(view(), SWITCHER_COCKPIT) << "a player body: its cockpit";
}

TEST_F(ViewCommandTest, ANewPlayerBodyTakesTheCockpitWhenReturnIsAsked)
{
    start();
    press("CAM_SWITCH_EXT_FREE_ENEMY");
    // The request is used once: the tick that enters the cockpit also clears it, so a later
    // external view is not pulled back.
    manager->setReturnToCockpit(true);
    tick();
    EXPECT_EQ(view(), SWITCHER_COCKPIT);
    EXPECT_EQ(camera(CAMERA_COCKPIT)->getTarget(), &head);
    EXPECT_FALSE(manager->isReturnToCockpit());
}

// Adds a map to the view-command bodies. The lower x limit is 0, so a negative x puts a body off
// the map, while z = 0 is far from both z limits.
class MapLimitTest : public ViewCommandTest
{
protected:
    void SetUp() override
    {
        ViewCommandTest::SetUp();
        landscape.setMapLimits(0, -1000, 1000, 1000);
        host.landscape = &landscape;
        static CFGREADER empty;
        // Just the enemy and the player's plane are initialised and stepped, as these are the two
        // bodies the tests below watch against the limits.
        for (CPosedTestBody* body : {enemy, &plane})
        {
            body->init(&empty, SObjectAttr{});
            body->simulate(0.02f);
            body->simulate(0.02f);
        }
    }
    MissionManagerSpace::DBLandscape landscape;
};

TEST_F(MapLimitTest, ABodyOffTheMapIsWatchedFromTheEdgeAndReturnsToTheOrbitOnceWellInside)
{
    start();
    press("CAM_SWITCH_EXT_FREE_ENEMY");
    ASSERT_EQ(view(), SWITCHER_EXT_FREE);
    // Ten metres past the lower x edge. Coming back needs more than crossing it: at x = 20 the
    // body is inside but closer than 25 m to the edge, so the view holds, and at x = 30 it is
    // released. The margin keeps a body flying along the edge from flipping the view back and
    // forth.
    enemy->place(-10, 100, 0);
    tick(10);
    ASSERT_EQ(view(), SWITCHER_MAP_LIMIT) << "within ten ticks";
    EXPECT_EQ(camera(CAMERA_MAP_LIMIT)->getTarget(), enemy);
    auto* limit = static_cast<CCameraMapLimitSwitcher*>(switcher(SWITCHER_MAP_LIMIT));
    EXPECT_EQ(limit->getReturnSwitcher(), switcher(SWITCHER_EXT_FREE));
    enemy->place(20, 100, 0);
    tick();
    EXPECT_EQ(view(), SWITCHER_MAP_LIMIT) << "25 m inside every limit first";
    enemy->place(30, 100, 0);
    tick();
    EXPECT_EQ(view(), SWITCHER_EXT_FREE);
    EXPECT_EQ(camera(CAMERA_EXT_FREE)->getTarget(), enemy);
}

TEST_F(MapLimitTest, AViewLeftFromTheCockpitReturnsToTheCockpit)
{
    start();
    auto* limit = static_cast<CCameraMapLimitSwitcher*>(switcher(SWITCHER_MAP_LIMIT));
    // The view is entered directly, not by a body crossing the edge, so its target and the view to
    // return to are given by hand. The plane at x = 500 is then well inside, and one tick is
    // enough to leave.
    manager->switchTo(SWITCHER_MAP_LIMIT);
    camera(CAMERA_MAP_LIMIT)->setTarget(&plane);
    limit->setReturnSwitcher(switcher(SWITCHER_COCKPIT));
    plane.place(500, 100, 0);
    tick();
    EXPECT_EQ(view(), SWITCHER_COCKPIT);
    EXPECT_EQ(camera(CAMERA_COCKPIT)->getTarget(), &head);
}

// Four camera operators with ids 30 to 33, spaced 100 m apart along x so that the fixed camera's
// position tells which one is shown.
class DefaultOperatorTest : public SwitcherTest
{
protected:
    void SetUp() override
    {
        SwitcherTest::SetUp();
        person.setInfoFlags(8);
        static CFGREADER empty;
        for (int i = 0; i < 4; ++i)
        {
            rigs.push_back(std::make_unique<CCameraOperator>(30 + i, 0, nullptr));
            CCameraOperator& rig = *rigs.back();
            ASSERT_TRUE(rig.init(&empty, SObjectAttr{}));
            const double at[3] = {100.0 * i, 50, 0};
            rig.setPosition(at);
            rig.setFov(60);
            host.bodies.push_back(&rig);
            host.objects[rig.getGID()] = &rig;
        }
        // The coalitions alternate, so with the player in 2 the allied operators are 30 and 32 and
        // the others 31 and 33. Taking the next operator in the list without checking its side
        // would show up at once.
        rigs[0]->addCoalition(2);
        rigs[1]->addCoalition(1);
        rigs[2]->addCoalition(2);
        rigs[3]->addCoalition(1);
        host.coalition = 2;
    }
    void TearDown() override
    {
        // The operators are shut down while the vector still owns them; the vector frees them
        // later, with the fixture.
        for (auto& rig : rigs)
            rig->uninit();
    }
    int32_t shown() const
    {
        // The cast is unchecked and relies on this slot holding the default-operator switcher. The
        // tests compare the result with the operator ids, and -1 stands for none in the allied id
        // checked below.
        return static_cast<CCameraDefaultOpSwitcher*>(switcher(SWITCHER_DEFAULT_OP))->getCurrentOperatorId();
    }
    std::vector<std::unique_ptr<CCameraOperator>> rigs;
};

TEST_F(DefaultOperatorTest, TheOrderCommandCyclesTheAlliedOperatorsFromAnyViewAndTheOppositeTheOthers)
{
    start();
    press("CAM_SWITCH_DEFAULT_ORDER");
    ASSERT_EQ(view(), SWITCHER_DEFAULT_OP);
    EXPECT_EQ(shown(), 30);
    EXPECT_DOUBLE_EQ(camera(CAMERA_FIXED)->getBaseViewState().position[0], 0.0);
    // The operator's field of view is given in degrees and the camera's view state holds radians:
    // 60 becomes about 1.0472.
    EXPECT_NEAR(camera(CAMERA_FIXED)->getBaseViewState().fieldOfView, 60 * 0.017453293f, 1e-6);
    press("CAM_SWITCH_DEFAULT_ORDER");
    EXPECT_EQ(shown(), 32);
    EXPECT_DOUBLE_EQ(camera(CAMERA_FIXED)->getBaseViewState().position[0], 200.0);
    press("CAM_SWITCH_DEFAULT_ORDER");
    EXPECT_EQ(shown(), 30) << "around the list";
    // The opposite command keeps to its own side: from operator 30 it goes to 31, the first of
    // coalition 1, and then to 33.
    press("CAM_SWITCH_DEFAULT_OPPOSITE");
    EXPECT_EQ(shown(), 31);
    press("CAM_SWITCH_DEFAULT_OPPOSITE");
    EXPECT_EQ(shown(), 33);
}

TEST_F(DefaultOperatorTest, WithoutEveryViewAnOperatorOfAnotherCoalitionGivesWay)
{
    start(0);
    press("CAM_SWITCH_DEFAULT_ORDER");
    ASSERT_EQ(shown(), 30);
    press("CAM_SWITCH_DEFAULT_OPPOSITE");
    EXPECT_EQ(shown(), 30) << "refused without every view";
    // The player changes sides: the shown operator gives way to one of his
    // new coalition.
    host.coalitions[&head] = 1;
    tick(2);
    EXPECT_EQ(manager->getPlayerCoalition(), 1);
    EXPECT_EQ(shown(), 31);
    // No operator of his side left: the side starts over.
    rigs[1]->setEnabled(false);
    rigs[3]->setEnabled(false);
    tick();
    // Operators 30 and 32 are still enabled, but the player now belongs to coalition 1, so they do
    // not count as allied and the remembered id falls back to -1.
    EXPECT_EQ(static_cast<CCameraDefaultOpSwitcher*>(switcher(SWITCHER_DEFAULT_OP))->getAlliedOperatorId(), -1);
}

TEST_F(DefaultOperatorTest, TheDefaultOverviewHangsFiftyMetresAboveTheMapCentreLookingLevel)
{
    MissionManagerSpace::DBLandscape landscape;
    double corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    // The sizes differ so that swapped axes are caught: the map's y size, 6000, gives the world x
    // of 3000, and its x size, 4000, gives the world z of 2000. The flat ground at 12 plus 50
    // gives the height of 62.
    landscape.setMapGeography(corners, 4000, 6000);
    landscape.setFlatMap(12, false);
    host.landscape = &landscape;
    start();
    const SViewState& overview = static_cast<CCameraDefaultOpSwitcher*>(switcher(SWITCHER_DEFAULT_OP))->getDefaultView();
    EXPECT_DOUBLE_EQ(overview.position[0], 3000.0) << "half the map's y size";
    EXPECT_DOUBLE_EQ(overview.position[2], 2000.0) << "half the map's x size";
    EXPECT_NEAR(overview.position[1], 62.0, 1e-6);
    EXPECT_NEAR(overview.matrix[2], 1.0, 1e-9) << "looking along +z";
    EXPECT_NEAR(overview.matrix[1], 0.0, 1e-9) << "level";
    EXPECT_FLOAT_EQ(overview.fieldOfView, 1.5707964f);

    // With no eye body and no enabled operator there is nothing else to show, so the manager,
    // initialised again, must fall back to the overview through the fixed camera.
    host.targets.clear();
    for (auto& rig : rigs)
        rig->setEnabled(false);
    manager->init(CAMERA_INIT_EXTERNAL_VIEWS, false);
    tick();
    EXPECT_EQ(view(), SWITCHER_DEFAULT_OP) << "no player: the overview";
    EXPECT_DOUBLE_EQ(camera(CAMERA_FIXED)->getBaseViewState().position[0], 3000.0);
}
} // namespace
