/*
 * Checks how camera files become lists of fixed viewpoints, first for one file and then for a
 * whole folder. readFixedCameraFile() returns the object path and fills the caller's list with one
 * point per point block; loadFixedCameraFolder() does this file by file and gathers the lists in a
 * map keyed by that path. Angles are given in degrees and stored as a 4 x 4 orientation and a
 * field of view in radians.
 */
#include "cameras/FixedCameras.h"

#include "platform/common/CfgReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace SimulationSystem;

namespace
{
constexpr double kDegrees = 3.14159265358979323846 / 180.0;

// Compares one axis of the orientation: four numbers make a row, so row 2 starts at index 8. The
// fourth number of the row is not checked.
void expectRow(const SFixedCameraPoint& point, int row, double x, double y, double z)
{
    EXPECT_NEAR(point.orientation[row * 4 + 0], x, 1e-6) << "row " << row;
    EXPECT_NEAR(point.orientation[row * 4 + 1], y, 1e-6) << "row " << row;
    EXPECT_NEAR(point.orientation[row * 4 + 2], z, 1e-6) << "row " << row;
}
} // namespace

TEST(FixedCameras, AFileGivesItsObjectPathAndItsPointBlocks)
{
    CFGREADER reader(GAME_TEST_FILE("/fixcameras/tower.cfg"), true, false);
    std::vector<SFixedCameraPoint> points;
    EXPECT_EQ(readFixedCameraFile(reader, points), "luascripts/worldobjects/blocks/tower.txt");
    ASSERT_EQ(points.size(), 3u); // the "other" block is no point

    EXPECT_EQ(points[0].position[0], 10);
    EXPECT_EQ(points[0].position[1], 20);
    EXPECT_EQ(points[0].position[2], 30);
    EXPECT_NEAR(points[0].fov, 45 * kDegrees, 1e-6);
    expectRow(points[0], 0, 0, 0, 1); // yaw 90
    expectRow(points[0], 1, 0, 1, 0);
    expectRow(points[0], 2, -1, 0, 0);
    EXPECT_EQ(points[0].orientation[15], 1);

    // Two numbers are no position; the field of view defaults to 90 degrees.
    EXPECT_EQ(points[1].position[0], 0);
    EXPECT_EQ(points[1].position[1], 0);
    EXPECT_NEAR(points[1].fov, 90 * kDegrees, 1e-6);
    expectRow(points[1], 0, 1, 0, 0);

    // (P x Y) x R with pitch 30 and roll 90.
    const double c = std::cos(30 * kDegrees), s = std::sin(30 * kDegrees);
    // With c = 0.866 and s = 0.5 every row mixes the two angles differently, so another order of
    // multiplication would show up here.
    expectRow(points[2], 0, c, 0, -s);
    expectRow(points[2], 1, -s, 0, -c);
    expectRow(points[2], 2, 0, 1, 0);
}

TEST(FixedCameras, AFileWithoutObjectOrPointsGivesAnEmptyList)
{
    CFGREADER reader(GAME_TEST_FILE("/fixcameras/empty.cfg"), true, false);
    // Starts with two points to show that reading replaces the caller's list instead of adding to
    // it.
    std::vector<SFixedCameraPoint> points(2);
    EXPECT_EQ(readFixedCameraFile(reader, points), "");
    EXPECT_TRUE(points.empty());
}

TEST(FixedCameras, TheFolderIsReadFileByFile)
{
    TFixedCameraPoints all;
    const std::string folder = std::string(GAME_TEST_FILE("/fixcameras")) + "/";
    EXPECT_EQ(loadFixedCameraFolder(folder.c_str(), all), 2);
    ASSERT_EQ(all.count("luascripts/worldobjects/blocks/tower.txt"), 1u);
    EXPECT_EQ(all["luascripts/worldobjects/blocks/tower.txt"].size(), 3u);
    EXPECT_EQ(all.count(""), 1u);

    TFixedCameraPoints none;
    // A folder that does not exist is no error: it counts as 0 files and leaves the map untouched.
    EXPECT_EQ(loadFixedCameraFolder(GAME_TEST_FILE("/no-such-folder/"), none), 0);
    EXPECT_TRUE(none.empty());
}
