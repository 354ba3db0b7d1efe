/*
 * Checks what the game thread tells the simulation thread and what it reads back. The message
 * checks use a simulation thread that was never started, so posts stay in its buffer and can be
 * compared byte by byte; the mission start, host loading and player identity use one that really
 * runs. The game holds either by a raw pointer, which the teardown has to clear. The lobby poll
 * and the companion report depend on time, so their tests move a manual clock in chosen steps.
 */
#include "GameThreadTestSupport.h"
#include "SimulationDoubles.h"

#include "app/ConsoleCommands.h"
#include "app/SRSProcess.h"
#include "platform/common/CfgReader.h"
#include "platform/console/Console.h"

#include "platform/win/Process.h"

#include "tests/support/Wait.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

using namespace gametest;

namespace
{
using Bytes = std::vector<uint8_t>;

// Writes the words lowest byte first: 305 is 0x131 and gives 31 01 00 00, and -1 gives four bytes
// of FF. The cast to unsigned comes before the shift, so a negative word is shifted as a plain bit
// pattern.
Bytes bytesOf(std::initializer_list<int32_t> words)
{
    Bytes out;
    for (int32_t word : words)
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>((static_cast<uint32_t>(word) >> (8 * i)) & 0xFF));
    return out;
}

// A text payload includes its terminator, so "abc" gives four bytes. Reading one past size() is
// allowed because c_str() ends with a zero.
Bytes bytesOf(const std::string& text)
{
    return Bytes(text.c_str(), text.c_str() + text.size() + 1);
}

class SimulationRequestsTest : public GameThreadTest
{
protected:
    // Stops the running thread and unlinks it. m_game belongs to a base class and outlives the
    // members below, so a link left in place would point at a destroyed object.
    void TearDown() override
    {
        if (m_game.m_pSimulationThread == &m_running)
            m_running.uninit();
        m_game.m_pSimulationThread = nullptr;
        GameThreadTest::TearDown();
    }
    // The mission is set before init, so the thread has it from the start. An ASSERT in a helper
    // leaves only the helper: if init fails, the game isn't linked and the test goes on.
    void useRunningSimulation()
    {
        m_running.setMission(&m_mission);
        ASSERT_TRUE(m_running.init(nullptr, 1.0f));
        m_game.m_pSimulationThread = &m_running;
    }

    SimulationSystem::CSimulationThread m_idle; // never started: posts stay in its buffer
    SimulationSystem::CSimulationThread m_running;
    // Declared after the two threads and therefore destroyed before them. The running thread has
    // to be stopped, and m_idle has to give up its pointer, before that happens.
    CLobbyMission m_mission;
};

struct SPostCase
{
    const char* name;
    std::function<void(CGameThread&)> request;
    uint32_t id;
    Bytes payload;
};

