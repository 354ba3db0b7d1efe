// The scenario processor runs a mission's logic: triggers fire their
// targets, timers wait their time, commands become messages for the game,
// and the objects' events fire what their entities name.
#include "ScenarioEvents.h"

#include "platform/mission/Mission.h"
#include "platform/mission/MissionFile.h"
#include "platform/mission/MissionFileWriter.h"
#include "platform/mission/MissionObject.h"
#include "platform/mission/ScenarioProcessor.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace MissionManagerSpace;

namespace
{
// Static paths of the mission and of its maps, both four levels above the directory that the
// GAME_TEST_DATA macro names. One test below opens them; the others write their own mission text.
const std::string kShipped = std::string(GAME_TEST_DATA) + "/../../../../data/Missions/Quiet.mission";
const std::string kShippedMaps = std::string(GAME_TEST_DATA) + "/../../../../data/landscapes/";

// A mission of logic objects around one truck (placed object 1, entity 2).
constexpr const char* kLogic = R"(Mission { Type = 0 }
Vehicle { Index = 1; Script = "truck.txt" }
MCU_TR_Entity { Index = 2; MisObjID = 1; OnEvent = 9, 20; OnEvent = 31, 21 }
MCU_TR_MissionBegin { Index = 10; Targets = 11, 14 }
MCU_Timer { Index = 11; Time = 1.5; Targets = 12 }
MCU_Command { Index = 12; Command = 42; Argument = 3; Objects = 2; Targets = 13 }
MCU_Deactivate { Index = 13; Targets = 2, 30, 21 }
MCU_TR_Subtitle { Index = 14 }
MCU_TR_MissionEnd { Index = 20 }
MCU_TR_MissionObjective { Index = 21; Position = 1, 2, 3 }
MCU_Icon { Index = 30 }
MCU_TR_ServerInput { Index = 40; Name = "go"; Targets = 41 }
MCU_Delete { Index = 41; Objects = 2 }
MCU_Timer { Index = 50; Targets = 51 }
MCU_Timer { Index = 51; Targets = 50 }
MCU_TR_ServerInput { Index = 52; Name = "loop"; Targets = 50 }
)";

// What most checks compare of a message: its kind and entity. The rest of a record depends on its
// kind, so tests read it separately, by byte offset.
struct SOut
{
    int32_t kind;
    int32_t entity;
    // Equality member by member, which lets a whole update be compared with one expected vector: a
    // missing, extra or reordered message fails the check.
    bool operator==(const SOut&) const = default;
};

// Copies the processor's present messages in buffer order. It returns values rather than the
// buffer's pointer, so a result can still be compared after a later update has refilled the
// buffer.
std::vector<SOut> output(const MissionScenarioProcessor& processor)
{
    // Filled in by getMessageBuffer, which reports the number of records through this reference.
    int32_t count = 0;
    const SWorldMessage* records = processor.getMessageBuffer(count);
    std::vector<SOut> out;
    for (int32_t i = 0; i < count; ++i)
        out.push_back({records[i].getKind(), records[i].getEntityId()});
    return out;
}

// Each test of this fixture starts with kLogic freshly opened; `manager` and `processor` come from
// the ScenarioTest base.
class ScenarioProcessorTest : public ScenarioTest
{
protected:
    void SetUp() override
    {
        // A fatal assertion inside open() returns from open() alone. The wrapper ends SetUp as
        // well, so the next line does not use a processor that failed to open.
        ASSERT_NO_FATAL_FAILURE(open(kLogic, "logic.mission"));
        // Many checks below expect no messages, and a processor that is not running would also
        // give none. This makes an empty result mean something.
        ASSERT_TRUE(processor->isProcessing());
    }
    // One update of `dt` seconds with these incoming messages; with the default, time passes and
    // nothing is reported.
    void step(double dt, const std::vector<SWorldMessage>& in = {}) { update(dt, in); }
};
} // namespace

