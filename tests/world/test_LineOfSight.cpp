// The line-of-sight service: the terrain and forest line tests, the cache
// and its polls, and the occlusion worker's thread.
#include "tests/world/WorldTestHost.h"

#include "world/LineTests.h"
#include "world/TerrainArray.h"

#include "tests/support/ThreadCount.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

using namespace SimulationSystem;

namespace
{
using test_support::kWaitMs;

// Flat ground at 0 with forest nodes 10 m apart along x (21 nodes, 0 to
// 200 m) and z (11 nodes); dense (1) where forest(x) says so, open (0)
// elsewhere.
template <class TForest> std::string forestLandscape(TForest forest)
{
    std::ostringstream text;
    text << "landscape 1\nsize 1 1\nheights 0\nforest 10 21 11\n";
    for (int j = 0; j < 11; ++j)
    {
        for (int i = 0; i < 21; ++i)
            text << (forest(i * 10.0) ? "1 " : "0 ");
        text << "\n";
    }
    return text.str();
}

class LineOfSightTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(host.manager.getDBLandscape()->loadMap(GAME_TEST_FILE("/hill.landscape"), error)) << error;
        terrain = std::make_unique<CTerrainArray>(0x300, 0, &host);
        ASSERT_TRUE(terrain->init(&config, SObjectAttr{}));
        a.body.simulate(0.02f);
        b.body.simulate(0.02f);
    }
    void TearDown() override { terrain->uninit(); }
    MissionManagerSpace::DBLandscape& landscape() { return *host.manager.getDBLandscape(); }
    // The next step of both bodies: what they asked before is answered now.
    void step()
    {
        a.body.simulate(0.02f);
        b.body.simulate(0.02f);
    }

    CWorldTestHost host;
    CFGREADER config;
    STextBody a{host, "", 0x1000};
    STextBody b{host, "", 0x1001};
    std::unique_ptr<CTerrainArray> terrain;
    // Across the hill (30 m at x = 100) and over it.
    const double low[2][3] = {{0, 5, 100}, {200, 5, 100}};
    const double high[2][3] = {{0, 40, 100}, {200, 40, 100}};
};
} // namespace

TEST(LineTestsTest, TheTerrainBlocksALineThroughTheHillNotOneOverIt)
{
    MissionManagerSpace::DBLandscape landscape;
    std::string error;
    ASSERT_TRUE(landscape.loadMap(GAME_TEST_FILE("/hill.landscape"), error)) << error;
    const double from[3] = {0, 5, 100}, to[3] = {200, 5, 100}, over[3] = {200, 45, 100}, start[3] = {0, 45, 100};
    double hit[3] = {0, 0, 0};
    ASSERT_TRUE(terrainBlocksLine(landscape, from, to, hit));
    // The hill's flank rises 30 m over the 50 m from x = 50: 5 m at x = 58.33.
    EXPECT_NEAR(hit[0], 50 + 50.0 * 5 / 30, 1e-6);
    EXPECT_NEAR(hit[1], 5, 1e-9);
    EXPECT_FALSE(terrainBlocksLine(landscape, start, over, hit));
    // The same line backwards hits the other flank.
    ASSERT_TRUE(terrainBlocksLine(landscape, to, from, hit));
    EXPECT_NEAR(hit[0], 150 - 50.0 * 5 / 30, 1e-6);
}

TEST(LineTestsTest, FiftyMetresOfForestBlockFortyNineDoNot)
{
    MissionManagerSpace::DBLandscape landscape;
    const MissionManagerSpace::CDBForest& forest = *landscape.getDBForest();
    std::string error;
    const std::string path = std::string(::testing::TempDir()) + "forest_dense.landscape";
    {
        std::ofstream file(path);
        file << forestLandscape([](double) { return true; });
    }
    ASSERT_TRUE(landscape.loadMap(path.c_str(), error)) << error;
    EXPECT_DOUBLE_EQ(forestSurfaceHeight(landscape, forest, 55, 55), 15.0);
    // Starting inside (5 m under the 15 m canopy).
    const double from[3] = {10, 5, 55}, short49[3] = {59, 5, 55}, long51[3] = {61, 5, 55};
    double hit[3];
    EXPECT_FALSE(forestBlocksLine(landscape, forest, from, short49, hit));
    ASSERT_TRUE(forestBlocksLine(landscape, forest, from, long51, hit));
    EXPECT_NEAR(hit[0], 60, 1e-6); // 50 m from the start
    // Above the canopy: no forest at all.
    const double above[3] = {10, 16, 55}, aboveEnd[3] = {190, 16, 55};
    EXPECT_FALSE(forestBlocksLine(landscape, forest, above, aboveEnd, hit));
}

