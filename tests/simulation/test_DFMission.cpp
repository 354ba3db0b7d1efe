// The dogfight mode hosted on loopback with the shipped mission
// "Missions/Skirmish": players spawn at the two airfields with the refusal
// codes of the spawn cycle, a player's record survives his leaving, rounds
// end, the mission-end countdown runs, the balancer closes and opens the
// airfields, and the end-of-mission report reaches the clients in its
// pieces. Also the wire forms and the rules the cycle decides by.
#include "MissionPeers.h"

#include "simulation/Balancer.h"
#include "simulation/DFMission.h"
#include "simulation/SpawnRequests.h"
#include "simulation/SpawnWire.h"

#include "world/Airfield.h"

#include "aircraft/Plane.h"

#include "objects/Bot.h"
#include "objects/Controller.h"
#include "objects/PhysicsBody.h"

#include "platform/common/CfgReader.h"
#include "tests/support/FileText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace SimulationSystem;

namespace
{
using namespace missionpeers;

inline const bool g_dfMissionClass = [] {
    registerCreator("TestDFMission", &makeSimulationTestCreator<CNetCreator<CDFMission>>);
    return true;
}();

constexpr const char* kDFMissionConfig = "LuaScripts/WorldObjects/NetDFMission.txt";

// A mission log that keeps the events and the parts, and answers the reply
// texts a test sets.
class CReportLog : public IMissionLogManager
{
public:
    void removeEntry(int32_t) override {}
    std::string getEntryText(int32_t id) const override
    {
        const auto found = replies.find(id);
        return found == replies.end() ? std::string() : found->second;
    }
    void logEvent(const uint8_t* record, size_t size) override { events.emplace_back(record, record + size); }
    void writeLogPart(int32_t index, const std::string& name, int32_t kind) override
    {
        parts.push_back({index, name, kind});
    }
    struct SPart
    {
        int32_t index;
        std::string name;
        int32_t kind;
    };
    std::vector<int32_t> kinds() const
    {
        std::vector<int32_t> out;
        for (const auto& event : events)
        {
            int32_t kind = 0;
            std::memcpy(&kind, event.data(), sizeof(kind));
            out.push_back(kind);
        }
        return out;
    }
    const std::vector<uint8_t>* find(int32_t kind) const
    {
        for (const auto& event : events)
            if (int32_t k = 0; std::memcpy(&k, event.data(), 4), k == kind)
                return &event;
        return nullptr;
    }
    std::map<int32_t, std::string> replies;
    std::vector<std::vector<uint8_t>> events;
    std::vector<SPart> parts;
};

std::vector<std::string> chatTexts(CSimulationThread& thread)
{
    std::vector<SStructMessage> raw;
    thread.getOutQueue().PeekOutMessages(raw);
    std::vector<std::string> out;
    for (const SStructMessage& message : raw)
        if (message.kind == 34)
        {
            const std::string record(static_cast<const char*>(message.data), static_cast<size_t>(message.size));
            const SUVarValues values(record);
            const SUVarVal* text = values.find("chatString");
            out.push_back(text ? text->getString() : record);
        }
    freeMessages(raw);
    return out;
}

class DFMissionTest : public MissionPeersTest
{
protected:
    std::string missionText() const override
    {
        return test_support::readFile(std::filesystem::path(GAME_TEST_DATA) / "../../../data/Missions/Skirmish.mission");
    }
    void writeFixtures() override
    {
        std::ofstream(kDFMissionConfig) << "class_name = \"TestDFMission\"\nobject_name = \"DFMission\"\n";
        std::filesystem::copy_file(std::filesystem::path(GAME_TEST_DATA) / "../../../data/LuaScripts/CBalancer.cfg",
                                   "LuaScripts/CBalancer.cfg", std::filesystem::copy_options::overwrite_existing);
    }
    const char* missionConfig() const override { return kDFMissionConfig; }
    void SetUp() override
    {
        MissionPeersTest::SetUp();
        server.thread.setMissionLogManager(&log);
        stepAll(5);
        ASSERT_NE(df(server), nullptr);
        ASSERT_NE(df(first), nullptr);
        ASSERT_EQ(tableOf(serverMission), (std::vector<int32_t>{0, 1, 2}));
        red = airfield("Red field");
        blue = airfield("Blue field");
        ASSERT_NE(red, nullptr);
        ASSERT_NE(blue, nullptr);
    }
    void TearDown() override
    {
        server.thread.setMissionLogManager(nullptr);
        MissionPeersTest::TearDown();
    }
    static CDFMission* df(SMachine& machine) { return dynamic_cast<CDFMission*>(machine.mission()); }
    CAirfield* airfield(const char* title)
    {
        for (CPhysicsBody* body : server.thread.getObjectList())
            if (auto* field = dynamic_cast<CAirfield*>(body); field && std::strcmp(body->getTitle().c_str(), title) == 0)
                return field;
        return nullptr;
    }
    // The machine asks for the craft of the airfield; the reply status.
    int32_t spawn(SMachine& machine, CAirfield* field, int32_t stamp = -1)
    {
        {
            CActingAs acting(machine.peer);
            df(machine)->requestSpawnAt(field->getGID(), stamp < 0 ? field->getChangeCounter() : stamp, 0,
                                        SPAWN_MODE_AIRFIELD);
        }
        stepAll(3);
        return df(machine)->getSpawnRequestManager()->getStatus();
    }
    double waitOf(SMachine& machine) { return df(machine)->getSpawnRequestManager()->getWait(); }
    const SPlayerRecord* playerOf(int32_t client) { return serverMission->findPlayer(client); }
    // The own player craft of a machine.
    CPhysicsBody* craftOf(SMachine& machine)
    {
        for (CPhysicsBody* body : machine.thread.getObjectList())
            if (body->getType() == GOT_PLANE && !body->isNetReplica() && (body->getInfoFlags() & BODY_INFO_PLAYER_CRAFT))
                return body;
        return nullptr;
    }
    void setSettings(const SServerSettings& settings)
    {
        for (SMachine* machine : {&server, &first, &second})
            machine->thread.requestServerSettings(settings);
    }