TEST_F(ScenarioProcessorTest, TheBeginStartsATimerWhoseCommandReachesTheObject)
{
    // The begin (10) fires timer 11 and subtitle 14. The subtitle gives its message in this
    // update, the timer only starts. The 0.5 s of this update do not count for the timer: if they
    // did, the 1.0 s of the next step would bring it to 1.5 s and fire it too early for the check
    // there.
    step(0.5, {event(MSPM_TR_MISSIONBEGIN, 0)});
    EXPECT_EQ(output(*processor), (std::vector<SOut>{{MSPM_CMD_SUBTITLE, 14}}));
    // Timer 11 alone: timers 50 and 51 wait for the server input "loop".
    ASSERT_EQ(processor->getRunningTimers().size(), 1u);
    step(1.0);
    EXPECT_TRUE(output(*processor).empty()) << "1 s of 1.5 s";
    // Now 1.0 + 0.5 = 1.5 s, exactly the timer's Time. These values have no rounding error in
    // binary, so the check covers expiry at equality. One update then carries the whole chain:
    // timer 11, command 12, deactivation 13.
    step(0.5);
    // The command to the truck's entity with its argument, then the
    // deactivation: the entity, the icon and the objective hear it, the icon
    // and the objective are switched off.
    const std::vector<SOut> expected = {{42, 2}, {MSPM_CMD_DISABLE, 2}, {MSPM_CMD_DISABLE, 30}, {MSPM_CMD_DISABLE, 21}};
    EXPECT_EQ(output(*processor), expected);
    int32_t count = 0;
    // The command's Argument = 3 lies at byte 8 of its record. The command is the first of the
    // four messages, hence index 0.
    EXPECT_EQ(processor->getMessageBuffer(count)[0].getI32(8), 3);
    EXPECT_FALSE(dynamic_cast<MCUObject*>(manager.getObjectByID(21))->getEnabled());
    EXPECT_FALSE(dynamic_cast<MCUObject*>(manager.getObjectByID(30))->getEnabled());
    EXPECT_TRUE(dynamic_cast<MCUObject*>(manager.getObjectByID(2))->getEnabled()) << "an entity goes on reporting";
    step(0.02);
    EXPECT_TRUE(output(*processor).empty()) << "the buffer holds one update's messages";
}

TEST_F(ScenarioProcessorTest, AnObjectsEventFiresWhatItsEntityNames)
{
    // Entity 2 has two OnEvent pairs, each ending in the object to fire: the kill fires 20, the
    // mission's end, and the damage below fires 21, the objective.
    step(0.02, {event(MSPM_EVENT_KILLED, 2)});
    EXPECT_EQ(output(*processor), (std::vector<SOut>{{MSPM_TR_MISSIONEND, 20}}));
    step(0.02, {event(MSPM_EVENT_DAMAGED, 2)});
    ASSERT_EQ(output(*processor).size(), 1u);
    int32_t count = 0;
    // A reference into the processor's own buffer, so it is read before the next step refills that
    // buffer.
    const SWorldMessage& objective = processor->getMessageBuffer(count)[0];
    EXPECT_EQ(objective.getKind(), MSPM_TR_MISSIONOBJECT);
    // The objective's Position is 1, 2, 3, and byte 45 holds the second coordinate. Offsets in a
    // record need not be multiples of 8, so values are read through the accessors.
    EXPECT_EQ(objective.getF64(45), 2.0);
    // Events of other kinds, of other entities or of a destroyed entity fire nothing.
    step(0.02, {event(MSPM_EVENT_KILLED, 30), event(8, 2)});
    EXPECT_TRUE(output(*processor).empty());
    // The same kill of entity 2 fired object 20 at the start of this test; after this call it
    // fires nothing.
    processor->destroyID(2, true);
    step(0.02, {event(MSPM_EVENT_KILLED, 2)});
    EXPECT_TRUE(output(*processor).empty());
}

TEST_F(ScenarioProcessorTest, ServerInputsByNameDeletesAndLoopsEnd)
{
    // Server inputs are matched by name, not by entity, hence the -1. kLogic names only "go" and
    // "loop", so "stop" finds no trigger.
    step(0.02, {event(MSPM_TR_SERVERINPUT, -1, "stop")});
    EXPECT_TRUE(output(*processor).empty());
    step(0.02, {event(MSPM_TR_SERVERINPUT, -1, "go")});
    // Here the record's entity is the delete object itself (41), and the object to be deleted, 2,
    // is at byte 16. MCU_Command differs: its record's entity is the object that receives it.
    ASSERT_EQ(output(*processor), (std::vector<SOut>{{MSPM_CMD_DELETE, 41}}));
    int32_t count = 0;
    EXPECT_EQ(processor->getMessageBuffer(count)[0].getI32(16), 2);
    // Two timers of no time that fire each other stop at the update's limit.
    step(0.02, {event(MSPM_TR_SERVERINPUT, -1, "loop")});
    EXPECT_TRUE(output(*processor).empty());
    // Swapped entities trade their events.
    processor->swapIds(2, 30, 0);
    // Object 30 is an icon with no OnEvent of its own. Since the swap it holds entity 2's place,
    // so its kill fires 20, the target that entity 2 names.
    step(0.02, {event(MSPM_EVENT_KILLED, 30)});
    EXPECT_EQ(output(*processor), (std::vector<SOut>{{MSPM_TR_MISSIONEND, 20}}));
    // A stopped processor does nothing.
    processor->stopProcess();
    // In a running mission this begin gives the subtitle's message at once, as the first test
    // shows, so an empty result here comes from the stop.
    step(0.02, {event(MSPM_TR_MISSIONBEGIN, 0)});
    EXPECT_TRUE(output(*processor).empty());
}

