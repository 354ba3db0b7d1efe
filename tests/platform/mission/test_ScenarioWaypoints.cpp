// The AI's route in a mission file: a waypoint orders its objects to its
// point with its area, speed and priority, and fires its targets only when
// one of them reports it is there; a formation command gives its objects
// its order and density. The keys read and write back, and a file without
// them reads as before.
#include "ScenarioEvents.h"

#include "platform/mission/Mission.h"
#include "platform/mission/MissionLogic.h"
#include "platform/mission/MissionObject.h"
#include "platform/mission/ScenarioProcessor.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace MissionManagerSpace;

namespace
{
// Two vehicles (entities 2 and 4) and the mission's begin, which starts
// the object 11.
constexpr const char* kTwoVehicles = R"(Mission { Type = 0 }
Vehicle { Index = 1; Script = "tank.txt" }
MCU_TR_Entity { Index = 2; MisObjID = 1 }
Vehicle { Index = 3; Script = "truck.txt" }
MCU_TR_Entity { Index = 4; MisObjID = 3 }
MCU_TR_MissionBegin { Index = 10; Targets = 11 }
)";

// One route of two waypoints for both vehicles, then a halt and a resume
// for the second.
const std::string kRoute = std::string(kTwoVehicles) +
    R"(MCU_Waypoint { Index = 11; Name = "Ford"; Position = 100, 5, -200; Area = 25; Speed = 36; Priority = 2
               Objects = 2, 4; Targets = 12 }
MCU_Waypoint { Index = 12; Position = 300, 0, 0; Objects = 2; Targets = 13 }
MCU_TR_MissionObjective { Index = 13; Position = 300, 0, 0 }
MCU_TR_ServerInput { Index = 20; Name = "halt"; Targets = 21 }
MCU_CMD_Formation { Index = 21; FormationType = 9; FormationDensity = 2; Objects = 4; Targets = 22 }
MCU_TR_Subtitle { Index = 22 }
)";

class ScenarioWaypointsTest : public ScenarioTest
{
protected:
    void open(const std::string& text) { ScenarioTest::open(text.c_str(), "route.mission"); }
    std::vector<SWorldMessage> step(const std::vector<SWorldMessage>& in = {})
    {
        update(0.02, in);
        return messages();
    }
};
} // namespace

TEST_F(ScenarioWaypointsTest, AWaypointOrdersItsObjectsThereAndFiresItsTargetsOnTheFirstArrival)
{
    open(kRoute);
    const std::vector<SWorldMessage> orders = step({event(MSPM_TR_MISSIONBEGIN, 0)});
    ASSERT_EQ(orders.size(), 2u) << "one way-to order for each object, and the targets wait";
    for (size_t i = 0; i < 2; ++i)
    {
        const SWorldMessage& order = orders[i];
        EXPECT_EQ(order.getEntityId(), i == 0 ? 2 : 4);
        EXPECT_EQ(order.getKind(), ScenarioOrder::kWayTo);
        EXPECT_EQ(order.get<uint8_t>(ScenarioOrder::kTaskByte), 1) << "its completion is wanted";
        EXPECT_EQ(order.getF64(21), 100);
        EXPECT_EQ(order.getF64(29), 5);
        EXPECT_EQ(order.getF64(37), -200);
        EXPECT_STREQ(reinterpret_cast<const char*>(order.bytes + ScenarioOrder::kName), "Ford");
        EXPECT_EQ(order.get<float>(ScenarioOrder::kArea), 25);
        EXPECT_EQ(order.get<float>(ScenarioOrder::kSpeed), 36);
        EXPECT_EQ(order.get<uint32_t>(ScenarioOrder::kPriority), 2u);
    }
    // Another object's arrival, or another report of an object, fires nothing.
    EXPECT_TRUE(step({event(ScenarioOrder::kWayReached, 7), event(MSPM_EVENT_DAMAGED, 2)}).empty());

    // The truck arrives first: the next waypoint goes to its one object.
    const std::vector<SWorldMessage> next = step({event(ScenarioOrder::kWayReached, 4)});
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].getEntityId(), 2);
    EXPECT_EQ(next[0].getF64(21), 300);
    EXPECT_EQ(next[0].get<float>(ScenarioOrder::kArea), 100) << "the default area";
    EXPECT_EQ(next[0].get<float>(ScenarioOrder::kSpeed), 0);
    EXPECT_EQ(next[0].get<uint32_t>(ScenarioOrder::kPriority), 1u);
    EXPECT_EQ(next[0].bytes[ScenarioOrder::kName], 0);

    // The tank's report of the first waypoint no longer counts (it was sent
    // on); its arrival at the second fires the objective, once.
    EXPECT_TRUE(step({event(ScenarioOrder::kWayReached, 4)}).empty());
    const std::vector<SWorldMessage> done = step({event(ScenarioOrder::kWayReached, 2)});
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].getKind(), MSPM_TR_MISSIONOBJECT);
    EXPECT_TRUE(step({event(ScenarioOrder::kWayReached, 2)}).empty());
}

