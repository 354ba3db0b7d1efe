/*
 * Builds missions in code and checks that they behave like missions read from a file. Objects are
 * created by type, added to a mission or to a group in it, linked by id, saved, and opened again
 * by a second manager. The order matters: a mission must exist before objects are added, and an
 * object should be added before its id is used as a link, because adding hands out the ids.
 * MissionStuff returns objects the caller owns, while the tests use those from a manager as plain
 * pointers and never delete them.
 */
#include "platform/mission/Mission.h"
#include "platform/mission/MissionFile.h"
#include "platform/mission/MissionLogic.h"
#include "platform/mission/MissionObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>

using namespace MissionManagerSpace;

namespace
{
// The process id in the name keeps test processes that run at the same time from writing to the
// same file.
std::string scratchPath(const char* name)
{
    return "/tmp/mission_build_" + std::to_string(getpid()) + "_" + name;
}
} // namespace

// Takes a class name to its type, the type to an object, and the type back to the name, so the
// three mappings have to agree. The casts then show which base classes the object really has.
TEST(MissionBuild, ClassTestsHonourInheritance)
{
    struct Case
    {
        const char* name;
        // A flag tells whether the cast to that base has to succeed. A train and a ship are
        // vehicles and therefore craft too. A check zone is a logic object but no translator, and
        // an aerostat is none of the five.
        bool craft, vehicle, damageable, translator, logic;
    } cases[] = {
        {"Train", true, true, false, false, false},
        {"Ship", true, true, false, false, false},
        {"Ground", false, false, true, false, false},
        {"Airfield", false, false, true, false, false},
        {"MCU_TR_Entity", false, false, false, true, true},
        {"MCU_TR_ComplexTrigger", false, false, false, true, true},
        {"MCU_CheckZone", false, false, false, false, true},
        {"Aerostat", false, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ObjectType type = MissionStuff::getObjectTypeByName(c.name);
        ASSERT_NE(type, OT_INVALID);
        std::unique_ptr<MissionObject> object = MissionStuff::createObject(type);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->getType(), type);
        // With a std::string on one side the texts are compared, not the addresses of two
        // character arrays.
        EXPECT_EQ(MissionStuff::getObjectTypeName(type), std::string(c.name));
        EXPECT_EQ(dynamic_cast<MCraftObject*>(object.get()) != nullptr, c.craft);
        EXPECT_EQ(dynamic_cast<MVehicle*>(object.get()) != nullptr, c.vehicle);
        EXPECT_EQ(dynamic_cast<MDamageableStatic*>(object.get()) != nullptr, c.damageable);
        EXPECT_EQ(dynamic_cast<MCU_TRanslatorWithEvents*>(object.get()) != nullptr, c.translator);
        EXPECT_EQ(dynamic_cast<MCUObject*>(object.get()) != nullptr, c.logic);
    }
    // The three units the generator tells apart by number.
    EXPECT_EQ(MissionStuff::createObject(OT_MCU_TR_CAMERAOPERATOR)->getType(), 31);
    EXPECT_EQ(MissionStuff::createObject(OT_MCU_TR_SUBTITLE)->getType(), 33);
    EXPECT_EQ(MissionStuff::createObject(OT_MCU_ICON)->getType(), 35);
}

// Whole turns are added or taken away until the angle is within half a turn of zero: 1.5 pi loses
// one turn and becomes -0.5 pi, -2.5 pi gains one and becomes -0.5 pi, and 4 pi + 0.25 loses two.
// The table does not cover an angle of exactly half a turn.
TEST(MissionBuild, AnglesAreBroughtIntoHalfTurns)
{
    const double pi = 3.14159265358979323846;
    const std::pair<double, double> cases[] = {{0, 0}, {1, 1}, {1.5 * pi, -0.5 * pi}, {-2.5 * pi, -0.5 * pi},
                                               {4 * pi + 0.25, 0.25}};
    for (const auto& [in, out] : cases)
    {
        // The function changes its argument in place, so it gets a copy and the input stays
        // available for the failure message.
        double angle = in;
        validateAngleInRadiands(angle);
        EXPECT_NEAR(angle, out, 1e-12) << in;
    }
    // No number of turns brings a NaN into range, so it has to become 0 and not spread further.
    double bad = std::nan("");
    validateAngleInRadiands(bad);
    EXPECT_EQ(bad, 0);
}

TEST(MissionBuild, AddedObjectsJoinTheMissionAndTheirGroups)
{
    MissionManager manager(false, nullptr, 0);
    MissionObject* group = manager.createObject(OT_GROUP);
    MissionObject* truck = manager.createObject(OT_VEHICLE);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(manager.createObject(OT_INVALID), nullptr);
    // A group outside the mission is refused, and so is an object of no manager.
    MGroup stranger;
    MVehicle loose;
    Mission* mission = manager.createMission();
    // A refused call leaves the truck free to be added: the same object is accepted further down.
    EXPECT_FALSE(manager.addObject(truck, &stranger, true));
    EXPECT_FALSE(manager.addObject(&loose, mission, true));
    ASSERT_TRUE(manager.addObject(group, mission, true));
    // The two refused calls used up no id, so the group gets 1 and the truck gets 2.
    EXPECT_EQ(group->getId(), 1);
    ASSERT_TRUE(manager.addObject(truck, static_cast<MGroup*>(group), true));
    EXPECT_EQ(truck->getId(), 2);
    EXPECT_FALSE(manager.addObject(truck, static_cast<MGroup*>(group), true)); // added already
    // A later id counts for the group.
    truck->setIdUnchecked(40);
    EXPECT_EQ(static_cast<MGroup*>(group)->getMembers(), std::vector<int32_t>{40});
    // The group and the truck make two. The repeated adding of the truck did not count it again.
    EXPECT_EQ(manager.getObjectCount(), 2);
    // The next free id lies above the id the last object got after its adding.
    MissionObject* third = manager.createObject(OT_MCU_TIMER);
    ASSERT_TRUE(manager.addObject(third, mission, true));
    EXPECT_EQ(third->getId(), 41);
}