// The truck's entity hands its place on twice, as a flight does that loses
// one leader after another: its commands follow to the last object and
// only that object's events count for it.
TEST_F(ScenarioProcessorTest, AChainOfSwapsHandsTheEntitysCommandsAndEventsToTheLast)
{
    // Each swap exchanges the places the two ids hold at that moment. After the first, 30 holds
    // place 2; after the second, 60 holds it, while 2 holds place 30 and 30 holds place 60. No
    // object in kLogic has the index 60, and the swap works with it all the same.
    processor->swapIds(2, 30, 0);
    processor->swapIds(30, 60, 0);
    step(0.02, {event(MSPM_TR_SERVERINPUT, -1, "go")});
    ASSERT_EQ(output(*processor), (std::vector<SOut>{{MSPM_CMD_DELETE, 41}}));
    int32_t count = 0;
    EXPECT_EQ(processor->getMessageBuffer(count)[0].getI32(16), 60) << "the last one takes the order";
    // Both former holders report in one update, so neither the first nor the middle of the chain
    // may still fire object 20.
    step(0.02, {event(MSPM_EVENT_KILLED, 2), event(MSPM_EVENT_KILLED, 30)});
    EXPECT_TRUE(output(*processor).empty()) << "those that handed it on no longer report for it";
    step(0.02, {event(MSPM_EVENT_KILLED, 60)});
    EXPECT_EQ(output(*processor), (std::vector<SOut>{{MSPM_TR_MISSIONEND, 20}}));
    // Swapped back, each stands for itself again.
    processor->swapIds(60, 2, 0);
    // The way back, traced: swapping 60 and 2 returns place 2 to 2 and leaves 60 in place 30;
    // swapping 30 and 60 then returns those two. The delete order therefore names 2 again.
    processor->swapIds(30, 60, 0);
    step(0.02, {event(MSPM_TR_SERVERINPUT, -1, "go")});
    ASSERT_EQ(output(*processor).size(), 1u);
    EXPECT_EQ(processor->getMessageBuffer(count)[0].getI32(16), 2);
}

TEST(ScenarioProcessor, MessagesPastAnUpdatesCapWaitForTheNextUpdatesInOrder)
{
    // A chain of 250 commands, each to 10 icons, fired by the begin: 2,500
    // messages in one update, handed out 1,024 an update, none lost.
    constexpr int32_t kCommands = 250;
    // 250 * 10 = 2,500 messages, more than two full buffers of 1,024, so the backlog has to last
    // over more than one further update.
    constexpr int32_t kPerCommand = 10;
    constexpr int32_t kIcons = kCommands * kPerCommand;
    std::string text = "Mission { Type = 0 }\nMCU_TR_MissionBegin { Index = 1; Targets = 10 }\n";
    // Command c has the index 10 + c and orders the icons from 1000 + 10c on: command 0 has 1000
    // to 1009 and fires command 11, the next in the chain. Commands end at 259 and icons start at
    // 1000, so no index occurs twice. The last command names no target, which ends the chain.
    for (int32_t c = 0; c < kCommands; ++c)
    {
        text += "MCU_Command { Index = " + std::to_string(10 + c) + "; Command = 42; Objects = ";
        for (int32_t i = 0; i < kPerCommand; ++i)
            text += (i ? ", " : "") + std::to_string(1000 + c * kPerCommand + i);
        text += c + 1 < kCommands ? "; Targets = " + std::to_string(11 + c) + " }\n" : " }\n";
    }
    for (int32_t i = 0; i < kIcons; ++i)
        text += "MCU_Icon { Index = " + std::to_string(1000 + i) + " }\n";
    const std::string path = testing::TempDir() + "/many_orders.mission";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // openMission reads the file.
    std::ofstream(path) << text;
    MissionManager manager{true, nullptr, 0};
    ASSERT_EQ(manager.openMission(path), 0) << manager.getLastError();
    MissionScenarioProcessor* processor = manager.getMSP();
    const SWorldMessage begin = event(MSPM_TR_MISSIONBEGIN, 0);
    processor->update(0.02, &begin, 1);
    std::vector<int32_t> entities;
    // 1024 + 1024 + 452 = 2,500, and the final 0 shows that a drained backlog is not handed out
    // again. Each pass reads the buffer before its update, because the update replaces the
    // messages; the first pass reads those of the begin.
    for (size_t expected : {size_t{1024}, size_t{1024}, size_t{452}, size_t{0}})
    {
        const std::vector<SOut> out = output(*processor);
        ASSERT_EQ(out.size(), expected);
        for (const SOut& message : out)
        {
            EXPECT_EQ(message.kind, 42);
            entities.push_back(message.entity);
        }
        processor->update(0.02, nullptr, 0);
    }
    // Fatal, because the loop below indexes `entities` up to kIcons - 1.
    ASSERT_EQ(entities.size(), static_cast<size_t>(kIcons));
    for (int32_t i = 0; i < kIcons; ++i)
        ASSERT_EQ(entities[static_cast<size_t>(i)], 1000 + i) << "in the order they were made";
}

