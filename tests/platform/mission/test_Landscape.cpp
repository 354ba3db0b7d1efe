// The map's height grid: the landscape file, bilinear heights and normals,
// water, roughness, and the mission's landscape answering from it.
#include "platform/mission/Landscape.h"
#include "platform/mission/Mission.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <string>

using namespace MissionManagerSpace;

namespace
{
// Returns a fresh map by value, so a test may change its copy. It checks with EXPECT because
// ASSERT returns without a value and cannot be used in a function that returns one; after a failed
// load the test goes on with whatever the map then holds.
CLandscapeMap harbour()
{
    CLandscapeMap map;
    std::string error;
    EXPECT_TRUE(map.load(GAME_TEST_FILE("/harbour.landscape"), error)) << error;
    return map;
}
} // namespace

TEST(LandscapeTest, HeightsAreBilinearAndTheEdgesContinue)
{
    const CLandscapeMap map = harbour();
    EXPECT_EQ(map.getColumns(), 4);
    EXPECT_EQ(map.getRows(), 3);
    EXPECT_FLOAT_EQ(map.getSpacing(), 50.0f);
    struct SCase
    {
        double x, z;
        float height;
    };
    // The grid starts at (1000, -500) with 50 m between samples. (1025, -475) is the middle of the
    // first cell, whose corners are 10, 12, 10 and 14, so the answer is 46 / 4 = 11.5. Points
    // outside take the nearest edge: (900, -600) gives the first corner's 10, and (1000, 0) the
    // last row's 20.
    const SCase cases[] = {
        {1000, -500, 10}, {1050, -450, 14}, {1025, -500, 11},  {1050, -475, 13},
        {1025, -475, 11.5f}, {900, -600, 10}, {2000, -500, 0}, {1000, 0, 20},
    };
    for (const SCase& c : cases)
        EXPECT_NEAR(map.getHeight(c.x, c.z, nullptr), c.height, 1e-5f) << c.x << ", " << c.z;
}

// No height query answers above the highest sample: the harbour's heights
// over and beyond its grid, a flat map's, and again after the map changes.
TEST(LandscapeTest, NoHeightLiesAboveTheHighestSample)
{
    CLandscapeMap map = harbour();
    float highest = -INFINITY;
    for (int32_t row = 0; row < map.getRows(); ++row)
        for (int32_t column = 0; column < map.getColumns(); ++column)
            highest = std::fmax(highest, map.getSampleHeight(column, row));
    // Exact equality holds because the highest height is one of the samples and not a computed
    // value.
    EXPECT_EQ(map.getHighestHeight(), highest);
    // Steps of 7.3 and 6.1 m do not fit the 50 m spacing, so the points fall at many places inside
    // the cells, and the range runs past the grid on each side. There is no tolerance: a blend
    // rounded up by one bit above the highest sample would break the bound.
    for (double x = 800; x <= 1300; x += 7.3)
        for (double z = -700; z <= 100; z += 6.1)
            ASSERT_LE(map.getHeight(x, z, nullptr), map.getHighestHeight()) << x << ", " << z;
    // The new highest is lower than the harbour's, so a value that could only grow would fail
    // here.
    map.setFlat(-12.5f, false);
    EXPECT_EQ(map.getHighestHeight(), -12.5f);
    // A height that is not a number becomes 0, and the highest height has to follow the stored
    // sample, not the argument.
    map.setFlat(NAN, true);
    EXPECT_EQ(map.getHighestHeight(), 0.0f);
}

