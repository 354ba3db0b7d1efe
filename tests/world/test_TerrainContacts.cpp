// The terrain array's answers: contacts with ground meshes and the terrain,
// segment hits, the hit material and the explosion ground marks.
#include "tests/world/WorldTestHost.h"

#include "world/TerrainArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace SimulationSystem;

namespace
{
class TerrainContactsTest : public ::testing::Test
{
protected:
    void make(const std::string& landscape)
    {
        std::string error;
        ASSERT_TRUE(host.loadLandscape(landscape, error)) << error;
        makeArray();
    }
    void load(const char* file)
    {
        std::string error;
        ASSERT_TRUE(host.manager.getDBLandscape()->loadMap(GAME_TEST_FILE(file), error)) << error;
        makeArray();
    }
    void makeArray()
    {
        terrain = std::make_unique<CTerrainArray>(0x300, 0, &host);
        ASSERT_TRUE(terrain->init(&config, SObjectAttr{}));
        terrain->simulate(0.02f);
    }
    void TearDown() override
    {
        if (terrain)
            terrain->uninit();
    }
    int hits(double x0, double y0, double z0, double x1, double y1, double z1, int8_t side = 0)
    {
        const double from[3] = {x0, y0, z0}, to[3] = {x1, y1, z1};
        return terrain->intersectSegment(from, to, records, 16, 0, side);
    }

    CWorldTestHost host;
    CFGREADER config;
    std::unique_ptr<CTerrainArray> terrain;
    SContactPoint records[16];
};
} // namespace

TEST_F(TerrainContactsTest, ACubeOnAPadTouchesTheMeshFromTheGroundsSide)
{
    make(padLandscape(0.0f, 4, {{2, 2, 0}}));
    STextSolid<CSolidBody> cube(host, cubeConfig("GravityK = 0\n"));
    const double at[3] = {22.5, 0.88, 25};
    cube->setPosition(at);
    const float velocity[4] = {0, -1, 0, 0};
    cube->setVelocity(velocity);
    cube.step();
    const int count = terrain->collideWith(cube.body.get(), records, 16);
    ASSERT_GT(count, 0);
    for (int i = 0; i < count; ++i)
    {
        const SContactPoint& r = records[i];
        EXPECT_EQ(r.m_pHitBody, cube.body.get());
        EXPECT_NE(r.m_pHitPart, nullptr);
        EXPECT_EQ(r.m_pOwnPart, nullptr);
        EXPECT_GT(r.m_Normal[1], 0.9f); // from the mesh towards the cube
        EXPECT_GT(r.m_fDepth, 0.0f);
        EXPECT_NEAR(r.m_Point[1], 0.4, 0.06);
        EXPECT_FLOAT_EQ(r.m_OtherVelocity[1], -1.0f);
    }
    // The caller's room is kept.
    EXPECT_EQ(terrain->collideWith(cube.body.get(), records, 1), 1);
}

TEST_F(TerrainContactsTest, ABody4MHigherThanItsRadiusIsTestedAgainstMeshesButNotTheTerrain)
{
    make(padLandscape(0.0f, 4, {{2, 2, 0}}));
    STextSolid<CSolidBody> cube(host, cubeConfig("GravityK = 0\n"));
    cube.step();
    const double radius = cube->getCollisionImage()->getBoundingRadius();
    const double high[3] = {22.5, radius + 4.0, 25};
    cube->setPosition(high);
    cube.step();
    EXPECT_EQ(terrain->collideWith(cube.body.get(), records, 16), 0);
    EXPECT_EQ(terrain->getCurrentInstances().size(), 1u); // the blocks around it were placed

    // Resting on the ground beside the pads: the terrain's contacts.
    const double low[3] = {5, 0.48, 5};
    cube->setPosition(low);
    cube.step();
    EXPECT_EQ(terrain->collideWith(cube.body.get(), records, 16), 4);
    EXPECT_NEAR(records[0].m_Point[1], kGroundContactSkin, 1e-6);

    // Nothing for a body not yet stepped.
    STextSolid<CSolidBody> fresh(host, cubeConfig("GravityK = 0\n"), 0x1001);
    EXPECT_EQ(terrain->collideWith(fresh.body.get(), records, 16), 0);
}

