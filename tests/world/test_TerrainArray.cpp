// The terrain array's ground-mesh blocks: sphere trees, placement around a
// query, the cached region, recycling, rotation and the landscape height.
#include "tests/world/WorldTestHost.h"

#include "collision/ConvexInstance.h"
#include "collision/ConvexSet.h"

#include "world/TerrainArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace SimulationSystem;

namespace
{
// Only cell (2, 2) of 4 x 4 holds a block.
const std::vector<SPadBlock> kOneBlock = {{2, 2, 0}};

class TerrainArrayTest : public ::testing::Test
{
protected:
    void make(const std::string& landscape)
    {
        std::string error;
        ASSERT_TRUE(host.loadLandscape(landscape, error)) << error;
        terrain = std::make_unique<CTerrainArray>(0x300, 0, &host);
        ASSERT_TRUE(terrain->init(&config, SObjectAttr{}));
    }
    void TearDown() override
    {
        if (terrain)
            terrain->uninit();
    }
    size_t placedBlocks() const
    {
        size_t n = 0;
        for (const auto& slot : terrain->getMeshSlots())
            n += slot.instances.size();
        return n;
    }
    void tick(int n)
    {
        for (int i = 0; i < n; ++i)
            terrain->simulate(0.02f);
    }

    CWorldTestHost host;
    CFGREADER config;
    std::unique_ptr<CTerrainArray> terrain;
};
} // namespace

TEST(SphereTreeTest, CoincidingSpheresMergeToTheSameRadiusAndTheRootComesLast)
{
    const auto same = CTerrainArray::buildSphereTree({{1, 2, 3, 0.5f}, {1, 2, 3, 0.5f}});
    ASSERT_EQ(same.size(), 3u);
    EXPECT_EQ(same[0].childA, ~0);
    EXPECT_EQ(same[1].childA, ~1);
    EXPECT_EQ(same[2].childA, 0);
    EXPECT_EQ(same[2].childB, 1);
    EXPECT_FLOAT_EQ(same[2].radius, 0.5f);
    EXPECT_FLOAT_EQ(same[2].centre[1], 2.0f);

    // The closest pair merges first: (0, 2), then that node with 1.
    const auto three = CTerrainArray::buildSphereTree({{0, 0, 0, 1}, {10, 0, 0, 1}, {2, 0, 0, 1}});
    ASSERT_EQ(three.size(), 5u);
    EXPECT_EQ(three[3].childA, 0);
    EXPECT_EQ(three[3].childB, 2);
    EXPECT_FLOAT_EQ(three[3].radius, 2.0f);
    EXPECT_FLOAT_EQ(three[3].centre[0], 1.0f);
    EXPECT_EQ(three[4].childA, 3);
    EXPECT_EQ(three[4].childB, 1);
    EXPECT_FLOAT_EQ(three[4].radius, 6.0f);
    EXPECT_FLOAT_EQ(three[4].centre[0], 5.0f);
}

TEST_F(TerrainArrayTest, BlocksArePlacedWhereACornerIsNotEmptyAndOnlyMaskedPartsCount)
{
    make(padLandscape(2.0f, 4, kOneBlock));
    ASSERT_EQ(terrain->getMeshSlots().size(), 1u);
    EXPECT_EQ(placedBlocks(), 1u); // the instance made at init
    tick(1);
    const double centre[3] = {25, 2, 40};
    terrain->collectNearSphere(centre, 1.0f);
    // Blocks (1,1), (2,1), (1,2) and (2,2) have the non-empty corner; only
    // (2,2) shows its pads.
    EXPECT_EQ(placedBlocks(), 5u);
    ASSERT_EQ(terrain->getCurrentInstances().size(), 1u);
    // The pads stand on the landscape: 2 m up, 0.4 m high.
    ASSERT_EQ(terrain->getVisualParts()->size(), 0u); // both pads are 15 m away
    const double wide[3] = {25, 2, 25};
    terrain->collectNearSphere(wide, 3.0f);
    ASSERT_EQ(terrain->getVisualParts()->size(), 2u);
    for (Collision::CConvexInstance* part : *terrain->getVisualParts())
    {
        EXPECT_TRUE(part->hasFaces());
        double low = 1e9, high = -1e9;
        for (const auto& v : part->m_vWorldVertices)
        {
            low = std::min(low, v[1]);
            high = std::max(high, v[1]);
        }
        EXPECT_NEAR(low, 2.0, 1e-6);
        EXPECT_NEAR(high, 2.4, 1e-6);
        EXPECT_NEAR(std::fabs(part->getPosition()[0] - 25.0), 2.5, 1e-5);
    }
}

