// The forest body's trees: blocks from the forest database, the quadtree
// and its depth limit, the four nearest trees, the block cache, body and
// segment tests, the contact material and the energy loss of bullets.
#include "tests/world/ForestTestHost.h"

#include "collision/ConvexInstance.h"

#include "world/ForestBody.h"

#include "platform/mission/Mission.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace SimulationSystem;

namespace
{
class ForestTest : public ::testing::Test
{
protected:
    void SetUp() override { loadMap(GAME_TEST_FILE("/forest.landscape")); }
    void TearDown() override
    {
        if (forest)
        {
            host.objects.erase(forest->getGID());
            forest->uninit();
        }
    }
    void loadMap(const std::string& path)
    {
        std::string error;
        ASSERT_TRUE(host.manager.getDBLandscape()->loadMap(path.c_str(), error)) << error;
    }
    void loadText(const std::string& text)
    {
        std::string error;
        ASSERT_TRUE(host.loadLandscape(text, error)) << error;
    }
    void make(const std::string& extra = "", bool withShape = true)
    {
        const std::string text =
            (withShape ? std::string("collisionbody = ") + GAME_TEST_FILE("/tree.col") + "\n" : std::string()) + extra;
        readers.push_back(std::make_unique<CFGREADER>());
        readers.back()->ParseText(text.data(), text.size(), "Forest.txt");
        forest = std::make_unique<CForestBody>(0x400, 0, &host);
        ASSERT_TRUE(forest->init(readers.back().get(), SObjectAttr{}));
        host.add(forest.get());
        forest->simulate(0.02f);
    }
    // The world (x, z) of every tree of a block, in tree order.
    std::vector<std::array<double, 2>> treesOf(int column, int row)
    {
        std::vector<std::array<double, 2>> out;
        const CForestBody::SForestBlock* block = forest->getBlock(column, row);
        for (int i = 0; block && i < block->treeCount; ++i)
            out.push_back({block->size * column + block->trees[static_cast<size_t>(i)].x / 32.0,
                           block->size * row + block->trees[static_cast<size_t>(i)].z / 32.0});
        return out;
    }
    std::vector<int16_t> nearRotations(double x, double z)
    {
        const double point[3] = {x, 1, z};
        forest->collectNearTrees(point);
        std::vector<int16_t> out;
        for (const CForestBody::STouchedTree& t : forest->getBlock(int(x / 100), int(z / 100))->touched)
            out.push_back(t.rotation);
        out.resize(static_cast<size_t>(forest->getBlock(int(x / 100), int(z / 100))->touchedCount));
        return out;
    }

    void remake(const std::string& extra = "")
    {
        host.objects.erase(forest->getGID());
        forest->uninit();
        make(extra);
    }

    CForestHost host;
    std::vector<std::unique_ptr<CFGREADER>> readers;
    std::unique_ptr<CForestBody> forest;
};

// Cached trees of 10 m at (x, z) in 1/32 m, in block (0, 0) of a 100 m forest.
std::string treesLandscape(const std::vector<std::array<int, 2>>& trees)
{
    std::string text = "landscape 1\nspacing 100\nsize 2 2\nheights\n0 0\n0 0\nforest 100 2 2\n1 1\n1 1\n"
                       "forestids\n0 0\n0 0\nforestflags\n0 0\n0 0\n";
    text += "forestdesc " + std::to_string(trees.size()) + "\n";
    for (size_t i = 0; i < trees.size(); ++i)
        text += "0 0 10 5 0\n";
    text += "foresttrees 0 0 " + std::to_string(trees.size()) + "\n";
    for (const auto& t : trees)
        text += std::to_string(t[0]) + " " + std::to_string(t[1]) + "\n";
    return text;
}

} // namespace

TEST_F(ForestTest, ABlockTakesTheSeedsWhereTheForestIsDenseAndNoRoadRunsThenTheCachedTrees)
{
    make();
    struct SCase
    {
        int column, row;
        std::vector<std::array<double, 2>> trees;
        int seeded;
    };
    const SCase cases[] = {
        // Seeds 0, 1, 3, 4 (seed 2 lies on the road), then the two cached trees.
        {0, 0, {{10, 10}, {30, 10}, {50, 40}, {50, 60}, {20, 60}, {70, 70}}, 4},
        // At z 160 the density is 0.4: seed 4 is dropped; no cached trees.
        {0, 1, {{10, 110}, {30, 110}, {50, 140}}, 3},
        // No seeds where the cell's flags say so: the cached trees alone.
        {1, 0, {{150, 50}, {120, 20}, {150, 80}}, 0},
        {1, 1, {}, 0}, // renderer id 5 has no description
        {2, 0, {}, 0}, // no renderer
        {3, 0, {}, 0}, // off the database
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(treesOf(c.column, c.row), c.trees) << c.column << "," << c.row;
        EXPECT_EQ(forest->getBlock(c.column, c.row)->seededCount, c.seeded);
    }
    const CForestBody::SForestBlock* block = forest->getBlock(0, 0);
    // A cached tree takes the height and width of the seed its index names.
    EXPECT_EQ(block->trees[4].height, 20 * 32);
    EXPECT_EQ(block->trees[5].width, 3 * 32);
    EXPECT_EQ(block->trees[4].rotation, 0);
    EXPECT_EQ(block->trees[1].rotation, -1);
    EXPECT_EQ(forest->getBlock(-1, 0), nullptr);
}