TEST_F(TerrainContactsTest, SegmentsHitMeshesAndTheTerrainButNotFromHighOrFromBelow)
{
    make(padLandscape(2.0f, 4, {{2, 2, 0}}));
    // Down through a pad: both its faces and the ground; the entry face is its top (2.4 m).
    EXPECT_EQ(hits(22, 4, 25.5, 22, 1, 25.5), 3);
    ASSERT_EQ(hits(22, 4, 25.5, 22, 1, 25.5, 1), 2);
    EXPECT_NEAR(records[0].m_Point[1], 2.4, 1e-5);
    EXPECT_EQ(records[0].m_pHitBody, terrain.get());
    EXPECT_GT(records[0].m_Normal[1], 0.99f);
    // The ground hit comes last, where the line meets the height 2.
    const int count = hits(5, 10, 5, 5, -10, 5);
    ASSERT_EQ(count, 1);
    EXPECT_NEAR(records[0].m_Point[1], 2.0, 1e-6);
    EXPECT_FLOAT_EQ(records[0].m_Normal[1], 1.0f);
    EXPECT_EQ(records[0].m_pHitBody, terrain.get());
    // Both ends 5 m or more above their ground: nothing, not even the pad.
    EXPECT_EQ(hits(10, 7, 25, 40, 7.5, 25), 0);
    // A segment that starts under the ground finds no terrain.
    EXPECT_EQ(hits(5, 1, 5, 5, -10, 5), 0);
}

TEST_F(TerrainContactsTest, TheGroundHitOfASlantedSegmentLiesOnTheHill)
{
    load("/hill.landscape");
    // High above at both ends, through the hill: nothing.
    EXPECT_EQ(hits(0, 25, 100, 200, 25, 100), 0);
    // Into the hill's side: bisected to half a grid spacing, then the chord.
    ASSERT_EQ(hits(0, 20, 100, 100, 0, 100), 1);
    const double x = records[0].m_Point[0];
    const float ground = host.manager.getDBLandscape()->getHeight(x, 100, nullptr, 6);
    EXPECT_NEAR(records[0].m_Point[1], ground, 0.5);
    EXPECT_GT(x, 50);
    EXPECT_LT(x, 100);
    EXPECT_LT(records[0].m_Normal[0], 0.0f); // the slope faces the way it came from
}

TEST_F(TerrainContactsTest, TheHitMaterialIsWaterGroundOrPaving)
{
    load("/marks.landscape");
    struct SCase
    {
        double x, z;
        int32_t material;
    };
    const SCase cases[] = {{10, 10, MT_GROUND}, {100, 100, MT_BUILDING}, {200, 100, MT_WATER}, {190, 10, MT_WATER}};
    for (const SCase& c : cases)
    {
        const double at[3] = {c.x, 0, c.z};
        EXPECT_EQ(terrain->getMaterialType(nullptr, at), c.material) << c.x << ", " << c.z;
    }
}

TEST_F(TerrainContactsTest, GroundMarksAreCappedAtFourSpacedAndNeverOnWater)
{
    load("/marks.landscape");
    const double points[5][3] = {{10, 0, 10}, {20, 0, 10}, {30, 0, 10}, {40, 0, 10}, {50, 0, 10}};
    for (int i = 0; i < 4; ++i)
        terrain->addGroundMark("crater", points[i]);
    ASSERT_EQ(terrain->getGroundMarks().size(), 4u);
    ASSERT_EQ(host.placed.size(), 4u);
    EXPECT_EQ(host.placed[0].kind, GROUND_MARK_KIND);
    EXPECT_EQ(host.placed[0].name, "crater");
    EXPECT_FLOAT_EQ(host.placed[0].maxHeight, 1.0f);
    const int32_t first = terrain->getGroundMarks().front();
    // The fifth removes the first.
    terrain->addGroundMark("crater", points[4]);
    EXPECT_EQ(terrain->getGroundMarks().size(), 4u);
    ASSERT_EQ(host.removedStatics.size(), 1u);
    EXPECT_EQ(host.removedStatics[0], first);
    // 4 m from a mark: not placed; water: never.
    const double close[3] = {54, 0, 10}, wet[3] = {200, 0, 100};
    terrain->addGroundMark("crater", close);
    terrain->addGroundMark("crater", wet);
    EXPECT_EQ(host.placed.size(), 5u);
    // A mark the mission cannot place is not listed (the oldest still goes).
    host.refusePlacement = true;
    const double refused[3] = {10, 0, 60};
    terrain->addGroundMark("crater", refused);
    EXPECT_EQ(terrain->getGroundMarks().size(), 3u);
    // The array's end removes the rest, oldest first.
    const std::vector<int32_t> left = terrain->getGroundMarks();
    host.removedStatics.clear();
    terrain->uninit();
    terrain.reset();
    EXPECT_EQ(host.removedStatics, left);
}