// Runs each row twice, first without a simulation thread and then with the idle one. The first
// call must leave nothing behind, the second exactly one post.
TEST_F(SimulationRequestsTest, EveryRequestPostsItsMessageWithItsExactPayload)
{
    float half = 0.5f;
    // An integer and a float, four bytes apiece. 0.0f is all zero bits, so filling up with zeros
    // gives its bytes; 0.5f below needs a copy of its bits.
    Bytes pair = bytesOf({-1});
    pair.resize(8, 0);
    Bytes soundHalf = bytesOf({7});
    soundHalf.resize(8);
    std::memcpy(soundHalf.data() + 4, &half, 4);
    const SPostCase cases[] = {
        {"sound pair -1, 0.0", [](CGameThread& g) { g.postSimulationPair(-1, 0.0f); }, 1, pair},
        {"sound pair 7, 0.5", [](CGameThread& g) { g.postSimulationPair(7, 0.5f); }, 1, soundHalf},
        {"player id text", [](CGameThread& g) { g.postPlayerIdText(strcpy(new char[4], "abc")); }, 8, bytesOf(std::string("abc"))},
        {"ban vote", [](CGameThread& g) { g.sendBanVote("user-1"); }, 9, bytesOf(std::string("user-1"))},
        {"track recording on", [](CGameThread& g) { g.setTrackRecording(true); }, 11, {}},
        {"track recording off", [](CGameThread& g) { g.setTrackRecording(false); }, 12, {}},
        {"track position without a track", [](CGameThread& g) { g.setTrackPosition(0.5); }, 13, bytesOf({0})},
        {"dogfight coalition", [](CGameThread& g) { g.setDogfightCoalition(2); }, 15, bytesOf({2})},
        {"dogfight coalition 0 is 1", [](CGameThread& g) { g.setDogfightCoalition(0); }, 15, bytesOf({1})},
        {"slot", [](CGameThread& g) { g.selectSlot(-1); }, 16, bytesOf({-1})},
        {"spawn", [](CGameThread& g) { g.postSimulationQuad(-1, -1, -1, 1); }, 17, bytesOf({-1, -1, -1, 1})},
        {"spawn status", [](CGameThread& g) { g.requestSpawnStatus(); }, 18, {}},
        {"cancel spawn", [](CGameThread& g) { g.cancelSpawnRequest(); }, 19, {}},
        {"airfields", [](CGameThread& g) { g.requestAirfields(); }, 20, {}},
        {"spawners", [](CGameThread& g) { g.requestSpawners(); }, 21, {}},
        {"spawner info", [](CGameThread& g) { g.postSimulationInteger(305); }, 22, bytesOf({305})},
        {"influence areas", [](CGameThread& g) { g.requestInfluenceAreas(); }, 23, {}},
        {"flags", [](CGameThread& g) { g.requestFlags(); }, 24, {}},
        {"station occupation", [](CGameThread& g) { g.setStationOccupation(42, 3); }, 31, bytesOf({42, 3})},
        {"plane stations", [](CGameThread& g) { g.requestPlaneStations(42); }, 32, bytesOf({42})},
        {"station taken", [](CGameThread& g) { g.postStationOccupation(6); }, 33, bytesOf({6})},
        {"station kick: the low byte", [](CGameThread& g) { g.postStationKick(0x101); }, 34, Bytes{1}},
    };
    for (const SPostCase& test : cases)
    {
        m_game.m_pSimulationThread = nullptr;
        test.request(m_game);
        m_game.m_pSimulationThread = &m_idle;
        EXPECT_TRUE(drainPosts(m_idle).empty()) << test.name << ": nothing without a simulation thread";
        test.request(m_game);
        const auto posts = drainPosts(m_idle);
        ASSERT_EQ(posts.size(), 1u) << test.name;
        EXPECT_EQ(posts[0].first, test.id) << test.name;
        EXPECT_EQ(posts[0].second, test.payload) << test.name;
    }
}

// Without a thread there are two kinds of answer: the slot and station calls return false, while
// the list requests, the coalition and the cancel return true although nothing is sent. The
// queries fall back to false, 0 or an empty name.
TEST_F(SimulationRequestsTest, ResultsWithAndWithoutASimulationThread)
{
    EXPECT_FALSE(m_game.selectSlot(1));
    EXPECT_FALSE(m_game.setStationOccupation(1, 2));
    EXPECT_FALSE(m_game.postStationOccupation(1));
    EXPECT_TRUE(m_game.requestAirfields()) << "the list requests answer true either way";
    EXPECT_TRUE(m_game.requestFlags());
    EXPECT_TRUE(m_game.setDogfightCoalition(3));
    EXPECT_TRUE(m_game.cancelSpawnRequest());
    EXPECT_FALSE(m_game.isSimulationPaused());
    EXPECT_FALSE(m_game.isTrackRecording());
    EXPECT_EQ(m_game.getNetworkMode(), 0);
    EXPECT_EQ(m_game.getSimulationPlayerName(), "");
    m_game.m_pSimulationThread = &m_idle;
    EXPECT_TRUE(m_game.selectSlot(1));
    EXPECT_TRUE(m_game.setStationOccupation(1, 2));
    EXPECT_TRUE(m_game.postStationOccupation(1));
    EXPECT_TRUE(m_game.postStationKick(0));
}