TEST_F(ForestTest, FourTreesMakeALeafAFifthSplitsAndAClumpStopsAtTheDepthLimit)
{
    struct SCase
    {
        std::vector<std::array<int, 2>> trees;
        size_t nodes;
        int rootTrees;
    };
    const std::vector<std::array<int, 2>> clump(40, {320, 320});
    const SCase cases[] = {
        {{{320, 320}, {2240, 320}, {320, 2240}, {2240, 2240}}, 1, 4},
        // A fifth: the root and one leaf per quadrant, the two at 70 m together.
        {{{320, 320}, {2240, 320}, {320, 2240}, {2240, 2240}, {2300, 2300}}, 5, 0},
        // Forty at one spot: the quadrants halve down to under a metre
        // (0.78 m at the eighth node), where the leaf keeps all forty.
        {clump, 8, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.trees.size());
        loadText(treesLandscape(c.trees));
        if (forest)
            remake();
        else
            make();
        const CForestBody::SForestBlock* block = forest->getBlock(0, 0);
        ASSERT_EQ(block->treeCount, static_cast<int16_t>(c.trees.size()));
        EXPECT_EQ(block->quad.size(), c.nodes);
        EXPECT_EQ(block->quad.back().treeCount, c.rootTrees);
        EXPECT_EQ(block->quad.front().treeCount, c.trees.size() == 40 ? 40 : c.trees.size() == 4 ? 4 : 1);
        // Whatever the depth, a query over the block finds every tree once.
        std::vector<int16_t> leaves;
        const float rect[4] = {0, 0, 100, 100};
        forest->queryQuadTree(*block, rect, leaves);
        size_t found = 0;
        for (int16_t leaf : leaves)
            found += static_cast<size_t>(block->quad[static_cast<size_t>(leaf)].treeCount);
        EXPECT_EQ(found, c.trees.size());
    }
    const CForestBody::SForestBlock* block = forest->getBlock(0, 0);
    ASSERT_EQ(block->quad.size(), 8u);
    // A query off the clump finds nothing.
    std::vector<int16_t> leaves;
    const float away[4] = {50, 50, 60, 60};
    forest->queryQuadTree(*block, away, leaves);
    EXPECT_TRUE(leaves.empty());
}

TEST_F(ForestTest, TheFourNearestStandingTreesGetTheInstances)
{
    make();
    // From (28, 12) the 40 m square meets only the quadrant of the two trees at z 10.
    EXPECT_EQ(nearRotations(28, 12), (std::vector<int16_t>{-1, -1}));
    // From (40, 45) it meets all four: 50,40, 50,60, 20,60 (cached), 30,10; 10,10 and 70,70 get none.
    EXPECT_EQ(nearRotations(40, 45), (std::vector<int16_t>{-1, -1, 0, -1}));
    ASSERT_EQ(forest->getVisualParts()->size(), 4u);
    const Collision::CConvexInstance* nearest = forest->getVisualParts()->front();
    // The seeded tree at (50, 40), 16 m high and wide: its centre at half its height.
    EXPECT_NEAR(nearest->getPosition()[0], 50.0, 1e-6);
    EXPECT_NEAR(nearest->getPosition()[1], 8.0, 1e-6);
    EXPECT_FLOAT_EQ(nearest->getRadius(false), 8.0f);
    // The trunk keeps the template's width, the crown is scaled by max(w / 15, 0.2).
    double lowest = 1e9, widest = 0;
    for (const Collision::Vec3d& v : nearest->m_vWorldVertices)
    {
        lowest = std::min(lowest, v[1]);
        widest = std::max(widest, std::fabs(v[0] - 50.0));
    }
    EXPECT_NEAR(lowest, 0.0, 1e-6);
    EXPECT_NEAR(widest, 2.5 * 16.0 / 15.0, 1e-5);

    // The fifth-nearest tree gets nothing even when all are within a metre.
    loadText(treesLandscape({{320, 320}, {330, 320}, {340, 320}, {350, 320}, {360, 320}, {321, 321}}));
    remake();
    EXPECT_EQ(nearRotations(10, 10).size(), 4u);
    EXPECT_EQ(forest->getVisualParts()->size(), 4u);
}

