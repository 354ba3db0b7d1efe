/*
 * Reads missions from fixtures, from the shipped data and from short texts, and compares the
 * result or the exact error message. The first half calls MissionFileReader directly, which fills
 * a MissionContent or, on a fault, leaves it as it was. The second half goes through
 * MissionManager, which also loads the map that the mission names from its map folder, so the
 * folder has to be set before such a mission is opened. The two differ on failure: a manager that
 * cannot open a mission ends up with none, even if one was open before.
 */
#include "platform/mission/Mission.h"
#include "platform/mission/MissionFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

using namespace MissionManagerSpace;

namespace
{
// The path climbs four levels from the test data folder to reach the data the game ships with.
// Moving either folder breaks the tests that use it.
const std::string kShipped = std::string(GAME_TEST_DATA) + "/../../../../data/Missions/Quiet.mission";
const std::string kHeader = "Mission { Type = 0 }\n";
// The maps of the fixture missions and of the shipped one.
const std::string kTestMaps = std::string(GAME_TEST_DATA) + "/landscapes/";
const std::string kShippedMaps = std::string(GAME_TEST_DATA) + "/../../../../data/landscapes/";

// Reads text from memory under a made-up file name, which the expected messages repeat in front of
// the line number.
bool readText(const std::string& text, MissionContent& content, std::string& error)
{
    return MissionFileReader::readText(text.data(), text.size(), "test.mission", content, error);
}
} // namespace

// Goes through the fixture part by part: options, models, atmosphere, objects, groups and logic
// links. The numbers below are those of Full.mission, so the two have to be changed together.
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
    // The six parts are put into one vector so that a failure prints the whole date and time at
    // once.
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
    // Index 1 is the second Wind entry, so the layers stay in a list and a later one does not
    // replace an earlier one.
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
    // Object 20 is a group holding 21 and 22, and 22 is itself a group holding 23. The members
    // follow their group in one flat list, nested ones included.
    EXPECT_EQ(ids, (std::vector<int32_t>{10, 20, 21, 22, 23, 30, 31}));

    // A cast to a pointer gives null for another class, so the check after it stops the test
    // before the pointer is used.
    const auto* hangar = dynamic_cast<const CommonMissionObject*>(content.objects[0].get());
    ASSERT_NE(hangar, nullptr);
    EXPECT_EQ(hangar->getType(), OT_BLOCK);
    EXPECT_EQ(hangar->getName(), "Hangar");
    EXPECT_EQ(hangar->getDesc(), "Big one");
    EXPECT_EQ(hangar->getScript(), "LuaScripts/WorldObjects/Body.txt");
    EXPECT_EQ(hangar->getModelFilename(), "graphics/blocks/hangar.mgm");
    EXPECT_EQ(hangar->getSkin(), "winter");
    EXPECT_EQ(hangar->getCountry(), 101);
    // The object remembers the line of the file it came from. A line added above the hangar in the
    // fixture changes this number.
    EXPECT_EQ(hangar->getSourceLine(), 34);
    EXPECT_DOUBLE_EQ(hangar->getPosition()[0], 100.5);
    EXPECT_DOUBLE_EQ(hangar->getPosition()[2], -300);
    // Orientation is written in degrees and kept in radians.
    EXPECT_DOUBLE_EQ(hangar->getOrientation()[1], M_PI / 2);
    EXPECT_DOUBLE_EQ(hangar->getOrientation()[2], M_PI);

    const auto* convoy = dynamic_cast<const MGroup*>(content.objects[1].get());
    ASSERT_NE(convoy, nullptr);
    // The outer group lists its direct members only. Object 23 belongs to the inner group and
    // appears in that one's list alone.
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
    // The icon has two objects, at 0 and 1. An index past the end gives -1, which is no valid id.
    EXPECT_EQ(icon->getObjectByIndex(2), -1);
    EXPECT_EQ(icon->getTargetCount(), 2);
    // The target 31 comes before 30, so links keep the order of the file and are not sorted.
    // Object 31 also stands after this icon in the file, so a link may name an object that is read
    // later.
    EXPECT_EQ(icon->getTargetByIndex(0), 31);
    EXPECT_EQ(icon->getTargetByIndex(1), 30);
    EXPECT_TRUE(dynamic_cast<const MCUObject*>(content.objects[6].get())->getEnabled());
}