    CReportLog log;
    CAirfield* red = nullptr;
    CAirfield* blue = nullptr;
};
} // namespace

TEST(SpawnWire, CraftRecordRoundTripsAndShortDataIsRefused)
{
    SSpawnPlaneRecord record;
    record.airfieldId = 0x1400;
    record.spawnKind = CRAFT_KIND_PLANE;
    std::strcpy(record.config, "LuaScripts/WorldObjects/Planes/pipit.txt");
    record.position[0] = 1000.5;
    record.direction[2] = -1;
    record.country = 201;
    record.aiLevel = 3;
    record.payloadId = 2;
    record.fuel = 0.5f;
    std::strcpy(record.name, "Red Pipit");
    std::strcpy(record.tcode, "12");
    record.spotter = 7;
    const std::vector<uint8_t> bytes = writeDFCraftRecord(record);
    ASSERT_EQ(bytes.size(), kDFCraftRecordSize);
    int16_t country = 0;
    std::memcpy(&country, bytes.data() + 320, 2);
    EXPECT_EQ(country, 201);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + 9), record.config);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + 356), "Red Pipit");
    SSpawnPlaneRecord back;
    ASSERT_TRUE(readDFCraftRecord(bytes.data(), bytes.size(), back));
    EXPECT_EQ(back.airfieldId, 0x1400);
    EXPECT_EQ(back.position[0], 1000.5);
    EXPECT_EQ(back.direction[2], -1);
    EXPECT_EQ(back.aiLevel, 3);
    EXPECT_EQ(back.spotter, 7);
    EXPECT_STREQ(back.tcode, "12");
    EXPECT_FALSE(readDFCraftRecord(bytes.data(), bytes.size() - 1, back));

    // A text that fills its field is cut inside it.
    std::vector<uint8_t> full = bytes;
    std::memset(full.data() + 356, 'x', 64);
    ASSERT_TRUE(readDFCraftRecord(full.data(), full.size(), back));
    EXPECT_EQ(std::strlen(back.name), 63u);
}