TEST_F(ForestTest, ABrokenTreeGetsNoInstanceAndTheNextNearestTakesItsPlace)
{
    make();
    // Block (1, 0) from (148, 52): trees 0, 2, 1 by distance.
    EXPECT_EQ(nearRotations(148, 52), (std::vector<int16_t>{0, 2, 1}));
    MissionManagerSpace::SDBTreeRotations* rotations = host.manager.getDBForest()->getBlockTreeRot(1, 2, true);
    ASSERT_NE(rotations, nullptr);
    rotations->setAngle(0, MissionManagerSpace::SDBTreeRotations::pack(0, 1.39f, 0, true));
    EXPECT_EQ(nearRotations(148, 52), (std::vector<int16_t>{2, 1}));
    // A leaning tree that is not broken stands in its pose.
    rotations->setAngle(0, MissionManagerSpace::SDBTreeRotations::pack(0, 0.3f, 0, false));
    EXPECT_EQ(nearRotations(148, 52), (std::vector<int16_t>{0, 2, 1}));
    const Collision::CConvexInstance* leaning = forest->getVisualParts()->front();
    EXPECT_NEAR(leaning->getPosition()[0], 150.0 + 7.5 * std::sin(0.3), 0.02); // leaning towards +x
}

TEST_F(ForestTest, The257thBlockRebuildsTheLeastRecentlyUsedOne)
{
    make();
    CForestBody::SForestBlock* first = forest->getBlock(0, 0);
    for (int i = 1; i < CForestBody::kBlockCount; ++i)
        forest->getBlock(10 + i, 10);
    EXPECT_EQ(first->column, 0); // still cached: 256 blocks
    CForestBody::SForestBlock* newest = forest->getBlock(5, 5);
    EXPECT_EQ(newest, first); // the block used longest ago is rebuilt
    EXPECT_EQ(newest->column, 5);
    // Using a block moves it to the front: (11, 10) is next in line, unless used.
    CForestBody::SForestBlock* kept = forest->getBlock(11, 10);
    CForestBody::SForestBlock* rebuilt = forest->getBlock(0, 0);
    EXPECT_NE(rebuilt, kept);
    EXPECT_EQ(kept->column, 11);
    EXPECT_EQ(treesOf(0, 0).size(), 6u);
}

TEST_F(ForestTest, BodiesNearTheGroundTouchTreesAndThoseHighAboveDoNot)
{
    make();
    STextSolid<CSolidBody> body(host, cubeConfig("mass = 100\n"), 0x2000);
    SContactPoint contacts[32];
    auto touches = [&](double x, double y, double z) {
        const double at[3] = {x, y, z};
        body->setPosition(at);
        body.step();
        return forest->collideWith(body.body.get(), contacts, 32);
    };
    // The weak tree at (30, 10): the cube's face 0.5 m from its centre, the trunk 0.25 m.
    const uint16_t n = touches(29.3, 2.0, 10.0);
    ASSERT_GT(n, 0);
    for (uint16_t i = 0; i < n; ++i)
    {
        EXPECT_EQ(contacts[i].m_uFlags & CForestBody::kTreeContactFlag, CForestBody::kTreeContactFlag);
        EXPECT_EQ(contacts[i].m_pHitBody, body.body.get());
    }
    EXPECT_EQ(touches(25.0, 2.0, 10.0), 0); // clear of every tree
    EXPECT_EQ(touches(30.0, 25.0, 10.0), 0); // 25 m above the ground
}

TEST_F(ForestTest, SegmentsHitTreesOnlyInPiecesNearTheGround)
{
    make();
    SContactPoint hits[8];
    const double from[3] = {20, 2, 10.05}, to[3] = {40, 2, 10.05};
    const uint16_t n = forest->intersectSegment(from, to, hits, 8, 0, 0);
    ASSERT_GE(n, 1);
    double first = 1e9;
    for (uint16_t i = 0; i < n; ++i)
        first = std::min(first, hits[i].m_Point[0]);
    // At 2 m of 10 the trunk is 0.3 m wide on each side.
    EXPECT_NEAR(first, 29.7, 0.01);
    EXPECT_EQ(hits[0].m_pHitBody, forest.get());
    const double highFrom[3] = {20, 30, 10.05}, highTo[3] = {40, 30, 10.05};
    EXPECT_EQ(forest->intersectSegment(highFrom, highTo, hits, 8, 0, 0), 0);
    // A long diagonal comes down to the trees piece by piece.
    const double diveFrom[3] = {30.05, 120, -100}, diveTo[3] = {30.05, 2, 10};
    EXPECT_GE(forest->intersectSegment(diveFrom, diveTo, hits, 8, 0, 0), 1);
    EXPECT_EQ(forest->intersectSphere(from, 5.0f, hits, 8), 0);
}

