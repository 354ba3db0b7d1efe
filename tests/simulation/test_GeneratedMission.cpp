// A mission the generator builds from a block tree, saved, opened by the
// mission manager and made into a world like a shipped one.
#include "WorldDoubles.h"

#include "missiongen/base/PropertyNode.h"
#include "missiongen/objects/MissionObjects.h"
#include "platform/mission/Mission.h"
#include "platform/mission/MissionObject.h"
#include "simulation/GameMission.h"
#include "world/Airfield.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "tests/missiongen/base/TreeBuilder.h"

using mgen_test::addNode;
using mgen_test::makeRoot;

namespace
{
// Builds a small mission as a tree of property nodes, turns it into mission objects with one
// manager, saves it, then opens the file through the fixture and looks at the world made from it.
// Objects and entities are tied by number: each entity node carries the Index of its object in
// MisObjID, and world objects are later fetched by the entity's number. Saving has to precede
// opening, because the file is what carries the mission from the building manager to the
// fixture's. This helper reads a body's title for the checks and gives "(no body)" for null or
// another type.
std::string titleOf(const SimulationSystem::CGameObject* object)
{
    const auto* body = dynamic_cast<const SimulationSystem::CPhysicsBody*>(object);
    return body ? std::string(body->getTitle().c_str()) : std::string("(no body)");
}

// The block tree of a small mission: an airfield with its planes and chart,
// a hangar and a convoy's truck, each with the entity that stands for it.
std::unique_ptr<MissionGeneratorSpace::PropertyNode> generatedTree()
{
    auto root = makeRoot({{"Name", "\"dropped\""}});
    auto* field = addNode(*root, "Airfield",
                          {{"Index", "10"}, {"Name", "\"Home field\""},
                           {"Script", "\"LuaScripts/WorldObjects/Airfields/field.txt\""}, {"XPos", "1000"},
                           {"ZPos", "2000"}, {"Country", "101"}, {"Callsign", "3"}, {"Callnum", "1"}});
    auto* planes = addNode(*field, "Planes");
    addNode(*planes, "Plane",
            {{"SetIndex", "0"}, {"Number", "2"}, {"Script", "LuaScripts/WorldObjects/Planes/pipit.txt"},
             {"Engageable", "1"}, {"Vulnerable", "1"}, {"LimitAmmo", "1"}, {"Fuel", "1"}, {"AILevel", "2"}});
    auto* chart = addNode(*field, "Chart");
    addNode(*chart, "Point", {{"Type", "2"}, {"X", "0"}, {"Y", "0"}});
    addNode(*chart, "Point", {{"Type", "2"}, {"X", "-1000"}, {"Y", "0"}});
    // MisObjID 10 points at the airfield's Index, so entity 11 stands for object 10. Change one
    // number without the other and the lookup of entity 11 below no longer leads to the field.
    addNode(*root, "MCU_TR_Entity", {{"Index", "11"}, {"MisObjID", "10"}, {"Enabled", "1"}});
    auto* hangar = addNode(*root, "Block",
                           {{"Index", "12"}, {"Name", "\"Hangar\""},
                            {"Script", "\"LuaScripts/WorldObjects/Blocks/hangar.txt\""}, {"Country", "101"}});
    // These values come back in the world in other units: the 90 degrees as radians, and
    // DamageReport 25 as a report step of 0.25.
    addNode(*hangar, "Placement", {{"XPos", "1060"}, {"ZPos", "1980"}, {"YOri", "90"}, {"DamageReport", "25"}});
    auto* entity = addNode(*root, "MCU_TR_Entity", {{"Index", "13"}, {"MisObjID", "12"}, {"Enabled", "1"}});
    addNode(*entity, "OnEvent", {{"Type", "31"}, {"TarId", "11"}});
    auto* convoy = addNode(*root, "Group", {{"Index", "40"}, {"Name", "\"Convoy\""}});
    addNode(*convoy, "Vehicle",
            {{"Index", "41"}, {"Name", "\"Supply truck\""}, {"Script", "\"LuaScripts/WorldObjects/Vehicles/truck.txt\""},
             {"XPos", "1100"}, {"ZPos", "2100"}, {"Country", "101"}, {"AILevel", "1"}, {"Spotter", "5"}});
    addNode(*convoy, "MCU_TR_Entity", {{"Index", "42"}, {"MisObjID", "41"}, {"Enabled", "1"}});
    return root;
}
} // namespace

TEST_F(WorldCreationTest, AGeneratedMissionIsSavedOpenedAndCreated)
{
    // Both scripts are mapped to test classes before the mission is opened, since the casts to
    // CWorldTestBody and CWorldTestCraft below rely on the objects being made as those classes.
    CClassStandIns standIns({{"LuaScripts/WorldObjects/Blocks/hangar.txt", "TestWorldStatic"},
                             {"LuaScripts/WorldObjects/Vehicles/truck.txt", "TestWorldCraft"}});
    CErrorRecorder errors;

    MissionManagerSpace::MissionManager builder(false, nullptr, 0);
    MissionManagerSpace::Mission* built = builder.createMission();
    // The description is held here as a copy, so the new title reaches the mission through
    // setDescription and not by the assignment alone.
    MissionManagerSpace::MissionDesc desc = built->getDescription();
    desc.title = "Generated";
    built->setDescription(desc);
    built->setCountryCoalition(101, 1);
    auto tree = generatedTree();
    ASSERT_TRUE(MissionGeneratorSpace::createMissionObjects(*tree, &builder, built));
    std::string error;
    ASSERT_TRUE(builder.saveMission("Missions/Generated.mission", error)) << error;

    ASSERT_NE(open("Missions/Generated.mission"), nullptr);
    EXPECT_EQ(manager.getMission()->getDescription().title, "Generated");
    // Seven nodes of the tree carry an Index: 10 to 13 and 40 to 42, the group included. The
    // planes, chart points, placement and event have none and add nothing to the count.
    EXPECT_EQ(manager.getObjectCount(), 7);

    auto* hangar = entityObject<CWorldTestBody>(13);
    ASSERT_NE(hangar, nullptr);
    EXPECT_EQ(titleOf(hangar), "Hangar");
    EXPECT_EQ(hangar->position[0], 1060);
    EXPECT_EQ(hangar->position[2], 1980);
    EXPECT_NEAR(hangar->orientation[1], 90 * 3.14159265358979323846 / 180, 1e-6);
    EXPECT_EQ(hangar->getAttr().m_CountryID, 101);
    EXPECT_FLOAT_EQ(hangar->getReportStep(), 0.25f);
    auto* truck = entityObject<CWorldTestCraft>(42);
    ASSERT_NE(truck, nullptr);
    EXPECT_EQ(titleOf(truck), "Supply truck");
    // The lookup also has to work backwards, from the world object to its entity: 42, not the
    // truck's own Index 41.
    EXPECT_EQ(mission->findObjectEntity(truck), 42);

    auto* field = dynamic_cast<SimulationSystem::CAirfield*>(mission->findEntityObject(11));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getMissionId(), 10);
    EXPECT_EQ(field->getCallSign(), 3);
    EXPECT_EQ(field->getCallNum(), 1);
    const auto* placed = dynamic_cast<const MissionManagerSpace::MAirfield*>(manager.getObjectByID(10));
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->getPlanes().size(), 1u);
    EXPECT_EQ(placed->getVPP().size(), 2u);
    // The message after << is evaluated when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(errors.texts.empty()) << errors.texts.front();
}
