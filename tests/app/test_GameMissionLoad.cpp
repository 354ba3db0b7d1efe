/*
 * Drives the game thread through mission loads frame by frame and compares the outcome with what
 * the simulation, scene, landscape and network doubles recorded. A request such as loadMission or
 * hostServerLobby only changes the thread's state; the stages then run inside loadFrame or
 * loadUntilDone, whose result is the number of frames used. Other tests call the record builders
 * directly and read their results at fixed byte offsets, so that a moved field shows up. The
 * network tests add a maker of fake client and server roles, which must outlive those roles, and
 * function tables shared by the process, which have to be put back afterwards.
 */
#include "MissionLoadTestSupport.h"
#include "SimulationDoubles.h"

#include "app/SimulationMessages.h"

#include "platform/common/CRC.h"
#include "platform/mission/MissionObject.h"
#include "tests/simulation/SimulationNetDoubles.h"
#include "ui/SimulationSettings.h"

#include <cstring>
#include <fstream>

using namespace gametest;

namespace
{
// Offsets count bytes from the start of the record. Going through memcpy reads a field at any
// offset without a misaligned or wrongly typed pointer access.
int32_t wordAt(const void* record, size_t offset)
{
    int32_t value;
    std::memcpy(&value, static_cast<const uint8_t*>(record) + offset, sizeof(value));
    return value;
}

// strnlen stops at the field's end, so a field without a terminator comes back with its full size
// instead of running on into the next field. A lost terminator is therefore visible: a 256-byte
// field gives 256 characters, not 255 at the most.
std::string textAt(const void* record, size_t offset, size_t size)
{
    const char* text = static_cast<const char*>(record) + offset;
    return std::string(text, strnlen(text, size));
}

// A recorder whose track names the mission it was recorded on.
class CPlayedTrack : public CTrackRecorder
{
public:
    // The name is read at the time of the call, so a test can change missionName between two
    // playback requests on the same recorder.
    std::string getTrackMissionName() const override { return missionName; }
    std::string missionName;
};
} // namespace

// Ten frames give ten progress values. The first eight are n * 100 / 8 cut to whole numbers, so 3
// gives 37 and 7 gives 87; after them 100 is reported twice.
TEST_F(MissionLoadTest, ASingleMissionReachesTheBriefingInTheTenthFrame)
{
    ASSERT_TRUE(m_game.loadMission("Missions/Quiet", MM_SINGLE));
    ASSERT_EQ(m_game.getThreadState(), GTS_MISSION_LOADING);
    EXPECT_TRUE(m_print.contains("LOADING IN PROGRESS Missions/Quiet.mission...\n"));
    EXPECT_EQ(m_game.getMissionMode(), MM_SINGLE);

    EXPECT_EQ(loadUntilDone(), 10);
    EXPECT_EQ(m_game.getThreadState(), GTS_BRIEFING);
    EXPECT_EQ(progressValues(), (std::vector<int>{0, 12, 25, 37, 50, 62, 75, 87, 100, 100}));
    EXPECT_GE(m_preloader.unloads, 1) << "the preloader goes before the briefing";

    // The mission started on the simulation thread as a single mission.
    const SimulationSystem::SMissionStartRecord& started = m_simulation.getMissionStartRecord();
    EXPECT_STREQ(started.missionPath, "Missions/Quiet.mission");
    // The ways into a mission differ in this number: 0 here, 1 for a host and 2 for a joined
    // client, as the network tests below check.
    EXPECT_EQ(started.networkMode, 0);
    ASSERT_NE(m_simulation.getMissionManager(), nullptr);

    // Landscape: the mission's map and season.
    EXPECT_TRUE(m_landscape.isLoaded());
    EXPECT_EQ(m_landscape.getLandscapeDesc().texts[0], "flat");
    EXPECT_EQ(m_landscape.getLandscapeDesc().texts[1], "su");
    EXPECT_EQ(m_render.getSeason(), "su");
    EXPECT_EQ(m_landscape.getStaticsUpdates(), 1u);

    // The player's fighter and the two two-seaters: the first of each type
    // at level 2, the others whenever; the mission's player craft; the two
    // trucks.
    std::vector<std::string> preloads;
    // Each request becomes one text of path, level and placement. Comparing the whole list also
    // fixes the order, aircraft before vehicles, and shows a request too many.
    for (const sm::ISceneManager::SPreload& preload : m_scene.getPreloads())
        preloads.push_back(preload.path + " " + std::to_string(preload.level) + (preload.placed ? " placed" : ""));
    const std::string fighter = "LuaScripts/WorldObjects/Planes/shrike.txt";
    const std::string twoSeater = "LuaScripts/WorldObjects/Planes/curlew.txt";
    EXPECT_EQ(preloads, (std::vector<std::string>{fighter + " 2 placed", twoSeater + " 2 placed",
                                                  twoSeater + " 65535 placed", fighter + " 65535 placed",
                                                  "LuaScripts/WorldObjects/Vehicles/truck.txt 65535 placed",
                                                  "LuaScripts/WorldObjects/Vehicles/fuel_truck.txt 65535 placed"}));

    // The player's aircraft of the mission is the player's object.
    EXPECT_EQ(m_game.m_userObject.kind, 3);
    EXPECT_STREQ(m_game.m_userObject.config, fighter.c_str());
    EXPECT_EQ(m_game.m_userObject.country, 101);
    // The selection comes back as raw memory, hence the copy into a typed local before a field is
    // read.
    SUserObjectSettings copied;
    std::memcpy(&copied, m_simulation.getCraftSelection(), sizeof(copied));
    EXPECT_STREQ(copied.config, fighter.c_str()) << "the record was copied into the simulation thread";

    // Later frames only wait; the briefing stays.
    m_print.clear();
    loadFrame();
    EXPECT_EQ(m_game.getThreadState(), GTS_BRIEFING);
}