TEST(ScenarioProcessor, TheShippedMissionsLogicRuns)
{
    MissionManager manager(true, nullptr, 0);
    manager.setMapFolder(kShippedMaps);
    ASSERT_EQ(manager.openMission(kShipped), 0) << manager.getLastError();
    MissionScenarioProcessor& processor = *manager.getMSP();
    SWorldMessage begin;
    begin.setKind(MSPM_TR_MISSIONBEGIN);
    processor.update(0.02, &begin, 1);
    // The begin gives no message here; its one effect to be seen is the running timer checked
    // next.
    EXPECT_TRUE(output(processor).empty());
    ASSERT_EQ(processor.getRunningTimers().size(), 1u);
    // At most 100 updates of 0.02 s, so 2 s of mission time for the timer to expire. The buffer is
    // looked at before each update, so the loop stops with the first messages still in it for the
    // check below.
    for (int i = 0; i < 100 && output(processor).empty(); ++i)
        processor.update(0.02, nullptr, 0);
    // The hangar's entity is told to switch off.
    EXPECT_EQ(output(processor), (std::vector<SOut>{{MSPM_CMD_DISABLE, 13}}));
    // The hangar's damage is the mission's objective, and its end.
    SWorldMessage damaged;
    damaged.setKind(MSPM_EVENT_DAMAGED);
    // Entity 13 has just been told to switch off, yet its damage still fires both of its targets:
    // the entity goes on reporting.
    damaged.setEntityId(13);
    processor.update(0.02, &damaged, 1);
    EXPECT_EQ(output(processor), (std::vector<SOut>{{MSPM_TR_MISSIONOBJECT, 53}, {MSPM_TR_MISSIONEND, 54}}));
}