// setTrackPosition turns a fraction into a tick and drops the remainder: of 1001 ticks, 0.5 makes
// 500.5 and posts 500, and 0.0009 makes 0.9 and posts 0. getTrackPosition goes the other way.
TEST_F(SimulationRequestsTest, TrackPositionAndRecordingFollowTheRecorder)
{
    m_game.m_pSimulationThread = &m_idle;
    CTrackRecorder recorder;
    // The recorder is a local object, so the last line of the test takes it off m_idle before it
    // is destroyed.
    m_idle.setRecorderFactory(SimulationSystem::CSimulationThread::REC_SIMULATION, &recorder);
    EXPECT_FLOAT_EQ(m_game.getTrackPosition(), 0.0f) << "no track open";
    recorder.openTrack("a.trk", false);
    recorder.length = 1001;
    const std::pair<double, int32_t> positions[] = {{0.5, 500}, {0.0, 0}, {0.0009, 0}, {1.0, 1001}};
    for (const auto& [fraction, tick] : positions)
    {
        m_game.setTrackPosition(fraction);
        const auto posts = drainPosts(m_idle);
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_EQ(posts[0].second, bytesOf({tick})) << fraction;
    }
    recorder.length = 1000;
    // The ticks are divided by the full length, so 499 of 1000 is 0.499. The last tick, 999,
    // counts as the end and gives 1, where the division would give 0.999.
    const std::pair<int32_t, float> played[] = {{0, 0.0f}, {499, 0.499f}, {998, 0.998f}, {999, 1.0f}};
    for (const auto& [ticks, position] : played)
    {
        recorder.ticks = ticks;
        EXPECT_FLOAT_EQ(m_game.getTrackPosition(), position) << ticks;
    }
    recorder.length = 0;
    EXPECT_FLOAT_EQ(m_game.getTrackPosition(), 1.0f) << "a track without length";
    EXPECT_FALSE(m_game.isTrackRecording()) << "a played track records nothing";
    recorder.openTrack("b.trk", true);
    EXPECT_TRUE(m_game.isTrackRecording());
    m_game.setTrackPosition(0.5);
    EXPECT_EQ(drainPosts(m_idle)[0].second, bytesOf({0})) << "no track played while recording";
    m_idle.setRecorderFactory(SimulationSystem::CSimulationThread::REC_SIMULATION, nullptr);
}

// Without a camera record the type and the parameter are 0 and the target is -1. The record set
// below is a local object, so the scene has to let go of it before the test ends.
TEST_F(SimulationRequestsTest, SceneCameraQueriesAndTheirNeutralValues)
{
    EXPECT_EQ(m_game.getSceneCameraType(), 0);
    EXPECT_EQ(m_game.getSceneCameraParam(), 0);
    EXPECT_EQ(m_game.getSceneCameraTargetId(), -1);
    sm::ISceneManager::SCameraRecord camera;
    camera.type = 3;
    camera.param = 9;
    camera.targetId = 1234;
    m_scene.setCameraRecord(&camera);
    EXPECT_EQ(m_game.getSceneCameraType(), 3);
    EXPECT_EQ(m_game.getSceneCameraParam(), 9);
    EXPECT_EQ(m_game.getSceneCameraTargetId(), 1234);
    EXPECT_EQ(m_game.m_uiLink.getCameraTargetId(), 1234) << "the UI's process status reads the same";
    m_scene.setCameraRecord(nullptr);
}