TEST_F(MissionLoadTest, AMissionThatDoesNotOpenGoesBackToTheMenu)
{
    // The block is opened but not closed, so the mission cannot be read. The request gives no
    // extension and resolves to this file.
    std::ofstream("Missions/Broken.mission") << "Mission\n{\n";
    ASSERT_TRUE(m_game.loadMission("Missions/Broken", MM_SINGLE));
    ASSERT_EQ(m_game.getThreadState(), GTS_MISSION_LOADING);
    // Two frames but a single progress value: the stage that fails ends the load before it reports
    // anything.
    EXPECT_EQ(loadUntilDone(), 2);
    EXPECT_EQ(m_game.getThreadState(), GTS_MAIN_MENU);
    EXPECT_TRUE(m_print.contains("Could not load mission Missions/Broken.mission\n"));
    EXPECT_EQ(progressValues(), std::vector<int>{0}) << "no progress after the failed stage";
    EXPECT_GE(m_preloader.unloads, 1);
}

// Runs two playbacks on one recorder, first with a mission name that has no file, then with one
// that has. The second request is accepted because the failed load went back to the menu, the
// state in which playback can be requested.
TEST_F(MissionLoadTest, TrackLoadsShowTheSimulationsErrorOrEnterPlaybackAFrameAfterTheBriefingWouldCome)
{
    useMainUI();
    CPlayedTrack track;
    // The factory gets a pointer to a local object, so it has to be withdrawn before the test
    // returns.
    m_simulation.setRecorderFactory(SimulationSystem::CSimulationThread::REC_SIMULATION, &track);
    std::filesystem::create_directories("Tracks/flight");
    std::filesystem::copy_file("Missions/Quiet.mission", "Tracks/flight/Quiet.mission");
    std::ofstream("Tracks/flight.trk") << "track";

    // The track's mission is missing: error 1 as UI message 1001.
    track.missionName = "Gone.mission";
    ASSERT_TRUE(m_game.requestTrackPlayback("Tracks/flight.trk", 2));
    ASSERT_EQ(m_game.getThreadState(), GTS_MISSION_LOADING);
    // Drops what the UI received so far; the search below then sees only the calls made during
    // this load.
    takeTranscript();
    EXPECT_EQ(loadUntilDone(), 2);
    EXPECT_EQ(m_game.getThreadState(), GTS_MAIN_MENU);
    EXPECT_TRUE(m_print.contains("Could not load\n"));
    bool shown = false;
    for (const std::string& line : takeTranscript())
        shown = shown || line == "invoke showError value=1001";
    EXPECT_TRUE(shown);
    EXPECT_EQ(m_simulation.getMissionFailure(), 0) << "the error was taken";

    // With its mission: ten stages, then playback, with the track unnamed.
    track.missionName = "Quiet.mission";
    m_print.clear();
    ASSERT_TRUE(m_game.requestTrackPlayback("Tracks/flight.trk", 3));
    // One frame more than the single mission's ten, with the same progress list, so the extra
    // frame reports no value.
    EXPECT_EQ(loadUntilDone(), 11);
    EXPECT_EQ(m_game.getThreadState(), GTS_TRACK_PLAYBACK);
    EXPECT_EQ(progressValues(), (std::vector<int>{0, 12, 25, 37, 50, 62, 75, 87, 100, 100}));
    EXPECT_STREQ(m_simulation.getMissionStartRecord().trackPath, "Tracks/flight.trk");
    EXPECT_EQ(m_simulation.getMissionStartRecord().trackMode, 3);
    // The mission that uses the recorder is stopped first, then the factory entry is cleared, and
    // only then does track go out of scope.
    m_simulation.requestStopMission();
    m_simulation.setRecorderFactory(SimulationSystem::CSimulationThread::REC_SIMULATION, nullptr);
}