TEST(MissionBuild, ASavedMissionOpensWithWhatItWasGiven)
{
    MissionManager manager(false, nullptr, 0);
    Mission* mission = manager.createMission();
    // The description is fetched, changed and set as a whole, so the fields not touched here keep
    // what createMission gave them.
    MissionDesc desc = mission->getDescription();
    desc.title = "Built";
    mission->setDescription(desc);
    mission->setCountryCoalition(101, 1);

    auto* field = static_cast<MAirfield*>(manager.createObject(OT_AIRFIELD));
    ASSERT_TRUE(manager.addObject(field, mission, true));
    field->setScript("field.txt");
    // The airfield's list of planes takes vehicles as well. The type given here is the only thing
    // that marks the entry as one, so it has to survive the file.
    PlaneDesc vehicle(OT_VEHICLE);
    vehicle.Script = "truck.txt";
    vehicle.Model = "truck.mgm";
    vehicle.BeaconChannel = 3;
    field->getPlanes().push_back(vehicle);
    field->getVPP().push_back({10, 0, -20, 2});
    field->setDeleteAfterDeath(true);
    auto* entity = static_cast<MCU_TR_Entity*>(manager.createObject(OT_MCU_TR_ENTITY));
    ASSERT_TRUE(manager.addObject(entity, mission, true));
    // The airfield has its id by now because it was added first.
    entity->setMisObjID(field->getId());
    auto* timer = static_cast<MCU_Timer*>(manager.createObject(OT_MCU_TIMER));
    ASSERT_TRUE(manager.addObject(timer, mission, true));
    timer->setRandom(40);
    entity->getOnReports().addNew(1, timer->getId(), timer->getId());
    // A report of kind 2 with no objects is unfinished too. It must be kept and not dropped when
    // the mission is saved.
    entity->getOnReports().addNew(2, 0, 0);
    entity->getOnEvents().addNew(9, 0); // unfinished: fires nothing
    auto* icon = static_cast<MCU_Icon*>(manager.createObject(OT_MCU_ICON));
    ASSERT_TRUE(manager.addObject(icon, mission, true));
    icon->getCoalitions().addCoalition(1);
    icon->getCoalitions().addCoalition(2);

    const std::string path = scratchPath("built.mission");
    std::string error;
    ASSERT_TRUE(manager.saveMission(path, error)) << error;
    // A second manager starts without objects, so what it holds afterwards can only come from the
    // file.
    MissionManager reader(false, nullptr, 0);
    ASSERT_EQ(reader.openMission(path), 0) << reader.getLastError();
    // The file is removed before the checks, so a failed check leaves nothing behind.
    std::remove(path.c_str());

    EXPECT_EQ(reader.getMission()->getDescription().title, "Built");
    EXPECT_EQ(reader.getMission()->getMissionCountryCoalition(101), 1);
    // The ids of the building manager also find the objects in the reading one, so saving must not
    // renumber them. Links between objects depend on this.
    const auto* readField = dynamic_cast<const MAirfield*>(reader.getObjectByID(field->getId()));
    ASSERT_NE(readField, nullptr);
    ASSERT_EQ(readField->getPlanes().size(), 1u);
    EXPECT_EQ(readField->getPlanes()[0].Type, OT_VEHICLE);
    EXPECT_EQ(readField->getPlanes()[0].Model, "truck.mgm");
    EXPECT_EQ(readField->getPlanes()[0].BeaconChannel, 3);
    ASSERT_EQ(readField->getVPP().size(), 1u);
    EXPECT_EQ(readField->getVPP()[0].z, -20);
    EXPECT_TRUE(readField->getDeleteAfterDeath());
    const auto* readEntity = dynamic_cast<const MCU_TR_Entity*>(reader.getObjectByID(entity->getId()));
    ASSERT_NE(readEntity, nullptr);
    ASSERT_EQ(readEntity->getOnReports().getReports().size(), 2u);
    EXPECT_EQ(readEntity->getOnReports().getReports()[0].command, timer->getId());
    EXPECT_EQ(readEntity->getOnReports().getReports()[1].kind, 2);
    ASSERT_EQ(readEntity->getEvents().size(), 1u);
    EXPECT_EQ(readEntity->getEvents()[0].target, 0);
    EXPECT_EQ(dynamic_cast<const MCU_Timer*>(reader.getObjectByID(timer->getId()))->getRandom(), 40);
    EXPECT_EQ(dynamic_cast<const MCU_Icon*>(reader.getObjectByID(icon->getId()))->getCoalitions().getCoalitions(),
              (std::vector<int32_t>{1, 2}));
}

// Only the 9 is at fault here: object 1 exists, and the 0 before it names nothing and is let
// through. That is the difference from the unfinished links in the test above, which are saved and
// read without complaint.
TEST(MissionBuild, AReportNamingAMissingObjectIsRefused)
{
    const std::string text = "Mission { Type = 0 }\n"
                             "Block { Index = 1; Script = \"b.txt\" }\n"
                             "MCU_TR_Entity { Index = 2; MisObjID = 1; OnReport = 1, 0, 9 }\n";
    MissionContent content;
    std::string error;
    EXPECT_FALSE(MissionFileReader::readText(text.data(), text.size(), "r.mission", content, error));
    EXPECT_EQ(error, "r.mission:3: 'OnReport' names object 9, which the mission does not have");
}
