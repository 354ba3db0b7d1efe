// The one reading of a control map's rows: which rows a key fills, and how
// much of a short one, for the engines' and wheels' rule (any values) and the
// hubs' (whole rows only).
#include "drivetrain/ControlMap.h"
#include "drivetrain/PhysHub.h"

#include "platform/common/CfgReader.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace SimulationSystem;

namespace
{
using TMap = float[3][3];

void fill(TMap& map, float value)
{
    for (auto& row : map)
        for (float& cell : row)
            cell = value;
}

struct SCase
{
    const char* text;
    int leastValues;
    float expected[3][3]; // the map starts as all 9
};

const SCase kCases[] = {
    // Every row given: all read, whichever rule.
    {"M0 = 1, 2, 3; M1 = 4, 5, 6; M2 = 7, 8, 9", 1, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}},
    {"M0 = 1, 2, 3; M1 = 4, 5, 6; M2 = 7, 8, 9", 3, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}},
    // A missing row stays; a short row gives only its values under the
    // engines' rule and nothing under the hubs'.
    {"M0 = 1, 2; M2 = 7, 8, 9", 1, {{1, 2, 9}, {9, 9, 9}, {7, 8, 9}}},
    {"M0 = 1, 2; M2 = 7, 8, 9", 3, {{9, 9, 9}, {9, 9, 9}, {7, 8, 9}}},
    // Extra values are passed over; the prefix must match with its digit.
    {"M1 = 4, 5, 6, 7; M = 1, 1, 1; M3 = 2, 2, 2", 1, {{9, 9, 9}, {4, 5, 6}, {9, 9, 9}}},
};
} // namespace

TEST(ControlMapTest, RowsComeFromTheKeysThatHaveEnoughValues)
{
    for (const SCase& c : kCases)
    {
        CFGREADER reader;
        ASSERT_TRUE(reader.ParseText(c.text, std::strlen(c.text), "Map.txt"));
        TMap map;
        fill(map, 9.0f);
        readControlMapKeys(&reader, "M", map, c.leastValues);
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(map[r][k], c.expected[r][k]) << c.text << " (least " << c.leastValues << ") row " << r;
    }
}

TEST(ControlMapTest, WithoutABlockTheEnginesKeepTheirMapAndTheHubsZeroIt)
{
    TMap map;
    fill(map, 9.0f);
    readControlMapKeys(nullptr, "M", map);
    EXPECT_EQ(map[1][1], 9.0f);

    readControlMapRows(nullptr, "M", map);
    for (const auto& row : map)
        for (float cell : row)
            EXPECT_EQ(cell, 0.0f);

    // The hubs' map is zeroed before the whole rows are read.
    const char* text = "M0 = 1, 2; M1 = 4, 5, 6";
    CFGREADER reader;
    ASSERT_TRUE(reader.ParseText(text, std::strlen(text), "Map.txt"));
    fill(map, 9.0f);
    readControlMapRows(&reader, "M", map);
    const float expected[3][3] = {{0, 0, 0}, {4, 5, 6}, {0, 0, 0}};
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(map[r][k], expected[r][k]) << "row " << r;
}
