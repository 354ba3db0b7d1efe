// The navigation task: a path already reached, a path walked point by
// point, the walk round a wall, the wait when walled in, the caution of the
// way checks near an obstacle, and a new path taken over.
#include "GroundCrewTestWorld.h"

#include "characters/BFNavTask.h"

using namespace SimulationSystem;

namespace
{
// Takes points as x and z only. The height of 40 is deliberately wrong for flat ground, so that a
// test can see setPath replace it.
std::vector<SBFNavPoint> pathOf(std::initializer_list<std::pair<double, double>> points, float radius = 1.0f)
{
    std::vector<SBFNavPoint> path;
    for (const auto& [x, z] : points)
    {
        SBFNavPoint point;
        point.position[0] = x;
        point.position[1] = 40; // lifted to the ground + 1
        point.position[2] = z;
        point.radius = radius;
        path.push_back(point);
    }
    return path;
}
} // namespace

class NavTaskTest : public GroundCrewTest
{
protected:
    // The path is set before the task is started, and the plain pointer is taken before the move
    // empties nav. The global task owns the navigation task from then on, so the pointer must not
    // be used once the task has finished and been freed.
    CBFNavTask* startNav(const std::vector<SBFNavPoint>& path)
    {
        auto nav = std::make_unique<CBFNavTask>(&global(), controller.get());
        nav->setPath(path);
        CBFNavTask* task = nav.get();
        global().startChild(std::move(nav));
        return task;
    }
    // Ticks until the navigation task has reported done (at most limit).
    int walkUntilDone(int limit)
    {
        for (int t = 1; t <= limit; ++t)
        {
            tick();
            // A finished task is let go by its parent, so a missing child is the sign of the end.
            // Running out of ticks gives -1, which fails the callers' check for a value above 0.
            if (!global().getChild())
                return t;
        }
        return -1;
    }
    // Measured on the ground plane; the height is left out because path points are lifted above
    // the ground.
    double distanceTo(double x, double z) const { return std::hypot(walker.at[0] - x, walker.at[2] - z); }
};

// The point lies 0.5 m from the walker, inside its radius of 1 m. A second is 50 ticks of 0.02 s,
// and the upper bound of 53 leaves a few ticks for the changes of state.
TEST_F(NavTaskTest, APathAlreadyReachedIsDoneAfterASecondWithoutWalking)
{
    CBFNavTask* nav = startNav(pathOf({{0.5, 0}}));
    EXPECT_DOUBLE_EQ(nav->getPath()[0].position[1], 1.0) << "the ground + 1 m";
    EXPECT_EQ(nav->getPathVersion(), 1);
    EXPECT_EQ(stateOf(nav), BF_NAV_IDLE);
    int ticks = 0;
    // The loop asks the global task for its child and leaves nav alone, because nav is gone after
    // the last tick.
    for (; ticks < 100 && global().getChild(); ++ticks)
    {
        tick();
        EXPECT_EQ(bits(), 0) << "tick " << ticks;
    }
    EXPECT_GE(ticks, 50) << "a second in Idle";
    EXPECT_LE(ticks, 53);
    EXPECT_DOUBLE_EQ(walker.at[0], 0);

    // An empty path is done the same way.
    startNav({});
    ticks = 0;
    for (; ticks < 100 && global().getChild(); ++ticks)
        tick();
    EXPECT_GE(ticks, 50);
    EXPECT_LE(ticks, 53);
}

TEST_F(NavTaskTest, APathIsWalkedPointByPointToItsEnd)
{
    CBFNavTask* nav = startNav(pathOf({{6, 0}, {6, 6}, {0, 6}}));
    tick();
    EXPECT_EQ(stateOf(nav), BF_NAV_MOVE);
    EXPECT_TRUE(bits() & BF_INPUT_FORWARD) << "facing the first point: it walks at once";
    const auto* move = dynamic_cast<const CBFNavStateMove*>(nav->getCurrentState());
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->getPathIndex(), 0);
    double nearest[3] = {1e9, 1e9, 1e9};
    const double corners[3][2] = {{6, 0}, {6, 6}, {0, 6}};
    int done = -1;
    for (int t = 1; t <= 2000 && done < 0; ++t)
    {
        tick();
        // The nearest approach to each corner is kept over the whole walk, since the walker turns
        // off towards the next point once it is close enough and need not touch the corner itself.
        for (int k = 0; k < 3; ++k)
            nearest[k] = std::min(nearest[k], distanceTo(corners[k][0], corners[k][1]));
        if (!global().getChild())
            done = t;
    }
    ASSERT_GT(done, 0) << "the walk ends";
    for (int k = 0; k < 3; ++k)
        EXPECT_LT(nearest[k], 0.8) << "point " << k << " reached within 0.8 of its radius";
    EXPECT_LT(distanceTo(0, 6), 0.8);
    // The full way is 6 + 6 + 6 = 18 m. Allowing 3 m for corners cut leaves 15 m, which divided by
    // the walking speed and the 0.02 s tick gives the least number of ticks.
    EXPECT_GT(done, static_cast<int>(15 / CTestWalker::kWalk / 0.02)) << "it walked the corners, cut short within the radii";
}

TEST_F(NavTaskTest, AWallInTheWayIsWalkedRound)
{
    // A wall counts from one side only, so the same segment is entered twice with its ends
    // swapped. It crosses the straight way at x = 3.
    host.walls = {{3, -2, 3, 2, 1}, {3, 2, 3, -2, 1}}; // seen from both sides
    startNav(pathOf({{10, 0}}));
    const int done = walkUntilDone(4000);
    ASSERT_GT(done, 0) << "the target is reached round the wall";
    // The straight 10 m would take this many ticks, so a walk round the wall must take longer.
    EXPECT_GT(done, static_cast<int>(10 / CTestWalker::kWalk / 0.02)) << done;
    EXPECT_LT(distanceTo(10, 0), 0.8);
    EXPECT_FALSE(crossedAWall()) << "never through it";
}