TEST(SpawnWire, ModeStateReadsWhatTheBytesHold)
{
    std::vector<SDFPlayerRecord> players(2);
    players[1].clientIndex = 5;
    players[1].spawnAirfield = 0x2800;
    const std::vector<uint8_t> bytes = writeDFModeState(players, 12.5f);
    ASSERT_EQ(bytes.size(), 4u + 80u + 4u);
    SDFModeState state;
    ASSERT_TRUE(readDFModeState(bytes.data(), bytes.size(), state));
    ASSERT_EQ(state.players.size(), 2u);
    EXPECT_EQ(state.players[1].spawnAirfield, 0x2800);
    EXPECT_TRUE(state.hasRoundTime);
    EXPECT_EQ(state.roundTimeLeft, 12.5f);
    // Short: no count reads nothing; a count beyond the bytes reads the
    // records there and no round time.
    EXPECT_FALSE(readDFModeState(bytes.data(), 3, state));
    EXPECT_TRUE(state.players.empty());
    ASSERT_TRUE(readDFModeState(bytes.data(), 4 + 40 + 2, state));
    EXPECT_EQ(state.players.size(), 1u);
    EXPECT_FALSE(state.hasRoundTime);
    std::vector<uint8_t> huge = bytes;
    const int32_t count = 0x7FFFFFFF;
    std::memcpy(huge.data(), &count, 4);
    ASSERT_TRUE(readDFModeState(huge.data(), huge.size(), state));
    EXPECT_EQ(state.players.size(), 2u);
    EXPECT_FALSE(state.hasRoundTime);
}

TEST(SpawnRequests, TheLongestPendingWaitAnswers)
{
    struct SCase
    {
        double change, spawn, death;
        int32_t allowance;
        int32_t penalty;
        int32_t code;
        double wait;
    };
    const double now = 100;
    const SCase cases[] = {
        {-1, -1, -1, 1, 0, 0, 0},                             // never spawned
        {97, 92, -1, 1, 0, SPAWN_REPLY_COALITION_WAIT, 7},    // change 3 s ago, spawn 8 s ago
        {-1, 95, -1, 1, 0, SPAWN_REPLY_RESPAWN_WAIT, 5},
        {-1, -1, 99, 0, 0, 0, 0},                             // killed, no penalty time
        {-1, -1, 90, 0, 30, SPAWN_REPLY_PENALTY_WAIT, 20},    // penalty 30 s, 10 s ago
        {-1, -1, 90, 1, 30, 0, 0},                            // the allowance is not spent
        {95, 95, -1, 1, 0, SPAWN_REPLY_RESPAWN_WAIT, 5},      // equal waits keep the lower kind
        {-1, 90, -1, 1, 0, 0, 0},                             // exactly the timeout ago
    };
    for (const SCase& c : cases)
    {
        SDFPlayerRecord record;
        record.coalitionChangeTime = c.change;
        record.spawnTime = c.spawn;
        record.deathTime = c.death;
        record.spawnAllowance = c.allowance;
        SServerSettings settings;
        settings.penaltyTimeout = c.penalty;
        double wait = -1;
        EXPECT_EQ(CSpawnRequestManager::pendingWait(record, settings, now, wait), c.code) << c.change << " " << c.spawn;
        EXPECT_DOUBLE_EQ(wait, c.wait);
    }
}