TEST_F(ScenarioWaypointsTest, AnObjectSeenInsideTheAreaHasArrivedWithoutAReport)
{
    // An aircraft reports no arrival: the position the game gives counts,
    // horizontally, within the area.
    open(kRoute);
    processor->setTRPosition(2, 126, 900, -200);
    ASSERT_EQ(step({event(MSPM_TR_MISSIONBEGIN, 0)}).size(), 2u);
    EXPECT_TRUE(step().empty()) << "26 m from the point, its area 25 m";
    processor->setTRPosition(2, 100, 900, -224.5);
    const std::vector<SWorldMessage> next = step();
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].getF64(21), 300);
    EXPECT_TRUE(step({event(ScenarioOrder::kWayReached, 4)}).empty()) << "the waypoint fired once";
}

TEST_F(ScenarioWaypointsTest, TheChecksSeeWhatChangedSinceTheTickBefore)
{
    // Positions that come later, in any order, a waypoint that moves and
    // one taken out of the mission all count from the next check on.
    open(kRoute);
    ASSERT_EQ(step({event(MSPM_TR_MISSIONBEGIN, 0)}).size(), 2u);
    EXPECT_TRUE(step().empty()) << "no position given yet";
    processor->setTRPosition(4, 0, 0, 0);
    processor->setTRPosition(2, 0, 0, 0);
    EXPECT_TRUE(step().empty());
    const double moved[3] = {0, 0, 10};
    manager.getObjectByID(11)->setPosition(moved);
    processor->setTRPosition(2, 500, 0, 500);
    processor->setTRPosition(4, 20, 0, 0);
    const std::vector<SWorldMessage> next = step();
    ASSERT_EQ(next.size(), 1u) << "the truck 22.4 m from the moved point, its area 25 m";
    EXPECT_EQ(next[0].getEntityId(), 2);
    double kept[3] = {};
    ASSERT_TRUE(processor->getTRPosition(4, kept));
    EXPECT_EQ(kept[0], 20);

    // The tank on its way to the second waypoint, which goes from the
    // mission before the tank gets there.
    ASSERT_TRUE(manager.destroyObjectFast(12));
    processor->setTRPosition(2, 300, 0, 0);
    EXPECT_TRUE(step().empty()) << "a waypoint no longer there fires nothing";
}

TEST_F(ScenarioWaypointsTest, AWaypointsNewAreaCountsFromTheNextCheck)
{
    open(kRoute);
    ASSERT_EQ(step({event(MSPM_TR_MISSIONBEGIN, 0)}).size(), 2u);
    processor->setTRPosition(2, 130, 0, -200);
    processor->setTRPosition(4, 900, 0, 900);
    EXPECT_TRUE(step().empty()) << "30 m from the point, its area 25 m";
    EXPECT_TRUE(step().empty());
    auto* ford = dynamic_cast<MCU_Waypoint*>(manager.getObjectByID(11));
    ASSERT_NE(ford, nullptr);
    ford->setArea(30);
    const std::vector<SWorldMessage> next = step();
    ASSERT_EQ(next.size(), 1u) << "on the edge of the wider area";
    EXPECT_EQ(next[0].getEntityId(), 2);
}

TEST_F(ScenarioWaypointsTest, AWaypointOnTheWayGoesWithASwapToTheObjectThatTakesThePlace)
{
    // The tank leads, on its way to the ford, when the truck takes its
    // place (as a flight's next aircraft takes the lead from one shot down,
    // with the order his flight had): the truck's arrival, not the tank's,
    // fires the waypoint.
    open(std::string(kTwoVehicles) +
         R"(MCU_Waypoint { Index = 11; Name = "Ford"; Position = 100, 5, -200; Area = 25; Speed = 36; Priority = 2
               Objects = 2; Targets = 13 }
MCU_TR_MissionObjective { Index = 13; Position = 300, 0, 0 }
)");
    const std::vector<SWorldMessage> orders = step({event(MSPM_TR_MISSIONBEGIN, 0)});
    ASSERT_EQ(orders.size(), 1u);
    processor->swapIds(2, 4, 0);
    EXPECT_TRUE(step().empty()) << "no new order: the truck's own flight had it";
    processor->setTRPosition(2, 100, 0, -200);
    processor->setTRPosition(4, 500, 0, 500);
    EXPECT_TRUE(step({event(ScenarioOrder::kWayReached, 2)}).empty()) << "the one that left the place no longer counts";
    processor->setTRPosition(4, 110, 0, -190);
    const std::vector<SWorldMessage> done = step();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].getKind(), MSPM_TR_MISSIONOBJECT);

    // Swapped again with none on its way: nothing.
    processor->swapIds(4, 2, 0);
    processor->setTRPosition(2, 100, 0, -200);
    EXPECT_TRUE(step().empty());
}