TEST(LineTestsTest, EnteringForestCountsFromTheEntryAndAClearingStartsAgain)
{
    auto load = [](MissionManagerSpace::DBLandscape& landscape, const std::string& text, const char* name) {
        const std::string path = std::string(::testing::TempDir()) + name;
        {
            std::ofstream file(path);
            file << text;
        }
        std::string error;
        EXPECT_TRUE(landscape.loadMap(path.c_str(), error)) << error;
    };
    const double from[3] = {5, 5, 55}, to[3] = {195, 5, 55};
    double hit[3];
    {
        // Open up to 20 m, forest from 30 m: the 5 m line enters where the
        // surface, rising from -67.5 m to 15 m between 20 and 30 m, passes 5 m.
        MissionManagerSpace::DBLandscape landscape;
        load(landscape, forestLandscape([](double x) { return x >= 30; }), "forest_edge.landscape");
        ASSERT_TRUE(forestBlocksLine(landscape, *landscape.getDBForest(), from, to, hit));
        const double entry = 20 + 10 * (5 + 67.5) / 82.5;
        EXPECT_NEAR(hit[0], entry + 50, 1e-6);
    }
    {
        // Two stretches of about 32 m with a clearing between: clear.
        MissionManagerSpace::DBLandscape landscape;
        load(landscape, forestLandscape([](double x) { return (x >= 30 && x <= 60) || (x >= 100 && x <= 130); }),
             "forest_two.landscape");
        EXPECT_FALSE(forestBlocksLine(landscape, *landscape.getDBForest(), from, to, hit));
    }
}

TEST_F(LineOfSightTest, TheFirstQueryIsUnknownAndTheNextGivesTheAnswerOfTheEarlierPositions)
{
    double hit[3] = {0, 0, 0};
    EXPECT_EQ(terrain->queryLineOfSight(&a.body, &b.body, low[0], low[1], hit, LOS_TEST_TERRAIN), -1);
    ASSERT_TRUE(terrain->waitForOcclusionPass(kWaitMs));
    // Within the step the worker's answer is not handed over yet.
    EXPECT_EQ(terrain->queryLineOfSight(&a.body, &b.body, low[0], low[1], hit, LOS_TEST_TERRAIN), -1);
    step();
    // The answer is that of the step's last request, though this one asks over the hill.
    EXPECT_EQ(terrain->queryLineOfSight(&a.body, &b.body, high[0], high[1], hit, LOS_TEST_TERRAIN), 1);
    EXPECT_NEAR(hit[0], 50 + 50.0 * 5 / 30, 1e-6);
    ASSERT_TRUE(terrain->waitForOcclusionPass(kWaitMs));
    step();
    EXPECT_EQ(terrain->queryLineOfSight(&a.body, &b.body, high[0], high[1], hit, LOS_TEST_TERRAIN), 0);
    CTerrainArray::SOcclusionEntry record;
    ASSERT_TRUE(terrain->waitForOcclusionPass(kWaitMs));
    // The fetch in the step of the request has nothing yet, in the next the answer.
    EXPECT_FALSE(terrain->fetchLineOfSight(&a.body, &b.body, record, LOS_TEST_TERRAIN));
    step();
    ASSERT_TRUE(terrain->fetchLineOfSight(&a.body, &b.body, record, LOS_TEST_TERRAIN));
    EXPECT_EQ(record.result, LOS_CLEAR);
    EXPECT_EQ(record.obstacle, LOS_OBSTACLE_NONE);
    EXPECT_EQ(record.lowerId, 0x1000);
}