// A command carries its point and heading (a landing's touch-down point and
// runway heading); the take-off order its at-once flag; the area attack its
// centre, priority, targets, radius and time, also through a saved file;
// the landing order of its own class is the same landing, then its targets.
TEST(ScenarioProcessor, CommandsCarryTheirPointHeadingAndTakeOffFlag)
{
    const std::string path = testing::TempDir() + "/orders.mission";
    // The begin fires 11 to 16 in order, each giving one record for entity 2, and 16 then fires
    // 17. So records[i] below belongs to the object with the index 11 + i: records[3], for
    // example, is the area attack 14.
    std::ofstream(path) << "Mission { Type = 0 }\n"
                           "Vehicle { Index = 1; Script = \"truck.txt\" }\n"
                           "MCU_TR_Entity { Index = 2; MisObjID = 1 }\n"
                           "MCU_TR_MissionBegin { Index = 10; Targets = 11, 12, 13, 14, 15, 16 }\n"
                           "MCU_Command { Index = 11; Command = 2; Position = 1000, 5, 2000; Orientation = 0, 180, 0; "
                           "Objects = 2 }\n"
                           "MCU_CMD_TakeOff { Index = 12; NoTaxiTakeoff = 1; Objects = 2 }\n"
                           "MCU_CMD_TakeOff { Index = 13; Objects = 2 }\n"
                           "MCU_CMD_AttackArea { Index = 14; Position = 6000, 0, 1000; AttackGround = 1; "
                           "AttackGTargets = 1; AttackArea = 300; Time = 120; Priority = 2; Objects = 2 }\n"
                           "MCU_CMD_AttackArea { Index = 15; AttackAir = 1; Objects = 2 }\n"
                           "MCU_CMD_Land { Index = 16; Position = 500, 0, 470; Orientation = 0, 90, 0; Objects = 2; "
                           "Targets = 17 }\n"
                           "MCU_CMD_TakeOff { Index = 17; Objects = 2 }\n";
    // Opened, saved and opened again from the copy: the checks below run on what was written, so a
    // key lost in saving fails them.
    MissionManager saved{true, nullptr, 0};
    ASSERT_EQ(saved.openMission(path), 0) << saved.getLastError();
    const std::string again = testing::TempDir() + "/orders_saved.mission";
    std::string error;
    ASSERT_TRUE(saved.saveMission(again, error)) << error;
    MissionManager manager{true, nullptr, 0};
    ASSERT_EQ(manager.openMission(again), 0) << manager.getLastError();
    MissionScenarioProcessor* processor = manager.getMSP();
    const SWorldMessage begin = event(MSPM_TR_MISSIONBEGIN, 0);
    processor->update(0.02, &begin, 1);
    int32_t count = 0;
    // The pointer leads into the processor's buffer; no update follows in this test, so it stays
    // good for all the checks.
    const SWorldMessage* records = processor->getMessageBuffer(count);
    ASSERT_EQ(count, 7);
    EXPECT_EQ(records[3].getKind(), ScenarioOrder::kAttackArea);
    // The point is three doubles from byte 21 on: x at 21, y at 29, z at 37. Position = 6000, 0,
    // 1000 therefore gives 6000 here and 1000 at 37.
    EXPECT_EQ(records[3].getF64(21), 6000);
    EXPECT_EQ(records[3].getF64(37), 1000);
    EXPECT_EQ(records[3].getI32(ScenarioOrder::kAttackPriority), 2);
    EXPECT_EQ(records[3].get<uint8_t>(ScenarioOrder::kAttackAir), 0);
    EXPECT_EQ(records[3].get<uint8_t>(ScenarioOrder::kAttackBombing), 1);
    EXPECT_EQ(records[3].get<uint8_t>(ScenarioOrder::kAttackGround), 1);
    EXPECT_EQ(records[3].get<float>(ScenarioOrder::kAttackRadius), 300);
    EXPECT_EQ(records[3].get<float>(ScenarioOrder::kAttackTime), 120);
    EXPECT_EQ(records[3].get<uint8_t>(ScenarioOrder::kTaskByte), 1)
        << "the area attack is a task: a route before it does not stay the task";
    // Object 15 sets AttackAir and nothing else of the attack, so its other fields show what a
    // file without those keys gets.
    EXPECT_EQ(records[4].get<uint8_t>(ScenarioOrder::kAttackAir), 1);
    EXPECT_EQ(records[4].get<uint8_t>(ScenarioOrder::kAttackBombing), 0);
    EXPECT_EQ(records[4].get<float>(ScenarioOrder::kAttackRadius), 1000) << "the default radius";
    EXPECT_EQ(records[4].getI32(ScenarioOrder::kAttackPriority), 1) << "the default priority";
    EXPECT_EQ(records[0].getKind(), 2);
    EXPECT_EQ(records[0].getF64(21), 1000);
    EXPECT_EQ(records[0].getF64(29), 5);
    EXPECT_EQ(records[0].getF64(37), 2000);
    // The heading is the second value of Orientation, in degrees in the file and in radians in the
    // message: 180 becomes 3.14159, and the 90 of the landing order below 1.5708. It is carried as
    // a float, hence the tolerance.
    EXPECT_NEAR(records[0].get<float>(ScenarioOrder::kCommandHeading), 3.14159f, 1e-4);
    EXPECT_EQ(records[0].get<uint8_t>(ScenarioOrder::kTaskByte), 1) << "the landing is a task";
    EXPECT_EQ(records[1].getKind(), ScenarioOrder::kTakeOff);
    // The same byte 21 that starts the point in a command is a whole number in a take-off order:
    // what an offset holds depends on the record's kind.
    EXPECT_EQ(records[1].getI32(21), 0) << "priority 0";
    EXPECT_EQ(records[1].get<uint8_t>(ScenarioOrder::kTakeOffAtOnce), 1);
    // Object 13 leaves NoTaxiTakeoff out, and the flag is then 0.
    EXPECT_EQ(records[2].get<uint8_t>(ScenarioOrder::kTakeOffAtOnce), 0);
    EXPECT_EQ(records[5].getKind(), ScenarioOrder::kLand);
    EXPECT_EQ(records[5].getEntityId(), 2);
    EXPECT_EQ(records[5].getF64(21), 500);
    EXPECT_EQ(records[5].getF64(37), 470);
    EXPECT_NEAR(records[5].get<float>(ScenarioOrder::kCommandHeading), 1.5708f, 1e-4);
    EXPECT_EQ(records[5].get<uint8_t>(ScenarioOrder::kTaskByte), 1) << "the landing order is a task";
    EXPECT_EQ(records[6].getKind(), ScenarioOrder::kTakeOff) << "then its targets";
}