TEST_F(TerrainArrayTest, AQueryInsideTheCachedRegionPlacesNothingAndOneJustBeyondRecentres)
{
    make(padLandscape(0.0f, 4, kOneBlock));
    tick(1);
    const double centre[3] = {25, 0, 25};
    terrain->collectNearSphere(centre, 10.0f); // cached: radius 60 about (25, 0, 25)
    ASSERT_EQ(placedBlocks(), 5u);
    const uint64_t key = 2ull | (2ull << 32);
    const auto& instances = terrain->getMeshSlots()[0].instances;
    EXPECT_EQ(instances.at(key)->tick, 1);
    tick(5);
    // 60 - 20 + 0.1 = 40.1: inside, so no block is placed again; the walk still answers.
    const double moved[3] = {45, 0, 25};
    terrain->collectNearSphere(moved, 40.1f);
    EXPECT_EQ(instances.at(key)->tick, 1);
    EXPECT_EQ(terrain->getCurrentInstances().size(), 1u);
    EXPECT_EQ(terrain->getVisualParts()->size(), 2u);
    // 0.1 m further: the region moves and its blocks are placed again.
    terrain->collectNearSphere(moved, 40.2f);
    EXPECT_EQ(instances.at(key)->tick, 6);
    // Far off the grid nothing shows.
    const double far[3] = {900, 0, 900};
    terrain->collectNearSphere(far, 1.0f);
    EXPECT_TRUE(terrain->getCurrentInstances().empty());
    EXPECT_TRUE(terrain->getVisualParts()->empty());
}

TEST_F(TerrainArrayTest, AnInstanceUnusedFor250TicksMovesToTheNextBlockA249TickOneDoesNot)
{
    // Two blocks 290 m apart: (0,0) and (29,29) of 30 x 30.
    make(padLandscape(0.0f, 30, {{0, 0, 0}, {29, 29, 0}}));
    const double near[3] = {5, 0, 5}, far[3] = {295, 0, 295};
    tick(1);
    terrain->collectNearSphere(near, 0.5f);
    const auto& instances = terrain->getMeshSlots()[0].instances;
    ASSERT_EQ(instances.size(), 2u); // the init instance and block (0,0), made new
    ASSERT_EQ(instances.count(0), 1u);
    tick(249); // the init instance is 250 ticks old, block (0,0) 249
    const Collision::CConvexSet* initSet = instances.at(CTerrainArray::kInitKey)->set;
    terrain->collectNearSphere(far, 0.5f);
    // Blocks (28,28), (29,28), (28,29), (29,29): the first takes the init
    // instance, the others are made new; (0,0) stays where it is.
    EXPECT_EQ(instances.size(), 5u);
    EXPECT_EQ(instances.count(CTerrainArray::kInitKey), 0u);
    EXPECT_EQ(instances.count(0), 1u);
    EXPECT_EQ(instances.at(28ull | (28ull << 32))->set, initSet);
    EXPECT_EQ(terrain->getCurrentInstances().size(), 1u);
}

TEST_F(TerrainArrayTest, ARotatedBlockTurnsItsPadsAQuarterTurn)
{
    // Cell (2,2) turned once: the pads lie along z.
    make(padLandscape(0.0f, 4, {{2, 2, 1}}, 1));
    tick(1);
    const double centre[3] = {25, 0, 25};
    terrain->collectNearSphere(centre, 5.0f);
    ASSERT_EQ(terrain->getVisualParts()->size(), 2u);
    for (Collision::CConvexInstance* part : *terrain->getVisualParts())
    {
        EXPECT_NEAR(part->getPosition()[0], 25.0, 1e-5);
        EXPECT_NEAR(std::fabs(part->getPosition()[2] - 25.0), 2.5, 1e-5);
    }
}

TEST_F(TerrainArrayTest, ABodyComesToRestOnAPad)
{
    std::string error;
    ASSERT_TRUE(host.loadLandscape(padLandscape(1.0f, 4, kOneBlock), error)) << error;
    CSolidScene scene(host, std::make_unique<CTerrainArray>(0x300, 0, &host));
    SimulationSystem::CSolidBody* box = scene.add(cubeConfig(), 22.5, 3.0, 25.0);
    scene.run(150);
    // The cube's bottom rests on the pad's top (1.4 m) within the contact skin.
    EXPECT_NEAR(box->getState().position[1], 1.9, 0.08);
    EXPECT_GT(scene.lastGroundContacts(), 0);
    // Beside the pads it falls to the ground itself.
    SimulationSystem::CSolidBody* other = scene.add(cubeConfig(), 5.0, 3.0, 5.0);
    scene.run(150);
    EXPECT_NEAR(other->getState().position[1], 1.5, 0.08);
}