TEST_F(DFMissionTest, PlayersSpawnAtAirfieldsWithTheRefusalCodes)
{
    EXPECT_EQ(serverMission->getServerState(), GMS_STARTED);
    ASSERT_EQ(df(server)->getDFPlayers().size(), 3u);

    // A list stamp the airfield has moved on from.
    EXPECT_EQ(spawn(first, red, red->getChangeCounter() + 1), SPAWN_REPLY_LIST_CHANGED);
    // Granted: the craft stands at a spawn place of the red field, turned
    // to its direction, and the server knows the player flies for coalition 1.
    EXPECT_EQ(spawn(first, red), SPAWN_REPLY_GRANTED);
    CPhysicsBody* craft = craftOf(first);
    ASSERT_NE(craft, nullptr);
    EXPECT_STREQ(craft->getTitle().c_str(), "Red Shrike");
    // The player's own pilot flies it, through his human controller.
    auto* plane = dynamic_cast<CPlane*>(craft);
    ASSERT_NE(plane, nullptr);
    CBot* pilot = plane->getCrewMember();
    ASSERT_NE(pilot, nullptr);
    EXPECT_TRUE(pilot->isPlayerControlled());
    ASSERT_NE(pilot->getActiveController(), nullptr);
    EXPECT_FALSE(pilot->getActiveController()->isArtificial());
    stepAll(2);
    ASSERT_NE(playerOf(1), nullptr);
    EXPECT_EQ(playerOf(1)->state, 3);
    EXPECT_EQ(playerOf(1)->coalition, 1);
    EXPECT_EQ(df(server)->dfPlayer(1)->spawnAirfield, red->getGID());
    EXPECT_GE(df(server)->dfPlayer(1)->spawnTime, 0.0);
    // The server registered the craft as a mission object with an entity.
    EXPECT_NE(serverMission->findObjectEntity(server.thread.getObjectByGID(craft->getGID())), 0);
    // The client sees the server's records through the state packet.
    ASSERT_NE(df(first)->dfPlayer(1), nullptr);
    EXPECT_EQ(df(first)->dfPlayer(1)->spawnAirfield, red->getGID());

    // Sitting in a craft: refused at once.
    {
        CActingAs acting(first.peer);
        SSpawnRequest request;
        request.clientIndex = 1;
        request.serial = df(first)->getSpawnRequestManager()->beginRequest();
        request.airfieldId = red->getGID();
        request.listStamp = red->getChangeCounter();
        request.craftIndex = 0;
        df(first)->deliverGameMissionMessage(0, CGameMission::missionMessage(GMM_DF_SPAWN_REQUEST, 1, 0, &request,
                                                                              sizeof(request)));
    }
    stepAll(2);
    EXPECT_EQ(df(first)->getSpawnRequestManager()->getStatus(), SPAWN_REPLY_NOT_FREE);

    // The second player picks coalition 2: the red field is another coalition's.
    send(second, 0, CGameMission::missionMessage(GMM_DF_COALITION, 2, 0));
    stepAll(2);
    EXPECT_EQ(playerOf(2)->coalition, 2);
    EXPECT_EQ(spawn(second, red), SPAWN_REPLY_OTHER_COALITION);
    // His first coalition sets no change time: no wait.
    EXPECT_EQ(spawn(second, blue), SPAWN_REPLY_GRANTED);
    stepAll(2);
    EXPECT_EQ(playerOf(2)->state, 3);
    // A plain request from a player in his craft is refused at once too.
    {
        CActingAs acting(first.peer);
        df(first)->requestSpawn();
    }
    stepAll(3);
    EXPECT_EQ(df(first)->getSpawnRequestManager()->getStatus(), SPAWN_REPLY_NOT_FREE);

    // The first player dies and leaves his craft: the respawn wait is pending.
    send(first, 0, CGameMission::missionMessage(GMM_DF_DEATH, 0, 0));
    send(first, 0, CGameMission::missionMessage(GMM_SET_SPECTATOR, 0, 0));
    stepAll(2);
    EXPECT_EQ(playerOf(1)->state, 0);
    EXPECT_EQ(playerOf(1)->coalition, 1) << "a dogfight spectator keeps his coalition";
    EXPECT_EQ(df(server)->dfPlayer(1)->spawnAllowance, 0);
    EXPECT_EQ(spawn(first, red), SPAWN_REPLY_RESPAWN_WAIT);
    EXPECT_GT(waitOf(first), 0.0);
    EXPECT_LE(waitOf(first), 10.0);
    // A request for the waits only answers the same.
    {
        CActingAs acting(first.peer);
        df(first)->requestSpawnAt(-1, 0, -1, SPAWN_MODE_WAITS);
    }
    stepAll(3);
    EXPECT_EQ(df(first)->getSpawnRequestManager()->getStatus(), SPAWN_REPLY_RESPAWN_WAIT);
    // A plain request names no airfield.
    {
        CActingAs acting(first.peer);
        df(first)->requestSpawn();
    }
    stepAll(3);
    EXPECT_EQ(df(first)->getSpawnRequestManager()->getStatus(), SPAWN_REPLY_NO_AIRFIELD);
    // An unknown mode.
    {
        CActingAs acting(first.peer);
        df(first)->requestSpawnAt(red->getGID(), red->getChangeCounter(), 0, 7);
    }
    stepAll(3);
    EXPECT_EQ(df(first)->getSpawnRequestManager()->getStatus(), SPAWN_REPLY_NOT_FREE);
}