// Three trucks (entities 2, 4 and 6) that every kind of order names, last
// one first.
constexpr const char* kOrdersToThree = R"(Mission { Type = 0 }
Vehicle { Index = 1; Script = "truck.txt" }
MCU_TR_Entity { Index = 2; MisObjID = 1 }
Vehicle { Index = 3; Script = "truck.txt" }
MCU_TR_Entity { Index = 4; MisObjID = 3 }
Vehicle { Index = 5; Script = "truck.txt" }
MCU_TR_Entity { Index = 6; MisObjID = 5 }
MCU_TR_MissionBegin { Index = 10; Targets = 11, 12, 13, 14, 15 }
MCU_Command { Index = 11; Command = 2; Objects = 6, 4, 2 }
MCU_CMD_TakeOff { Index = 12; Objects = 6, 4, 2 }
MCU_CMD_AttackArea { Index = 13; Objects = 6, 4, 2 }
MCU_Waypoint { Index = 14; Position = 10, 0, 20; Objects = 6, 4, 2 }
MCU_CMD_Formation { Index = 15; FormationType = 3; Objects = 6, 4, 2 }
)";

// Every order that goes to a logic object's objects passes over a destroyed
// entity and reaches the others in the order the objects are listed, each
// as the entity that stands for it now.
TEST(ScenarioProcessor, OrdersPassOverDestroyedObjectsAndFollowSwaps)
{
    const std::string path = testing::TempDir() + "/orders_to_three.mission";
    std::ofstream(path) << kOrdersToThree;
    MissionManager manager{true, nullptr, 0};
    ASSERT_EQ(manager.openMission(path), 0) << manager.getLastError();
    MissionScenarioProcessor& processor = *manager.getMSP();
    // Both changes come after the file is opened and before the begin, so the receivers have to be
    // worked out when an order fires, not when the mission loads.
    processor.destroyID(4, true);
    processor.swapIds(2, 30, 0);
    const SWorldMessage begin = event(MSPM_TR_MISSIONBEGIN, 0);
    processor.update(0.02, &begin, 1);
    // Each list is 6, 4, 2: 6 receives the order, 4 is destroyed and skipped, and 30 stands for 2.
    // Five orders to two receivers make ten messages. The falling order of the list tells listed
    // order apart from index order.
    EXPECT_EQ(output(processor), (std::vector<SOut>{{2, 6},
                                                     {2, 30},
                                                     {ScenarioOrder::kTakeOff, 6},
                                                     {ScenarioOrder::kTakeOff, 30},
                                                     {ScenarioOrder::kAttackArea, 6},
                                                     {ScenarioOrder::kAttackArea, 30},
                                                     {ScenarioOrder::kWayTo, 6},
                                                     {ScenarioOrder::kWayTo, 30},
                                                     {ScenarioOrder::kSetFormation, 6},
                                                     {ScenarioOrder::kSetFormation, 30}}));
    int32_t count = 0;
    const SWorldMessage* records = processor.getMessageBuffer(count);
    ASSERT_EQ(count, 10);
    // The waypoint is the fourth order, after three orders of two messages each, so its records
    // are 6 and 7.
    for (const SWorldMessage* way : {&records[6], &records[7]})
    {
        EXPECT_EQ(way->getF64(ScenarioOrder::kPoint), 10);
        EXPECT_EQ(way->getF64(ScenarioOrder::kPoint + 8), 0);
        EXPECT_EQ(way->getF64(ScenarioOrder::kPoint + 16), 20);
    }
}

