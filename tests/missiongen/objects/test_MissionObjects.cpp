/*
 * Builds small property trees, turns them into mission objects with createMissionObjects and
 * inspects what the manager then holds. The tests pin down which nodes become objects, which ones
 * merely pass their properties to the object above them, and which are skipped. Airfields get a
 * test of their own because their planes and chart become lists inside the airfield instead of
 * separate objects. The last test hands in unusable managers and parents, then shows that the same
 * tree still works with good ones.
 */
#include "missiongen/objects/MissionObjects.h"

#include "platform/mission/Mission.h"
#include "platform/mission/MissionLogic.h"
#include "platform/mission/MissionObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/missiongen/base/TreeBuilder.h"

using namespace MissionManagerSpace;
using namespace MissionGeneratorSpace;
using mgen_test::addNode;
using mgen_test::makeRoot;

namespace
{
class MissionObjectsTest : public testing::Test
{
protected:
    MissionObject* object(int32_t index) const { return manager.getObjectByIndex(index); }
    // Lists the objects by index as "Type:name", so comparing the result checks the order of
    // creation along with the names.
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < manager.getObjectCount(); ++i)
            out.push_back(MissionStuff::getObjectTypeName(object(i)->getType()) + std::string(":") +
                          object(i)->getName());
        return out;
    }

    // Has to stand before mission, whose initializer calls createMission() on it; members are
    // initialized in the order of declaration.
    MissionManager manager{false, nullptr, 0};
    Mission* mission = manager.createMission();
};
} // namespace

TEST_F(MissionObjectsTest, TheTreeDecidesTheObjectHierarchy)
{
    auto root = makeRoot({{"Name", "dropped"}});
    PropertyNode* group = addNode(*root, "Group", {{"Name", "\"Convoy\""}, {"Index", "20"}});
    PropertyNode* truck = addNode(*group, "Vehicle", {{"Name", "\"Truck\""}, {"Index", "21"}, {"XPos", "5"}});
    // A sub-block of an object: its properties are the object's own.
    addNode(*truck, "Extra", {{"Country", "201"}, {"Desc", "\"cargo\""}});
    // Neither this node nor the Vehicle below it becomes an object, since both lie inside the
    // truck. The inner Name is applied after the truck's own and replaces it.
    PropertyNode* deeper = addNode(*truck, "Inner");
    addNode(*deeper, "Vehicle", {{"Name", "\"not an object\""}});
    // Removing a node drops its whole branch: neither this vehicle nor its Extra child leaves a
    // trace in the results.
    PropertyNode* gone = addNode(*group, "Vehicle", {{"Name", "\"removed\""}});
    addNode(*gone, "Extra", {{"Name", "\"removed too\""}});
    gone->setRemoved(true);
    addNode(*group, "Unknown", {{"Name", "\"lost\""}});
    // An unknown type directly under a group makes no object, but its children are still visited,
    // so the plane is created and joins the convoy.
    PropertyNode* unknownHolder = addNode(*group, "Unknown");
    addNode(*unknownHolder, "Plane", {{"Name", "\"Flier\""}, {"Script", "p.txt"}});
    // The node the call starts on may be marked: only children are skipped.
    root->setRemoved(true);

    ASSERT_TRUE(createMissionObjects(*root, &manager, mission));
    EXPECT_EQ(names(), (std::vector<std::string>{"Group:Convoy", "Vehicle:not an object", "Plane:Flier"}));
    EXPECT_EQ(mission->getName(), "");
    const auto* vehicle = dynamic_cast<const MVehicle*>(manager.getObjectByIndex(1));
    ASSERT_NE(vehicle, nullptr);
    EXPECT_EQ(vehicle->getCountry(), 201);
    EXPECT_EQ(vehicle->getDesc(), "cargo");
    EXPECT_EQ(vehicle->getPosition()[0], 5);
    EXPECT_EQ(vehicle->getName(), "not an object"); // the deeper node's properties are the truck's too
    // The group holds its objects; the unknown node's child went to the group.
    EXPECT_EQ(dynamic_cast<const MGroup*>(object(0))->getMembers(), (std::vector<int32_t>{21, object(2)->getId()}));
}