// A map of one sample answers every point alike, as its bilinear patch
// does: the sample (a -0 sample as +0), the normal (-0, 1, -0) and its
// water, the default map's, a flat one's and a loaded one's, again after
// each change of the sample.
TEST(LandscapeTest, AMapOfOneSampleAnswersEveryPointAsItsPatch)
{
    CLandscapeMap map;
    // With one sample the position must not matter, so the points include NaN and infinities,
    // which would spoil the result if they entered the arithmetic.
    const double kPoints[][2] = {{0, 0}, {3.5, -4}, {-1e7, 2e6}, {NAN, 1}, {INFINITY, -INFINITY}};
    auto expectEverywhere = [&](float height, bool water, const char* what) {
        // The same checks run for four maps; the trace names the one that failed.
        SCOPED_TRACE(what);
        for (const auto& p : kPoints)
        {
            // The normal starts at 7 and the water flag at the opposite of what is expected, so an
            // output that was not written is caught.
            float normal[3] = {7, 7, 7};
            bool wet = !water;
            const float h = map.getHeight(p[0], p[1], normal, wet);
            // The sign is compared apart from the value because -0 == 0 is true.
            EXPECT_EQ(std::signbit(h), std::signbit(height));
            EXPECT_EQ(h, height);
            EXPECT_EQ(wet, water);
            EXPECT_EQ(map.getHeight(p[0], p[1], nullptr), height);
            // Both halves are needed: the first accepts either zero, the second only the negative
            // one.
            EXPECT_TRUE(normal[0] == 0 && std::signbit(normal[0]));
            EXPECT_EQ(normal[1], 1.0f);
            EXPECT_TRUE(normal[2] == 0 && std::signbit(normal[2]));
            // Each query, with a normal asked for or not, gives the same.
            wet = !water;
            EXPECT_EQ(map.getHeight(p[0], p[1], nullptr, wet), height);
            EXPECT_EQ(wet, water);
            float plain[3] = {7, 7, 7};
            EXPECT_EQ(map.getHeight(p[0], p[1], plain), height);
            // Compares bits, since == would let +0 pass for -0.
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(std::bit_cast<uint32_t>(plain[i]), std::bit_cast<uint32_t>(normal[i])) << i;
        }
    };
    expectEverywhere(0.0f, false, "default");
    map.setFlat(12.5f, true);
    expectEverywhere(12.5f, true, "flat");
    map.setFlat(-0.0f, false);
    // Expects +0 although -0 was set: the height loses its sign, as it would in a sum of blended
    // samples.
    expectEverywhere(0.0f, false, "a -0 sample");
    const std::string text = "landscape 1\nsize 1 1\nheights\n-3.25\nwater\n1\n";
    std::string error;
    ASSERT_TRUE(map.parse(text.data(), text.size(), "one", error)) << error;
    expectEverywhere(-3.25f, true, "loaded");
}

TEST(LandscapeTest, TheNormalLeansAgainstTheSlope)
{
    const CLandscapeMap map = harbour();
    float n[3];
    // Between columns 2 and 3 of row 0 the ground falls 4 m in 50 m along x.
    map.getHeight(1125, -500, n);
    // A fall of 4 m in 50 m is a slope of -0.08, so the normal before scaling is (0.08, 1, 0),
    // leaning towards the lower side. Its length is sqrt(1.0064), about 1.0032, which gives n[0]
    // of about 0.0797.
    const float length = std::sqrt(0.08f * 0.08f + 1.0f);
    EXPECT_NEAR(n[0], 0.08f / length, 1e-6f);
    EXPECT_NEAR(n[1], 1.0f / length, 1e-6f);
    EXPECT_NEAR(n[2], 0.0f, 1e-6f);
    // Beyond the grid the ground is level.
    map.getHeight(5000, 5000, n);
    EXPECT_FLOAT_EQ(n[1], 1.0f);
}

TEST(LandscapeTest, WaterIsTheNearestSampleAndRoughnessIsBilinear)
{
    const CLandscapeMap map = harbour();
    EXPECT_TRUE(map.isWater(1150, -450));
    // The samples stand at x = 1100 (dry) and 1150 (water), so the change comes at 1125: 1130 is
    // nearer the water, 1120 nearer the land.
    EXPECT_TRUE(map.isWater(1130, -450));
    EXPECT_FALSE(map.isWater(1120, -450));
    EXPECT_FALSE(map.isWater(1000, -500));
    // Half way between the samples at 1050 and 1100: (0.2 + 0.6) / 2 = 0.4.
    EXPECT_NEAR(map.getRoughness(1075, -500), 0.4f, 1e-6f);
    EXPECT_FLOAT_EQ(map.getRoughness(3000, 0), 0.0f);
}

