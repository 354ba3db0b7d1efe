// The scenario of a mission runs through the mission object: the shipped
// mission goes through the server states, its timer's command reaches the
// hangar and the hangar's event reaches the objective that ends it; the
// routing filters repeated and unknown events and bounds its queue.
#include "WorldDoubles.h"

#include "simulation/GameMission.h"
#include "simulation/GameMissionWire.h"

#include "world/MissionCommand.h"

#include "platform/mission/Mission.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <set>
#include <vector>

using namespace SimulationSystem;

namespace
{
// The shipped mission's hangar and truck as the world creation's test classes.
std::vector<std::pair<std::string, std::string>> standIns()
{
    return {{"LuaScripts/WorldObjects/Blocks/hangar.txt", "TestWorldStatic"},
            {"LuaScripts/WorldObjects/Vehicles/truck.txt", "TestWorldCraft"}};
}

class ScenarioRoutingTest : public WorldCreationTest
{
protected:
    CWorldTestMission* openShipped()
    {
        manager.setMapFolder((std::filesystem::path(GAME_TEST_DATA) / "../../../data/landscapes/").string());
        return open("Missions/Quiet.mission");
    }
    // One tick of the thread, 20 ms of the system clock with it.
    void tick()
    {
        m_clock.advance(20);
        thread.simulateStep(0.02f);
        states.insert(mission->getServerState());
    }
    std::vector<int32_t> eventKinds() const
    {
        std::vector<int32_t> kinds;
        for (const std::vector<uint8_t>& event : log.events)
            kinds.push_back(CWorldTestLog::at<int32_t>(event, 0));
        return kinds;
    }
    std::set<int32_t> states;
};

SMissionEvent eventOf(int32_t kind)
{
    SMissionEvent event;
    event.m_iHeader = 0;
    event.m_iMspmKind = kind;
    return event;
}
} // namespace

TEST_F(ScenarioRoutingTest, TheShippedMissionsScenarioRuns)
{
    CClassStandIns classes(standIns());
    ASSERT_NE(openShipped(), nullptr);
    auto* hangar = entityObject<CWorldTestBody>(13);
    ASSERT_NE(hangar, nullptr);
    ASSERT_TRUE(hangar->isEnabled());
    // The local player is the table's only record.
    ASSERT_EQ(mission->getPlayers().size(), 1u);

    mission->startSinglePlayerCraft();
    states.insert(mission->getServerState());
    // Assignments, groups (the twins wait for their group at most 10 s),
    // the running mission.
    for (int i = 0; i < 700 && mission->getServerState() != GMS_STARTED; ++i)
        tick();
    ASSERT_EQ(mission->getServerState(), GMS_STARTED);
    EXPECT_EQ(states, (std::set<int32_t>{GMS_STARTED_ASSIGNS, GMS_STARTED_GROUPSINIT, GMS_STARTED}));
    EXPECT_TRUE(mission->isReportPending());

    // A second after the start the timer's command switches the hangar off.
    for (int i = 0; i < 45; ++i)
        tick();
    EXPECT_TRUE(hangar->isEnabled()) << "the timer has not run out";
    const uint32_t before = mission->getDeliverySequence();
    for (int i = 0; i < 15; ++i)
        tick();
    EXPECT_FALSE(hangar->isEnabled());
    EXPECT_EQ(mission->getDeliverySequence(), before + 1);

    // The hangar's damage is the objective: logged, and the mission ends.
    const SMissionEvent damaged = eventOf(MissionManagerSpace::MSPM_EVENT_DAMAGED);
    hangar->CPhysicsBody::reportToMission(-1, &damaged);
    EXPECT_EQ(mission->getMspQueueCount(), 1);
    tick();
    EXPECT_EQ(mission->getMspQueueCount(), 0);
    EXPECT_EQ(mission->getServerState(), GMS_REPORT);
    const std::vector<int32_t> kinds = eventKinds();
    ASSERT_GE(kinds.size(), 2u);
    EXPECT_EQ(kinds[kinds.size() - 2], 8); // the objective
    EXPECT_EQ(kinds.back(), 7);            // the mission's end
    const std::vector<uint8_t>& objective = log.events[kinds.size() - 2];
    EXPECT_EQ(CWorldTestLog::at<int32_t>(objective, 32), 53);
    EXPECT_EQ(CWorldTestLog::at<double>(objective, 40), 1060.0);
}