TEST_F(MissionObjectsTest, SubBlockNamesReachTheSaver)
{
    auto root = makeRoot();
    PropertyNode* entity = addNode(*root, "MCU_TR_Entity", {{"Index", "5"}});
    // Type and TarId occur in both sub-blocks, so the name of the node has to travel with the
    // property: it decides whether 7 or 9 becomes the target of an event or of a report.
    addNode(*entity, "OnEvent", {{"Type", "3"}, {"TarId", "7"}});
    addNode(*entity, "OnReport", {{"Type", "1"}, {"CmdId", "8"}, {"TarId", "9"}});
    PropertyNode* area = addNode(*root, "MCU_TR_InfluenceArea");
    // The name p is repeated on purpose. Properties form a list, not a map, and each of these two
    // must arrive as a boundary point of its own.
    PropertyNode* boundary = addNode(*area, "Boundary", {{"p", "1,2"}, {"p", "3,4"}});
    // A copied property marked extended never reaches the saver.
    boundary->addProperty("p", "9,9", true);

    ASSERT_TRUE(createMissionObjects(*root, &manager, mission));
    const auto* made = dynamic_cast<const MCU_TR_Entity*>(object(0));
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->getEvents().size(), 1u);
    EXPECT_EQ(made->getEvents()[0].target, 7);
    ASSERT_EQ(made->getOnReports().getReports().size(), 1u);
    EXPECT_EQ(made->getOnReports().getReports()[0].command, 8);
    EXPECT_EQ(dynamic_cast<const MCU_TR_InfluenceArea*>(object(1))->getBoundary().size(), 2u);
}