TEST_F(DFMissionTest, ARequestSpeaksForItsSenderOnly)
{
    // The second machine forges a request in the first player's name: the
    // server answers the sender, and the first player's state is untouched.
    SSpawnRequest request;
    request.clientIndex = 1;
    request.serial = 77;
    request.airfieldId = red->getGID();
    request.listStamp = red->getChangeCounter();
    request.craftIndex = 0;
    std::vector<uint8_t> bytes(sizeof(request));
    std::memcpy(bytes.data(), &request, sizeof(request));
    forge(second, 0, 2, GMM_DF_SPAWN_REQUEST, 1, 0, bytes);
    stepAll(3);
    EXPECT_EQ(playerOf(1)->state, 0);
    EXPECT_EQ(df(server)->dfPlayer(1)->spawnTime, -1.0);
    // The first player's own request is not refused because of it.
    EXPECT_EQ(spawn(first, red), SPAWN_REPLY_GRANTED);
    // A request shorter than its record is dropped.
    forge(second, 0, 2, GMM_DF_SPAWN_REQUEST, 1, 0, {1, 2, 3});
    stepAll(2);
    EXPECT_TRUE(df(server)->getSpawnRequestManager()->getQueue().empty());
}

TEST_F(DFMissionTest, APlayerWhoReturnsGetsHisRecordBack)
{
    ASSERT_EQ(spawn(first, red), SPAWN_REPLY_GRANTED);
    stepAll(2);
    SPlayerRecord* player = serverMission->findPlayer(1);
    ASSERT_NE(player, nullptr);
    std::strcpy(player->userId, "pilot-one");
    const SDFPlayerRecord before = *df(server)->dfPlayer(1);
    {
        CActingAs acting(server.peer);
        serverMission->onPlayerQuit(1);
        serverMission->onPlayerQuit(1);
    }
    ASSERT_EQ(df(server)->getSavedPlayers().count("pilot-one"), 1u);
    EXPECT_EQ(df(server)->dfPlayer(1), nullptr);
    SPlayerRecord back;
    back.clientIndex = 7;
    std::strcpy(back.userId, "pilot-one");
    {
        CActingAs acting(server.peer);
        serverMission->onPlayerJoin(back);
    }
    const SDFPlayerRecord* restored = df(server)->dfPlayer(7);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->spawnTime, before.spawnTime);
    EXPECT_EQ(restored->spawnAirfield, red->getGID());
    EXPECT_EQ(serverMission->findPlayer(7)->coalition, 1);
    EXPECT_TRUE(df(server)->getSavedPlayers().empty());
}

TEST_F(DFMissionTest, RoundsEndAndTheCountdownEndsTheMission)
{
    SServerSettings settings;
    settings.tdmRoundTime = 3600;
    settings.missionEndTimeout = 60;
    setSettings(settings);
    CDFMission& mission = *df(server);
    chatTexts(server.thread);

    // No round text above 1800 seconds left; the first comes as 1800 are
    // crossed, then one every 5 minutes.
    mission.setRoundTimeLeft(2100.0f);
    stepAll(1);
    EXPECT_TRUE(chatTexts(server.thread).empty());
    mission.setRoundTimeLeft(1800.0f);
    stepAll(1);
    EXPECT_EQ(chatTexts(server.thread), (std::vector<std::string>{"sysRoundEndMin;30"}));
    stepAll(1);
    EXPECT_TRUE(chatTexts(server.thread).empty());
    mission.setRoundTimeLeft(300.0f);
    stepAll(1);
    EXPECT_EQ(chatTexts(server.thread), (std::vector<std::string>{"sysRoundEndMin;5"}));
    // A round ends once its time is below 0: event 19 and a report.
    mission.setRoundTimeLeft(-0.01f);
    stepAll(1);
    EXPECT_EQ(mission.getRoundTimeLeft(), 0.0f);
    ASSERT_NE(log.find(19), nullptr);
    EXPECT_TRUE(mission.isReportPending());

    // The report says no rounds remain: the countdown runs a minute with
    // its texts, then the mission ends.
    for (int i = 0; i < 200 && log.parts.empty(); ++i)
        stepAll(1);
    ASSERT_FALSE(log.parts.empty());
    chatTexts(server.thread);
    log.replies[log.parts.back().index] = "STATUS=1&remainedRounds=0";
    stepAll(1);
    EXPECT_GT(mission.getMissionEndStart(), 0.0);
    std::vector<std::string> texts = chatTexts(server.thread);
    for (int i = 0; i < 3100 && serverMission->getServerState() == GMS_STARTED; ++i)
    {
        server.step();
        for (const std::string& text : chatTexts(server.thread))
            texts.push_back(text);
    }
    EXPECT_EQ(serverMission->getServerState(), GMS_REPORT);
    const std::vector<std::string> expected = {
        "sysMissionEndMin;1", "sysMissionEndSec;50", "sysMissionEndSec;40", "sysMissionEndSec;30",
        "sysMissionEndSec;20", "sysMissionEndSec;10", "sysMissionEndSec;9",  "sysMissionEndSec;8",
        "sysMissionEndSec;7",  "sysMissionEndSec;6",  "sysMissionEndSec;5",  "sysMissionEndSec;4",
        "sysMissionEndSec;3",  "sysMissionEndSec;2",  "sysMissionEndSec;1"};
    EXPECT_EQ(texts, expected);
}

