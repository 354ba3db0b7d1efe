// The players list of a multiplayer mission and the lobby's slot list.
#include "MessagePassTestSupport.h"

#include "objects/TypeCodes.h"
#include "simulation/MissionRecords.h"
#include "tests/simulation/FakeMission.h"

#include <cstring>
#include <string>
#include <vector>

using namespace passtest;
using SimulationSystem::SPlayerRecord;

namespace
{
// Checks two views of the players in a multiplayer mission: the table buildPlayersList makes and
// the text getGameLobbyText makes. For the table, the fixture puts client records, message 42
// entries and mission objects straight into the game's stores, and the list joins them for each
// client with the votes and statistics. For the lobby, a fake mission supplies players and slots
// through the simulation, which must be initialised before the text is asked for. The helpers here
// build the records, leaving fields they don't set at their defaults.
SPlayerRecord playerRecord(int32_t client, const std::string& userId, const std::string& name,
                           const std::string& profileId, float streak = -1.0f)
{
    SPlayerRecord record;
    record.clientIndex = client;
    // At most one byte less than the field is copied, so a longer text is cut and the last byte
    // keeps its initial value.
    std::strncpy(record.userId, userId.c_str(), sizeof(record.userId) - 1);
    std::strncpy(record.name, name.c_str(), sizeof(record.name) - 1);
    std::strncpy(record.personageId, profileId.c_str(), sizeof(record.personageId) - 1);
    record.streak = streak;
    return record;
}

// The 220-byte player record of message 42.
CBytes playerEntry(int32_t creator, uint8_t coalition, const std::string& userId, bool server, bool local)
{
    CBytes bytes;
    // The sizes must add up to the full record: 4 + 4 + 1 + 37 + 128 + 38 + 4 is 216, and the two
    // flags with two bytes of padding make 220.
    bytes.i32(0).i32(creator).u8(coalition).field(userId, 37).field("", 128).field("", 38).f32(0.0f);
    bytes.u8(server ? 1 : 0).u8(local ? 1 : 0).zeros(2);
    return bytes;
}

// Only x is set, so objects placed with this helper differ in position along one axis and their
// distance is the difference in x.
SMissionObjectRecord object(int32_t id, uint8_t category, uint32_t state, float x, float radius = 0.0f)
{
    SMissionObjectRecord record;
    record.id = id;
    record.category = category;
    record.state = state;
    record.position[0] = x;
    record.radius = radius;
    return record;
}

class PlayersListTest : public MessagePassTest
{
protected:
    // Client records are stored as raw bytes back to back, so each must be appended whole for the
    // next one to start at the right place.
    void addClient(const SPlayerRecord& record)
    {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&record);
        m_game.m_playerObjects.insert(m_game.m_playerObjects.end(), bytes, bytes + sizeof(record));
    }
    void addPlayer(const CBytes& entry)
    {
        m_game.m_players.insert(m_game.m_players.end(), entry.bytes().begin(), entry.bytes().end());
    }
    void addObject(const SMissionObjectRecord& record)
    {
        // The index is noted before the push, while size() is still the position the new object
        // will get; afterwards it would point one past it.
        m_game.m_feeds.objectIndex[record.id] = m_game.m_feeds.objects.size();
        m_game.m_feeds.objects.push_back(record);
    }
};