TEST_F(SimulationRequestsTest, TheLobbyIsPolledAtMostEveryTwoSeconds)
{
    // A thread that never started answers its requests on the caller's
    // thread. A running one would not do here: each pass of its loop sleeps
    // a millisecond on the test's clock, so the clock would race past the
    // limits the test sets. A poll shows as the countdown it takes.
    m_idle.setMission(&m_mission);
    m_game.m_pSimulationThread = &m_idle;
    m_game.m_iGameState = GTS_HOSTED_LOBBY;
    // A value the mission doesn't report in this test, so a changed countdown shows that a poll
    // took place.
    m_game.m_fLobbyCountdown = -7.0f;
    // Starts the two seconds at the present moment of the test's clock. The steps then add up to
    // 1500, 2000 and 2001 ms, and only the last is over the limit.
    m_game.m_uLastLobbyPoll = static_cast<uint32_t>(m_time.clock().milliseconds());
    m_time.clock().advance(1500);
    m_game.pollLobby(GTS_HOSTED_GAME);
    EXPECT_FLOAT_EQ(m_game.getLobbyCountdown(), -7.0f) << "1500 ms after the last poll";
    m_time.clock().advance(500);
    m_game.pollLobby(GTS_HOSTED_GAME);
    EXPECT_FLOAT_EQ(m_game.getLobbyCountdown(), -7.0f) << "exactly 2000 ms: not more than two seconds";
    m_time.clock().advance(1);
    m_game.pollLobby(GTS_HOSTED_GAME);
    EXPECT_GT(m_mission.stateQueries.load(), 0);
    EXPECT_EQ(m_game.m_iGameState, GTS_HOSTED_LOBBY) << "still in the lobby";
    EXPECT_FLOAT_EQ(m_game.getLobbyCountdown(), 12.5f);

    m_mission.countdown = -1.0f;
    // The poll at 2001 ms restarted the count. This step brings it to 1500, too early, and the
    // next to 2500, which polls and picks up the -1.
    m_time.clock().advance(1500);
    m_game.pollLobby(GTS_HOSTED_GAME);
    EXPECT_FLOAT_EQ(m_game.getLobbyCountdown(), 12.5f) << "two frames 1500 ms apart poll once";
    m_time.clock().advance(1000);
    m_game.pollLobby(GTS_HOSTED_GAME);
    EXPECT_FLOAT_EQ(m_game.getLobbyCountdown(), -1.0f) << "no countdown";

    m_mission.state = SimulationSystem::GMS_STARTED;
    m_time.clock().advance(2001);
    m_game.pollLobby(GTS_HOSTED_GAME);
    EXPECT_EQ(m_game.m_iGameState, GTS_HOSTED_GAME) << "the started mission ends the lobby";
    m_idle.setMission(nullptr);
}

