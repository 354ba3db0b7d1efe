// The mission's statics databases: the damageable statics of each kind by
// cell, their resource ids from the model table and their durability.
#include "platform/mission/DamageableStatic.h"
#include "platform/mission/Mission.h"
#include "platform/mission/MissionFile.h"
#include "platform/mission/MissionFileWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

using namespace MissionManagerSpace;

namespace
{
// The Mission block puts b.mgm at index 0 of the model table, while a.mgm and pit.mgm appear only
// in objects. The order of the blocks matters: the tests below rely on it for the new model
// indexes and for objects[0] and objects[3].
const char* kStatics = "Mission { Type = 1; Model = 0, \"graphics/b.mgm\" }\n"
                       "Block { Index = 1; Script = \"a.txt\"; Model = \"graphics/a.mgm\"; Position = 10, 0, 10; "
                       "Durability = 250 }\n"
                       "Block { Index = 2; Script = \"a.txt\"; Model = \"graphics/b.mgm\"; Position = 900, 0, 10 }\n"
                       "Bridge { Index = 3; Script = \"b.txt\"; Model = \"graphics/a.mgm\" }\n"
                       "Ground { Index = 4; Script = \"g.txt\"; Model = \"graphics/pit.mgm\"; Durability = 5 }\n"
                       "Airfield { Index = 5; Script = \"c.txt\" }\n"
                       "Vehicle { Index = 6; Script = \"e.txt\"; Model = \"graphics/a.mgm\" }\n";

// Call this only from inside a running test: the file takes its name from current_test_info(),
// which is null elsewhere. The name also keeps the tests from overwriting each other's files.
std::string writeMission(const std::string& text)
{
    const std::string path = std::string(::testing::TempDir()) + "statics_" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".mission";
    // Binary mode writes the line ends unchanged on every platform.
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    return path;
}
} // namespace

// The Vehicle has a model but is counted in none of the four databases, so the counts are 2 blocks
// and one each of the others.
TEST(StaticsDatabases, openMissionFilesEachDamageableStaticByKindWithItsResource)
{
    MissionManager manager;
    ASSERT_EQ(manager.openMission(writeMission(kStatics)), 0) << manager.getLastError();
    EXPECT_EQ(manager.getDBBlocks()->getObjectCount(), 2u);
    EXPECT_EQ(manager.getDBBridges()->getObjectCount(), 1u);
    EXPECT_EQ(manager.getDBGround()->getObjectCount(), 1u);
    EXPECT_EQ(manager.getDBAirfields()->getObjectCount(), 1u);
    int32_t cx = 0, cz = 0;
    // The cell is asked of the database instead of being computed, so the check holds for any cell
    // size. The arguments are x and z; the height, 0 in the middle of Position, is left out.
    manager.getDBBlocks()->getCellXZ(900, 10, cx, cz);
    ASSERT_NE(manager.getDBBlocks()->getCell(cx, cz), nullptr);
    EXPECT_EQ(manager.getDBBlocks()->getCell(cx, cz)->front()->getId(), 2);
    // The table's model keeps its index; new models are entered in order.
    EXPECT_EQ(manager.getObjectByID(2)->getResourceID(), 0);
    // a.mgm is not in the table, so object 1 enters it behind b.mgm as 1. Object 3 names the same
    // file and shares that index, which leaves 2 for pit.mgm.
    EXPECT_EQ(manager.getObjectByID(1)->getResourceID(), 1);
    EXPECT_EQ(manager.getObjectByID(3)->getResourceID(), 1);
    EXPECT_EQ(manager.getObjectByID(4)->getResourceID(), 2);
    EXPECT_EQ(manager.getObjectByID(5)->getResourceID(), -1) << "no model";
    EXPECT_EQ(manager.getModelByIndex(2)->fileName, "graphics/pit.mgm");
    EXPECT_FLOAT_EQ(asDamageableStatic(manager.getObjectByID(1))->getAverageDurability(), 250);
    // Block 2 has no Durability key, which reads as 0.
    EXPECT_FLOAT_EQ(asDamageableStatic(manager.getObjectByID(2))->getAverageDurability(), 0);
    EXPECT_EQ(manager.getObjectByID(4)->getType(), OT_GROUND);
    EXPECT_FALSE(asDamageableStatic(manager.getObjectByID(1))->hasDamagedObjects());
    // A single level of 0.25 is enough to turn hasDamagedObjects from false to true.
    asDamageableStatic(manager.getObjectByID(1))->setDamageLevel(7, 0.25f);
    EXPECT_TRUE(asDamageableStatic(manager.getObjectByID(1))->hasDamagedObjects());
    manager.clearMission();
    // clearMission empties the databases but leaves them in place, so the getters can still be
    // used.
    EXPECT_EQ(manager.getDBBlocks()->getObjectCount(), 0u);
    EXPECT_EQ(manager.getDBGround()->getObjectCount(), 0u);
}

// The text is read, written and read again, so a durability lost by either the reader or the
// writer shows in the second content.
TEST(StaticsDatabases, durabilityIsWrittenAndANegativeOneRefused)
{
    MissionContent content;
    std::string error;
    ASSERT_TRUE(MissionFileReader::readText(kStatics, std::strlen(kStatics), "s.mission", content, error)) << error;
    std::string text;
    ASSERT_TRUE(MissionFileWriter::writeText(content, text, error)) << error;
    MissionContent again;
    ASSERT_TRUE(MissionFileReader::readText(text.data(), text.size(), "w.mission", again, error)) << error;
    // The Mission block is not among the objects, so objects[0] is Block 1 and objects[3] the
    // Ground. Casting to a reference throws on a wrong type, where a pointer cast would give null.
    EXPECT_FLOAT_EQ(dynamic_cast<MDamageableStatic&>(*again.objects[0]).getAverageDurability(), 250);
    EXPECT_EQ(again.objects[3]->getType(), OT_GROUND);
    const char* negative = "Mission { Type = 1 }\nBlock { Index = 1; Script = \"a.txt\"; Durability = -1 }\n";
    EXPECT_FALSE(MissionFileReader::readText(negative, std::strlen(negative), "n.mission", again, error));
    // The message starts with the name handed to readText and the line of the faulty block, here
    // the second.
    EXPECT_EQ(error, "n.mission:2: 'Durability' is below 0");
}