TEST_F(ScenarioRoutingTest, EachCycleGivesTheProcessorWhereTheEntitiesStand)
{
    CClassStandIns classes(standIns());
    ASSERT_NE(openShipped(), nullptr);
    auto* hangar = entityObject<CWorldTestBody>(13);
    ASSERT_NE(hangar, nullptr);
    MissionManagerSpace::MissionScenarioProcessor& processor = *manager.getMSP();
    const auto given = [&processor]() {
        std::array<double, 3> at{};
        EXPECT_TRUE(processor.getTRPosition(13, at.data()));
        return at;
    };
    // Moves between cycles, and one after the entity's position ended (it
    // is given again, anew).
    const std::array<double, 3> moves[] = {{10, 20, 30}, {11, 21, 31}, {-5, 0, 7}};
    for (const auto& move : moves)
    {
        hangar->standAt(move[0], move[1], move[2]);
        mission->runScenarioCycle();
        EXPECT_EQ(given(), move);
    }
    processor.destroyID(13, true);
    double none[3];
    EXPECT_FALSE(processor.getTRPosition(13, none));
    for (const auto& move : moves)
    {
        hangar->standAt(move[2], move[0], move[1]);
        mission->runScenarioCycle();
        EXPECT_EQ(given(), (std::array<double, 3>{move[2], move[0], move[1]}));
    }
}

TEST_F(ScenarioRoutingTest, EventsAreFilteredBeforeTheQueue)
{
    CClassStandIns classes(standIns());
    ASSERT_NE(openShipped(), nullptr);
    auto* hangar = entityObject<CWorldTestBody>(13);
    ASSERT_NE(hangar, nullptr);
    MissionManagerSpace::SWorldMessage record;
    // A repeated unique id reaches the processor once; after 16 others it
    // is new again; -1 is never filtered.
    mission->routeMspMessage(7, hangar, 31, &record);
    mission->routeMspMessage(7, hangar, 31, &record);
    EXPECT_EQ(mission->getMspQueueCount(), 1);
    for (int32_t id = 100; id < 116; ++id)
        mission->routeMspMessage(id, hangar, 31, &record);
    EXPECT_EQ(mission->getMspQueueCount(), 17);
    mission->routeMspMessage(7, hangar, 31, &record);
    mission->routeMspMessage(-1, hangar, 31, &record);
    mission->routeMspMessage(-1, hangar, 31, &record);
    EXPECT_EQ(mission->getMspQueueCount(), 20);
    // A sender the scenario does not know is dropped; none is the server's.
    CGameObject* stranger = thread.createObject("LuaScripts/WorldObjects/WorldStatic.txt");
    ASSERT_NE(stranger, nullptr);
    mission->routeMspMessage(-1, dynamic_cast<CPhysicsBody*>(stranger), 31, &record);
    EXPECT_EQ(mission->getMspQueueCount(), 20);
    mission->routeMspMessage(-1, nullptr, 31, nullptr);
    EXPECT_EQ(mission->getMspQueueCount(), 21);
    // The queue holds 128 events a tick.
    for (int i = 0; i < 200; ++i)
        mission->routeMspMessage(-1, hangar, 31, &record);
    EXPECT_EQ(mission->getMspQueueCount(), 128);
    mission->runScenarioCycle();
    EXPECT_EQ(mission->getMspQueueCount(), 0);
}

TEST_F(ScenarioRoutingTest, EveryKindHasItsNameAndTheServerInputIsRouted)
{
    CClassStandIns classes(standIns());
    ASSERT_NE(openShipped(), nullptr);
    const std::map<int32_t, std::string>& names = mission->getMspmNames();
    ASSERT_EQ(names.size(), 80u);
    EXPECT_EQ(names.begin()->first, 0);
    EXPECT_EQ(names.rbegin()->first, 79);
    EXPECT_EQ(names.at(6), "MSPM_EVENT_TAKEOF");
    EXPECT_EQ(names.at(10), "MSPM_RESERVED_______");
    EXPECT_EQ(names.at(74), "MSPM_TR_SERVERINPUT");
    mission->sendServerInput(std::string(200, 'n').c_str());
    EXPECT_EQ(mission->getMspQueueCount(), 1);
}