// Sets up what beginMissionRun touches before calling it. The console, cameras and preset are
// local objects and the instrument block is allocated here, so the end of the test undoes those
// links by hand.
TEST_F(SimulationRequestsTest, TheMissionBeginSwitchesToRunningAndRegistersTheCameras)
{
    CDirectConsole console;
    ASSERT_TRUE(console.init(640, 480, 10, 16, 100, 32));
    m_game.m_pConsole = &console;
    m_game.createConsoleCommands();
    CSpectatorCameras cameras;
    m_running.setCameraManager(&cameras);
    setSetting("input\\mouse_plane_control", 1);
    CFGREADER preset("", false, true);
    ASSERT_TRUE(preset.ParseText("objects_distance = 1.5\n", 23, "preset"));
    m_game.m_settings.m_pPreset = &preset;
    m_game.m_pInstruments = new uint8_t[1080];
    // A pattern other than zero, so the zeros at index 0 and 1079 show that the block was cleared
    // to both ends.
    std::memset(m_game.m_pInstruments, 0xAB, 1080);
    m_game.m_iDateReports = 5;
    useRunningSimulation();
    m_running.requestResume();
    ASSERT_EQ(m_running.getCommand(), SimulationSystem::CMD_RUNNING);

    m_game.beginMissionRun();
    EXPECT_EQ(m_running.getCommand(), SimulationSystem::CMD_RUNNING) << "already running: stays so";
    EXPECT_EQ(m_game.m_iDateReports, 0);
    EXPECT_EQ(m_game.m_pInstruments[0], 0);
    EXPECT_EQ(m_game.m_pInstruments[1079], 0);
    EXPECT_FLOAT_EQ(m_landscape.getObjectsDistance(), 1.5f);
    EXPECT_FLOAT_EQ(m_running.getObjectsDistance(), 1.0f) << "clamped for the simulation";
    // The thread takes message 49 in its own time: wait for it (at most 10 s).
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The limit is measured in real time, since the loop itself pushes the test's clock forward.
    // The sleep gives the simulation thread real time to take the message.
    while (!m_running.isMouseControl() && std::chrono::steady_clock::now() < giveUp)
    {
        m_time.clock().advance(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(m_running.isMouseControl()) << "message 49 with the setting";
    EXPECT_TRUE(console.executeLine("AllowSpectator 0"));
    EXPECT_EQ(cameras.allowSpectator, 0);

    m_game.m_settings.m_pPreset = nullptr;
    delete[] m_game.m_pInstruments;
    m_game.m_pInstruments = nullptr;
    // Stopped before the cameras are unlinked, so the thread can't use them in between.
    m_running.uninit();
    m_running.setCameraManager(nullptr);
    m_game.releaseConsoleCommands();
    m_game.m_pConsole = nullptr;
}

// Seconds become milliseconds and a negative number becomes 0: 45 gives 45000 and -2 gives 0. The
// loop sets the stage anew for each row because stepHostLoad moves it on to 6.
TEST_F(SimulationRequestsTest, TheHostedMissionsLobbyTimerComesFromTheServerSettingsInMilliseconds)
{
    useRunningSimulation();
    struct SCase
    {
        int32_t seconds;
        int32_t milliseconds;
    };
    for (const SCase& c : {SCase{45, 45000}, SCase{0, 0}, SCase{-2, 0}})
    {
        SCOPED_TRACE(c.seconds);
        m_mission.lobbyTimer = -1;
        m_game.m_serverSettings.rules.lobbyTimer = c.seconds;
        m_game.m_iGameState = GTS_MISSION_LOADING;
        m_game.m_iMissionMode = MM_HOST;
        m_game.m_iLoadStage = 5; // the stage that opens the hosted game
        m_game.stepHostLoad();
        EXPECT_EQ(m_mission.lobbyTimer.load(), c.milliseconds);
        EXPECT_EQ(m_game.m_iLoadStage, 6);
    }
}

// A text that fills its field to the last byte isn't cut short: the field is left empty. One
// character less is kept whole, so a user id of 36 characters arrives where one of 37 doesn't. The
// nick name is the exception, as its 128 characters are accepted.
TEST_F(SimulationRequestsTest, IdentityFieldsKeepRoomForTheirTerminator)
{
    useRunningSimulation();
    m_game.m_sPersonageId = std::string(128, 'p');
    m_game.m_sUserId = std::string(37, 'u');
    m_game.m_sNickName = std::string(128, 'n');
    m_game.m_sNickColour = std::string(36, 'c');
    EXPECT_TRUE(m_game.passPlayerToSimulation());
    EXPECT_STREQ(m_running.getPersonageId(), "") << "the whole field leaves it cleared";
    EXPECT_STREQ(m_running.getAccountId(), "");
    EXPECT_STREQ(m_running.getNickColour(), "");
    EXPECT_EQ(m_running.getPlayerNameText(), m_game.m_sNickName) << "the nick name fills its whole field";

    m_game.m_sPersonageId = std::string(127, 'p');
    m_game.m_sUserId = std::string(36, 'u');
    m_game.m_sNickColour = std::string(35, 'c');
    EXPECT_TRUE(m_game.passPlayerToSimulation());
    EXPECT_EQ(std::string(m_running.getPersonageId()), m_game.m_sPersonageId);
    EXPECT_EQ(std::string(m_running.getAccountId()), m_game.m_sUserId);
    EXPECT_EQ(std::string(m_running.getNickColour()), m_game.m_sNickColour);

    m_game.m_sNickName.clear();
    EXPECT_FALSE(m_game.passPlayerToSimulation()) << "an empty nick name goes back to the login";
    EXPECT_EQ(m_game.m_iGameState, GTS_LOGIN);
}

// The name is cut at its first dot and gets 25 more characters: a dot, a stamp of 19 and "_.trk".
// "my.flight.trk" therefore keeps only "my", and "track" comes out like "track.trk", 30 characters
// long. An empty name stays empty.
TEST_F(SimulationRequestsTest, TrackFileNamesGetTheDate)
{
    m_game.m_szTrackFile[0] = '\0';
    m_game.makeTrackFileName();
    EXPECT_STREQ(m_game.m_szTrackFile, "");
    for (const char* name : {"track.trk", "track", "my.flight.trk"})
    {
        std::snprintf(m_game.m_szTrackFile, sizeof(m_game.m_szTrackFile), "%s", name);
        m_game.makeTrackFileName();
        const std::string made = m_game.m_szTrackFile;
        const std::string stem = std::string(name).substr(0, std::string(name).find('.'));
        ASSERT_EQ(made.size(), stem.size() + 25) << made;
        EXPECT_EQ(made.substr(0, stem.size() + 1), stem + ".") << made;
        EXPECT_EQ(made.substr(made.size() - 5), "_.trk") << made;
        EXPECT_EQ(made[stem.size() + 5], '-') << made;
        EXPECT_EQ(made[stem.size() + 11], '_') << made;
    }
}

TEST_F(SimulationRequestsTest, TheCompanionIsReportedOnceBetweenFiveAndSixSecondsAfterItStarts)
{
    // The watcher scans a process table of the test's, once a second of
    // wall-clock time; the game's tick count is the manual clock.
    namespace fs = std::filesystem;
    const fs::path table = fs::current_path() / "proc";
    fs::create_directories(table / "77");
    // Laid out like a Linux process entry: the folder is the process id, and cmdline holds
    // arguments that end in a zero byte. The stream is a temporary, so the file is written and
    // closed by the end of the statement.
    std::ofstream(table / "77" / "cmdline", std::ios::binary) << "C:/Radio/PELLION-SR-Client.exe" << '\0';
    win::setProcessTableRoot(table.string());
    m_game.m_pSimulationThread = &m_idle;
    enterPlayedMission(GTS_JOINED_GAME);
    // Runs one game frame and counts the reports it posted, meaning message 55 without data. Other
    // posts are drained and ignored.
    const auto companionPosts = [&] {
        m_game.stepState();
        int count = 0;
        for (const auto& post : drainPosts(m_idle))
            count += post.first == 55 && post.second.empty() ? 1 : 0;
        return count;
    };
    // The manual clock, counting the watcher's readings: a scan reads it as it
    // looks (then waits a second) and as it counts, so the test moves the
    // clock between known readings instead of guessing when scans come. A
    // reading and its count are one step, and the clock moves only between
    // readings, so a reading counted after a move has seen it; readings of
    // any other thread are not counted.
    struct CWatchedClock : win::IClock
    {
        explicit CWatchedClock(win::CManualClock& clock) : manual(clock) {}
        uint64_t milliseconds() override
        {
            std::lock_guard<std::mutex> guard(mutex);
            if (dynamic_cast<CSRSProcess*>(OpenThreads::Thread::CurrentThread()))
                ++readings;
            return manual.milliseconds();
        }
        // Moves the time and returns at once. advance takes the mutex, which isn't recursive, so
        // sleep must not hold it when it calls.
        void sleep(uint32_t ms) override { advance(ms); }
        void advance(uint64_t ms)
        {
            std::lock_guard<std::mutex> guard(mutex);
            manual.advance(ms);
        }
        win::CManualClock& manual;
        std::mutex mutex;
        std::atomic<int> readings{0};
    } watched(m_time.clock());
    // Installed before the watcher is created, so that its first reading is already counted.
    win::IClock* previous = win::setClock(&watched);
    // Waits for n more readings: three after the clock moved take in a count
    // and the look that follows it, whichever reading came last before.
    const auto readings = [&](int n) {
        const int until = watched.readings.load() + n;
        return test_support::eventually([&] { return watched.readings.load() >= until; },
                                        [&] { return std::to_string(watched.readings.load()) + " readings"; });
    };
    m_game.m_pCompanionWatcher = new CSRSProcess();
    EXPECT_TRUE(readings(1)); // its first scan sees the companion
    watched.advance(4900);
    EXPECT_TRUE(readings(3)); // it counts nothing yet and looks again, inside 5 s
    EXPECT_EQ(companionPosts(), 0) << "4.9 s after the start";
    watched.advance(200);
    EXPECT_TRUE(readings(3));
    EXPECT_EQ(companionPosts(), 1) << "5.1 s after the start";
    EXPECT_TRUE(readings(2));
    EXPECT_EQ(companionPosts(), 0) << "once";
    // The watcher goes before the clock: its thread reads watched, a local object, and must no
    // longer run when that is destroyed.
    delete m_game.m_pCompanionWatcher;
    m_game.m_pCompanionWatcher = nullptr;
    win::setClock(previous);
    win::setProcessTableRoot("");
}
} // namespace
