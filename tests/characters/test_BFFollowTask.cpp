// The follow task: its goal by point or object, toward or away, the swept
// space of a moving object, backing up to a goal close behind, following a
// moving object, the obstacle fan, running, lying down and the report.
#include "GroundCrewTestWorld.h"

#include "characters/BFFollowTask.h"

using namespace SimulationSystem;

// Follow tasks are checked here in two ways: computeGoal is asked directly for a position, or the
// task runs as the global task's child and is judged by its state and the input bits it leaves in
// the controller. tick(false) takes one decision without moving the walker, so the bits belong to
// a known pose; tick() lets the walker act on them. The walker starts at the origin facing +x, and
// a right turn raises its heading, so +z is on its right.
class FollowTaskTest : public GroundCrewTest
{
protected:
    // The global task takes ownership, so the raw pointer is taken before the move and is good
    // only while this task remains the child.
    CBFFollowTask* startFollow(const SBFFollowParams& params)
    {
        auto follow = std::make_unique<CBFFollowTask>(&global(), controller.get());
        follow->setParams(params);
        CBFFollowTask* task = follow.get();
        global().startChild(std::move(follow));
        return task;
    }
    // A positive distance stops short of the point, a negative one demands at least that much room
    // from it. The height 1 is the walker's own.
    static SBFFollowParams toPoint(double x, double z, float distance, bool lie = false, bool notify = false)
    {
        SBFFollowParams params;
        params.destination[0] = x;
        params.destination[1] = 1;
        params.destination[2] = z;
        params.distance = distance;
        params.lie = lie;
        params.notify = notify;
        return params;
    }
};

TEST_F(FollowTaskTest, TheGoalLiesOnTheLineAtTheDistanceOrKeepsTheBotAway)
{
    CPlacedBody truck(0x4000, &host);
    truck.placeAt(10, 0, 0);
    host.objects[truck.getGID()] = &truck;
    struct SCase
    {
        const char* what;
        SBFFollowParams params;
        bool found;
        double x, y, z;
    };
    SBFFollowParams toTruck;
    toTruck.targetGid = 0x4000;
    toTruck.distance = 2;
    SBFFollowParams gone = toTruck;
    gone.targetGid = 0x4999;
    // With the bot at the origin: 10 - 3 = 7 toward the point, 30 - 80 = -50 away from it. At 80 m
    // or more from the point the demand is already met, so the goal is the bot's own place. The
    // last id is not in the host's table, so no goal is found.
    const SCase cases[] = {
        {"to a point", toPoint(10, 0, 3), true, 7, 1, 0},
        {"80 m away from a point 30 m off", toPoint(30, 0, -80), true, -50, 1, 0},
        {"already 80 m away", toPoint(80, 0, -80), true, 0, 1, 0},
        {"already farther", toPoint(0, 100, -80), true, 0, 1, 0},
        {"to an object", toTruck, true, 8, 1, 0},
        {"an object that is gone", gone, false, 0, 0, 0},
    };
    for (const SCase& c : cases)
    {
        // This task is never started; computeGoal needs just the parameters and the walker's
        // present position.
        CBFFollowTask task(&global(), controller.get());
        task.setParams(c.params);
        double goal[3] = {0, 0, 0};
        float radius = 0;
        ASSERT_EQ(task.computeGoal(goal, radius), c.found) << c.what;
        if (!c.found)
            continue;
        // Arrival is judged by half of this radius, which is where the 0.5 m limits in the later
        // tests come from.
        EXPECT_FLOAT_EQ(radius, 1.0f) << c.what;
        EXPECT_NEAR(goal[0], c.x, 1e-6) << c.what;
        EXPECT_NEAR(goal[1], c.y, 1e-6) << c.what;
        EXPECT_NEAR(goal[2], c.z, 1e-6) << c.what;
    }
}

TEST_F(FollowTaskTest, AwayFromAMovingObjectMeansAwayFromWhatItSweeps)
{
    // The truck at x = -5 drives +x at 5 m/s: in 2 s it sweeps to x = 5,
    // passing 2 m from the bot. Seen from its present place alone the bot
    // would flee along +x as well.
    CPlacedBody truck(0x4000, &host);
    // The speed is set before placeAt because that call steps the body, and the step is what
    // carries the speed into its render state.
    truck.velocity[0] = 5;
    truck.placeAt(-5, 0, 0);
    host.objects[truck.getGID()] = &truck;
    walker.placeAt(0, 2, 0);
    SBFFollowParams params;
    params.targetGid = 0x4000;
    params.distance = -10;
    CBFFollowTask task(&global(), controller.get());
    task.setParams(params);
    double goal[3];
    float radius = 0;
    ASSERT_TRUE(task.computeGoal(goal, radius));
    // The swept segment lies on z = 0 and the bot at z = 2, so the gap is 2 m less the truck's
    // radius. The goal adds what is lacking to 10 m: with a radius of 0.5 the gap would be 1.5 and
    // the goal z = 2 + 8.5 = 10.5.
    const double clearance = 2 - truck.getRadius(false);
    EXPECT_NEAR(goal[0], 0, 1e-6) << "straight away from the swept segment";
    EXPECT_NEAR(goal[2], 2 + (10 - clearance), 1e-5);
    EXPECT_NEAR(goal[1], 1, 1e-9) << "on the ground + 1";

    params.distance = -1;
    task.setParams(params);
    ASSERT_TRUE(task.computeGoal(goal, radius));
    EXPECT_NEAR(goal[2], 2, 1e-9) << "clear enough: it stays";
}