TEST(LandscapeTest, TheWaterSectionGivesEachSampleItsKindOfWater)
{
    std::string error;
    MissionManagerSpace::DBLandscape landscape;
    EXPECT_EQ(landscape.getWaterType(0, 0), WATER_NONE) << "the flat map is dry";
    // A flat map is told only whether it has water, not which kind, so its water needs a fixed
    // type.
    landscape.setFlatMap(0, true);
    EXPECT_EQ(landscape.getWaterType(0, 0), WATER_SEA) << "its water is the sea";
    ASSERT_TRUE(landscape.loadMap(GAME_TEST_FILE("/lake.landscape"), error)) << error;
    struct SCase
    {
        double x;
        int32_t type;
    };
    for (const SCase c : {SCase{0, WATER_SEA}, SCase{40, WATER_SEA}, SCase{100, WATER_NONE}, SCase{160, WATER_INLAND},
                          SCase{500, WATER_INLAND}})
    {
        EXPECT_EQ(landscape.getWaterType(c.x, 50), c.type) << c.x;
        // The plain water flag must agree with the type at the same point: true for the sea and
        // for inland water alike, false for none.
        EXPECT_EQ(landscape.isWater(c.x, 50), c.type != WATER_NONE) << c.x;
    }
    EXPECT_FLOAT_EQ(landscape.getWater(200, 0), 1.0f) << "either kind is water";
    // The harbour's 0 and 1 are dry land and the sea.
    ASSERT_TRUE(landscape.loadMap(GAME_TEST_FILE("/harbour.landscape"), error)) << error;
    EXPECT_EQ(landscape.getWaterType(1150, -450), WATER_SEA);
    EXPECT_EQ(landscape.getWaterType(1000, -500), WATER_NONE);
}