TEST(Balancer, TheWeakestCoalitionInPlayDecides)
{
    struct SCase
    {
        int32_t counts[5];
        float powers[5];
        bool inPlay[5];
        std::vector<bool> closed;
    };
    const SCase cases[] = {
        // Two coalitions in play with 3 crafts each: even, nothing closes
        // (coalitions 3 and 4 take no part and do not count as weakest).
        {{0, 3, 3, 0, 0}, {0, 3, 3, 0, 0}, {false, true, true, false, false}, {false, false, false, false, false}},
        // Four coalitions with 3 crafts of weight 1: nothing.
        {{0, 3, 3, 3, 3}, {0, 3, 3, 3, 3}, {false, true, true, true, true}, {false, false, false, false, false}},
        // 5 against 1: the strong side closes.
        {{0, 5, 1, 0, 0}, {0, 5, 1, 0, 0}, {false, true, true, false, false}, {false, true, false, false, false}},
        // Exactly MinActivePlayers never closes.
        {{0, 2, 0, 0, 0}, {0, 20, 0, 0, 0}, {false, true, true, false, false}, {false, false, false, false, false}},
        // Power ratio: 4.5 against 3 (4.5 / 4 above 1.25? no: 1.125); 6 against 3 (1.5).
        {{0, 3, 3, 0, 0}, {0, 4.5f, 3, 0, 0}, {false, true, true, false, false}, {false, false, false, false, false}},
        {{0, 4, 3, 0, 0}, {0, 6, 3, 0, 0}, {false, true, true, false, false}, {false, true, false, false, false}},
        // Coalition 0 is never closed.
        {{9, 0, 0, 0, 0}, {9, 0, 0, 0, 0}, {true, true, true, false, false}, {false, false, false, false, false}},
    };
    CDFMission mission(1, nullptr);
    CBalancer balancer(mission);
    CFGREADER config;
    balancer.configure(config, true, false);
    for (const SCase& c : cases)
        EXPECT_EQ(balancer.decide(c.counts, c.powers, c.inPlay), c.closed) << c.counts[1] << " " << c.powers[1];
}

TEST(Balancer, ReadsItsBlocks)
{
    CFGREADER config;
    const std::string text = "Planes { MinActivePlayers = 4; PowerDiff = 3; PowerRatio = 2\n"
                             "  script = \"LuaScripts\\\\WorldObjects\\\\Planes\\\\Pipit.txt\", 1.5\n"
                             "  script = \"x.txt\"\n"
                             "  script = \"LuaScripts/WorldObjects/Planes/pipit.txt\", 2 }\n"
                             "Tanks { MinActivePlayers = 9 }\n";
    ASSERT_TRUE(config.ParseText(text.c_str(), text.size(), "balancer"));
    CDFMission mission(1, nullptr);
    CBalancer balancer(mission);
    balancer.configure(config, true, false);
    EXPECT_EQ(balancer.getMinActivePlayers(), 4);
    EXPECT_EQ(balancer.getPowerDiff(), 3.0f);
    EXPECT_EQ(balancer.getPowerRatio(), 2.0f);
    // One entry for both spellings; the later weight holds; a one-valued
    // entry counts nothing.
    ASSERT_EQ(balancer.getWeights().size(), 1u);
    EXPECT_EQ(balancer.getWeights().begin()->second, 2.0f);
}

TEST_F(DFMissionTest, TheBalancerClosesAndOpensAirfields)
{
    // Three pilots of coalition 1 and none of coalition 2: the red field
    // closes at the balancer's next working step and refuses with code 10.
    ASSERT_EQ(spawn(first, red), SPAWN_REPLY_GRANTED);
    ASSERT_EQ(spawn(second, red), SPAWN_REPLY_GRANTED);
    ASSERT_EQ(spawn(server, red), SPAWN_REPLY_GRANTED);
    stepAll(50);
    EXPECT_TRUE(red->getBalanceLock());
    EXPECT_FALSE(blue->getBalanceLock());
    // A fourth player would be refused at the closed field.
    SSpawnPlaneRecord record;
    EXPECT_EQ(red->spawnPlane(0, record), SPAWN_BALANCE_LOCK);
    // The host's craft goes: the field opens again.
    {
        CActingAs acting(server.peer);
        ASSERT_NE(craftOf(server), nullptr);
        craftOf(server)->markForRemoval(true);
    }
    stepAll(51);
    EXPECT_FALSE(red->getBalanceLock());
}

