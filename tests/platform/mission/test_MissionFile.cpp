#include "platform/mission/Mission.h"
#include "platform/mission/MissionFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace MissionManagerSpace;

namespace
{
const std::string kShipped = std::string(GAME_TEST_DATA) + "/../../../../data/Missions/Quiet.mission";
const std::string kHeader = "Mission { Type = 0 }\n";

bool readText(const std::string& text, MissionContent& content, std::string& error)
{
    return MissionFileReader::readText(text.data(), text.size(), "test.mission", content, error);
}
} // namespace

TEST(MissionFile, everyPartOfTheFormatIsRead)
{
    MissionContent content;
    std::string error;
    ASSERT_TRUE(MissionFileReader::readFile(GAME_TEST_FILE("/Full.mission"), content, error)) << error;
    EXPECT_EQ(error, "");
    const MissionDesc& desc = content.desc;
    EXPECT_EQ(desc.type, MISSION_DOGFIGHT);
    EXPECT_EQ(desc.title, "Arena");
    EXPECT_EQ(desc.description, "Two sides");
    EXPECT_EQ(desc.playerConfig, "LuaScripts/WorldObjects/Planes/fighter.txt");
    EXPECT_EQ(desc.multiplayerConfigs, (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(desc.heightMap, "maps/flat");
    EXPECT_EQ((std::vector<int32_t>{desc.year, desc.month, desc.day, desc.hour, desc.minute, desc.second}),
              (std::vector<int32_t>{1943, 2, 28, 23, 59, 58}));
    EXPECT_EQ(content.seasonPrefix, "wi");
    EXPECT_EQ(content.countries, (std::vector<std::pair<int16_t, int16_t>>{{101, 1}, {201, 2}}));
    ASSERT_EQ(content.models.size(), 2u);
    EXPECT_EQ(content.models[1].kind, 5);
    EXPECT_EQ(content.models[1].fileName, "graphics/vehicles/truck.mgm");

    const MAtmosphere& air = content.atmosphere;
    EXPECT_EQ(air.precipitationType, 2);
    EXPECT_EQ(air.precipitationLevel, 7);
    EXPECT_EQ(air.cloudLevel, 1200);
    EXPECT_EQ(air.cloudHeight, 300);
    EXPECT_EQ(air.cloudConfig, "01_Light_02");
    EXPECT_EQ(air.seaState, 3);
    ASSERT_EQ(air.windLayers.size(), 2u);
    EXPECT_DOUBLE_EQ(air.windLayers[1].height, 500);
    EXPECT_DOUBLE_EQ(air.windLayers[1].direction, 180);
    EXPECT_DOUBLE_EQ(air.windLayers[1].speed, 4.5);
    EXPECT_DOUBLE_EQ(air.turbulence, 1.5);
    EXPECT_DOUBLE_EQ(air.tempPressLevel, 100);
    EXPECT_DOUBLE_EQ(air.temperature, -12.5);
    EXPECT_DOUBLE_EQ(air.pressure, 745);
    EXPECT_DOUBLE_EQ(air.haze, 0.3);

    // Objects in file order, group members after their group.
    std::vector<int32_t> ids;
    for (const auto& object : content.objects)
        ids.push_back(object->getId());
    EXPECT_EQ(ids, (std::vector<int32_t>{10, 20, 21, 22, 23, 30, 31}));

    const auto* hangar = dynamic_cast<const CommonMissionObject*>(content.objects[0].get());
    ASSERT_NE(hangar, nullptr);
    EXPECT_EQ(hangar->getType(), OT_BLOCK);
    EXPECT_EQ(hangar->getName(), "Hangar");
    EXPECT_EQ(hangar->getDesc(), "Big one");
    EXPECT_EQ(hangar->getScript(), "LuaScripts/WorldObjects/Body.txt");
    EXPECT_EQ(hangar->getModelFilename(), "graphics/blocks/hangar.mgm");
    EXPECT_EQ(hangar->getSkin(), "winter");
    EXPECT_EQ(hangar->getCountry(), 101);
    EXPECT_EQ(hangar->getSourceLine(), 34);
    EXPECT_DOUBLE_EQ(hangar->getPosition()[0], 100.5);
    EXPECT_DOUBLE_EQ(hangar->getPosition()[2], -300);
    // Orientation is written in degrees and kept in radians.
    EXPECT_DOUBLE_EQ(hangar->getOrientation()[1], M_PI / 2);
    EXPECT_DOUBLE_EQ(hangar->getOrientation()[2], M_PI);

    const auto* convoy = dynamic_cast<const MGroup*>(content.objects[1].get());
    ASSERT_NE(convoy, nullptr);
    EXPECT_EQ(convoy->getMembers(), (std::vector<int32_t>{21, 22}));
    const auto* inner = dynamic_cast<const MGroup*>(content.objects[3].get());
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->getMembers(), (std::vector<int32_t>{23}));

    const auto* icon = dynamic_cast<const MCUObject*>(content.objects[5].get());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getType(), OT_MCU_ICON);
    EXPECT_FALSE(icon->getEnabled());
    EXPECT_EQ(icon->getObjectCount(), 2);
    EXPECT_EQ(icon->getObjectByIndex(1), 21);
    EXPECT_EQ(icon->getObjectByIndex(2), -1);
    EXPECT_EQ(icon->getTargetCount(), 2);
    EXPECT_EQ(icon->getTargetByIndex(0), 31);
    EXPECT_EQ(icon->getTargetByIndex(1), 30);
    EXPECT_TRUE(dynamic_cast<const MCUObject*>(content.objects[6].get())->getEnabled());
}