TEST(ScenarioProcessor, ALogicObjectFiresAnyNumberOfTargetsNamedOverRepeatedLines)
{
    // A line names at most 16 values; a logic object's "Targets" (and
    // "Objects") repeat, so the begin fires 3,000 commands, each to its
    // icon, all of them, in the order written; the file written back holds
    // the same links.
    constexpr int32_t kTargets = 3000;
    std::string text = "Mission { Type = 0 }\nMCU_TR_MissionBegin\n{\n    Index = 1\n";
    // Every 16th value starts a new "Targets" line, the others follow a comma; the first needs no
    // line break before it. 3,000 values make 187 full lines and one of 8.
    for (int32_t i = 0; i < kTargets; ++i)
        text += (i % 16 ? ", " : i ? "\n    Targets = " : "    Targets = ") + std::to_string(10 + i);
    text += "\n}\n";
    // Command 10 + i orders icon 10000 + i, so the entities of the messages show directly which
    // target fired, and in which place.
    for (int32_t i = 0; i < kTargets; ++i)
        text += "MCU_Command { Index = " + std::to_string(10 + i) + "; Command = 42; Objects = " +
                std::to_string(10000 + i) + " }\nMCU_Icon { Index = " + std::to_string(10000 + i) + " }\n";
    MissionContent content;
    std::string error;
    ASSERT_TRUE(MissionFileReader::readText(text.data(), text.size(), "wide.mission", content, error)) << error;
    std::string written;
    ASSERT_TRUE(MissionFileWriter::writeText(content, written, error)) << error;
    MissionContent again;
    ASSERT_TRUE(MissionFileReader::readText(written.data(), written.size(), "written.mission", again, error)) << error;
    // The same checks on the content as first read and as read back from the written text, so a
    // link lost by either the reader or the writer shows.
    for (const MissionContent* c : {&content, &again})
    {
        // The begin is the first object in the text and has to be first again in the written one.
        // The cast gives null if another kind of object stands there.
        const auto* begin = dynamic_cast<const MCUObject*>(c->objects.front().get());
        ASSERT_NE(begin, nullptr);
        ASSERT_EQ(begin->getTargetCount(), kTargets);
        EXPECT_EQ(begin->getTargetByIndex(kTargets - 1), 10 + kTargets - 1);
    }

    const std::string path = testing::TempDir() + "/wide_logic.mission";
    // The mission that runs is the written text, not the one built above.
    std::ofstream(path) << written;
    MissionManager manager{true, nullptr, 0};
    ASSERT_EQ(manager.openMission(path), 0) << manager.getLastError();
    MissionScenarioProcessor* processor = manager.getMSP();
    const SWorldMessage event0 = event(MSPM_TR_MISSIONBEGIN, 0);
    processor->update(0.02, &event0, 1);
    std::vector<int32_t> entities;
    // 3,000 messages at 1,024 an update take three passes: 1,024, 1,024 and 952. The two spare
    // passes should add nothing; a message handed out twice would make the size check below fail.
    for (int update = 0; update < 5; ++update)
    {
        for (const SOut& message : output(*processor))
            entities.push_back(message.entity);
        processor->update(0.02, nullptr, 0);
    }
    ASSERT_EQ(entities.size(), static_cast<size_t>(kTargets));
    for (int32_t i = 0; i < kTargets; ++i)
        ASSERT_EQ(entities[static_cast<size_t>(i)], 10000 + i);

    // Past 16 on one line the file does not read, and says where.
    const std::string crowded = "Mission { Type = 0 }\nMCU_Icon { Index = 2 }\nMCU_TR_MissionBegin { Index = 1\n"
                                "Targets = 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2 }\n";
    MissionContent refused;
    // Seventeen targets on the fourth line of the text, one more than a line may hold. Each names
    // icon 2, which exists, so the number of values is what the reader objects to; the error has
    // to give the file, that line and the key.
    EXPECT_FALSE(MissionFileReader::readText(crowded.data(), crowded.size(), "crowded.mission", refused, error));
    EXPECT_NE(error.find("crowded.mission:4"), std::string::npos) << error;
    EXPECT_NE(error.find("'Targets'"), std::string::npos) << error;
}