TEST_F(PlayersListTest, EachClientGetsItsVotesItsCraftTheNearestFlagAndItsStatistics)
{
    // Anna's data is spread over sources with different keys: client index 3 leads to her craft,
    // the user id to her message 42 entry, and the profile id to her statistics.
    SPlayerRecord pilot = playerRecord(3, "user-a", "Anna", "prof-a");
    pilot.state = 1;
    pilot.banVotes = 2;
    pilot.banVoter = 1;
    pilot.kickVoter = 0;
    pilot.kickVotes = 4;
    addClient(pilot);
    addClient(playerRecord(5, "user-b", "Bert", "prof-b"));
    addPlayer(playerEntry(17, 2, "user-a", false, true));
    m_game.m_banVotes.setString("playerId=user-a\n");
    m_game.m_kickVotes.setString("playerId=user-x\n");
    // The craft: healthy, in the air, crew healthy; two flags reach it, the
    // nearer at 300 m; a third is nearer but too small.
    addObject(object(1 << 10 | 3, GOT_PLANE, 0x01 | 0x08 | 0x40, 1000.0f));
    // From the craft at 1000 the three flags lie 1000, 300 and 100 m away, with radii of 2000, 400
    // and 50. The first two reach it and the nearer wins, so the expected flag is 3 << 10.
    addObject(object(2 << 10, GOT_FLAG, 0, 0.0f, 2000.0f));
    addObject(object(3 << 10, GOT_FLAG, 0, 1300.0f, 400.0f));
    addObject(object(4 << 10, GOT_FLAG, 0, 1100.0f, 50.0f));
    m_host->m_statPlayers.setString("personageId=prof-a&hostId=9&jailedStatus=1&planeStatus=2&missionDuration=640"
                                    "&score=77&killPlane=3\n");

    SUVarValuesTable list = m_game.buildPlayersList();
    ASSERT_EQ(list.size(), 2);
    SUVarValues& anna = list[0];
    EXPECT_EQ(anna.getVarNames()[0], "cId");
    EXPECT_EQ(anna["isReady"].getInt(), 1);
    EXPECT_EQ(anna["canBan"].getString(), "1");
    EXPECT_EQ(anna["banVoters"].getInt(), 2);
    EXPECT_EQ(anna["bannedByMe"].getInt(), 1);
    EXPECT_EQ(anna["kickVoters"].getInt(), 4);
    EXPECT_EQ(anna["kickedByMe"].getInt(), 0);
    EXPECT_EQ(anna["coalition"].getInt(), 2);
    EXPECT_EQ(anna["creatorId"].getInt(), 17);
    // Only the presence of this value is checked; it comes with the local flag of the message 42
    // entry, and Bert, who has no entry, must lack it.
    EXPECT_TRUE(anna.hasvalue("isCurrentUser"));
    EXPECT_EQ(anna["gId"].getInt(), 1 << 10 | 3);
    EXPECT_EQ(anna["isObjectHealthy"].getInt(), 8) << "the flag bits keep their values";
    EXPECT_EQ(anna["isInAir"].getInt(), 64);
    EXPECT_EQ(anna["isBotHealthy"].getInt(), 0);
    EXPECT_EQ(anna["flagId"].getInt(), 3 << 10);
    EXPECT_EQ(anna["hostId"].getInt(), 9);
    EXPECT_EQ(anna["jailStatus"].getInt(), 1);
    EXPECT_EQ(anna["objectStatus"].getInt(), 2);
    EXPECT_EQ(anna["flightTime"].getInt(), 640) << "without \"time\" the mission duration";
    EXPECT_EQ(anna["score"].getInt(), 77);
    // The statistics row has no deaths value, which reads as 0.
    EXPECT_EQ(anna["deaths"].getInt(), 0);

    // Bert has a client record and nothing else to join: his coalition falls back to 0, his craft,
    // flag and host ids to -1.
    SUVarValues& bert = list[1];
    EXPECT_EQ(bert["coalition"].getInt(), 0);
    EXPECT_EQ(bert["gId"].getInt(), -1);
    EXPECT_EQ(bert["flagId"].getInt(), -1);
    EXPECT_FALSE(bert.hasvalue("isCurrentUser"));
    EXPECT_EQ(bert["hostId"].getInt(), -1);
    EXPECT_EQ(bert["isReady"].getInt(), 0);

    // Client records decide the rows, so clearing them empties the table although Anna's message
    // 42 entry remains. The transcript is taken once beforehand to drop earlier lines.
    m_game.m_playerObjects.clear();
    takeTranscript();
    m_game.sendPlayersList();
    const std::vector<std::string> lines = takeTranscript();
    EXPECT_TRUE(hasLine(lines, "invoke setPlayersList")) << "an empty table still goes out";
}

// A mission in a server state with its slots and players.
struct CLobbyMission : CFakeMission
{
    CLobbyMission() { state = SimulationSystem::GMS_LOBBY; }
};

TEST_F(PlayersListTest, TheLobbyListsEverySlotThenThePlayersInNoSlot)
{
    CLobbyMission mission;
    // The streak is printed without its fraction, 7.9 as 7, while the guest's -1 becomes a
    // question mark. An empty slot leaves the streak blank.
    SPlayerRecord host = playerRecord(0, "user-h", "Host", "prof-h", 7.9f);
    host.state = 1;
    host.banVoter = 1;
    SPlayerRecord guest = playerRecord(1 << 10 | 2, "user-g", "Guest", "prof-g", -1.0f);
    guest.state = 1;
    guest.coalition = 2;
    guest.kickVotes = 3;
    mission.players = {host, guest};
    mission.slots.resize(2);
    mission.slots[0].playerIndex = 0;
    // A player index of -1 marks the slot as empty; it still gets its line. The guest is in no
    // slot and follows the slots with slot number -1.
    mission.slots[1].playerIndex = -1;
    m_game.m_kickVotes.setString("playerId=user-g\n");
    m_simulation.setMission(&mission);
    ASSERT_TRUE(m_simulation.init(nullptr, 1.0f));
    m_running = true;

    // The record's banVoter ends up in canBan, while bannedByMe and kickedByMe follow the game's
    // own vote tables: the host has canBan=1 but bannedByMe=0, the guest canKick=0 but
    // kickedByMe=1.
    EXPECT_EQ(m_game.getGameLobbyText(),
              "slotnumber=0&plane=&name=&country=0&countryCoalition=0&streak=7&ready=1&player=Host&playerId=user-h"
              "&profileId=prof-h&banVoters=0&canBan=1&bannedByMe=0&kickVoters=0&canKick=0&kickedByMe=0&isserver=1\n"
              "slotnumber=1&plane=&name=&country=0&countryCoalition=0&streak=&ready=0&player=&playerId=&profileId="
              "&banVoters=0&canBan=0&bannedByMe=0&kickVoters=0&canKick=0&kickedByMe=0&isserver=0\n"
              "slotnumber=-1&plane=&name=&country=0&countryCoalition=2&streak=?&ready=0&player=Guest&playerId=user-g"
              "&profileId=prof-g&banVoters=0&canBan=0&bannedByMe=0&kickVoters=3&canKick=0&kickedByMe=1&isserver=0\n");

    // The simulation works on this same mission object, so changing its state is enough to change
    // the next text.
    mission.state = SimulationSystem::GMS_REPORT;
    EXPECT_EQ(m_game.getGameLobbyText(), "") << "no mission in a server state: the empty text";
    m_simulation.uninit();
    m_running = false;
    // The mission is local to the test, so the simulation has to let go of it before it goes out
    // of scope.
    m_simulation.setMission(nullptr);
    EXPECT_EQ(m_game.getGameLobbyText(), "");
}
} // namespace