TEST(MissionFile, craftStaticsAndTheirEntitiesAreRead)
{
    MissionContent content;
    std::string error;
    ASSERT_TRUE(MissionFileReader::readFile(GAME_TEST_FILE("/World.mission"), content, error)) << error;
    ASSERT_EQ(content.objects.size(), 9u);
    // Hands out a plain pointer for the casts. The content still owns the object, so the pointer
    // is good only while the content is unchanged.
    const auto object = [&](size_t i) { return content.objects[i].get(); };

    const auto* block = dynamic_cast<const MDamageableStatic*>(object(0));
    ASSERT_NE(block, nullptr);
    EXPECT_FALSE(block->getDamageThreshold());
    EXPECT_EQ(block->getDamageReport(), 40);
    EXPECT_EQ(block->getLinkTrId(), 11);
    const auto* bridge = dynamic_cast<const MDamageableStatic*>(object(1));
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(bridge->getType(), OT_BRIDGE);
    EXPECT_TRUE(bridge->getDamageThreshold());
    EXPECT_EQ(bridge->getDamageReport(), 50);
    // A link of 0 means that no entity stands for the object. The block above has the entity 11.
    EXPECT_EQ(bridge->getLinkTrId(), 0);
    const auto* field = dynamic_cast<const MAirfield*>(object(2));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getCallSign(), 7);
    EXPECT_EQ(field->getCallNum(), 2);
    EXPECT_EQ(field->getDamageReport(), 100);

    const auto* plane = dynamic_cast<const MPlane*>(object(3));
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->getAILevel(), 0);
    EXPECT_TRUE(plane->getCoopStart());
    EXPECT_EQ(plane->getNumberInFormation(), 1);
    EXPECT_EQ(plane->getSpotter(), 12);
    EXPECT_EQ(plane->getCallSign(), 3);
    EXPECT_EQ(plane->getCallNum(), 4);
    EXPECT_EQ(plane->getBeaconChannel(), 9);
    EXPECT_FALSE(plane->getVulnerable());
    EXPECT_FALSE(plane->getEngageable());
    EXPECT_FALSE(plane->getLimitAmmo());
    EXPECT_TRUE(plane->getDeleteAfterDeath());
    EXPECT_FALSE(plane->getDamageThreshold());
    EXPECT_EQ(plane->getDamageReport(), 10);
    EXPECT_EQ(plane->getPayloadId(), 5);
    // All 32 bits are set here, the largest mask the reader takes. The fault table below has the
    // next number, 4294967296, which is refused.
    EXPECT_EQ(plane->getWMMask(), 0xFFFFFFFFu);
    EXPECT_DOUBLE_EQ(plane->getFuel(), 0.5);
    EXPECT_EQ(plane->getTCode(), "A1");
    EXPECT_EQ(plane->getTCodeColor(), "red");
    EXPECT_EQ(plane->getStartInAir(), 2);
    // A vehicle keeps the defaults: AI level 2, no formation number, weapon mask 1, full fuel.
    const auto* vehicle = dynamic_cast<const MVehicle*>(object(4));
    ASSERT_NE(vehicle, nullptr);
    EXPECT_EQ(vehicle->getAILevel(), 2);
    EXPECT_EQ(vehicle->getNumberInFormation(), -1);
    EXPECT_EQ(vehicle->getSpotter(), -1);
    EXPECT_EQ(vehicle->getWMMask(), 1u);
    EXPECT_DOUBLE_EQ(vehicle->getFuel(), 1.0);
    EXPECT_TRUE(vehicle->getVulnerable());

    const auto* lead = dynamic_cast<const MCU_TR_Entity*>(object(6));
    ASSERT_NE(lead, nullptr);
    EXPECT_EQ(lead->getMisObjID(), 4);
    // The id in the file has been turned into a pointer to the very object in the content, not to
    // a copy. The link goes both ways: the entity names object 4, and the plane gets the entity's
    // id 14 as its own link.
    EXPECT_EQ(lead->getMissionObjectPointer(), plane);
    EXPECT_FALSE(lead->getEnabled());
    EXPECT_EQ(lead->getTargetByIndex(0), 15);
    EXPECT_EQ(plane->getLinkTrId(), 14);
    const auto* spawner = dynamic_cast<const MCUObject*>(object(8));
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(spawner->getType(), OT_MCU_SPAWNER);
    EXPECT_EQ(spawner->getObjectByIndex(0), 15);
}

