// The forest database of a map: its sections in the landscape file, the
// cells of the renderer's grid, the cached trees, the tree poses of the
// mission and the roads.
#include "platform/mission/ForestData.h"
#include "platform/mission/Landscape.h"
#include "platform/mission/Mission.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace MissionManagerSpace;

namespace
{
// A one-sample map with a 2 by 2 forest grid of spacing 10 and four densities. The 'forest' line
// has to be in the head because the sections tried below are refused without it, and its size
// decides how many values they need.
const char kHead[] = "landscape 1\nsize 1 1\nheights 1\nforest 10 2 2 1 1 1 1\n";
} // namespace

TEST(ForestDataTest, TheForestSectionsGiveDescriptionsFlagsCachedTreesAndRoads)
{
    DBLandscape landscape;
    std::string error;
    ASSERT_TRUE(landscape.loadMap(GAME_TEST_FILE("/woods_trees.landscape"), error)) << error;
    CDBForest* forest = landscape.getDBForest();
    EXPECT_EQ(forest->getRenderWidth(), 3);
    EXPECT_EQ(forest->getRenderHeight(), 2);
    ASSERT_EQ(forest->getDescriptions().size(), 2u);
    const std::vector<SDBForestSeed>& seeds = forest->getDescSeeds(0);
    ASSERT_EQ(seeds.size(), 2u);
    EXPECT_FLOAT_EQ(seeds[1].x, 12.5f);
    EXPECT_FLOAT_EQ(seeds[1].height, 18.0f);
    EXPECT_EQ(seeds[1].prototype, 0);
    // Two descriptions were read, so index 2 is the first one past the end. It and -1 give an
    // empty list, which a caller can walk without checking the index.
    EXPECT_TRUE(forest->getDescSeeds(2).empty());
    EXPECT_TRUE(forest->getDescSeeds(-1).empty());
    // Cells count their rows from the far edge: block (column 1, row 0) is cell (1, 1).
    EXPECT_EQ(forest->getBlockFlags(1, 1), 0u);
    // The flag belongs to the neighbouring cell; column 5 lies beyond the three columns and reads
    // as 0, the same as a cell without flags.
    EXPECT_EQ(forest->getBlockFlags(0, 1), 1u);
    EXPECT_EQ(forest->getBlockFlags(5, 0), 0u);
    EXPECT_EQ(forest->getRendererID(1, 1), 4);
    const SDBForestBlock* block = forest->getCachedBlock(1, 1, true);
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->trees.size(), 2u);
    EXPECT_EQ(block->trees[1].x, 320);
    EXPECT_EQ(block->trees[1].z, 64);
    // Null has two causes here: cell (0, 1) is on the grid but has no cached trees, and column 3
    // is past the last one.
    EXPECT_EQ(forest->getCachedBlock(0, 1, true), nullptr);
    EXPECT_EQ(forest->getCachedBlock(3, 0, true), nullptr);
    // The outputs start at -1, a value no query gives, so one left unwritten would show.
    float mask = -1, density = -1;
    forest->getGlobalForestMask(5, 5, &mask, &density);
    EXPECT_FLOAT_EQ(density, 0.75f);
    EXPECT_FLOAT_EQ(mask, 1.0f);
    // Either side of the grid's edge the mask must be rewritten: it still holds 1 from the query
    // above and has to become 0. The density may be left out with a null pointer.
    forest->getGlobalForestMask(-5, 5, &mask, nullptr);
    EXPECT_FLOAT_EQ(mask, 0.0f);

    // The road along z = 0 from x = 0 to 20, 4 m wide, cut twice as wide.
    EXPECT_FLOAT_EQ(forest->getRoadsCutMul(), 2.0f);
    const CRoadDatabase* roads = landscape.getDBRoad();
    struct SCase
    {
        double x, z;
        float mul;
        int32_t roads;
    };
    // The reach is half the width times the factor: 4 / 2 * 1 = 2 m, so 1.9 is on the road and 2.1
    // is off. With factor 2 it is 4 m, and it also holds past the road's end: x = 23 is 3 m beyond
    // x = 20 and counts, x = 25 is 5 m beyond and does not.
    for (const SCase& c : {SCase{10, 1.9, 1, 1}, SCase{10, 2.1, 1, 0}, SCase{10, 3.9, 2, 1}, SCase{23, 0, 2, 1},
                           SCase{25, 0, 2, 0}, SCase{10, -1, 1, 1}})
        EXPECT_EQ(roads->isRoadsAt(c.x, c.z, false, c.mul), c.roads) << c.x << "," << c.z << " x" << c.mul;
}

TEST(ForestDataTest, TreePosesStandUntilSetAndStandAgainForANewMap)
{
    DBLandscape landscape;
    std::string error;
    ASSERT_TRUE(landscape.loadMap(GAME_TEST_FILE("/woods_trees.landscape"), error)) << error;
    CDBForest* forest = landscape.getDBForest();
    // With false the call only looks poses up; with true it makes them, provided the cell has
    // cached trees.
    EXPECT_EQ(forest->getBlockTreeRot(1, 1, false), nullptr);
    EXPECT_EQ(forest->getBlockTreeRot(0, 1, true), nullptr) << "a cell without cached trees has no poses";
    SDBTreeRotations* rotations = forest->getBlockTreeRot(1, 1, true);
    ASSERT_NE(rotations, nullptr);
    // One pose for each of the block's two cached trees.
    ASSERT_EQ(rotations->size(), 2);
    // Starting at 1 shows that unpack writes the three outputs even for a pose nobody has set.
    float yaw = 1, tilt = 1, sway = 1;
    EXPECT_FALSE(SDBTreeRotations::unpack(rotations->getAngle(0), yaw, tilt, sway));
    EXPECT_EQ(yaw, 0.0f);
    EXPECT_EQ(tilt, 0.0f);
    EXPECT_EQ(sway, 0.0f);
    rotations->setAngle(1, SDBTreeRotations::pack(1.0f, 1.3962635f, -0.5f, true));
    rotations->setAngle(2, 7); // beyond the block: ignored
    EXPECT_EQ(rotations->getAngle(2), 0u);
    // The lookup returns the object made above and not a copy, so what was set through the first
    // pointer is seen by later callers.
    EXPECT_EQ(forest->getBlockTreeRot(1, 1, false), rotations);
    EXPECT_NE(forest->getBlockTreeRot(1, 1, false)->getAngle(1), 0u);
    // Loading forgets the poses even when the file is the same, so the lookup that just succeeded
    // gives null again.
    ASSERT_TRUE(landscape.loadMap(GAME_TEST_FILE("/woods_trees.landscape"), error)) << error;
    EXPECT_EQ(forest->getBlockTreeRot(1, 1, false), nullptr);
}