// Layout checked here: two 256-byte texts, words at 512 and 516, a byte at 520, a word at 524, a
// byte at 528 and a word at 532, which ends at 536. Changing the struct means changing these
// offsets too.
TEST_F(MissionLoadTest, TheStartRecordIsTheRootObjectsFieldsByteForByte)
{
    std::strcpy(m_game.m_szMissionPath, "Missions/a.mission");
    std::strcpy(m_game.m_szTrackFile, "t.trk");
    m_game.m_iTrackMode = 3;
    m_game.m_iNetworkRole = 2;
    m_game.m_iDogfight = 1;
    const SimulationSystem::SMissionStartRecord record = m_game.buildMissionStartRecord();
    ASSERT_EQ(sizeof(record), 536u);
    EXPECT_EQ(textAt(&record, 0, 256), "Missions/a.mission");
    EXPECT_EQ(textAt(&record, 256, 256), "t.trk");
    EXPECT_EQ(wordAt(&record, 512), 3);
    EXPECT_EQ(wordAt(&record, 516), 2);
    // This field is a single byte. The next one starts at 524, so 521 to 523 are padding without a
    // promised value, and reading a whole word here could pick them up.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&record)[520], 1);
    EXPECT_EQ(wordAt(&record, 524), 500);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&record)[528], 0);
    EXPECT_EQ(wordAt(&record, 532), 0);

    // A full buffer without its terminator stays inside its field.
    std::memset(m_game.m_szMissionPath, 'm', sizeof(m_game.m_szMissionPath));
    const SimulationSystem::SMissionStartRecord full = m_game.buildMissionStartRecord();
    EXPECT_EQ(textAt(&full, 0, 256), std::string(255, 'm'));
}

