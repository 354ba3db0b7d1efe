// The game thread's queries of the running mission: the lobby record with
// its slots' names, countries and coalitions, the lobby statistics per
// coalition, the server's description and a slot's object name.
#include "FakeMission.h"
#include "SimulationTestSupport.h"

#include "simulation/GameMissionLink.h"
#include "simulation/ServerDescription.h"
#include "simulation/SimulationThread.h"

#include "platform/common/CfgPool.h"
#include "platform/mission/Mission.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

using namespace SimulationSystem;

namespace
{
using CQueryThread = CProbeThread;

// Opens a small mission of three objects through the real manager and puts four slots on a fake
// mission beside it. The queries join the two by object id: the slots say who sits where, the
// manager knows names, countries and scripts.
class MissionQueriesTest : public SimulationFolderTest
{
protected:
    void SetUp() override
    {
        SimulationFolderTest::SetUp();
        std::filesystem::create_directories("LuaScripts/WorldObjects/Planes");
        std::ofstream("LuaScripts/WorldObjects/Planes/fighter.txt") << "class_name = CPlane\nobject_name = Fighter\n";
        std::ofstream("LuaScripts/WorldObjects/Planes/bare.txt") << "class_name = CPlane\n";
        // The pool is shared by the whole process, so it is emptied here and again in TearDown to
        // keep one test's scripts from reaching another.
        CCFGPool::inst().destroy();
        const std::string longName(128, 'n');
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // openMission() reads it. The header pairs each country with its coalition: 101 with 1,
        // 201 with 2.
        std::ofstream("lobby.mission") << "Mission { Type = 1; Country = 101, 1; Country = 201, 2 }\n"
                                          "Plane { Index = 10; Name = \"Red 1\"; Country = 101\n"
                                          "  Script = \"LuaScripts/WorldObjects/Planes/fighter.txt\" }\n"
                                          "Plane { Index = 11; Name = \"Red 2\"; Country = 101\n"
                                          "  Script = \"LuaScripts/WorldObjects/Planes/fighter.txt\" }\n"
                                          "Vehicle { Index = 12; Name = \""
                                       << longName
                                       << "\"; Country = 201\n"
                                          "  Script = \"LuaScripts/WorldObjects/Planes/bare.txt\" }\n";
        ASSERT_EQ(manager.openMission("lobby.mission"), 0) << manager.getLastError();
        mission.state = GMS_LOBBY;
        // The first argument is the player holding the slot, with -1 for a free one, and the
        // second is the object's id. Id 99 matches no object in the mission.
        mission.slots = {fakeSlot(0, 10), fakeSlot(-1, 11), fakeSlot(-1, 12), fakeSlot(2, 99)};
    }
    void TearDown() override
    {
        CCFGPool::inst().destroy();
        SimulationFolderTest::TearDown();
    }
    MissionManagerSpace::MissionManager manager{false, nullptr, 0};
    CFakeMission mission;
    // Declared last and so destroyed first, while the mission and manager it points to still
    // exist.
    CQueryThread thread;
};
} // namespace

TEST_F(MissionQueriesTest, TheLobbyRecordNamesEachSlotsCraft)
{
    thread.setMission(&mission);
    thread.setMissionManager(&manager);
    SLobbyRecord lobby;
    thread.fillLobbyRecord(lobby);
    ASSERT_EQ(lobby.slotCount, 4);
    // This name comes from object_name in the script, while names[] holds the Name given in the
    // mission.
    EXPECT_STREQ(lobby.objectNames[0], "Fighter");
    EXPECT_STREQ(lobby.paths[0], "LuaScripts/WorldObjects/Planes/fighter.txt");
    EXPECT_STREQ(lobby.names[1], "Red 2");
    EXPECT_EQ(lobby.countries[1], 101);
    EXPECT_EQ(lobby.coalitions[1], 1);
    EXPECT_EQ(lobby.coalitions[2], 2);
    EXPECT_STREQ(lobby.names[2], "") << "a name of 128 characters is not copied";
    EXPECT_STREQ(lobby.objectNames[2], "") << "no object_name";
    EXPECT_STREQ(lobby.paths[3], "") << "an id the mission does not know";

    char buffer[16];
    std::strcpy(buffer, "kept");
    // Four slots are in use, so index 4 is the first one past the end.
    thread.requestCraftSlotObjectName(4, buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "kept") << "outside the used slots";
    thread.requestCraftSlotObjectName(0, buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "Fighter");
    // "Fighter" needs 8 bytes with its terminator; it is not cut to "Fig".
    char small[4] = "abc";
    thread.requestCraftSlotObjectName(0, small, sizeof(small));
    EXPECT_STREQ(small, "") << "a name that does not fit leaves it empty";
}

TEST_F(MissionQueriesTest, LobbyStatsCountSlotsPerCoalition)
{
    SServerDescription description;
    thread.requestServerDescription(description); // no mission object
    EXPECT_EQ(description.port, 28000);
    EXPECT_EQ(description.missionType, -1);
    EXPECT_EQ(description.stateCode, 1);

    thread.setMission(&mission);
    thread.setMissionManager(&manager);
    thread.requestLobbyStats(description);
    // Objects 10 and 11 belong to country 101, hence coalition 1. Only the first is held, by
    // player 0, so index 0 counts as taken.
    EXPECT_EQ(description.slots[1], 2);
    EXPECT_EQ(description.taken[1], 1);
    EXPECT_EQ(description.slots[2], 1);
    EXPECT_EQ(description.taken[2], 0);
    // A slot whose object the mission does not know counts in coalition 0.
    EXPECT_EQ(description.slots[0], 1);
    EXPECT_EQ(description.taken[0], 1);

    struct SCase
    {
        int32_t state;
        int32_t code;
    };
    // Both started states give 2 and the lobby 0; the report and idle states share code 1 with a
    // thread that has no mission.
    for (const SCase& c : {SCase{GMS_LOBBY, 0}, SCase{GMS_STARTED_ASSIGNS, 2}, SCase{GMS_STARTED, 2},
                           SCase{GMS_REPORT, 1}, SCase{GMS_IDLE, 1}})
    {
        mission.state = c.state;
        thread.requestServerDescription(description);
        EXPECT_EQ(description.stateCode, c.code) << c.state;
        EXPECT_EQ(description.missionType, 1);
        EXPECT_EQ(description.port, 28000);
    }
    mission.state = GMS_REPORT;
    // This same description held 2 in slots[1] after the lobby query above, so a 0 shows that old
    // counts do not survive when it is reused.
    thread.requestLobbyStats(description);
    EXPECT_EQ(description.slots[1], 0) << "no lobby outside its states";
    SServerAddress address;
    thread.requestServerAddress(address);
    EXPECT_EQ(address.port, 28000);
    thread.setMission(nullptr);
}
