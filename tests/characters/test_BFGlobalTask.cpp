// The global task's jobs: names, a route walked in legs with its waits and
// turns, a job replacing a route, follow jobs with and without an object,
// and the escape from what the bot rode on.
#include "GroundCrewTestWorld.h"

#include "characters/BFGlobalTask.h"
#include "characters/BFNavTask.h"

#include "platform/win/Rand.h"

using namespace SimulationSystem;

namespace
{
// Jobs reach the global task through startRoute, startJob or the configured default, and the
// control steps then carry it between idle, route, follow and escape while a child task does the
// walking. Replacing a running job drops the child at once, but the state passes through idle for
// a step, so the tests tick twice before expecting the new job. The last test swaps the simple
// walker for a character with an animator, because it needs a real animation length. Route points
// made here default to a heading of 4, above pi, which asks for no turn.
SBFRoutePoint routePoint(double x, double z, float wait = 0, const char* animation = "", float heading = 4)
{
    SBFRoutePoint point;
    point.position[0] = x;
    point.position[1] = 1;
    point.position[2] = z;
    point.wait = wait;
    point.animation = animation;
    point.heading = heading;
    return point;
}
} // namespace

class GlobalTaskTest : public GroundCrewTest
{
protected:
    int32_t state() { return stateOf(&global()); }
    // An empty string stands for no child, so the name can be compared without a null check.
    std::string childName()
    {
        return global().getChild() ? std::string(global().getChild()->getName()) : std::string();
    }
};

TEST_F(GlobalTaskTest, JobsAreNamedExactly)
{
    // The whole name must match, case included. Anything else gives GTJ_NONE, so a misspelt job
    // cannot be told from none at all.
    const std::pair<const char*, int32_t> cases[] = {
        {"GTJ_NONE", GTJ_NONE},   {"GTJ_ROUTE", GTJ_ROUTE}, {"GTJ_FOLLOW", GTJ_FOLLOW}, {"GTJ_ESCAPE", GTJ_ESCAPE},
        {"gtj_escape", GTJ_NONE}, {"GTJ_ROUTE ", GTJ_NONE}, {"", GTJ_NONE},             {"3", GTJ_NONE},
    };
    for (const auto& [name, code] : cases)
        EXPECT_EQ(CBFGlobalTask::jobFromName(name), code) << name;
    start("GTJ_FOLLOW");
    EXPECT_EQ(controller->getDefaultJob(), GTJ_FOLLOW);
    EXPECT_EQ(state(), BF_GLOBAL_IDLE);
    tick(false);
    EXPECT_EQ(state(), BF_GLOBAL_FOLLOW) << "the first step starts the default job";
    // An unknown job in the configuration does not make init fail, which start() asserts; the
    // controller just has no default job.
    start("GTJ_WALK");
    EXPECT_EQ(controller->getDefaultJob(), GTJ_NONE);
}

TEST_F(GlobalTaskTest, ARouteWithoutStopsIsOneLegAndEndsAtItsLastPoint)
{
    // None of these points has a wait or an animation, so all three go into the path of a single
    // navigation task.
    global().startRoute({routePoint(4, 0), routePoint(4, 4), routePoint(8, 4)});
    tick();
    EXPECT_EQ(state(), BF_GLOBAL_ROUTE);
    const auto* nav = dynamic_cast<const CBFNavTask*>(global().getChild());
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(nav->getPath().size(), 3u) << "one leg";
    int t = 0;
    // The route is 4 + 4 + 4 = 12 m, about 8 s at walking pace; the limit is 60 s.
    for (; t < 3000 && state() != BF_GLOBAL_IDLE; ++t)
        tick();
    EXPECT_LT(t, 3000);
    EXPECT_LT(std::hypot(walker.at[0] - 8, walker.at[2] - 4), 0.8);
    EXPECT_EQ(global().getChild(), nullptr);
}