// The server record has words at 0 and 4 and texts at 8, 136, 264 and 520, the last of them 256
// bytes long and ending at 776. A connect record is four texts of 128 bytes, 512 in all. The
// inputs have different values, so two swapped fields would be noticed.
TEST_F(MissionLoadTest, ServerAndConnectRecordsByteForByte)
{
    m_game.m_serverSettings.rules.maxClients = 24;
    // Two passwords are kept apart: the one in rules belongs to the hosted server and goes into
    // the host's own connect record, while sPassword is what a joining client sends.
    m_game.m_serverSettings.rules.password = "secret";
    m_game.m_serverSettings.rules.serverName = "Dawn patrol";
    m_game.m_serverSettings.sPassword = "typed";
    std::strcpy(m_game.m_szMissionPath, "Missions/m.mission");
    std::strcpy(m_game.m_szConnectAddress, "192.0.2.7:28001");
    setSetting("network\\tcp_port", 0);
    CCommonRecord<std::string>("network\\client_ip", "").setValue("10.1.1.1");

    const SimulationSystem::SServerStartRecord server = m_game.buildServerStartRecord();
    ASSERT_EQ(sizeof(server), 776u);
    EXPECT_EQ(wordAt(&server, 0), 28000) << "port 0 is the default port";
    EXPECT_EQ(wordAt(&server, 4), 24);
    EXPECT_EQ(textAt(&server, 8, 128), "10.1.1.1");
    EXPECT_EQ(textAt(&server, 136, 128), "secret");
    EXPECT_EQ(textAt(&server, 264, 256), "Missions/m.mission");
    EXPECT_EQ(textAt(&server, 520, 256), "Dawn patrol");
    // The port is read from the settings when a record is built, so the new value counts from the
    // next build on.
    setSetting("network\\tcp_port", 28005);
    EXPECT_EQ(m_game.buildServerStartRecord().port, 28005);

    const SimulationSystem::SConnectRecord join = m_game.buildJoinConnectRecord();
    ASSERT_EQ(sizeof(join), 512u);
    EXPECT_EQ(textAt(&join, 0, 128), "192.0.2.7:28001");
    EXPECT_EQ(textAt(&join, 128, 128), "typed");
    EXPECT_EQ(textAt(&join, 256, 128), "");
    EXPECT_EQ(textAt(&join, 384, 128), "Dawn patrol");

    // The address is made of the two arguments joined by a colon, not of m_szConnectAddress, which
    // still holds the joining client's target.
    const SimulationSystem::SConnectRecord host = m_game.buildHostConnectRecord("10.0.0.1", 28005);
    EXPECT_EQ(textAt(&host, 0, 128), "10.0.0.1:28005");
    EXPECT_EQ(textAt(&host, 128, 128), "secret");
    EXPECT_EQ(textAt(&host, 256, 128), "10.1.1.1");
    EXPECT_EQ(textAt(&host, 384, 128), "Dawn patrol");
}

// A unit of the limit is worth 125 bytes: 20000 gives 2500000, while 1000 would give 125000 and is
// raised to the floor of 2000000, which 16000 meets exactly. Zero is a case of its own and stays
// 0; a negative limit gets the floor.
TEST_F(MissionLoadTest, TrafficLimitsHaveAFloor)
{
    struct SCase
    {
        int32_t limit;
        int64_t bytes;
    };
    for (const SCase& c : {SCase{0, 0}, SCase{1000, 2000000}, SCase{16000, 2000000}, SCase{20000, 2500000},
                           SCase{-5, 2000000}})
        EXPECT_EQ(trafficLimitBytes(c.limit), c.bytes) << c.limit;
}

// The description draws on several sources: address and name from m_hostedDescription, the port
// from the settings, preset and flags from the UI link's simulation settings, password and ranking
// from the server rules.
TEST_F(MissionLoadTest, TheServerDescriptionCarriesTheServersFlags)
{
    SSimulationSettings settings;
    settings.flags[0] = 1;  // objectIcons
    // Index 22 of the array becomes the eighth character of missionFlags. The text has an order of
    // its own, so an array index is not a position in it.
    settings.flags[22] = 1; // autoMix
    settings.flags[SSimulationSettings::FLAG_PRESET] = 2;
    m_game.m_uiLink.setSimulationSettings(settings);
    m_game.m_serverSettings.rules.password = "pw";
    m_game.m_serverSettings.rules.ranked = true;
    m_game.m_hostedDescription.address = "10.0.0.1";
    m_game.m_hostedDescription.name = "Dawn patrol";
    m_game.m_iDogfight = 1;
    setSetting("network\\tcp_port", 28003);

    SUVarValues description = m_game.buildServerDescription();
    EXPECT_EQ(description["ip"].getString(), "10.0.0.1");
    EXPECT_EQ(description["port"].getInt(), 28003);
    EXPECT_EQ(description["downloaderPort"].getInt(), 28100);
    EXPECT_EQ(description["isDogfight"].getInt(), 1);
    EXPECT_EQ(description["serverName"].getString(), "Dawn patrol");
    EXPECT_EQ(description["protected"].getInt(), 1);
    EXPECT_EQ(description["spectator"].getInt(), 1);
    EXPECT_EQ(description["tdmRoundsPerMission"].getInt(), 1);
    EXPECT_EQ(description["preset"].getInt(), 2);
    // Flags in their order: the second icon switch follows the first, the
    // eleventh character is the always-on switch, the eighth is autoMix.
    EXPECT_EQ(description["missionFlags"].getString(), "1010000100100000000000000000000");
    EXPECT_EQ(description["ranked"].getInt(), 1);
    // rules.ranked is still true at this point; the modes setting overrides it while the
    // description is built.
    m_game.m_settings.m_modes.setValue(1);
    EXPECT_EQ(m_game.buildServerDescription()["ranked"].getInt(), 0) << "never ranked with the modes on";
}

