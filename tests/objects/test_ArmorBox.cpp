/*
 * Checks which of six sides a direction vector falls on and which armour value that side gives.
 * Before each test the fixture reads one text file from the test data directory, and the tests
 * build boxes from its named blocks; a null block is accepted too and gives the default cube. The
 * side comes from comparing the vector's components after scaling by the fields of view, so
 * several vectors lie close to a limit.
 */
#include "objects/ArmorBox.h"

#include "platform/common/CfgReader.h"
#include "platform/core/GlobalError.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace SimulationSystem;

namespace
{
class ArmorBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_config = std::make_unique<CFGREADER>((std::string(GAME_TEST_DATA) + "/armorbox.txt").c_str());
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // blocks.
        ASSERT_GT(m_config->GetAllBlocks(), 0);
    }
    const CFGREADER* block(const char* name) const { return m_config->GetBlock(name); }

    std::unique_ptr<CFGREADER> m_config;
};
} // namespace

TEST_F(ArmorBoxTest, SidesOfTheDefaultCube)
{
    const CSideBox box(block("ReflectArmorBox"));
    const struct
    {
        float v[3];
        int side;
    } cases[] = {
        {{1, 0, 0}, SIDE_FRONT}, {{-1, 0, 0}, SIDE_BACK},   {{0, 1, 0}, SIDE_TOP},
        {{0, -1, 0}, SIDE_BOTTOM}, {{0, 0, 1}, SIDE_RIGHT}, {{0, 0, -1}, SIDE_LEFT},
        {{1, 1, 0}, SIDE_FRONT},   // y is not greater than |x|
        {{-1, -1, 0}, SIDE_BACK},  // nor below -|x|
        {{0, 0, 0}, SIDE_RIGHT},   // z >= 0
        {{1, 0, 1}, SIDE_RIGHT},   // x is not greater than |z|
        {{1, 0, -1}, SIDE_LEFT},
        {{0.2f, 5, -4}, SIDE_TOP},
    };
    for (const auto& c : cases)
        EXPECT_EQ(box.getSide(c.v), c.side) << c.v[0] << " " << c.v[1] << " " << c.v[2];
    const CSideBox unconfigured(nullptr);
    for (const auto& c : cases)
        EXPECT_EQ(unconfigured.getSide(c.v), c.side);
}

TEST_F(ArmorBoxTest, FieldsOfViewScaleTheCones)
{
    // FovV 60: y / tan 30 = 0.6 * 1.732 > 1.
    const CArmorBox armour(block("armorbox"));
    // With x = 1 the limit lies at y = tan 30 = 0.577: 0.6 / 0.577 = 1.04 is top, 0.55 / 0.577 =
    // 0.95 stays front.
    const float up[3] = {1, 0.6f, 0};
    EXPECT_EQ(armour.getSide(up), SIDE_TOP);
    const float flat[3] = {1, 0.55f, 0};
    EXPECT_EQ(armour.getSide(flat), SIDE_FRONT);

    // FovH 30: z / tan 15 makes the left and right cones wider.
    const CSideBox narrow(block("NarrowBox"));
    // 0.3 / tan 15 = 0.3 / 0.268 = 1.12 beats x = 1, while the cube divides by tan 45 = 1 and
    // compares 0.3.
    const float slightlyRight[3] = {1, 0, 0.3f};
    EXPECT_EQ(narrow.getSide(slightlyRight), SIDE_RIGHT);
    const CSideBox cube(nullptr);
    EXPECT_EQ(cube.getSide(slightlyRight), SIDE_FRONT);
}

TEST_F(ArmorBoxTest, ArmourOfEachSide)
{
    const CArmorBox armour(block("armorbox"));
    const struct
    {
        float v[3];
        float armour;
    } cases[] = {
        {{0, 1, 0}, 10}, {{0, -1, 0}, 15}, {{1, 0, 0}, 45}, {{0, 0, 1}, 20}, {{-1, 0, 0}, 25}, {{0, 0, -1}, 30},
    };
    for (const auto& c : cases)
        EXPECT_EQ(armour.getArmor(c.v), c.armour);

    // A box without keys answers 0 everywhere.
    const CArmorBox bare(block("ReflectArmorBox"));
    for (const auto& c : cases)
        EXPECT_EQ(bare.getArmor(c.v), 0.0f);
}

TEST_F(ArmorBoxTest, DegenerateFieldsOfViewAreReportedAndReplaced)
{
    // The error object is static, so messages left by earlier code would spoil the count below.
    CGlobalError::ms_pErr->clear();
    const CSideBox bad(block("BadBox"));
    EXPECT_EQ(CGlobalError::ms_pErr->count(), 2u);
    EXPECT_NE(CGlobalError::ms_pErr->lastMessage().find("FovH 180"), std::string::npos)
        << CGlobalError::ms_pErr->lastMessage();
    // Both taken as 90: the cube.
    const float v[3] = {0, 1, 0};
    EXPECT_EQ(bad.getSide(v), SIDE_TOP);
    const float w[3] = {1, 0, 0.5f};
    EXPECT_EQ(bad.getSide(w), SIDE_FRONT);
}