TEST_F(NavTaskTest, WalledInItStandsFourSecondsThenTriesAgainFromTheSamePoint)
{
    // Four walls make a closed square of 3 m round the start, which leaves no detour to find.
    host.walls = {{1.5, -1.5, 1.5, 1.5, 1}, {-1.5, -1.5, -1.5, 1.5, -1}, {-1.5, 1.5, 1.5, 1.5, -1},
                  {-1.5, -1.5, 1.5, -1.5, 1}};
    // Two points are needed here: with a single one, resuming at index 0 would not show that the
    // index was kept.
    CBFNavTask* nav = startNav(pathOf({{10, 0}, {20, 0}}));
    int waitStart = -1;
    for (int t = 1; t <= 200 && waitStart < 0; ++t)
    {
        tick(false);
        if (stateOf(nav) == BF_NAV_WAIT_SOLUTION)
            waitStart = t;
    }
    ASSERT_GT(waitStart, 0) << "no detour: it waits";
    EXPECT_EQ(nav->getResumeIndex(), 0);
    int waited = 0;
    // The limit of 400 ticks, or 8 s, ends the loop if the wait never does. The expected 4 s are
    // 200 ticks.
    while (stateOf(nav) == BF_NAV_WAIT_SOLUTION && waited < 400)
    {
        EXPECT_EQ(bits(), 0) << "it stands";
        tick(false);
        ++waited;
    }
    EXPECT_NEAR(waited * 0.02, 4.0, 0.05);
    EXPECT_EQ(stateOf(nav), BF_NAV_MOVE);
    const auto* move = dynamic_cast<const CBFNavStateMove*>(nav->getCurrentState());
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->getPathIndex(), 0) << "resumed at the same point";
    EXPECT_FALSE(move->isBlocked());
    EXPECT_EQ(global().getChild(), nav) << "it never gives up by itself";
}

TEST_F(NavTaskTest, AnObstacleCloseAheadMakesTheChecksFrequentUntilTheWayClears)
{
    host.walls = {{0.4, -0.5, 0.4, 0.5, 1}};
    CBFNavTask* nav = startNav(pathOf({{10, 0}}));
    std::vector<std::pair<float, float>> changes; // (time, factor) at each change
    // The factor starts at 1, so the first entry in changes is the first check that met the wall.
    float last = 1.0f;
    for (int t = 1; t <= 600; ++t)
    {
        tick(false);
        const auto* move = dynamic_cast<const CBFNavStateMove*>(nav->getCurrentState());
        // The state is fetched anew on each tick, and this also demands that the task never leaves
        // Move during the whole run.
        ASSERT_NE(move, nullptr);
        if (move->getCautionFactor() != last)
        {
            last = move->getCautionFactor();
            changes.emplace_back(move->getElapsed(), last);
        }
    }
    // Asserted rather than expected, because the loop below reads entries up to index 9.
    ASSERT_GE(changes.size(), 10u);
    // The nearest hit: the lowest ray a quarter of the start width to the
    // side meets the wall 0.4 m ahead, 0.154 m off the centre line.
    const float first = 0.25f * static_cast<float>(std::hypot(0.4, 0.15 + 0.1 * 0.04));
    EXPECT_NEAR(changes[0].second, first, 1e-5f) << "0.25 x the distance to the hit";
    EXPECT_NEAR(changes[0].first, 0.5f, 0.03f) << "at the first check";
    // The way to the detour point is clear: one tenth more per check, each
    // check 0.5 x the factor after the one before.
    for (size_t k = 1; k < 10; ++k)
    {
        // From 0.107 the factor climbs to 0.907 at k = 8; k = 9 would give 1.007 and is capped at
        // 1. That makes ten changes in all.
        EXPECT_NEAR(changes[k].second, std::min(first + 0.1f * static_cast<float>(k), 1.0f), 1e-5f) << k;
        const float interval = changes[k].first - changes[k - 1].first;
        EXPECT_GE(interval, 0.5f * changes[k - 1].second - 1e-4f) << k;
        // Checks happen on ticks, so one may come up to a tick of 0.02 s later than its due time,
        // but not earlier.
        EXPECT_LT(interval, 0.5f * changes[k - 1].second + 0.02f + 1e-4f) << k;
    }
    EXPECT_EQ(changes.size(), 10u) << "back at 1 it stays";
}

TEST_F(NavTaskTest, ANewPathSendsTheWalkBackThroughIdle)
{
    CBFNavTask* nav = startNav(pathOf({{10, 0}}));
    tick();
    tick();
    EXPECT_EQ(stateOf(nav), BF_NAV_MOVE);
    // The path is swapped while the task is walking. The next tick falls back to Idle and the one
    // after walks again, without the second of standing that a reached path gets.
    nav->setPath(pathOf({{0, 10}}));
    EXPECT_EQ(nav->getPathVersion(), 2);
    tick();
    EXPECT_EQ(stateOf(nav), BF_NAV_IDLE);
    tick();
    EXPECT_EQ(stateOf(nav), BF_NAV_MOVE);
    const auto* move = dynamic_cast<const CBFNavStateMove*>(nav->getCurrentState());
    ASSERT_NE(move, nullptr);
    EXPECT_DOUBLE_EQ(move->getTarget().position[2], 10);
    // The walker still faces roughly along x, towards the old point, so a target along z needs a
    // right turn.
    EXPECT_TRUE(bits() & BF_INPUT_TURN_RIGHT) << "the new point lies to the right";
}