namespace
{
class NetworkLoadTest : public MissionLoadTest
{
protected:
    // The net index is a static object, so a value left by an earlier test would carry over; it is
    // set to -1 here and again in TearDown.
    void SetUp() override
    {
        MissionLoadTest::SetUp();
        CGNetIndex::sm_p->set(-1);
        m_log.assignIndexAfter = 1;
        m_game.m_uiLink.setSimulationSettings(SSimulationSettings());
    }
    // TearDown runs before the fixture's members are destroyed, so m_maker still exists while the
    // roles it made are stopped. The mission goes first, then the client, then the server.
    void TearDown() override
    {
        // The roles go before the maker does.
        m_simulation.requestStopMission();
        m_simulation.requestStopClient();
        m_simulation.requestStopServer();
        CGNetIndex::sm_p->set(-1);
        MissionLoadTest::TearDown();
    }
    // Declared before m_maker, which is constructed from it: members are built in this order and
    // destroyed in reverse.
    SNetLog m_log;
    CFakeRoleMaker m_maker{m_log};
};
} // namespace

// The progress values are n * 100 / 6 cut to whole numbers, so 1 gives 16 and 5 gives 83. Six
// values over seven frames mean that one frame reports none.
TEST_F(NetworkLoadTest, HostingReachesTheLobbyAndRegistersTheServer)
{
    m_game.m_serverSettings.rules.serverName = "Dawn patrol";
    m_game.m_serverSettings.rules.maxClients = 8;
    ASSERT_TRUE(m_game.hostServerLobby("Missions/Quiet"));
    ASSERT_EQ(m_game.getThreadState(), GTS_MISSION_LOADING);
    EXPECT_TRUE(m_print.contains("Server: LOADING IN PROGRESS Missions/Quiet.mission...\n"));
    EXPECT_EQ(m_game.getMissionMode(), MM_HOST);

    EXPECT_EQ(loadUntilDone(), 7);
    EXPECT_EQ(m_game.getThreadState(), GTS_HOSTED_LOBBY);
    EXPECT_EQ(progressValues(), (std::vector<int>{0, 16, 33, 50, 66, 83}));
    ASSERT_EQ(m_log.serverCalls.size(), 1u);
    EXPECT_EQ(m_log.serverCalls[0], "start 28000 8");
    // Element 0 may only be read if the list holds something. Just the first call is compared, so
    // further client calls do not disturb the test.
    ASSERT_FALSE(m_log.clientCalls.empty());
    EXPECT_EQ(m_log.clientCalls[0], "connect 127.0.0.1:28000") << "the own server, on this machine without an address";
    EXPECT_EQ(m_simulation.getMissionStartRecord().networkMode, 1);
    EXPECT_TRUE(m_print.contains("SetThreadState: 4 -> 8\n"));
}