TEST_F(DFMissionTest, TheEndOfMissionReportReachesEveryClientInItsPieces)
{
    // The mission start's event: the mission, its countries, the settings text.
    const std::vector<uint8_t>* start = log.find(0);
    ASSERT_NE(start, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(start->data() + 32), "Missions/lobby.mission");
    int16_t type = 0;
    std::memcpy(&type, start->data() + 160, 2);
    EXPECT_EQ(type, 2);
    EXPECT_STREQ(reinterpret_cast<const char*>(start->data() + 32 + 196), "101:1,201:2");
    // The settings text: the difficulty flags in their order (0, 1, 2, 3,
    // 4, 6, 9, 22, ...), also kept by the thread.
    const std::string settings(reinterpret_cast<const char*>(start->data() + 32 + 1220));
    ASSERT_EQ(settings.size(), 31u);
    EXPECT_EQ(settings.find_first_not_of("01"), std::string::npos);
    const auto flag = [&](int32_t n) { return server.thread.isDifficultyOption(n) ? '1' : '0'; };
    EXPECT_EQ(settings[0], flag(0));
    EXPECT_EQ(settings[5], flag(6));
    EXPECT_EQ(settings[6], flag(9));
    EXPECT_EQ(settings[7], flag(22));
    EXPECT_EQ(settings[30], flag(29));
    EXPECT_EQ(start->at(32 + 1348), flag(31) == '1' ? 1 : 0);
    EXPECT_EQ(settings, server.thread.getSettingsText());

    // The start asked for a report: part 0 is written 150 ticks on.
    for (int i = 0; i < 200 && log.parts.empty(); ++i)
        stepAll(1);
    ASSERT_EQ(log.parts.size(), 1u);
    EXPECT_EQ(log.parts[0].index, 0);
    EXPECT_EQ(log.parts[0].kind, 0);
    EXPECT_EQ(log.parts[0].name.rfind("missionReport(", 0), 0u);
    EXPECT_EQ(log.parts[0].name.substr(log.parts[0].name.size() - 3), "[0]");

    // Every player leaves his craft (none sits in one); the mission ends:
    // the final report follows and its reply reaches the clients in pieces
    // of 512 bytes, the last one's header naming the whole length.
    log.replies[0] = "STATUS=1";
    {
        CActingAs acting(server.peer);
        serverMission->endMission();
    }
    for (int i = 0; i < 400 && log.parts.size() < 2; ++i)
        stepAll(1);
    ASSERT_EQ(log.parts.size(), 2u);
    EXPECT_EQ(log.parts[1].kind, 1);
    EXPECT_EQ(log.parts[1].name, log.parts[0].name.substr(0, log.parts[0].name.size() - 3) + "[1]");
    EXPECT_EQ(serverMission->getServerState(), GMS_END);
    std::string reply = "STATUS=1&serverMessagesList=";
    reply += SUVarValuesTable().getString();
    reply.resize(1024, 'r');
    log.replies[1] = reply;
    for (int i = 0; i < 40 && first.mission()->getReportEntries().size() < 2; ++i)
        stepAll(1);
    stepAll(12);
    ASSERT_EQ(first.mission()->getReportEntries().size(), 2u);
    const CGameMission::SReportEntry& received = first.mission()->getReportEntries()[1];
    EXPECT_TRUE(received.final);
    EXPECT_EQ(received.count, 3) << "1024 bytes travel in three pieces, the last empty";
    EXPECT_EQ(received.pieces, 3);
    EXPECT_EQ(received.text, reply);
    EXPECT_TRUE(received.posted);
    EXPECT_EQ(second.mission()->getReportEntries()[1].text, reply);
    // The server moves on to its shutdown, and no report follows the final one.
    EXPECT_EQ(serverMission->getServerState(), GMS_SHUTDOWN);
    for (int i = 0; i < 1600; ++i)
        server.step();
    EXPECT_EQ(log.parts.size(), 2u);
}
