/*
 * Ends the game from different points of its life and checks what is left behind: the running
 * threads, the printed trace, the saved settings and the objects the game was holding. The tests
 * start from the StartupTest fixture, set the state by writing the game's fields directly and then
 * call shutdown() or a smaller step such as endMission(). Where threads are checked, the count
 * must return to the one taken before the game started them. Calls that leave the game are watched
 * through a fake mission, a counter in the scene manager and a replaced table of download
 * functions.
 */
#include "app/GameThreadStartup.h"
#include "tests/app/StartupTestSupport.h"

#include "platform/common/AsyncMessageQueue.h"
#include "platform/net/NetIndex.h"
#include "platform/scene/SceneManager.h"
#include "simulation/GameMissionLink.h"
#include "simulation/SimulationThread.h"
#include "tests/simulation/FakeMission.h"

namespace
{
using startuptest::StartupTest;

// The cast gives access to the counter of ended missions, which the state tests read before and
// after shutdown().
sm::ISceneManager* sceneManager()
{
    return static_cast<sm::ISceneManager*>(sm::getSceneManager(nullptr));
}

TEST_F(StartupTest, AQuitBeforeTheStartUpWritesTheSettingsAndNothingElse)
{
    // Files are counted through all subfolders, so a stray file anywhere under the folder would
    // break the expected difference of one.
    const size_t filesBefore = std::distance(std::filesystem::recursive_directory_iterator(m_folder.path()),
                                             std::filesystem::recursive_directory_iterator());
    m_game.shutdown();
    EXPECT_TRUE(std::filesystem::exists(m_folder.path() / "startup.cfg"));
    EXPECT_EQ(std::distance(std::filesystem::recursive_directory_iterator(m_folder.path()),
                            std::filesystem::recursive_directory_iterator()),
              static_cast<std::ptrdiff_t>(filesBefore + 1));
    EXPECT_EQ(waitForAllThreads(m_iThreadsBefore), m_iThreadsBefore);
}

// Quitting from a state: whether the mission is ended (the player's object
// settings reset), whether the simulation's mission is stopped (the scene
// manager told that the mission is gone), and the order of the rest.
struct SQuitState
{
    int32_t state;
    bool endsMission;
    bool stopsSimulationMission;
};

// GoogleTest finds this by the argument's type and prints it for a failed row; otherwise it would
// print the raw bytes of the struct.
void PrintTo(const SQuitState& quit, std::ostream* out)
{
    *out << "state " << quit.state;
}

class ShutdownStateTest : public StartupTest, public ::testing::WithParamInterface<SQuitState>
{
};

// The briefing is the row in which the two flags differ: the simulation already holds a mission to
// stop, but the player's object settings are left as they are.
const SQuitState s_quitStates[] = {
    {GTS_MAIN_MENU, false, false}, {GTS_LOGIN, false, false},         {GTS_BRIEFING, false, true},
    {GTS_SINGLE_GAME, true, true}, {GTS_HOSTED_GAME, true, true},     {GTS_HOSTED_LOBBY, true, true},
    {GTS_JOINED_LOBBY, true, true}, {GTS_TRACK_PLAYBACK, true, true}, {GTS_STATISTICS, false, false},
};

TEST_P(ShutdownStateTest, EndsWhatTheStateHoldsThenEverythingInOrder)
{
    const SQuitState& quit = GetParam();
    ASSERT_TRUE(m_game.init(nullptr, nullptr, nullptr));
    m_game.m_iGameState = quit.state;
    // Any value other than 0 would do: it shows whether shutdown() reset the record.
    m_game.m_userObject.kind = 3;
    const uint32_t missionsGone = sceneManager()->getMissionsGone();
    // Drops the lines printed by init(), so the order below is checked on the shutdown's own
    // trace.
    m_print.clear();

    m_game.shutdown();
    EXPECT_EQ(m_game.m_userObject.kind == 0, quit.endsMission);
    EXPECT_EQ(sceneManager()->getMissionsGone() - missionsGone, quit.stopsSimulationMission ? 1u : 0u);
    EXPECT_TRUE(startuptest::inOrder(m_print.text(), {"Shutdown\n", "mission and scenes released",
                                                      "simulation thread ended", "online-service thread ended",
                                                      "Shutdown done"}));
    EXPECT_EQ(waitForAllThreads(m_iThreadsBefore), m_iThreadsBefore) << "a service thread is still running";
    EXPECT_NE(savedSettings().find("fps_limit = 60"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(States, ShutdownStateTest, ::testing::ValuesIn(s_quitStates),
                         [](const ::testing::TestParamInfo<SQuitState>& info) {
                             // Test names must be unique and may hold only letters, digits and
                             // underscores, so the state's number is used; a state listed twice
                             // would clash.
                             return "State" + std::to_string(info.param.state);
                         });

// Both flags are set by hand. The registration is cleared, but the keep-alive must go on running
// because the game is not serving.
TEST_F(StartupTest, UnregisteringAHostedServerOnlyClearsTheFlagWhenNotServing)
{
    ASSERT_TRUE(m_game.init(nullptr, nullptr, nullptr));
    m_game.m_serverSettings.bRegistered = true;
    m_game.m_bKeepAliveRunning = true;
    m_game.unregisterHostedServer();
    EXPECT_FALSE(m_game.m_serverSettings.bRegistered);
    EXPECT_TRUE(m_game.m_bKeepAliveRunning) << "single player: the keep-alive is left alone";
    m_game.shutdown();
}

// The download calls while the object lives: a destroy that counts the
// clients it is given; none at the end.
struct SDownloadCalls
{
    // The counters are static and outlive each object, so they are reset here. The table member is
    // already filled when the constructor's body runs, so it can be installed by address.
    SDownloadCalls()
    {
        destroyed = 0;
        last = nullptr;
        setMissionDownloadCalls(&calls);
    }
    // Takes the table out again, since the installed pointer would otherwise outlive the object it
    // points into.
    ~SDownloadCalls() { setMissionDownloadCalls(nullptr); }
    // A copy would remove the table in its destructor while the first object was still in use.
    SDownloadCalls(const SDownloadCalls&) = delete;
    SDownloadCalls& operator=(const SDownloadCalls&) = delete;

    // The table holds plain function pointers without a context argument, so the results have to
    // be kept in static members.
    static inline int destroyed = 0;
    static inline CAsyncMessageQueue* last = nullptr;
    static void destroy(CAsyncMessageQueue* client)
    {
        ++destroyed;
        last = client;
    }
    const SMissionDownloadCalls calls{nullptr, nullptr, &destroy};
};

TEST_F(StartupTest, CancellingAMissionDownloadReleasesTheClientAndReturnsToTheMenu)
{
    const SDownloadCalls download;
    // The client is on the stack, so the game must hand it to the destroy call and never delete it
    // itself.
    CAsyncMessageQueue client;

    m_game.cancelMissionDownload();
    EXPECT_EQ(SDownloadCalls::destroyed, 0) << "no client: nothing happens";
    EXPECT_EQ(m_game.m_iGameState, GTS_STARTUP);

    m_game.m_iGameState = GTS_MISSION_DOWNLOAD;
    m_game.m_pDownloadClient = &client;
    m_game.cancelMissionDownload();
    EXPECT_EQ(SDownloadCalls::destroyed, 1);
    EXPECT_EQ(SDownloadCalls::last, &client);
    EXPECT_EQ(m_game.m_pDownloadClient, nullptr);
    EXPECT_EQ(m_game.m_iGameState, GTS_MAIN_MENU);
}

// Here shutdown() has to release the client itself, exactly once, without cancelMissionDownload()
// being called first.
TEST_F(StartupTest, AQuitDuringAMissionDownloadReleasesTheClient)
{
    const SDownloadCalls download;
    CAsyncMessageQueue client;
    ASSERT_TRUE(m_game.init(nullptr, nullptr, nullptr));
    m_game.m_iGameState = GTS_MISSION_DOWNLOAD;
    m_game.m_pDownloadClient = &client;
    m_game.shutdown();
    EXPECT_EQ(SDownloadCalls::destroyed, 1) << "the download client is stopped with the game";
    EXPECT_EQ(SDownloadCalls::last, &client);
    EXPECT_EQ(m_game.m_pDownloadClient, nullptr);
}
} // namespace

namespace
{
using CQuitLog = CFakeMission;

TEST_F(StartupTest, EndingASinglePlayerMissionTellsItTheLocalPlayerLeaves)
{
    ASSERT_TRUE(m_game.init(nullptr, nullptr, nullptr));
    // The global index is swapped for one with the value 5, which makes the number reported to the
    // mission predictable.
    CNetIndex own(5);
    CNetIndex* previous = CGNetIndex::sm_p;
    CGNetIndex::sm_p = &own;
    CQuitLog mission;
    m_game.m_pSimulationThread->setMission(&mission);
    m_game.m_userObject.kind = 3;
    m_game.m_pCurrentTarget[10] = 7;

    m_game.endMission();
    EXPECT_EQ(mission.quits, std::vector<int16_t>{5});
    EXPECT_EQ(m_game.m_userObject.kind, 0);
    EXPECT_EQ(m_game.m_pCurrentTarget[10], 0) << "the current-target record is zeroed";
    EXPECT_EQ(m_game.m_pSimulationThread->getCommand(), SimulationSystem::CMD_IDLE);

    // The second call covers an empty simulation. It also detaches the local mission object before
    // the later shutdown().
    m_game.m_pSimulationThread->setMission(nullptr);
    m_game.endMission();
    EXPECT_EQ(mission.quits.size(), 1u) << "without a mission object nobody is told";
    // The local index is about to go out of scope, so the global pointer gets its old value back
    // before the shutdown.
    CGNetIndex::sm_p = previous;
    m_game.shutdown();
}
} // namespace