TEST_F(MissionObjectsTest, AirfieldsTakeTheirPlanesAndChartFromTheTree)
{
    auto root = makeRoot();
    PropertyNode* field = addNode(*root, "Airfield", {{"Name", "\"North\""}, {"Script", "f.txt"}});
    PropertyNode* planes = addNode(*field, "Planes");
    // Callsign 300 does not fit into a byte and arrives as 300 - 256 = 44; Callnum 258 on the
    // vehicle becomes 2 the same way. Engageable 2 arrives as 0, while Vulnerable 1 arrives as 1.
    addNode(*planes, "Plane",
            {{"SetIndex", "1"}, {"Number", "4"}, {"Engageable", "2"}, {"Vulnerable", "1"}, {"Callsign", "300"},
             {"BeaconChannel", "7"}, {"Altitude", "150"}, {"Fuel", "0.5"}, {"Model", "m"}, {"AvSkins", "s"}});
    addNode(*planes, "Vehicle", {{"SetIndex", "2"}, {"Altitude", "99"}, {"BeaconChannel", "7"}, {"Callsign", "5"},
                                 {"StartInAir", "1"}, {"Callnum", "258"}});
    // Boats are not taken as entries and the next plane is marked removed, which leaves two
    // entries out of four children.
    addNode(*planes, "Boat", {{"SetIndex", "3"}});
    addNode(*planes, "Plane", {{"SetIndex", "4"}})->setRemoved(true);
    PropertyNode* chart = addNode(*field, "Chart");
    addNode(*chart, "Point", {{"Type", "2"}, {"X", "10"}, {"Z", "-5"}});
    // Chart children with another name are passed over, so the point with Y 3 ends up at index 1,
    // not 2.
    addNode(*chart, "Other", {{"Type", "1"}});
    addNode(*chart, "Point", {{"Type", "1"}, {"Y", "3"}});
    // Further children of an airfield reach neither the saver nor the mission.
    addNode(*field, "Block", {{"Name", "\"not me\""}, {"Country", "201"}});

    ASSERT_TRUE(createMissionObjects(*root, &manager, mission));
    ASSERT_EQ(manager.getObjectCount(), 1);
    const auto* airfield = dynamic_cast<const MAirfield*>(object(0));
    ASSERT_NE(airfield, nullptr);
    EXPECT_EQ(airfield->getName(), "North");
    // The Country 201 of the Block child must not leak into the airfield, as it would for a
    // sub-block of a vehicle.
    EXPECT_EQ(airfield->getCountry(), 0);
    ASSERT_EQ(airfield->getPlanes().size(), 2u);
    const PlaneDesc& plane = airfield->getPlanes()[0];
    EXPECT_EQ(plane.Type, OT_PLANE);
    EXPECT_EQ(plane.Number, 4);
    EXPECT_EQ(plane.Engageable, 0);
    EXPECT_EQ(plane.Vulnerable, 1);
    EXPECT_EQ(plane.Callsign, 44);
    EXPECT_EQ(plane.BeaconChannel, 0); // not read for planes
    EXPECT_EQ(plane.Altitude, 150);
    EXPECT_EQ(plane.Fuel, 0.5f);
    EXPECT_EQ(plane.Model, "m");
    EXPECT_EQ(plane.AvSkins, "s");
    EXPECT_EQ(plane.LimitAmmo, 0); // missing: 0
    const PlaneDesc& vehicle = airfield->getPlanes()[1];
    EXPECT_EQ(vehicle.Type, OT_VEHICLE);
    EXPECT_EQ(vehicle.Altitude, 0);      // not read for vehicles
    EXPECT_EQ(vehicle.BeaconChannel, 7); // read for vehicles only
    EXPECT_EQ(vehicle.Callsign, 0);
    // Compared with a freshly built entry because StartInAir is not read for vehicles: the 1 in
    // the tree is ignored and the constructor's value stays.
    EXPECT_EQ(vehicle.StartInAir, PlaneDesc(OT_VEHICLE).StartInAir);
    EXPECT_EQ(vehicle.Callnum, 2);
    ASSERT_EQ(airfield->getVPP().size(), 2u);
    EXPECT_EQ(airfield->getVPP()[0].type, 2);
    EXPECT_EQ(airfield->getVPP()[0].x, 10);
    EXPECT_EQ(airfield->getVPP()[0].z, -5);
    EXPECT_EQ(airfield->getVPP()[1].y, 3);
}

TEST_F(MissionObjectsTest, FailuresStopAtOnceAndKeepWhatWasMade)
{
    auto root = makeRoot();
    addNode(*root, "Vehicle", {{"Name", "\"one\""}});
    EXPECT_FALSE(createMissionObjects(*root, nullptr, mission));
    EXPECT_FALSE(createMissionObjects(*root, &manager, nullptr));
    // The parent's type is checked too: an object of type OT_INVALID cannot hold the new ones.
    MCUObject invalid(OT_INVALID);
    EXPECT_FALSE(createMissionObjects(*root, &manager, &invalid));
    // Claims to be a group but is none.
    MCUObject fakeGroup(OT_GROUP);
    EXPECT_FALSE(createMissionObjects(*root, &manager, &fakeGroup));
    // A group of another mission: the adding fails, after nothing was made.
    MGroup stranger;
    EXPECT_FALSE(createMissionObjects(*root, &manager, &stranger));
    // None of the five refused calls may leave an object behind; the final count of two relies on
    // starting from zero here.
    EXPECT_EQ(manager.getObjectCount(), 0);
    EXPECT_FALSE(applyProperties(*root, nullptr));
    // A null airfield is simply ignored; there is no return value to check, so the call only has
    // to come back.
    fillAirfield(nullptr, *root);

    addNode(*root, "Vehicle", {{"Name", "\"two\""}});
    ASSERT_TRUE(createMissionObjects(*root, &manager, mission));
    EXPECT_EQ(names(), (std::vector<std::string>{"Vehicle:one", "Vehicle:two"}));
}