TEST(LandscapeTest, ABadFileIsRefusedWithItsLineAndTheMapStaysAsItWas)
{
    // Each row holds a text and a part of its error. The line named is the one where reading
    // stopped. A value can fail in two ways: '1e999' is too large to be read as a number and is
    // reported as bad, while 200000 is read and then found out of range. Sections that depend on
    // an earlier one, such as 'heights' on 'size', are refused when they come first.
    const std::pair<const char*, const char*> cases[] = {
        {"", "t.landscape:1: not a landscape file"},
        {"landscape 2\n", "t.landscape:1: unknown landscape version"},
        {"landscape 1\nsize 2 2\nspacing 1\nheights 1 2 3\n", "t.landscape:4: missing heights"},
        {"landscape 1\nsize 1 1\nheights x\n", "t.landscape:3: bad heights 'x'"},
        {"landscape 1\nheights 1\n", "t.landscape:2: 'heights' before 'size'"},
        {"landscape 1\nsize 0 3\n", "t.landscape:2: size out of range"},
        {"landscape 1\nsize 5000 1\n", "t.landscape:2: size out of range"},
        {"landscape 1\nsize 2048 4096\n", "t.landscape:2: size out of range"},
        {"landscape 1\nsize 2 1\nheights 1 2\n", "a landscape of more than one sample needs 'spacing'"},
        {"landscape 1\nsize 1 1\nspacing 0\n", "t.landscape:3: spacing must lie in 0.01..100000"},
        {"landscape 1\nsize 1 1\nheights 1e999\n", "t.landscape:3: bad heights '1e999'"},
        {"landscape 1\nsize 1 1\nheights 200000\n", "t.landscape:3: height out of range"},
        {"landscape 1\nsize 1 1\nheights 1\nwater 0.5\n", "t.landscape:4: water values are 0, 1 or 2"},
        {"landscape 1\nsize 1 1\nheights 1\nwater 3\n", "t.landscape:4: water values are 0, 1 or 2"},
        {"landscape 1\nsize 1 1\nheights 1\nroughness 2\n", "t.landscape:4: roughness values lie in 0..1"},
        {"landscape 1\nsize 1 1\nheights 1\nslope 3\n", "t.landscape:4: unknown key 'slope'"},
        {"landscape 1\nsize 1 1\n", "a landscape needs 'size' and 'heights'"},
        {"landscape 1\nsize 1 1\nsize 1 1\n", "t.landscape:3: second size"},
        {"landscape 1\nsize 1 1\nheights 1\nsea 2\n", "t.landscape:4: sea is 0 or 1"},
        {"landscape 1\nsize 1 1\nheights 1\nwaterdepth -1\n", "t.landscape:4: waterdepth must lie in 0..11000"},
        {"landscape 1\nsize 1 1\nheights 1\nwaterdepth x\n", "t.landscape:4: bad waterdepth 'x'"},
        {"landscape 1\nsize 1 1\nheights 1\nforest 0 1 1 0\n", "t.landscape:4: forest spacing must lie"},
        {"landscape 1\nsize 1 1\nheights 1\nforest 10 2 1 0 1.5\n", "t.landscape:4: forest densities lie in 0..1"},
        {"landscape 1\nsize 1 1\nheights 1\nforest 10 1 1 0\nforest 10 1 1 0\n", "t.landscape:5: second forest"},
        {"landscape 1\nsize 1 1\nheights 1\nforestids 3\n", "t.landscape:4: 'forestids' before 'forest'"},
        {"landscape 1\nsize 1 1\nheights 1\nforest 10 1 1 0\nforestids 300\n", "t.landscape:5: bad forest id '300'"},
        {"landscape 1\nsize 1 1\nheights 1\ngroundmesh a.col 10 0 0 1 1 4\n", "t.landscape:4: bad ground mesh cell '4'"},
        {"landscape 1\nsize 1 1\nheights 1\ngroundmesh a.col 10 2 0 1 1 0\n", "rotate and align are 0 or 1"},
        {"landscape 1\nsize 1 1\nheights 1\ngroundmesh a.col 0 0 0 1 1 0\n", "block size must lie in 0.01..100000"},
        {"landscape 1\nsize 1 1\nheights 1\ngroundmesh a.col 10 0 0 2 2 0 0 0\n", "missing ground mesh cell"},
        {"landscape 1\nsize 1 1\nheights 1\ngroundmesh a.col 10 0 0 4096 1025\n", "ground mesh size out of range"},
    };
    for (const auto& [text, expected] : cases)
    {
        // A fresh harbour for each row, so that damage done by one refused text cannot carry over
        // to the next.
        CLandscapeMap map = harbour();
        std::string error;
        EXPECT_FALSE(map.parse(text, std::strlen(text), "t.landscape", error)) << text;
        // A search and not a comparison, since some rows leave out the file name and line.
        EXPECT_NE(error.find(expected), std::string::npos) << text << " gave: " << error;
        // None of the texts describes a map of 4 columns, so 4 means the harbour is still there.
        // To keep this, parsing must not touch the map until the whole text has been accepted.
        EXPECT_EQ(map.getColumns(), 4) << text;
    }
    CLandscapeMap map;
    std::string error;
    EXPECT_FALSE(map.load("/no/such/map.landscape", error));
    EXPECT_EQ(error, "/no/such/map.landscape:0: cannot open file");
}

TEST(LandscapeTest, TheMissionLandscapeIsFlatUntilItLoadsAMap)
{
    MissionManager manager;
    DBLandscape* landscape = manager.getDBLandscape();
    float n[3] = {0, 0, 0};
    // No map was loaded or set: a new manager's landscape already answers, with level ground at 0.
    EXPECT_FLOAT_EQ(landscape->getHeight(123, 456, n, LANDSCAPE_HEIGHT_GROUND), 0.0f);
    EXPECT_FLOAT_EQ(n[1], 1.0f);
    landscape->setFlatMap(5, true);
    // The overload with one more number before the normal has to give the same height on a flat
    // map, and a null normal is accepted.
    EXPECT_FLOAT_EQ(landscape->getHeight(-9, 9, 100.0, nullptr, 0x301), 5.0f);
    EXPECT_TRUE(landscape->isWater(0, 0));
    std::string error;
    ASSERT_TRUE(landscape->loadMap(GAME_TEST_FILE("/harbour.landscape"), error)) << error;
    // (1050, -450) is exactly the sample in column 1, row 1, so no blending enters the 14.
    EXPECT_FLOAT_EQ(landscape->getHeight(1050, -450, nullptr, 6), 14.0f);
    EXPECT_TRUE(landscape->isWater(1150, -500));
    EXPECT_FLOAT_EQ(landscape->getPixelSize(), 50.0f);
    // The surface object answers from the map just loaded, so it needs no loading of its own.
    EXPECT_NEAR(landscape->getDBSurface()->getSurfaceRoughness(1100, -500, false), 0.6f, 1e-6f);
    // Filled with 1 because the query must clear the gradient as well as return 0.
    float gradient[4] = {1, 1, 1, 1};
    EXPECT_FLOAT_EQ(landscape->getDistortion(1, 2, gradient, true, false, false), 0.0f);
    EXPECT_FLOAT_EQ(gradient[0], 0.0f);
    // A bad file leaves the loaded map.
    EXPECT_FALSE(landscape->loadMap("/no/such/map.landscape", error));
    // The same query as before the failed load must give the same 14.
    EXPECT_FLOAT_EQ(landscape->getHeight(1050, -450, nullptr, 6), 14.0f);
}