TEST_F(ScenarioWaypointsTest, AWaypointSkipsDestroyedObjectsAndADisabledOneFiresNothing)
{
    open(kRoute);
    processor->destroyID(4, true);
    const std::vector<SWorldMessage> orders = step({event(MSPM_TR_MISSIONBEGIN, 0)});
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].getEntityId(), 2);
    dynamic_cast<MCUObject*>(manager.getObjectByID(11))->setEnabled(false);
    EXPECT_TRUE(step({event(ScenarioOrder::kWayReached, 2)}).empty()) << "switched off, it orders nobody on";
}

TEST_F(ScenarioWaypointsTest, AFormationCommandGivesItsOrderAndDensityThenFiresItsTargets)
{
    open(kRoute);
    const std::vector<SWorldMessage> out = step({event(MSPM_TR_SERVERINPUT, -1, "halt")});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].getKind(), ScenarioOrder::kSetFormation);
    EXPECT_EQ(out[0].getEntityId(), 4);
    EXPECT_EQ(out[0].getI32(ScenarioOrder::kFormationOrder), 9);
    EXPECT_EQ(out[0].getI32(ScenarioOrder::kFormationDensity), 2);
    EXPECT_EQ(out[0].get<uint8_t>(ScenarioOrder::kTaskByte), 0) << "no completion to report";
    EXPECT_EQ(out[1].getKind(), MSPM_CMD_SUBTITLE);
}

TEST_F(ScenarioWaypointsTest, TheKeysWriteBackAndAnEarlierFileReadsTheDefaults)
{
    open(kRoute);
    const std::string copy = testing::TempDir() + "/route_copy.mission";
    std::string error;
    ASSERT_TRUE(manager.saveMission(copy, error)) << error;
    MissionManager again{true, nullptr, 0};
    ASSERT_EQ(again.openMission(copy), 0) << again.getLastError();
    const auto* ford = dynamic_cast<const MCU_Waypoint*>(again.getObjectByID(11));
    ASSERT_NE(ford, nullptr);
    EXPECT_EQ(ford->getArea(), 25);
    EXPECT_EQ(ford->getSpeed(), 36);
    EXPECT_EQ(ford->getPriority(), 2u);
    const auto* halt = dynamic_cast<const MCU_CMD_Formation*>(again.getObjectByID(21));
    ASSERT_NE(halt, nullptr);
    EXPECT_EQ(halt->getFormationType(), 9);
    EXPECT_EQ(halt->getFormationDensity(), 2);

    // A file from before these keys: the defaults.
    open("Mission { Type = 0 }\nMCU_Waypoint { Index = 1 }\nMCU_CMD_Formation { Index = 2 }\n");
    const auto* plain = dynamic_cast<const MCU_Waypoint*>(manager.getObjectByID(1));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getArea(), 100);
    EXPECT_EQ(plain->getSpeed(), 0);
    EXPECT_EQ(plain->getPriority(), 1u);
    EXPECT_EQ(dynamic_cast<const MCU_CMD_Formation*>(manager.getObjectByID(2))->getFormationType(), 0);
}

TEST(ScenarioWaypointKeys, BadValuesAreRefusedWithTheirLine)
{
    const std::pair<const char*, const char*> cases[] = {
        {"MCU_Waypoint { Index = 1; Area = -1 }", "'Area' is below 0"},
        {"MCU_Waypoint { Index = 1; Speed = -5 }", "'Speed' is below 0"},
        {"MCU_Waypoint { Index = 1; Speed = x }", "'Speed' value 1 is not a finite number"},
        {"MCU_Waypoint { Index = 1; Priority = -1 }", "'Priority' value 1 is not a whole number from 0 to 4294967295"},
        {"MCU_CMD_Formation { Index = 1; FormationType = 256 }",
         "'FormationType' value 1 is not a whole number from 0 to 255"},
        {"MCU_CMD_Formation { Index = 1; FormationDensity = 3 }",
         "'FormationDensity' value 1 is not a whole number from 0 to 2"},
        {"MCU_CMD_AttackArea { Index = 1; AttackArea = -1 }", "'AttackArea' is below 0"},
        {"MCU_CMD_AttackArea { Index = 1; AttackGTargets = 2 }",
         "'AttackGTargets' value 1 is not a whole number from 0 to 1"},
    };
    for (const auto& [object, error] : cases)
    {
        const std::string path = testing::TempDir() + "/bad_route.mission";
        std::ofstream(path) << "Mission { Type = 0 }\n" << object << "\n";
        MissionManager manager{true, nullptr, 0};
        EXPECT_EQ(manager.openMission(path), 1) << object;
        EXPECT_EQ(manager.getLastError(), path + ":2: " + error) << object;
    }
}