// The cases make the same join and differ in the fake client: it cannot be created, it is created
// but refused, or it connects.
TEST_F(NetworkLoadTest, JoinFailuresGoBackToTheMenuAndTheAcknowledgeStillGoes)
{
    m_game.m_serverSettings.sAddress = "127.0.0.1";
    m_game.m_serverSettings.iPort = 28000;
    m_game.m_serverSettings.sMissionFile = "Missions/Quiet.mission";
    // The shipped mission is no dogfight mission: a lobby server.
    m_game.m_serverSettings.bDogfight = false;

    struct SCase
    {
        const char* name;
        bool createClient;
        bool connects;
        const char* text;
        int32_t endState;
    };
    const SCase cases[] = {
        {"no client", false, true, "Could not init client\n", GTS_MAIN_MENU},
        {"refused", true, false, "Could not connect to server\n", GTS_MAIN_MENU},
        {"joined", true, true, nullptr, GTS_JOINED_LOBBY},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_log.createClient = c.createClient;
        m_log.connects = c.connects;
        m_log.reply.accepted = 1;
        m_log.reply.length = 4;
        // The faked server reply carries the mission's CRC as its four data bytes. It is computed
        // from the same file the client loads, so both sides agree on the mission.
        const uint32_t crc = CCRC::CalcFileCRC("Missions/Quiet.mission");
        m_log.reply.data.assign(reinterpret_cast<const uint8_t*>(&crc), reinterpret_cast<const uint8_t*>(&crc) + 4);
        // The cases share one game, so the index and the state are put back before each join,
        // which has to begin in the menu.
        CGNetIndex::sm_p->set(-1);
        m_game.m_iGameState = GTS_MAIN_MENU;
        ASSERT_TRUE(m_game.joinServer());
        ASSERT_EQ(m_game.getThreadState(), GTS_MISSION_DOWNLOAD);
        // The files are there: the download hands over to the load.
        m_game.SetThreadState(GTS_MISSION_LOADING);
        // Removes the messages of the request and of earlier cases, so a text found below comes
        // from this load.
        m_print.clear();
        loadUntilDone();
        EXPECT_EQ(m_game.getThreadState(), c.endState);
        if (c.text)
            EXPECT_TRUE(m_print.contains(c.text));
        if (c.endState == GTS_JOINED_LOBBY)
        {
            EXPECT_EQ(m_simulation.getMissionStartRecord().networkMode, 2);
            EXPECT_EQ(progressValues(), (std::vector<int>{0, 16, 33, 50, 66, 83}));
            EXPECT_TRUE(CNet::isNetPingValid()) << "the network-ready acknowledge";
            ASSERT_FALSE(m_log.clientCalls.empty());
            EXPECT_EQ(m_log.clientCalls[0], "connect 127.0.0.1:28000");
        }
        else
        {
            EXPECT_EQ(m_simulation.getMissionManager(), nullptr) << "the failure stops the mission";
        }
        m_log.clientCalls.clear();
        // The flag is static and would outlast the test; after this it is true again only if
        // something sets it anew.
        CNet::setNetPingValid(false);
        m_game.SetThreadState(GTS_MAIN_MENU);
    }
}

TEST_F(NetworkLoadTest, TheHostConnectsToTheAddressItsServerReports)
{
    // The table is handed over by pointer, and its lambda captures nothing, which lets it convert
    // to a plain function pointer.
    static const SHostedServerCalls calls = {
        [](SimulationSystem::CSimulationThread&, SHostedServerDescription& description) {
            description.name = "Reported";
            description.address = "10.0.0.1";
            description.port = 28002;
            return true;
        },
        nullptr};
    setHostedServerCalls(&calls);
    ASSERT_TRUE(m_game.hostServerGame("Missions/Quiet"));
    // Two frames are enough for the server to report and the client to make its first call. The
    // table is then taken away, and the description below still has the reported values, so m_game
    // has stored them.
    loadFrame();
    loadFrame();
    setHostedServerCalls(nullptr);
    ASSERT_FALSE(m_log.clientCalls.empty());
    EXPECT_EQ(m_log.clientCalls[0], "connect 10.0.0.1:28002");
    EXPECT_EQ(m_game.buildServerDescription()["ip"].getString(), "10.0.0.1");
    EXPECT_EQ(m_game.buildServerDescription()["serverName"].getString(), "Reported");

    // A mission that does not open: the host's failure path stops the roles.
    m_game.SetThreadState(GTS_MAIN_MENU);
    std::ofstream("Missions/Broken.mission") << "Mission\n{\n";
    m_print.clear();
    ASSERT_TRUE(m_game.hostServerGame("Missions/Broken"));
    loadUntilDone();
    EXPECT_EQ(m_game.getThreadState(), GTS_MAIN_MENU);
    // The host's text has a full stop after "mission" that the single mission's text lacks, so a
    // search for one does not find the other.
    EXPECT_TRUE(m_print.contains("Could not load mission. Missions/Broken.mission\n"));
    EXPECT_EQ(m_simulation.getServer(), nullptr);
    EXPECT_EQ(m_simulation.getClient(), nullptr);
}