TEST_F(FollowTaskTest, AGoalCloseBehindIsBackedUpToAFartherOneTurnedTo)
{
    struct SCase
    {
        double behind;
        int32_t state;
        int32_t bits;
    };
    // The limit for backing up lies between 2.4 and 2.6 m. Bits of -1 mean that no exact value is
    // expected: with the goal straight behind, a turn to either side will do.
    const SCase cases[] = {
        {2.0, BF_FOLLOW_MOVE_BACK, BF_INPUT_BACKWARD},
        {2.4, BF_FOLLOW_MOVE_BACK, BF_INPUT_BACKWARD},
        {2.6, BF_FOLLOW_MOVE, -1}, // turns; too far round to walk yet
    };
    for (const SCase& c : cases)
    {
        walker.placeAt(0, 0, 0);
        CBFFollowTask* follow = startFollow(toPoint(-c.behind, 0, 0));
        tick(false);
        EXPECT_EQ(stateOf(follow), c.state) << c.behind;
        if (c.bits >= 0)
            EXPECT_EQ(bits(), c.bits) << c.behind;
        else
        {
            EXPECT_TRUE(bits() & (BF_INPUT_TURN_LEFT | BF_INPUT_TURN_RIGHT)) << c.behind;
            EXPECT_FALSE(bits() & BF_INPUT_FORWARD) << "pi x 0.48 is over 45 degrees";
        }
    }
    // Backing up ends within half the radius, facing as before.
    walker.placeAt(0, 0, 0);
    CBFFollowTask* follow = startFollow(toPoint(-2, 0, 0));
    int t = 0;
    // The t > 1 condition keeps an idle state in the first steps from ending the loop. Backing 1.5
    // m at 1 m/s takes about 75 ticks, well under the 500 allowed.
    for (; t < 500 && !(t > 1 && stateOf(follow) == BF_FOLLOW_IDLE); ++t)
        tick();
    EXPECT_LT(t, 500);
    EXPECT_LE(std::hypot(walker.at[0] + 2, walker.at[2]), 0.5 + 0.05);
    // A heading still near 0 shows that it walked backward; turning round would have left it near
    // pi.
    EXPECT_NEAR(walker.heading, 0, 0.1);
}

TEST_F(FollowTaskTest, AMovingObjectIsFollowedToItsDistanceAndFaced)
{
    CPlacedBody truck(0x4000, &host);
    truck.placeAt(12, 0, 0);
    host.objects[truck.getGID()] = &truck;
    SBFFollowParams params;
    params.targetGid = 0x4000;
    params.distance = 3;
    CBFFollowTask* follow = startFollow(params);
    tick();
    EXPECT_EQ(bits(), BF_INPUT_FORWARD | BF_INPUT_RUN) << "9 m off: it runs";
    for (int t = 0; t < 1000 && stateOf(follow) != BF_FOLLOW_IDLE; ++t)
        tick();
    // The goal is 3 m from the truck and the bot stops within 0.5 m of it; the other 0.05 covers
    // the length of a step.
    EXPECT_NEAR(std::hypot(walker.at[0] - 12, walker.at[2]), 3, 0.55);
    // The same task goes on: it takes its goal from the object's current position and so leaves
    // idle without being started again.
    truck.placeAt(12, 12, 0);
    tick();
    EXPECT_NE(stateOf(follow), BF_FOLLOW_IDLE);
    for (int t = 0; t < 2000 && stateOf(follow) != BF_FOLLOW_IDLE; ++t)
        tick();
    EXPECT_NEAR(std::hypot(walker.at[0] - 12, walker.at[2] - 12), 3, 0.55) << "it followed";
    // Once there it turns to face the object and stays.
    for (int t = 0; t < 100; ++t)
        tick();
    // A tick turns the walker 3 x 0.02 = 0.06 rad, less than the 0.14 rad width of the band, so it
    // can settle without swinging from side to side.
    EXPECT_LT(std::fabs(controller->angleToPoint(truck.getPosition(), 1)), 0.07f + 1e-3f);
    EXPECT_EQ(bits(), 0);
    EXPECT_EQ(stateOf(follow), BF_FOLLOW_IDLE);
}