// The order of the Carriage lines is the order of the cars behind the locomotive, so the
// comparison covers the sequence as well as the names. A train without such lines is valid and has
// an empty list.
TEST(MissionFile, aTrainKeepsItsCarriagesInTrainOrder)
{
    MissionContent content;
    std::string error;
    ASSERT_TRUE(MissionFileReader::readFile(GAME_TEST_FILE("/Train.mission"), content, error)) << error;
    ASSERT_EQ(content.objects.size(), 3u);
    const auto* train = dynamic_cast<const MTrain*>(content.objects[0].get());
    ASSERT_NE(train, nullptr);
    EXPECT_EQ(train->getType(), OT_TRAIN);
    EXPECT_EQ(train->getCountry(), 201);
    EXPECT_TRUE(train->getDeleteAfterDeath()) << "a train has a vehicle's keys";
    const std::vector<std::string> carriages = {"LuaScripts/WorldObjects/Trains/wagon.txt",
                                                "LuaScripts/WorldObjects/Trains/tanker.txt"};
    EXPECT_EQ(train->getCarriages(), carriages);
    const auto* alone = dynamic_cast<const MTrain*>(content.objects[1].get());
    ASSERT_NE(alone, nullptr);
    EXPECT_TRUE(alone->getCarriages().empty()) << "a locomotive running light";
}