TEST(LandscapeTest, ForestGroundMeshesAndTheSeaReadFromTheirSections)
{
    MissionManager manager;
    DBLandscape* landscape = manager.getDBLandscape();
    std::string error;
    ASSERT_TRUE(landscape->loadMap(GAME_TEST_FILE("/woods.landscape"), error)) << error;
    EXPECT_EQ(landscape->getSeaDesc().m_bSea, 1);
    // Grid nodes from the world origin; the water value is bilinear.
    EXPECT_FLOAT_EQ(landscape->getEvalHeight(0, 2, false, nullptr), 2.0f);
    EXPECT_FLOAT_EQ(landscape->getEvalHeight(2, 1, false, nullptr), -5.0f);
    EXPECT_FLOAT_EQ(landscape->getWater(5, 15), 0.5f);
    // Unlike isWater, which takes the nearest sample, this value blends, so a point between land
    // and water gives a fraction such as the 0.5 above.
    EXPECT_FLOAT_EQ(landscape->getWater(5, 5), 0.0f);

    CDBForest* forest = manager.getDBForest();
    // The manager and the landscape hand out one and the same forest, so a map loaded through
    // either is seen through both.
    ASSERT_EQ(forest, landscape->getDBForest());
    EXPECT_FLOAT_EQ(forest->getForestPixelSize(), 20.0f);
    EXPECT_FLOAT_EQ(forest->getGlobalForest(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(forest->getGlobalForest(20, 0), 1.0f);
    // Half way along the 20 m between two nodes, so the answer is the mean of their densities.
    EXPECT_FLOAT_EQ(forest->getGlobalForest(10, 20), 0.75f);
    // Heights carry on past the edge of their grid but the forest does not: one metre outside, on
    // either side, the density is 0.
    EXPECT_FLOAT_EQ(forest->getGlobalForest(-1, 0), 0.0f); // off the grid: open
    EXPECT_FLOAT_EQ(forest->getGlobalForest(21, 0), 0.0f);
    // Renderer ids: rows counted from the far edge.
    EXPECT_EQ(forest->getRenderHeight(), 2);
    // With two rows the file's row r is the renderer's row 1 - r, so the id 7 in the file's second
    // row is found at row 0. -1 means no id, and column 5, off the grid, gives it too.
    EXPECT_EQ(forest->getRendererID(0, 1), -1); // the file's row 0
    EXPECT_EQ(forest->getRendererID(0, 0), 7);
    EXPECT_EQ(forest->getRendererID(5, 0), -1);

    const auto& meshes = landscape->getGroundMeshDesc();
    ASSERT_EQ(meshes.size(), 1u);
    const SDBGroundMeshDesc& mesh = meshes[0];
    EXPECT_EQ(mesh.getCollisionShape(), "graphics/meshes/pier.col");
    EXPECT_FLOAT_EQ(mesh.getBlockSize(), 5.0f);
    EXPECT_EQ(mesh.rotate, 1);
    EXPECT_EQ(mesh.groundAlign, 0);
    EXPECT_TRUE(mesh.isEmptyBlock(1, 1));
    EXPECT_FALSE(mesh.isEmptyBlock(6, 1));
    EXPECT_TRUE(mesh.isEmptyBlock(-1, 1));
    EXPECT_TRUE(mesh.isEmptyBlock(16, 1));
    float cell[2];
    // The position is divided by the 5 m block: 12 / 5 and 7 / 5 round down to cell (2, 1), which
    // comes back through the last argument as floats.
    EXPECT_TRUE(mesh.isMasked(12, 7, 1.0f, cell));
    EXPECT_FLOAT_EQ(cell[0], 2.0f);
    EXPECT_FLOAT_EQ(cell[1], 1.0f);
    EXPECT_FALSE(mesh.isMasked(7, 7, 1.0f, cell));
    // Takes cell indices, not metres as isMasked does.
    EXPECT_EQ(mesh.getRotation(2, 0), 2);
    EXPECT_EQ(mesh.getRotation(0, 1), 3);
    EXPECT_EQ(mesh.getRotation(0, 0), 0); // empty
    // A cell outside the mesh gives 0 like an empty one, so a rotation of 0 does not prove that a
    // block stands there.
    EXPECT_EQ(mesh.getRotation(9, 9), 0);

    // A flat map has none of them; an earlier file reads as before.
    landscape->setFlatMap(1, false);
    EXPECT_TRUE(landscape->getGroundMeshDesc().empty());
    EXPECT_EQ(landscape->getSeaDesc().m_bSea, 0);
    // The forest pointer was taken before the map changed and is still used: the forest is emptied
    // in place, not replaced, so holders of the pointer see the new map.
    EXPECT_FLOAT_EQ(forest->getGlobalForest(20, 0), 0.0f);
    ASSERT_TRUE(landscape->loadMap(GAME_TEST_FILE("/harbour.landscape"), error)) << error;
    EXPECT_TRUE(landscape->getGroundMeshDesc().empty());
    // The harbour file has no forest section, and the id 7 read earlier must not shine through.
    EXPECT_EQ(forest->getRendererID(0, 0), -1);
}

TEST(LandscapeTest, TheSkyKeepsTheCloudOffset)
{
    CDBSky sky;
    EXPECT_EQ(sky.getOffset()[1], 0.0);
    // These numbers are exact in binary, so plain equality is enough below.
    const double offset[3] = {1.5, 0, -4};
    sky.SetOffset(offset);
    EXPECT_EQ(sky.getOffset()[0], 1.5);
    EXPECT_EQ(sky.getOffset()[2], -4.0);
}

TEST(LandscapeTest, TheSkysVisibilityIsOneUntilSetAndStaysWithinZeroToOne)
{
    CDBSky sky;
    const double a[3] = {0, 100, 0}, b[3] = {5000, 2000, 0};
    // Nothing has been set yet, so the answer is full visibility.
    EXPECT_EQ(sky.getVisibility(1 << 10, a, 2 << 10, b, 0.5f), 1.0f);
    // Values outside 0..1 go to the nearer end. NaN has no nearer end and becomes 0, which is not
    // the default of 1.
    const struct
    {
        float set, read;
    } cases[] = {{0.3f, 0.3f}, {-1.0f, 0.0f}, {7.0f, 1.0f}, {std::nanf(""), 0.0f}};
    for (const auto& c : cases)
    {
        sky.setVisibility(c.set);
        EXPECT_EQ(sky.getVisibility(1 << 10, a, 2 << 10, b, 0.5f), c.read) << c.set;
    }
}

TEST(LandscapeTest, MapLimitsComeFromTheFileAndAFlatMapHasNone)
{
    DBLandscape landscape;
    // Filled with 7 to show that a query answering false leaves the caller's four numbers alone.
    double box[4] = {7, 7, 7, 7};
    EXPECT_FALSE(landscape.getMapLimits(box[0], box[1], box[2], box[3]));
    EXPECT_EQ(box[0], 7);

    // The order in the file is least x, least z, greatest x, greatest z.
    const char* text = "landscape 1\nsize 1 1\nheights 3\nlimits -100 -200 300 400\n";
    CLandscapeMap map;
    std::string error;
    ASSERT_TRUE(map.parse(text, std::strlen(text), "t.landscape", error)) << error;
    EXPECT_TRUE(map.getLimits().known);
    EXPECT_EQ(map.getLimits().minX, -100);
    EXPECT_EQ(map.getLimits().maxZ, 400);

    landscape.setMapLimits(-1, -2, 3, 4);
    ASSERT_TRUE(landscape.getMapLimits(box[0], box[1], box[2], box[3]));
    EXPECT_EQ(box[0], -1);
    EXPECT_EQ(box[1], -2);
    EXPECT_EQ(box[2], 3);
    EXPECT_EQ(box[3], 4);
    // Setting a flat map also drops limits that were set by hand, so a caller who wants both must
    // set the limits afterwards.
    landscape.setFlatMap(0, false);
    EXPECT_FALSE(landscape.getMapLimits(box[0], box[1], box[2], box[3]));

    // Too few numbers, a box whose least and greatest x are both 5 and so has no width, and a
    // value that is not a number.
    const char* bad[] = {"landscape 1\nsize 1 1\nheights 3\nlimits 1 2 3\n",
                         "landscape 1\nsize 1 1\nheights 3\nlimits 5 0 5 10\n",
                         "landscape 1\nsize 1 1\nheights 3\nlimits 0 0 10 x\n"};
    for (const char* b : bad)
        EXPECT_FALSE(map.parse(b, std::strlen(b), "t.landscape", error)) << b;
    // Reads the message of the last text in the list, so the row with 'x' has to stay last.
    EXPECT_NE(error.find("bad limits 'x'"), std::string::npos) << error;
}

TEST(LandscapeTest, TheBottomQueryAnswersTheGroundUnderTheWater)
{
    // The harbour's last column is water at 0 m, 30 m deep.
    const char* text = "landscape 1\nspacing 50\nsize 2 1\nheights 10 0\nwater 0 1\nwaterdepth 30\n";
    DBLandscape landscape;
    CLandscapeMap map;
    std::string error;
    ASSERT_TRUE(map.parse(text, std::strlen(text), "t.landscape", error)) << error;
    // The map is parsed only for this check; the landscape's queries below run on its own flat map
    // and depth.
    EXPECT_FLOAT_EQ(map.getSea().m_fWaterDepth, 30.0f);
    landscape.setFlatMap(0.0f, true);
    landscape.setWaterDepth(12.0f);
    EXPECT_EQ(landscape.getHeight(5.0, 5.0, nullptr, LANDSCAPE_HEIGHT_GROUND), 0.0f);
    // The surface at 0 less the 12 m of water.
    EXPECT_EQ(landscape.getHeight(5.0, 5.0, nullptr, LANDSCAPE_HEIGHT_BOTTOM), -12.0f);
    // Surface kinds are bit sets: the bottom bit without the water-surface
    // bit answers the bottom, everything else the surface.
    const struct
    {
        // Bit 1 asks for the bottom and bit 4 for the water's surface, which wins when both are
        // set: 5 = 4 + 1 gives 0. 129 = 128 + 1 and 1153 = 1024 + 128 + 1 have bit 1 without 4 and
        // give -12; 768 = 512 + 256 has neither.
        int32_t kind;
        float height;
    } kinds[] = {{0, 0}, {1, -12}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {129, -12}, {1153, -12}, {768, 0}};
    for (const auto& k : kinds)
        EXPECT_EQ(landscape.getHeight(5.0, 5.0, nullptr, k.kind), k.height) << "kind " << k.kind;
    landscape.setWaterDepth(-3.0f); // no negative depth
    EXPECT_EQ(landscape.getHeight(5.0, 5.0, nullptr, LANDSCAPE_HEIGHT_BOTTOM), 0.0f);
    landscape.setFlatMap(4.0f, false); // dry land: the bottom is the ground
    // The depth counts only where there is water, so the answer stays 4 and does not become 4 - 12
    // = -8.
    landscape.setWaterDepth(12.0f);
    EXPECT_EQ(landscape.getHeight(5.0, 5.0, nullptr, LANDSCAPE_HEIGHT_BOTTOM), 4.0f);
}