TEST_F(GlobalTaskTest, ARouteStopsAtItsWaitsAndTurnsForItsAnimations)
{
    // Stop at (4, 0) for 3 s; turn to 1.0 rad for the work at (4, 4) and
    // stand 2 s more; no turn for a heading above pi.
    global().startRoute({routePoint(4, 0, 3), routePoint(4, 4, 2, "work", 1.0f), routePoint(0, 4, 1, "sweep", 4),
                         routePoint(0, 0)});
    // This step brings the task into its route state; the loop below ends on idle and must not
    // meet the idle state from before the route.
    tick();
    std::vector<size_t> legs;
    const CBFTask* lastChild = nullptr;
    std::vector<int> legStarts, legEnds;
    int turnTicks = 0;
    bool wasTurning = false;
    float headingAfterTurn = 0;
    for (int t = 1; t < 6000 && state() != BF_GLOBAL_IDLE; ++t)
    {
        const CBFTask* child = global().getChild();
        // A changed child pointer marks the start or end of a leg. The stops have no child, so a
        // new task is noticed even if it gets the old one's address.
        if (child != lastChild)
        {
            if (lastChild)
                legEnds.push_back(t);
            if (child)
            {
                legStarts.push_back(t);
                legs.push_back(dynamic_cast<const CBFNavTask*>(child)->getPath().size());
            }
            lastChild = child;
        }
        // Turn bits count only without a child, since the navigation task also turns the walker
        // while it walks.
        const bool turning = !child && (bits() & (BF_INPUT_TURN_LEFT | BF_INPUT_TURN_RIGHT));
        if (turning)
        {
            ++turnTicks;
            EXPECT_FALSE(bits() & BF_INPUT_FORWARD);
        }
        if (wasTurning && !turning)
            headingAfterTurn = walker.heading;
        wasTurning = turning;
        tick();
    }
    EXPECT_EQ(state(), BF_GLOBAL_IDLE);
    EXPECT_EQ(legs, (std::vector<size_t>{1, 1, 1, 1})) << "each stop ends a leg";
    ASSERT_EQ(legStarts.size(), 4u);
    // The end of the fourth leg may go unrecorded, because the loop can stop on idle before it
    // looks at the child again.
    ASSERT_GE(legEnds.size(), 3u);
    EXPECT_NEAR((legStarts[1] - legEnds[0]) * 0.02, 3.0, 0.05) << "the wait at the first stop";
    // The walker arrives along +z, heading near pi/2, so it has about 0.57 rad to turn, some nine
    // ticks of 0.06 rad.
    EXPECT_GT(turnTicks, 5) << "it turned in place to the heading";
    // Steps of 0.06 rad would hardly land on 1.0; the exact value comes through the body's
    // setOrientation.
    EXPECT_FLOAT_EQ(headingAfterTurn, 1.0f) << "then faces it exactly";
    // The wait starts only when the turn is over, so the two times add up.
    EXPECT_NEAR((legStarts[2] - legEnds[1]) * 0.02, 2.0 + turnTicks * 0.02, 0.1) << "the turn, then the wait";
    EXPECT_NEAR((legStarts[3] - legEnds[2]) * 0.02, 1.0, 0.05) << "a heading above pi: no turn";
    EXPECT_LT(std::hypot(walker.at[0], walker.at[2]), 0.8);
}

TEST_F(GlobalTaskTest, AJobGivenDuringARouteEndsItAndStartsAStepLater)
{
    global().startRoute({routePoint(20, 0)});
    tick();
    ASSERT_EQ(childName(), "CBFNavTask");
    const double danger[3] = {25, 1, 0};
    // With -1 for the object the point itself is the danger. The goal is 25 - 80 = -55, far behind
    // the bot, so it must turn round and cannot back up.
    global().startJob(-1, -80, true, danger);
    EXPECT_EQ(global().getChild(), nullptr) << "the navigation task is aborted at once";
    tick();
    EXPECT_EQ(state(), BF_GLOBAL_IDLE);
    tick();
    EXPECT_EQ(state(), BF_GLOBAL_FOLLOW);
    EXPECT_EQ(childName(), "CBFFollowTask");
    EXPECT_TRUE(bits() & BF_INPUT_TURN_LEFT || bits() & BF_INPUT_TURN_RIGHT) << "turning away from the danger";
    tick();
    EXPECT_EQ(state(), BF_GLOBAL_IDLE) << "without an object the job yields at once";
    EXPECT_EQ(childName(), "CBFFollowTask") << "while its follow task keeps running";
    // The state is already idle here, so a single step starts the new job, where replacing the
    // running route took two.
    global().startRoute({});
    tick();
    EXPECT_EQ(state(), BF_GLOBAL_FOLLOW) << "an empty route is a follow job";
}

TEST_F(GlobalTaskTest, AFollowJobWithAnObjectLastsUntilReplaced)
{
    CPlacedBody truck(0x4000, &host);
    truck.placeAt(10, 0, 0);
    host.objects[truck.getGID()] = &truck;
    global().startJob(0x4000, 2, false, nullptr);
    for (int t = 0; t < 600; ++t)
        tick();
    EXPECT_EQ(state(), BF_GLOBAL_FOLLOW);
    EXPECT_NEAR(walker.at[0], 8, 0.55);
    global().startRoute({routePoint(0, 0)});
    EXPECT_EQ(global().getChild(), nullptr);
    tick();
    EXPECT_EQ(state(), BF_GLOBAL_IDLE);
    tick();
    EXPECT_EQ(state(), BF_GLOBAL_ROUTE);
    // The host holds a plain pointer to this local truck, and TearDown still runs after the truck
    // is gone.
    host.objects.erase(truck.getGID());
}

TEST_F(GlobalTaskTest, AnEscapeOnFootDoesNothing)
{
    start("GTJ_ESCAPE");
    tick();
    EXPECT_EQ(state(), BF_GLOBAL_ESCAPE);
    EXPECT_EQ(global().getChild(), nullptr);
    // The first step enters the escape state; with no vehicle to flee from, the second leaves it
    // again.
    tick();
    EXPECT_EQ(state(), BF_GLOBAL_IDLE);
    EXPECT_EQ(walker.at[0], 0);
}