// Runs a table of faulty texts through the reader. For each, the read must fail with the exact
// message and must leave the caller's content alone.
TEST(MissionFile, faultsNameFileAndLineAndKeepNothing)
{
    // Two to the power of 40 is 1099511627776. It fits 64 bits but not the 32-bit range of an
    // index, so the reader has to refuse it and not cut it down to a smaller number.
    const std::string huge = std::to_string(int64_t(1) << 40);
    std::string manyLinks = kHeader + "MCU_Icon { Index = 1\n";
    for (int i = 0; i < 300; ++i)
        manyLinks += "Targets = 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1\n";
    manyLinks += "}\n";
    struct SCase
    {
        const char* what;
        std::string text;
        // The whole message is compared, so a change of wording in the reader has to be made here
        // too.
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
        {"entity of a logic object", kHeader + "MCU_Icon { Index = 1 }\nMCU_TR_Entity { Index = 2\nMisObjID = 1 }\n",
         "test.mission:4: 'MisObjID' names object 1, which is no placed object"},
        {"entity without its object", kHeader + "Block { Index = 1; Script = a.txt }\nMCU_TR_Entity { Index = 2; iMisObjID = 1 }\n",
         "test.mission:3: missing 'MisObjID' in 'MCU_TR_Entity' (the placed object it stands for)"},
        {"entity of nothing", kHeader + "MCU_TR_Entity { Index = 2; MisObjID = 3 }\n",
         "test.mission:2: 'MisObjID' names object 3, which the mission does not have"},
        {"two entities of one object",
         kHeader + "Block { Index = 1; Script = a.txt }\nMCU_TR_Entity { Index = 2; MisObjID = 1 }\n"
                   "MCU_TR_Entity { Index = 3; MisObjID = 1 }\n",
         "test.mission:4: object 1 already has an entity (at line 3)"},
        {"fuel above full", kHeader + "Plane { Index = 1; Script = a.txt; Fuel = 1.5 }\n",
         "test.mission:2: 'Fuel' value 1 is not from 0 to 1"},
        {"long tactical code", kHeader + "Vehicle { Index = 1; Script = a.txt; TCode = \"0123456789abcdef\" }\n",
         "test.mission:2: 'TCode' is longer than 15 characters"},
        {"AI level as text", kHeader + "Plane { Index = 1; Script = a.txt; AILevel = ace }\n",
         "test.mission:2: 'AILevel' value 1 is not a whole number from 0 to 255"},
        {"coop start of 2", kHeader + "Plane { Index = 1; Script = a.txt; CoopStart = 2 }\n",
         "test.mission:2: 'CoopStart' value 1 is not a whole number from 0 to 1"},
        {"damage report of a block", kHeader + "Block { Index = 1; Script = a.txt; DamageReport = 101 }\n",
         "test.mission:2: 'DamageReport' value 1 is not a whole number from 0 to 100"},
        {"formation number", kHeader + "Vehicle { Index = 1; Script = a.txt; NumberInFormation = -2 }\n",
         "test.mission:2: 'NumberInFormation' value 1 is not a whole number from -1 to 127"},
        {"negative timer", kHeader + "MCU_Timer { Index = 1; Time = -1 }\n",
         "test.mission:2: 'Time' is not from 0 to 1000000000 seconds"},
        {"command kind past the table", kHeader + "MCU_Command { Index = 1; Command = 80 }\n",
         "test.mission:2: 'Command' value 1 is not a whole number from 0 to 79"},
        {"event of nothing", kHeader + "Block { Index = 1; Script = a.txt }\nMCU_TR_Entity { Index = 2; MisObjID = 1\nOnEvent = 9, 7 }\n",
         "test.mission:4: 'OnEvent' names object 7, which the mission does not have"},
        {"event without its target", kHeader + "Block { Index = 1; Script = a.txt }\nMCU_TR_Entity { Index = 2; MisObjID = 1\nOnEvent = 9 }\n",
         "test.mission:4: 'OnEvent' needs 2 values"},
        {"empty carriage", kHeader + "Train { Index = 1; Script = a.txt\nCarriage = \"\" }\n",
         "test.mission:3: 'Carriage' is empty (the configuration of a car)"},
        {"too many carriages",
         [] {
             std::string t = kHeader + "Train { Index = 1; Script = a.txt\n";
             for (int i = 0; i < 257; ++i)
                 t += "Carriage = w.txt\n";
             return t + "}\n";
         }(),
         "test.mission:259: more than 256 carriages in one train"},
        {"weapon mask", kHeader + "Plane { Index = 1; Script = a.txt; WMMask = 4294967296 }\n",
         "test.mission:2: 'WMMask' value 1 is not a whole number from 0 to 4294967295"},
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
        // The title marks the content as the caller's own. If it is still there after the failed
        // read, the reader has not written to the content halfway through.
        content.desc.title = "before";
        std::string error;
        EXPECT_FALSE(readText(c.text, content, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(content.desc.title, "before");
        // Several texts have sound objects before the fault, such as the first icon with index 5.
        // Those must not be left in the content either.
        EXPECT_TRUE(content.objects.empty());
    }
}

TEST(MissionFile, objectCountIsLimited)
{
    std::string text = kHeader;
    // Reserving just saves most of the copying while the text grows. It need not match the final
    // length.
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
    // The first argument decides whether the manager's MSP is processing once a mission is open:
    // it is with true, as checked below, and it is not with false, as the next test shows.
    MissionManager manager(true, nullptr, 0);
    manager.setMapFolder(kTestMaps);
    // Zero means success and 1 means failure, the other way round from the reader's bool. The text
    // of the failure is kept by the manager.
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
    // There are two models, so index 2 is past the end and gives null, as an unknown object id
    // does.
    EXPECT_EQ(manager.getModelByIndex(2), nullptr);
    EXPECT_TRUE(manager.getMSP()->isProcessing());
    // Both lookups must lead to the same object in memory, not to equal copies.
    EXPECT_EQ(manager.getMSP()->getPointerById(10), manager.getObjectByID(10));

    MissionDesc desc;
    // This is a static call: it reads the description of another file without a manager and
    // without opening that mission.
    EXPECT_TRUE(MissionManager::getMissionDescription(desc, kShipped));
    EXPECT_EQ(desc.title, "Quiet morning");
    EXPECT_EQ(desc.heightMap, "flat");

    // Clearing destroys the mission, so the reference taken above must not be used after this
    // line.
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
    manager.setMapFolder(kShippedMaps);
    ASSERT_EQ(manager.openMission(kShipped), 0) << manager.getLastError();
    EXPECT_FALSE(manager.getMSP()->isProcessing());
    // The number has to follow the shipped file whenever objects are added to it or taken away.
    EXPECT_EQ(manager.getObjectCount(), 24); // the shipped mission with its scenario

    // A mission is open at this point. The failed call must not fall back to it, so the mission
    // and its objects are gone afterwards.
    EXPECT_EQ(manager.openMission("no/such.mission"), 1);
    EXPECT_EQ(manager.getLastError(), "no/such.mission: cannot open file");
    EXPECT_EQ(manager.getMission(), nullptr);
    EXPECT_EQ(manager.getObjectCount(), 0);
    // An empty path gets its own message, because there is no file name to put in front of it.
    EXPECT_EQ(manager.openMission(""), 1);
    EXPECT_EQ(manager.getLastError(), "no mission file given");

    MissionDesc desc;
    desc.title = "kept";
    // On failure the description of the caller stays as it was, as the content does with the
    // reader.
    EXPECT_FALSE(MissionManager::getMissionDescription(desc, "no/such.mission"));
    EXPECT_EQ(desc.title, "kept");
}

// Guards the shipped data itself: a mistake made while editing the mission or its map shows up
// here as a failed open.
TEST(MissionManager, theShippedMissionOpens)
{
    MissionManager manager(true, nullptr, 0);
    manager.setMapFolder(kShippedMaps);
    ASSERT_EQ(manager.openMission(kShipped), 0) << manager.getLastError();
    const Mission& mission = *manager.getMission();
    EXPECT_EQ(mission.getMissionType(), MISSION_SINGLE);
    EXPECT_EQ(mission.getAtmosphereProperties().cloudConfig, "00_Clear_00");
    EXPECT_EQ(mission.getMissionCountryCoalition(101), 1);
    const auto* group = dynamic_cast<const MGroup*>(manager.getObjectByID(1));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getMembers(), (std::vector<int32_t>{2, 3}));
}

TEST(MissionManager, theMissionsMapIsLoadedFromTheMapFolder)
{
    MissionManager manager(true, nullptr, 0);
    EXPECT_EQ(manager.getMapFolder(), "landscapes/");
    // A map from before is replaced by the mission's.
    manager.getDBLandscape()->setFlatMap(50.0f, true);
    manager.setMapFolder(kTestMaps);
    ASSERT_EQ(manager.openMission(GAME_TEST_FILE("/Full.mission")), 0) << manager.getLastError();
    EXPECT_FLOAT_EQ(manager.getDBLandscape()->getHeight(10.0, 10.0, nullptr, 0), 0.0f);
    EXPECT_FALSE(manager.getDBLandscape()->isWater(10.0, 10.0));

    // A map that is not there is the mission's fault: nothing opens.
    manager.setMapFolder(std::string(GAME_TEST_DATA) + "/no/maps/");
    // Full.mission has just opened with the right folder, so the folder is the one thing that
    // differs. The failure also has to take away the mission that is still open from before.
    EXPECT_EQ(manager.openMission(GAME_TEST_FILE("/Full.mission")), 1);
    // The path in the message is the map folder, the map's name and '.landscape' put together. The
    // line is 0 because no line was read.
    EXPECT_EQ(manager.getLastError(), "map 'maps/flat' does not load: " + std::string(GAME_TEST_DATA) +
                                          "/no/maps/maps/flat.landscape:0: cannot open file");
    EXPECT_EQ(manager.getMission(), nullptr);
    EXPECT_EQ(manager.getObjectCount(), 0);

    // Without a map the mission is played on the flat map.
    manager.getDBLandscape()->setFlatMap(50.0f, true);
    // The text has no 'Map' key. The flat map set just above is at 50, so a height of 0 afterwards
    // shows that opening sets a flat map of its own.
    const std::string noMap = "Mission { Type = 0 }\n";
    const std::string path = testing::TempDir() + "/nomap.mission";
    FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs(noMap.c_str(), file);
    // Closing writes the buffered text to disk. Without it the manager could find an empty file.
    std::fclose(file);
    ASSERT_EQ(manager.openMission(path), 0) << manager.getLastError();
    EXPECT_FLOAT_EQ(manager.getDBLandscape()->getHeight(10.0, 10.0, nullptr, 0), 0.0f);
    EXPECT_FALSE(manager.getDBLandscape()->isWater(10.0, 10.0));
    std::remove(path.c_str());
}

// The name of the map comes from the mission file and becomes part of a path, so its form is
// checked before it is joined to the folder.
TEST(MissionManager, aMapKeyNeverLeavesTheMapFolder)
{
    struct SCase
    {
        const char* key;
        bool valid;
    };
    // A key is one or more words joined by single slashes. An empty word is refused, which rules
    // out the empty key, a slash at either end and a double slash. A dot is not among the allowed
    // characters, so both '..' and a file ending fail, as do the colon, the backslash and the
    // space.
    const SCase cases[] = {
        {"flat", true},          {"maps/flat", true},       {"Stalin-grad_2/winter", true},
        {"", false},             {"../flat", false},        {"maps/../../etc", false},
        {"/etc/passwd", false},  {"maps//flat", false},     {"maps/", false},
        {"C:\\maps\\a", false}, {"flat.landscape", false}, {"a b", false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(MissionManager::isMapKey(c.key), c.valid) << c.key;

    MissionManager manager(true, nullptr, 0);
    manager.setMapFolder(kTestMaps);
    const std::string path = testing::TempDir() + "/escape.mission";
    FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    // From the test folder this path leads back to maps/flat, a map that exists and that
    // Full.mission loads. The open must therefore fail because of the form of the key, not because
    // a file is missing.
    std::fputs("Mission { Type = 0; Map = \"../landscapes/maps/flat\" }\n", file);
    std::fclose(file);
    EXPECT_EQ(manager.openMission(path), 1);
    EXPECT_EQ(manager.getLastError(),
              "map '../landscapes/maps/flat' is no map name (words of letters, digits, '_' and '-' joined by '/')");
    std::remove(path.c_str());
}