namespace
{
// The download service the host path drives, as calls it records.
struct SDownloadServiceLog
{
    // Lambdas that become function pointers cannot capture, so the calls are collected in a
    // global, which a test clears before it counts.
    std::vector<std::string> calls;
    // Only the address matters: it is the handle that start returns, and stop compares it to see
    // whether the host gave back the same one.
    int serverToken = 0;
};
SDownloadServiceLog g_downloadService;
// The return type void* is spelled out because a deduced int* would make a different function
// type, which does not convert to the table's pointer.
const SMissionDownloadServerCalls g_recordingDownloadService = {
    [](int32_t port, const char* missionPath) -> void* {
        g_downloadService.calls.push_back("start " + std::to_string(port) + " " + missionPath);
        return &g_downloadService.serverToken;
    },
    [](void* server) {
        g_downloadService.calls.push_back(server == &g_downloadService.serverToken ? "stop" : "stop of another");
    },
};
} // namespace

// One start has to be matched by one stop however hosting ends: by leaving the mission, by a
// failed load or by losing the server. The log is cleared before each round, so the exact list
// also exposes a stop too many.
TEST_F(NetworkLoadTest, TheDownloadServiceServesTheHostedMissionUntilTheHostLeavesIt)
{
    // The table is shared by the process, so the one found here is put back at the end.
    const SMissionDownloadServerCalls* previous = getMissionDownloadServerCalls();
    setMissionDownloadServerCalls(&g_recordingDownloadService);
    g_downloadService.calls.clear();
    setSetting("network\\downloader_port", 28123);
    ASSERT_TRUE(m_game.hostServerLobby("Missions/Quiet"));
    loadUntilDone();
    ASSERT_EQ(m_game.getThreadState(), GTS_HOSTED_LOBBY);
    EXPECT_EQ(g_downloadService.calls, (std::vector<std::string>{"start 28123 Missions/Quiet.mission"}));
    m_game.stopSimulationMission();
    EXPECT_EQ(g_downloadService.calls,
              (std::vector<std::string>{"start 28123 Missions/Quiet.mission", "stop"}));

    // A host whose mission does not load stops the service it started.
    m_game.SetThreadState(GTS_MAIN_MENU);
    std::ofstream("Missions/Broken.mission") << "Mission\n{\n";
    g_downloadService.calls.clear();
    ASSERT_TRUE(m_game.hostServerGame("Missions/Broken"));
    loadUntilDone();
    EXPECT_EQ(g_downloadService.calls,
              (std::vector<std::string>{"start 28123 Missions/Broken.mission", "stop"}));

    // The host that lost its own server stops serving the mission too; a
    // second stop finds nothing to stop.
    m_game.SetThreadState(GTS_MAIN_MENU);
    g_downloadService.calls.clear();
    ASSERT_TRUE(m_game.hostServerLobby("Missions/Quiet"));
    loadUntilDone();
    SStructMessage lost;
    lost.kind = SOK_SERVER_LOST;
    // Handling the message already stops the service, so the direct stop after it must add nothing
    // to the log.
    m_game.handleMissionMessage(lost);
    m_game.stopDownloadServer();
    EXPECT_EQ(g_downloadService.calls, (std::vector<std::string>{"start 28123 Missions/Quiet.mission", "stop"}));
    EXPECT_EQ(m_simulation.getServer(), nullptr);
    setMissionDownloadServerCalls(previous);
}