TEST_F(GlobalTaskTest, AnEscapeRunsSevenAndAHalfToThirtyMetresClearAndLiesDown)
{
    CPlacedBody truck(0x4000, &host);
    truck.placeAt(0, -1, 0);
    host.objects[truck.getGID()] = &truck;
    for (const unsigned seed : {1u, 7u, 12345u})
    {
        start("GTJ_ESCAPE");
        // The walker rides the truck while its type is set and then leaves it. The controller
        // still reports the truck as its root afterwards, and that is the object the escape flees.
        walker.setParent(&truck);
        controller->setCurrentType(GOT_BOT);
        walker.setParent(nullptr); // out of the vehicle
        walker.placeAt(0, 0, 0);
        // The walker sets this flag and never clears it, so without the reset the loop below would
        // end at once on the later seeds.
        walker.lying = false;
        ASSERT_EQ(controller->getRootGid(), 0x4000);
        // Drawing once and seeding again lets the test know the number the task will draw. It
        // holds only while the distance is the first draw of that step.
        win::srand(seed);
        const int drawn = win::rand();
        win::srand(seed);
        tick();
        const auto* follow = dynamic_cast<const CBFFollowTask*>(global().getChild());
        ASSERT_NE(follow, nullptr);
        const float distance = follow->getParams().distance;
        // For example, a draw of 16384 gives -7.5 - 11.25, or about -18.75 m.
        EXPECT_FLOAT_EQ(distance, -7.5f - static_cast<float>(drawn) * 0.00068666646f) << seed;
        EXPECT_LE(distance, -7.5f);
        EXPECT_GE(distance, -30.0f);
        EXPECT_EQ(follow->getParams().targetGid, 0x4000);
        EXPECT_TRUE(follow->getParams().lie);
        EXPECT_FALSE(follow->getParams().notify);
        EXPECT_TRUE(bits() & BF_INPUT_RUN) << "its goal is more than 3 m off";
        for (int t = 0; t < 3000 && !walker.lying; ++t)
            tick();
        EXPECT_TRUE(walker.lying) << seed;
        // The truck stands at z = -1, hence the + 1; its radius is taken off because the distance
        // counts from its edge. The bot lies down within 1 m of its goal, which gives the 1.05
        // either way.
        const double clear = std::hypot(walker.at[0], walker.at[2] + 1) - truck.getRadius(false);
        EXPECT_GE(clear, -distance - 1.05) << seed;
        EXPECT_LE(clear, -distance + 1.05) << seed;
        EXPECT_EQ(state(), BF_GLOBAL_ESCAPE) << "it stays until another job";
    }
    // The extremes of rand().
    EXPECT_FLOAT_EQ(-7.5f - 0.0f * 0.00068666646f, -7.5f);
    EXPECT_NEAR(-7.5f - 32767.0f * 0.00068666646f, -30.0f, 1e-4f);
    // The follow task still targets the truck, so the controller is shut down before the truck
    // leaves the host's table.
    controller->uninit();
    host.objects.erase(truck.getGID());
}

#include "CharacterTestFixture.h"

TEST_F(CharacterTest, ARoutePointsAnimationPlaysOnArrivalAndItsLengthIsWaited)
{
    initBot("animator = " + free + "\n");
    tick();
    CBotFieldController crew(0x2100, &host);
    CFGREADER crewReader;
    parse(crewReader, "controlledtype = none\n");
    ASSERT_TRUE(crew.init(&crewReader, SObjectAttr{}));
    bot.addController(&crew);
    // For an animation name the animator's value is its length in seconds, the time the route is
    // expected to wait.
    EXPECT_FLOAT_EQ(bot.getAnimatorValue("wave"), 1.0f) << "10 frames at 10 fps";

    // A point where the character stands, with a work animation, no turn.
    SBFRoutePoint work;
    // The point is where the character already stands, so arrival needs no walking, and the
    // heading of 4 keeps a turn from adding to the measured wait.
    std::copy(bot.getPosition(), bot.getPosition() + 3, work.position);
    work.radius = 2;
    work.heading = 4;
    work.animation = "wave";
    crew.getGlobalTask()->startRoute({work});
    int navEnd = -1, played = -1, routeEnd = -1;
    for (int t = 1; t < 400 && routeEnd < 0; ++t)
    {
        // The character itself is not updated in this loop; the wait runs on the time passed to
        // control.
        crew.control(0.02f);
        if (navEnd < 0 && !crew.getGlobalTask()->getChild())
            navEnd = t;
        if (played < 0 && playing(bot.getCurrentAnimator()) == "wave")
            played = t;
        // The t > 1 condition skips the idle state from which the route starts.
        if (crew.getGlobalTask()->getCurrentState()->getId() == BF_GLOBAL_IDLE && t > 1)
            routeEnd = t;
    }
    ASSERT_GT(navEnd, 0);
    EXPECT_EQ(played, navEnd + 2) << "on the update after the arrival's";
    EXPECT_NEAR((routeEnd - navEnd) * 0.02, 1.0, 0.05) << "the animation's length is waited";
    crew.uninit();
    // The character belongs to the fixture and outlives this local controller, so it must let go
    // of it here; the fixture's destructor removes only its own input controller.
    bot.removeController(&crew);
}