TEST_F(LineOfSightTest, BothOrdersShareOneEntryAndTheRayRunsFromTheLowerId)
{
    double hit[3];
    terrain->queryLineOfSight(&a.body, &b.body, low[0], low[1], hit, LOS_TEST_TERRAIN);
    // (B, A) with B's position first: the same entry, the ray still from A.
    terrain->queryLineOfSight(&b.body, &a.body, low[1], low[0], hit, LOS_TEST_TERRAIN);
    EXPECT_EQ(terrain->getOcclusionCacheSize(), 1u);
    ASSERT_TRUE(terrain->waitForOcclusionPass(kWaitMs));
    step();
    EXPECT_EQ(terrain->queryLineOfSight(&b.body, &a.body, low[1], low[0], hit, LOS_TEST_TERRAIN), 1);
    EXPECT_LT(hit[0], 100); // the flank nearer to A
    ASSERT_TRUE(terrain->waitForOcclusionPass(kWaitMs));
    step();
    CTerrainArray::SOcclusionEntry record;
    ASSERT_TRUE(terrain->fetchLineOfSight(&b.body, &a.body, record, LOS_TEST_TERRAIN));
    EXPECT_EQ(record.lowerPosition[0], 0);
    EXPECT_EQ(record.higherPosition[0], 200);
    EXPECT_EQ(record.obstacle, LOS_OBSTACLE_TERRAIN);
    // One object as both ends works too.
    EXPECT_EQ(terrain->queryLineOfSight(&a.body, &a.body, low[0], low[1], hit, LOS_TEST_TERRAIN), -1);
}

TEST_F(LineOfSightTest, EmptyFlagsAnswerClearAtOnceAndEachTestKindHasItsEntry)
{
    double hit[3];
    EXPECT_EQ(terrain->queryLineOfSight(&a.body, &b.body, low[0], low[1], hit, 0), 0);
    EXPECT_EQ(terrain->queryLineOfSight(&a.body, &b.body, low[0], low[1], hit, 4), 0);
    EXPECT_EQ(terrain->getOcclusionCacheSize(), 0u);
    CTerrainArray::SOcclusionEntry record;
    record.result = 7;
    EXPECT_TRUE(terrain->fetchLineOfSight(&a.body, &b.body, record, 0));
    EXPECT_EQ(record.result, LOS_CLEAR);
    // Nothing to fetch before a query made the entry.
    EXPECT_FALSE(terrain->fetchLineOfSight(&a.body, &b.body, record, LOS_TEST_TERRAIN));
    terrain->queryLineOfSight(&a.body, &b.body, low[0], low[1], hit, LOS_TEST_TERRAIN);
    terrain->queryLineOfSight(&a.body, &b.body, low[0], low[1], hit, LOS_TEST_TERRAIN | LOS_TEST_FOREST);
    EXPECT_EQ(terrain->getOcclusionCacheSize(), 2u);
    EXPECT_NE(CTerrainArray::occlusionKey(1, 2, 1), CTerrainArray::occlusionKey(1, 2, 3));
}

TEST_F(LineOfSightTest, ABodyStartedAgainIsStaleTheFetchDropsItsEntryAndTheQueryStartsOver)
{
    double hit[3];
    a.body.simulate(0.02f);
    a.body.simulate(0.02f);
    terrain->queryLineOfSight(&a.body, &b.body, low[0], low[1], hit, LOS_TEST_TERRAIN);
    ASSERT_TRUE(terrain->waitForOcclusionPass(kWaitMs));
    step();
    EXPECT_EQ(terrain->queryLineOfSight(&a.body, &b.body, low[0], low[1], hit, LOS_TEST_TERRAIN), 1);
    ASSERT_TRUE(terrain->waitForOcclusionPass(kWaitMs));
    step();
    // A's tick count goes back to 0.
    a.body.uninit();
    a.body.init(&a.reader, SObjectAttr{});
    CTerrainArray::SOcclusionEntry record;
    EXPECT_FALSE(terrain->fetchLineOfSight(&a.body, &b.body, record, LOS_TEST_TERRAIN));
    EXPECT_EQ(terrain->getOcclusionCacheSize(), 0u);
    EXPECT_EQ(terrain->queryLineOfSight(&a.body, &b.body, low[0], low[1], hit, LOS_TEST_TERRAIN), -1);
}