TEST(ForestDataTest, PackedPosesKeepTheirValuesWithinOneStep)
{
    struct SCase
    {
        float yaw, tilt, sway;
        bool broken;
        float yawOut;
    };
    // Yaw wraps while tilt and sway are clamped. In the last row 100 rad loses 15 full turns and
    // comes back as about 5.75, tilt 5 becomes pi and sway 7 becomes 1.
    const SCase cases[] = {
        {0, 0, 0, false, 0},
        {1.0f, 0.61f, 0.25f, false, 1.0f},
        {-1.5707963f, 1.3962635f, -1, true, 4.712389f}, // a negative yaw turns once round
        {6.2831853f, 3.1415926f, 1, false, 0},          // a full turn is none
        {100.0f, 5.0f, 7.0f, true, std::fmod(100.0f, 6.2831853f)},
    };
    for (const SCase& c : cases)
    {
        float yaw, tilt, sway;
        const bool broken = SDBTreeRotations::unpack(SDBTreeRotations::pack(c.yaw, c.tilt, c.sway, c.broken), yaw, tilt, sway);
        EXPECT_EQ(broken, c.broken) << c.yaw;
        // Each tolerance is one step of the packed field. The comparison knows nothing of circles,
        // so a yaw just below a full turn would fail against 0; yawOut must be the wrapped value.
        EXPECT_NEAR(yaw, c.yawOut, 6.2831853f / 2048) << c.yaw;
        EXPECT_NEAR(tilt, std::min(c.tilt, 3.1415926f), 3.1415926f / 4095) << c.yaw;
        EXPECT_NEAR(sway, std::clamp(c.sway, -1.0f, 1.0f), 1.0f / 127) << c.yaw;
    }
    // A pose at rest therefore packs to a word that is not zero.
    EXPECT_EQ(SDBTreeRotations::pack(0, 0, 0, false) >> 23, 128u) << "no sway is the middle of the field";
}

TEST(ForestDataTest, BadForestSectionsAreRefusedWithTheirLine)
{
    // Each body follows the head. Seeds read x, z, height, width, prototype: in '1 0 1024 10 5 0'
    // the count is 1 and z is 1024. The four-cell grid needs four flags, so three are too few and
    // in the next row the fourth is the bad one.
    const std::pair<const char*, const char*> cases[] = {
        {"forestflags 1 0 1\n", "missing forest flags"},
        {"forestflags 1 1 1 256\n", "bad forest flags '256'"},
        {"forestdesc\n", "forestdesc needs its seed count"},
        {"forestdesc 5000\n", "forestdesc needs its seed count"},
        {"forestdesc 1 0 0 10\n", "missing seed width"},
        {"forestdesc 1 0 0 10 5 1\n", "bad seed prototype '1' (0..0)"},
        {"forestdesc 1 0 1024 10 5 0\n", "seed z lies in 0..1023"},
        {"forestdesc 1 0 0 -1 5 0\n", "seed height lies in 0..1023"},
        {"foresttrees 0 0 1 5\n", "missing tree z"},
        {"foresttrees 0 0 1 5 40000\n", "bad tree z '40000' (0..32767)"},
        {"foresttrees -1 0 0\n", "foresttrees needs the block's column and row"},
        {"foresttrees 0 0 70000\n", "foresttrees needs its tree count"},
        {"foresttrees 0 0 0\nforesttrees 0 0 0\n", "second foresttrees for block 0 0"},
        {"roadcut -1\n", "road cut lies in 0..100"},
        {"road 4 0\n", "road needs its point count"},
        {"road 4 2 0 0 1\n", "missing road z"},
        {"road 2000 1 0 0\n", "road width lies in 0..1000"},
        {"road 4 1 1e8 0\n", "road point out of range"},
    };
    for (const auto& [body, expected] : cases)
    {
        const std::string text = std::string(kHead) + body;
        CLandscapeMap map;
        std::string error;
        EXPECT_FALSE(map.parse(text.data(), text.size(), "t.landscape", error)) << body;
        EXPECT_NE(error.find(expected), std::string::npos) << body << " gave: " << error;
        // A refused text must leave no description behind, even where the fault comes after the
        // seed count was accepted.
        EXPECT_TRUE(map.getForestDescs().empty());
    }
    CLandscapeMap map;
    std::string error;
    // Built without the head, whose 'forest' line would make the section valid.
    const std::string flagsFirst = "landscape 1\nsize 1 1\nheights 1\nforestflags 1\n";
    EXPECT_FALSE(map.parse(flagsFirst.data(), flagsFirst.size(), "t.landscape", error));
    EXPECT_NE(error.find("'forestflags' before 'forest'"), std::string::npos) << error;
}