TEST_F(ForestTest, WithoutATreeShapeTheForestHasNoTreeCollision)
{
    make("", false);
    const double at[3] = {30, 1, 10};
    forest->collectNearTrees(at);
    EXPECT_EQ(forest->getVisualParts(), nullptr);
    SContactPoint hits[4];
    const double from[3] = {20, 2, 10.05}, to[3] = {40, 2, 10.05};
    EXPECT_EQ(forest->intersectSegment(from, to, hits, 4, 0, 0), 0);
}

TEST_F(ForestTest, TheContactMaterialFollowsTheHeightOnTheTreeAndItsStrength)
{
    make("GradientPower = 0.5\n");
    float out[2];
    forest->getContactCoefficients(nullptr, nullptr, out);
    EXPECT_FLOAT_EQ(out[0], 0.1f);
    EXPECT_FLOAT_EQ(out[1], 0.9f);

    // Block (1, 0) from (148, 52): [0] the weak tree, [1] strength 0.16, [2] full strength.
    const double near[3] = {148, 1, 52};
    forest->collectNearTrees(near);
    const auto& parts = *forest->getVisualParts();
    ASSERT_EQ(parts.size(), 3u);
    struct SCase
    {
        size_t part;
        double x, y, z;
        float rebound;
    };
    const SCase cases[] = {
        {0, 150, 3, 50, -1.0f},             // low on a tree of strength 0
        {1, 150, 2, 80, 0.16f - 1.0f},
        {2, 120, 2, 20, 0.0f},              // full strength: it holds
        // The crown of the full-strength tree (20 m wide): f = 0.75.
        {2, 120, 15, 20, 0.1f - std::pow(0.5f, 0.5f) * 1.099f},
    };
    for (const SCase& c : cases)
    {
        SContactPoint contact{};
        contact.m_Point[0] = c.x;
        contact.m_Point[1] = c.y;
        contact.m_Point[2] = c.z;
        forest->getContactCoefficients(parts[c.part], &contact, out);
        EXPECT_NEAR(out[0], c.rebound, 1e-5) << c.part << " at " << c.y;
        EXPECT_EQ(out[1], 0.0f);
    }
    // The narrow crown of a seeded tree gives the base rebound, and so does its trunk.
    const double seeded[3] = {30, 1, 10};
    forest->collectNearTrees(seeded);
    SContactPoint contact{};
    contact.m_Point[0] = 30;
    for (double y : {2.0, 8.0})
    {
        contact.m_Point[1] = y;
        forest->getContactCoefficients(forest->getVisualParts()->front(), &contact, out);
        EXPECT_FLOAT_EQ(out[0], 0.1f) << y;
    }
}

TEST_F(ForestTest, BulletsLoseTheFullEnergyLowInTheForestAndOnlyTheMinimumHighAbove)
{
    make("EnergyLossHeight = 4\n");
    EXPECT_FLOAT_EQ(forest->getEnergyLossHeight(), 4.0f);
    const SEnergyLoss defaults;
    struct SCase
    {
        double height;
        float k;
    };
    for (const SCase& c : {SCase{1, 1}, SCase{4, 1}, SCase{6, 0.5f}, SCase{8, 0}, SCase{30, 0}})
    {
        SHitRecord hit;
        hit.m_Position[0] = 30;
        hit.m_Position[1] = c.height;
        hit.m_Position[2] = 10;
        const SEnergyLoss* loss = forest->getHitEnergyLoss(&hit);
        EXPECT_FLOAT_EQ(loss->m_fArmor, c.k * defaults.m_fArmor + 0.1f) << c.height;
        EXPECT_FLOAT_EQ(loss->m_fSecond, c.k * defaults.m_fSecond) << c.height;
        EXPECT_FLOAT_EQ(loss->m_fExponent, defaults.m_fExponent);
    }
    // The height is kept between 0.1 and 50.
    struct SClamp
    {
        const char* text;
        float height;
    };
    for (const SClamp& c : {SClamp{"EnergyLossHeight = 80\n", 50}, SClamp{"EnergyLossHeight = 0.05\n", 0.1f},
                            SClamp{"", 3}})
    {
        remake(c.text);
        EXPECT_FLOAT_EQ(forest->getEnergyLossHeight(), c.height) << c.text;
    }
}