TEST(MissionFile, faultsNameFileAndLineAndKeepNothing)
{
    const std::string huge = std::to_string(int64_t(1) << 40);
    std::string manyLinks = kHeader + "MCU_Icon { Index = 1\n";
    for (int i = 0; i < 300; ++i)
        manyLinks += "Targets = 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1\n";
    manyLinks += "}\n";
    struct SCase
    {
        const char* what;
        std::string text;
        std::string error;
    };
    const SCase cases[] = {
        {"empty text", "", "test.mission:1: no 'Mission' block"},
        {"binary garbage", std::string("\x01\x02\xff{", 4), "test.mission:1: control character 0x01 in text"},
        {"broken block", kHeader + "Block\n{\n Index = 1\n", "test.mission:2: unterminated block 'Block'"},
        {"stray brace", kHeader + "}\n", "test.mission:2: stray '}'"},
        {"unknown class", kHeader + "\nSpaceship { Index = 1 }\n", "test.mission:3: unknown object class 'Spaceship'"},
        {"missing type", "Mission\n{\n Title = x\n}\n", "test.mission:1: missing 'Type' in the 'Mission' block"},
        {"missing index", kHeader + "MCU_Icon { Name = a }\n", "test.mission:2: missing 'Index' in 'MCU_Icon'"},
        {"missing script", kHeader + "Block { Index = 4 }\n",
         "test.mission:2: missing 'Script' in 'Block' (the configuration of its game object)"},
        {"second options", kHeader + "Mission { Type = 1 }\n",
         "test.mission:2: a second 'Mission' block (the first is at line 1)"},
        {"variable outside", "Type = 0\n" + kHeader, "test.mission:1: 'Type' outside a block; options go in the 'Mission' block"},
        {"duplicate index", kHeader + "MCU_Icon { Index = 5 }\nMCU_Icon {\nIndex = 5 }\n",
         "test.mission:4: object index 5 is already used at line 2"},
        {"second index in one object", kHeader + "MCU_Icon {\nIndex = 2\nIndex = 3\nObjects = 2 }\n",
         "test.mission:4: a second 'Index' in 'MCU_Icon'"},
        {"huge index", kHeader + "MCU_Icon { Index = " + huge + " }\n",
         "test.mission:2: 'Index' value 1 is not a whole number from 1 to 2147483647"},
        {"negative index", kHeader + "MCU_Icon { Index = -3 }\n",
         "test.mission:2: 'Index' value 1 is not a whole number from 1 to 2147483647"},
        {"text index", kHeader + "MCU_Icon { Index = seven }\n",
         "test.mission:2: 'Index' value 1 is not a whole number from 1 to 2147483647"},
        {"unknown type", "Mission { Type = 3 }\n", "test.mission:1: 'Type' 3 is no mission kind (0, 1, 2 or 4)"},
        {"newer version", "Mission {\nVersion = 2\nType = 0 }\n", "test.mission:2: format version 2 is newer than 1"},
        {"bad season", "Mission { Type = 0; Season = monsoon }\n",
         "test.mission:1: 'Season' is 'monsoon', not one of wi, sp, su, au"},
        {"bad date", "Mission { Type = 0\nDate = 1942, 13, 1 }\n",
         "test.mission:2: 'Date' value 2 is not a whole number from 1 to 12"},
        {"short position", kHeader + "MCU_Icon { Index = 1; Position = 1, 2 }\n", "test.mission:2: 'Position' needs 3 values"},
        {"infinite position", kHeader + "MCU_Icon { Index = 1; Position = 1, 1e999, 2 }\n",
         "test.mission:2: 'Position' value 2 is not a finite number"},
        {"dangling link", kHeader + "MCU_Icon { Index = 1\nTargets = 1, 9 }\n",
         "test.mission:3: 'Targets' names object 9, which the mission does not have"},
        {"object in a block", kHeader + "Block { Index = 1; Script = a.txt\n MCU_Icon { Index = 2 } }\n",
         "test.mission:3: 'MCU_Icon' inside 'Block'; only a 'Group' holds objects"},
        {"too many links", manyLinks, "test.mission:259: more than 4096 links in one object"},
        {"too many wind layers",
         [] {
             std::string t = "Mission { Type = 0\nAtmosphere {\n";
             for (int i = 0; i < 40; ++i)
                 t += "Wind = 0, 0, 0\n";
             return t + "} }\n";
         }(),
         "test.mission:35: more than 32 wind layers"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        MissionContent content;
        content.desc.title = "before";
        std::string error;
        EXPECT_FALSE(readText(c.text, content, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(content.desc.title, "before");
        EXPECT_TRUE(content.objects.empty());
    }
}

TEST(MissionFile, objectCountIsLimited)
{
    std::string text = kHeader;
    text.reserve(MissionFileReader::kMaxObjects * 24);
    for (size_t i = 1; i <= MissionFileReader::kMaxObjects + 1; ++i)
        text += "MCU_Icon { Index = " + std::to_string(i) + " }\n";
    MissionContent content;
    std::string error;
    EXPECT_FALSE(readText(text, content, error));
    EXPECT_EQ(error, "test.mission:100002: more than 100000 objects");
}

TEST(MissionManager, opensDescribesAndClearsAMissionFile)
{
    MissionManager manager(true, nullptr, 0);
    EXPECT_EQ(manager.openMission(GAME_TEST_FILE("/Full.mission")), 0) << manager.getLastError();
    EXPECT_EQ(manager.getMissionFile(), GAME_TEST_FILE("/Full.mission"));
    ASSERT_NE(manager.getMission(), nullptr);
    const Mission& mission = *manager.getMission();
    EXPECT_EQ(mission.getMissionType(), MISSION_DOGFIGHT);
    EXPECT_EQ(mission.getHeightMapFile(), "maps/flat");
    EXPECT_EQ(mission.getSeasonPrefix(), "wi");
    EXPECT_EQ(mission.getMissionCountryCoalition(201), 2);
    EXPECT_EQ(mission.getAtmosphereProperties().windLayers.size(), 2u);
    EXPECT_EQ(manager.getObjectCount(), 7);
    ASSERT_NE(manager.getObjectByID(23), nullptr);
    EXPECT_EQ(manager.getObjectByID(23)->getType(), OT_VEHICLE);
    EXPECT_EQ(manager.getObjectByID(24), nullptr);
    EXPECT_EQ(manager.getModelCount(), 2);
    EXPECT_EQ(manager.getModelByIndex(0)->fileName, "graphics/blocks/hangar.mgm");
    EXPECT_EQ(manager.getModelByIndex(2), nullptr);
    EXPECT_TRUE(manager.getMSP()->isProcessing());
    EXPECT_EQ(manager.getMSP()->getPointerById(10), manager.getObjectByID(10));

    MissionDesc desc;
    EXPECT_TRUE(MissionManager::getMissionDescription(desc, kShipped));
    EXPECT_EQ(desc.title, "Quiet morning");
    EXPECT_EQ(desc.heightMap, "flat");

    manager.clearMission();
    EXPECT_EQ(manager.getMission(), nullptr);
    EXPECT_EQ(manager.getObjectCount(), 0);
    EXPECT_EQ(manager.getObjectByID(23), nullptr);
    EXPECT_EQ(manager.getModelCount(), 0);
    EXPECT_EQ(manager.getMissionFile(), "");
    EXPECT_FALSE(manager.getMSP()->isProcessing());
}

TEST(MissionManager, aFailedOpenLeavesNoMission)
{
    MissionManager manager(false, nullptr, 0);
    ASSERT_EQ(manager.openMission(kShipped), 0) << manager.getLastError();
    EXPECT_FALSE(manager.getMSP()->isProcessing());
    EXPECT_EQ(manager.getObjectCount(), 3);

    EXPECT_EQ(manager.openMission("no/such.mission"), 1);
    EXPECT_EQ(manager.getLastError(), "no/such.mission: cannot open file");
    EXPECT_EQ(manager.getMission(), nullptr);
    EXPECT_EQ(manager.getObjectCount(), 0);
    EXPECT_EQ(manager.openMission(""), 1);
    EXPECT_EQ(manager.getLastError(), "no mission file given");

    MissionDesc desc;
    desc.title = "kept";
    EXPECT_FALSE(MissionManager::getMissionDescription(desc, "no/such.mission"));
    EXPECT_EQ(desc.title, "kept");
}

TEST(MissionManager, theShippedMissionOpens)
{
    MissionManager manager(true, nullptr, 0);
    ASSERT_EQ(manager.openMission(kShipped), 0) << manager.getLastError();
    const Mission& mission = *manager.getMission();
    EXPECT_EQ(mission.getMissionType(), MISSION_SINGLE);
    EXPECT_EQ(mission.getAtmosphereProperties().cloudConfig, "00_Clear_00");
    EXPECT_EQ(mission.getMissionCountryCoalition(101), 1);
    const auto* group = dynamic_cast<const MGroup*>(manager.getObjectByID(1));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getMembers(), (std::vector<int32_t>{2, 3}));
}