TEST_F(LineOfSightTest, ForestBlocksAsItsOwnKindAndTheWorkerEndsWithTheArray)
{
    std::string error;
    ASSERT_TRUE(host.loadLandscape(forestLandscape([](double) { return true; }), error)) << error;
    const double from[3] = {10, 5, 55}, to[3] = {150, 5, 55};
    double hit[3];
    EXPECT_EQ(terrain->queryLineOfSight(&a.body, &b.body, from, to, hit, LOS_TEST_TERRAIN | LOS_TEST_FOREST), -1);
    ASSERT_TRUE(terrain->waitForOcclusionPass(kWaitMs));
    step();
    CTerrainArray::SOcclusionEntry record;
    ASSERT_TRUE(terrain->fetchLineOfSight(&a.body, &b.body, record, LOS_TEST_TERRAIN | LOS_TEST_FOREST));
    EXPECT_EQ(record.result, LOS_BLOCKED);
    EXPECT_EQ(record.obstacle, LOS_OBSTACLE_FOREST);
    EXPECT_NEAR(record.hitPoint[0], 60, 1e-6);

    const int running = countAllThreads();
    {
        CTerrainArray second(0x301, 0, &host);
        EXPECT_EQ(waitForAllThreads(running + 1), running + 1);
    }
    EXPECT_EQ(waitForAllThreads(running), running);
}

TEST_F(LineOfSightTest, TheAnswersComeInTheSameStepsWhetherTheWorkerIsAheadHeldOrBusy)
{
    // Each step asks twice per pair (the second request counts), over or
    // through the hill by a fixed pattern; the answers of every step, with
    // their hit points, are logged. Ahead: the worker has every line before
    // the step ends. Held: every step tests its lines itself. Busy: the
    // worker held and let go by turns while two threads spin beside it.
    constexpr int kSteps = 40;
    auto run = [this](int mode) {
        std::vector<double> log;
        std::atomic<bool> spinning{mode == 2};
        std::vector<std::thread> busy;
        if (mode == 2)
            for (int k = 0; k < 2; ++k)
                busy.emplace_back([&spinning] {
                    volatile uint64_t n = 0;
                    while (spinning.load())
                        n = n + 1;
                });
        terrain->holdOcclusionWorker(mode == 1);
        for (int s = 0; s < kSteps; ++s)
        {
            if (mode == 2)
                terrain->holdOcclusionWorker(s % 3 == 0);
            for (int ask = 0; ask < 2; ++ask)
            {
                const bool over = (s * 7 + ask * 3) % 5 < 2;
                const double(*ends)[3] = over ? high : low;
                double hit[3] = {0, 0, 0};
                log.push_back(terrain->queryLineOfSight(&a.body, &b.body, ends[0], ends[1], hit, LOS_TEST_TERRAIN));
                log.push_back(hit[0]);
                double self[3] = {0, 0, 0};
                log.push_back(terrain->queryLineOfSight(&a.body, &a.body, ends[1], ends[0], self,
                                                        LOS_TEST_TERRAIN | LOS_TEST_FOREST));
                log.push_back(self[0]);
            }
            if (mode == 0)
                EXPECT_TRUE(terrain->waitForOcclusionPass(kWaitMs));
            step();
        }
        spinning.store(false);
        for (std::thread& t : busy)
            t.join();
        terrain->holdOcclusionWorker(false);
        return log;
    };
    const std::vector<double> ahead = run(0);
    // A new body pair for each run: the same ids, started again.
    auto restart = [this] {
        terrain->uninit();
        terrain = std::make_unique<CTerrainArray>(0x300, 0, &host);
        ASSERT_TRUE(terrain->init(&config, SObjectAttr{}));
    };
    restart();
    const std::vector<double> held = run(1);
    restart();
    const std::vector<double> busy = run(2);
    ASSERT_EQ(ahead.size(), static_cast<size_t>(kSteps * 8));
    EXPECT_EQ(held, ahead);
    EXPECT_EQ(busy, ahead);
    // What the log holds: in every step after the first, the answer to the
    // last request of the step before, blocked through the hill.
    EXPECT_EQ(ahead[0], -1);
    for (int s = 1; s < kSteps; ++s)
    {
        const bool over = ((s - 1) * 7 + 3) % 5 < 2;
        for (int ask = 0; ask < 2; ++ask)
            EXPECT_EQ(ahead[static_cast<size_t>(s * 8 + ask * 4)], over ? 0 : 1) << "step " << s;
    }
}