TEST_F(FollowTaskTest, ObstaclesOnOneSideTurnTheBotToTheOther)
{
    // A wall along the left (-z) within the fan's -45 degree probe only.
    host.walls = {{0, -1.2, 3, -1.2, 1}};
    // The -45 degree probe meets z = -1.2 at x = 1.2, about 1.7 m out. With facing 1 the wall's
    // normal points to +z, toward the bot.
    CBFFollowTask* follow = startFollow(toPoint(20, 0, 0));
    tick(false);
    EXPECT_EQ(stateOf(follow), BF_FOLLOW_MOVE);
    EXPECT_EQ(bits(), BF_INPUT_TURN_RIGHT | BF_INPUT_FORWARD | BF_INPUT_RUN) << "more than a metre off: it walks on";
    // Mirrored: to the left.
    host.walls = {{0, 1.2, 3, 1.2, -1}};
    walker.placeAt(0, 0, 0);
    follow = startFollow(toPoint(20, 0, 0));
    tick(false);
    EXPECT_EQ(bits(), BF_INPUT_TURN_LEFT | BF_INPUT_FORWARD | BF_INPUT_RUN);
    // Close in front: it stops and turns.
    host.walls = {{0.7, -3, 0.7, 3, 1}};
    // At 0.7 m the wall is inside the metre that still allows walking. It reaches equally far to
    // both sides, so either turn is accepted.
    walker.placeAt(0, 0, 0);
    follow = startFollow(toPoint(20, 0, 0));
    tick(false);
    EXPECT_FALSE(bits() & BF_INPUT_FORWARD);
    EXPECT_TRUE(bits() & (BF_INPUT_TURN_LEFT | BF_INPUT_TURN_RIGHT));
    // Nothing in the way: straight on.
    host.walls.clear();
    walker.placeAt(0, 0, 0);
    follow = startFollow(toPoint(20, 0, 0));
    tick(false);
    // The same goal without walls gives no turn bit, so the turns above came from the walls alone.
    EXPECT_EQ(bits(), BF_INPUT_FORWARD | BF_INPUT_RUN);
}

TEST_F(FollowTaskTest, ItRunsWhenFarOrHurriedAndLiesDownAtTheGoal)
{
    CBFFollowTask* follow = startFollow(toPoint(2.5, 0, 0, true));
    tick(false);
    EXPECT_EQ(bits(), BF_INPUT_FORWARD) << "2.5 m: walks, no lying yet";
    // Hurry is held by the global task and read at the next step, so the running follow task obeys
    // it at once; it is cleared again before the lying checks.
    global().setHurry(true);
    tick(false);
    EXPECT_EQ(bits(), BF_INPUT_FORWARD | BF_INPUT_RUN) << "hurried";
    global().setHurry(false);
    // 2.5 - 1.6 = 0.9 m falls between the two limits: near enough to lie (1 m), not yet near
    // enough to be idle (0.5 m).
    walker.placeAt(1.6, 0, 0);
    tick(false);
    EXPECT_TRUE(bits() & BF_INPUT_LIE) << "within 1 m of the goal";
    EXPECT_EQ(stateOf(follow), BF_FOLLOW_MOVE) << "0.9 m: still walking";
    walker.placeAt(2.3, 0, 0);
    tick(false);
    EXPECT_EQ(stateOf(follow), BF_FOLLOW_IDLE) << "within half the radius";
    EXPECT_EQ(bits(), BF_INPUT_LIE) << "at the goal it lies";
    // Now 5.5 m off: lying is decided anew at each step and does not stick once begun.
    walker.placeAt(-3, 0, 0);
    tick(false);
    EXPECT_FALSE(bits() & BF_INPUT_LIE) << "the goal farther off again";

    // No goal at all (the object is gone): it lies where it is.
    SBFFollowParams params;
    params.targetGid = 0x4999;
    params.lie = true;
    follow = startFollow(params);
    tick(false);
    EXPECT_EQ(bits(), BF_INPUT_LIE);
    EXPECT_EQ(stateOf(follow), BF_FOLLOW_IDLE);
}

TEST_F(FollowTaskTest, WithTheNotifyFlagReachingOrLosingTheGoalIsReported)
{
    // 0.5 m is exactly half the goal's radius, so the first step already counts as arrival. The
    // returned pointer is not kept, since the task is gone after that step.
    startFollow(toPoint(0.5, 0, 0, false, true));
    tick(false);
    EXPECT_EQ(global().getChild(), nullptr) << "already there: done";

    startFollow(toPoint(5, 0, 0, false, false));
    // 8 s is ample: about 2 m at a run and 2.5 m at a walk take little more than 2 s, so the task
    // has long been at its goal when it is checked.
    for (int t = 0; t < 400; ++t)
        tick();
    EXPECT_NE(global().getChild(), nullptr) << "without the flag it runs until replaced";

    SBFFollowParams params;
    params.targetGid = 0x4999;
    params.notify = true;
    startFollow(params);
    tick(false);
    EXPECT_EQ(global().getChild(), nullptr) << "the object is gone: done";
}
