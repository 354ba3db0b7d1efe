// State 11: the countdown, the hosting game's next mission of its rotation,
// the joined game's reconnect every 5 s with its failure limit, and the
// start requests they make.
#include "ServiceTestSupport.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace gametest;
using namespace InetService;

namespace
{
// Runs state 11 frame by frame on a clock the tests move by hand. Tests that need the server start
// a service thread with a scripted proxy; the others do without, and the results are read from the
// trace, the game's fields and the UI transcript.
class StatisticsTest : public GameServiceTest
{
protected:
    void SetUp() override
    {
        GameServiceTest::SetUp();
        useMainUI();
        m_game.m_sPersonageId = "p-7";
        m_game.m_sUserId = "u-3";
        m_game.m_sNickName = "Ace";
        // The state is written directly, so its enter actions do not run. The start time and the
        // last attempt, which they would set, are filled in by hand below.
        m_game.m_iGameState = GTS_STATISTICS;
        m_game.m_fStatisticsStart = now();
        m_game.m_fLastConnectAttempt = 0.0f;
        m_game.m_serverSettings.rules.rotationEnabled = 1;
        m_game.m_serverSettings.sServerId = "srv-1";
        m_game.m_serverSettings.sPassword = "pw";
        takeTranscript();
    }
    void TearDown() override
    {
        // The thread steps the service and uses this fixture's members, so it has to be joined
        // before the base takes them down.
        stopService();
        GameServiceTest::TearDown();
    }
    float now() { return static_cast<float>(m_game.realTimeSeconds()); }
    void advance(uint32_t ms) { m_clock.advance(ms); }
    // One frame of state 11 after ms of time.
    void frameAfter(uint32_t ms)
    {
        // The time moves first, so the step sees the full interval: frameAfter(5000) is a frame
        // exactly 5 s after the previous one.
        advance(ms);
        m_game.stepState();
    }
    int count(const std::string& text) const
    {
        int n = 0;
        for (size_t at = m_print.text().find(text); at != std::string::npos; at = m_print.text().find(text, at + 1))
            ++n;
        return n;
    }
    // The service thread, stepped beside the game thread, answers with the
    // scripted proxy.
    CFakeProxy* runService()
    {
        // The service is made ready and its proxy installed before the thread starts, so the
        // thread never sees a half-prepared service.
        m_service.setRequest(STATE_READY, nullptr, 0);
        CFakeProxy* proxy = m_service.holdMainProxy(m_log);
        // A connection attempt gets its answer within the same frame that makes it. The game
        // thread is busy in stepState meanwhile, so another thread has to step the service.
        m_serviceThread = std::thread([this] {
            while (!m_bStop.load())
            {
                m_service.step();
                std::this_thread::yield();
            }
        });
        return proxy;
    }
    void stopService()
    {
        m_bStop = true;
        // Tests that never called runService have no thread to join, and joining one then would
        // throw.
        if (m_serviceThread.joinable())
            m_serviceThread.join();
    }
    // The fields are URL-encoded: %5C is a backslash and %3D an equals sign, which keeps the
    // nested serverData in one value. In the tests below, server state 1 means still loading and 2
    // accepts the player.
    static std::string serverAnswer(int serverState)
    {
        return "STATUS=1&fullMissionName=Missions%5CDogfight%5CMap.Mission&missionCrc=77&missionFlags=1&serverData="
               "serverName%3DNight&dogfightMode=1&ip=10.0.0.9&port=28001&downloaderPort=28101&serverState=" +
               std::to_string(serverState);
    }
    std::vector<std::string> shownMessages()
    {
        std::vector<std::string> shown;
        // Reading the transcript also empties it, so a second call reports only messages shown
        // since the first.
        for (const std::string& line : takeTranscript())
            if (line.rfind("invoke showError ", 0) == 0)
                shown.push_back(line);
        return shown;
    }

    std::atomic<bool> m_bStop{false};
    std::thread m_serviceThread;
};
} // namespace

TEST_F(StatisticsTest, NothingWithoutTheContinueFlagOrOutsideANetworkGame)
{
    const int32_t modes[] = {MM_JOIN, MM_SINGLE, MM_TRACK};
    for (int32_t mode : modes)
    {
        m_game.m_iMissionMode = mode;
        // Each round lacks just one condition: the join has the flag off, while the single game
        // and the track have it on but are not network games.
        m_game.m_serverSettings.rules.rotationEnabled = mode == MM_JOIN ? 0 : 1;
        m_game.m_fStatisticsCountdown = -1.0f;
        // A minute is longer than the longest countdown of 45 s, so a countdown that ran by
        // mistake would have finished and shown itself.
        frameAfter(60000);
        EXPECT_EQ(m_game.m_fStatisticsCountdown, -1.0f) << mode;
        EXPECT_EQ(m_game.getThreadState(), GTS_STATISTICS) << mode;
        EXPECT_EQ(count("Attempt connection..."), 0) << mode;
    }
}

TEST_F(StatisticsTest, CountdownRunsFromFifteenOrFortyFiveSeconds)
{
    m_game.m_iMissionMode = MM_JOIN;
    m_game.m_iConnectFailures = 3;
    frameAfter(10000);
    // A joined game counts from 45 s: 45 - 10 = 35.
    EXPECT_FLOAT_EQ(m_game.m_fStatisticsCountdown, 35.0f);
    EXPECT_EQ(m_game.m_iConnectFailures, 0) << "reset while the countdown runs";

    m_game.m_iMissionMode = MM_HOST;
    frameAfter(1000);
    // A host counts from 15 s, and 11 s have passed in total: 15 - 11 = 4. The value is worked out
    // from the start time and not lowered frame by frame, so it follows the change of mode at
    // once.
    EXPECT_FLOAT_EQ(m_game.m_fStatisticsCountdown, 4.0f);
}

TEST_F(StatisticsTest, JoinedGameGivesUpAfterTwelveFailuresFiveSecondsApart)
{
    // No answer can come: every attempt fails at once.
    m_game.m_pInetService = nullptr;
    m_game.m_iMissionMode = MM_JOIN;
    // The countdown reaches 0 and the first attempt is made in that same frame.
    frameAfter(45000);
    EXPECT_EQ(count("Attempt connection..."), 1);
    EXPECT_EQ(m_game.m_iConnectFailures, 1);
    EXPECT_EQ(m_game.m_fStatisticsCountdown, 0.0f);
    frameAfter(4999);
    EXPECT_EQ(count("Attempt connection..."), 1) << "less than 5 s later: no attempt";
    // The limit of 5 s is inclusive. Attempts 2 to 11 fail without giving up, and the frame after
    // the loop makes the twelfth, which resets the counter, shows 10009 and returns to the menu.
    for (int attempt = 2; attempt <= 11; ++attempt)
    {
        frameAfter(5000);
        EXPECT_EQ(m_game.m_iConnectFailures, attempt);
    }
    EXPECT_EQ(m_game.getThreadState(), GTS_STATISTICS);
    EXPECT_TRUE(shownMessages().empty());
    frameAfter(5000);
    EXPECT_EQ(count("Attempt connection..."), 12);
    EXPECT_TRUE(m_print.contains(" server unregistered or down!\n"));
    EXPECT_EQ(m_game.m_iConnectFailures, 0);
    EXPECT_EQ(m_game.getThreadState(), GTS_MAIN_MENU);
    EXPECT_EQ(shownMessages(), std::vector<std::string>{"invoke showError value=10009"});
}

TEST_F(StatisticsTest, ALoadingServerIsRetriedWithoutGivingUp)
{
    CFakeProxy* proxy = runService();
    // One answer for each attempt: one at the end of the countdown and 19 from the loop. Twenty is
    // well past the limit of twelve, so a loading server counted as a failure would have ended in
    // the menu.
    for (int i = 0; i < 20; ++i)
        proxy->answer(true, serverAnswer(1));
    m_game.m_iMissionMode = MM_JOIN;
    frameAfter(45000);
    for (int i = 1; i < 20; ++i)
        frameAfter(5000);
    EXPECT_EQ(count("Attempt connection... server is loading\n"), 20);
    EXPECT_EQ(m_game.m_iConnectFailures, 0);
    EXPECT_EQ(m_game.getThreadState(), GTS_STATISTICS);
    EXPECT_EQ(m_log.takeCalls().size(), 20u);
}

TEST_F(StatisticsTest, AnAcceptedReconnectJoinsTheServer)
{
    CFakeProxy* proxy = runService();
    // The first answer fails in transport and counts as one failure; the second, 5 s later, is the
    // one that joins.
    proxy->answer(false, "");
    proxy->answer(true, serverAnswer(2));
    m_game.m_iMissionMode = MM_JOIN;
    frameAfter(45000);
    EXPECT_EQ(m_game.m_iConnectFailures, 1) << "the transport failed once";
    frameAfter(5000);
    EXPECT_TRUE(m_print.contains("Attempt connection...  success!\n"));
    EXPECT_TRUE(m_print.contains("Client: LOADING IN PROGRESS missions/dogfight/map.mission...\n"));
    EXPECT_EQ(m_game.getThreadState(), GTS_MISSION_DOWNLOAD);
    EXPECT_STREQ(m_game.m_szConnectAddress, "10.0.0.9:28001");
    // The answer names the mission with backslashes and capitals; the stored path has forward
    // slashes and lower case.
    EXPECT_STREQ(m_game.getMissionPath(), "missions/dogfight/map.mission");
    EXPECT_EQ(m_game.m_iDogfight, 1);
    EXPECT_EQ(m_game.getMissionMode(), MM_JOIN);
    EXPECT_EQ(m_game.m_iLoadStage, 0);
    const SCalls calls = m_log.takeCalls();
    // Stops the test here if the second call is absent, because its body is read by index below.
    ASSERT_EQ(calls.size(), 2u);
    const SUVarValues sent(calls[1].body);
    EXPECT_EQ(sent.find("serverId")->getString(), "srv-1");
    EXPECT_EQ(sent.find("password")->getString(), "pw");
}

TEST_F(StatisticsTest, AReconnectWithoutALoggedInPlayerGoesToTheLogin)
{
    CFakeProxy* proxy = runService();
    proxy->answer(true, serverAnswer(2));
    // The server accepts, but without a nickname there is no logged-in player to join with, so the
    // game ends in the login state and not in the download.
    m_game.m_sNickName.clear();
    m_game.m_iMissionMode = MM_JOIN;
    frameAfter(45000);
    EXPECT_EQ(m_game.getThreadState(), GTS_LOGIN);
    // No simulation thread to join with is shown first.
    EXPECT_EQ(shownMessages(),
              (std::vector<std::string>{"invoke showError value=0", "invoke showError value=10014"}));
}

TEST_F(StatisticsTest, HostingStartsTheNextMissionOfTheRotation)
{
    std::filesystem::create_directories("Missions");
    std::ofstream("Missions/B.Mission") << "mission";
    SUVarValuesTable missions;
    // Index -1 appends a new entry, so the two lines make two missions in this order.
    missions[-1]["missionName"] = "Missions/A.Mission";
    missions[-1]["missionName"] = "Missions/B.Mission";
    m_game.m_serverSettings.rules.rotationMissions = missions.getString();
    m_game.m_serverSettings.rules.victoryCount = 0;
    m_game.m_iMissionMode = MM_HOST;
    m_game.m_iDogfight = 0;

    // The first step chooses B, which exists: the load starts.
    frameAfter(15000);
    EXPECT_TRUE(m_print.contains("Server: LOADING IN PROGRESS Missions/B.Mission...\n"));
    // The load is entered straight from state 11 once the host's 15 s are over.
    EXPECT_TRUE(m_print.contains("SetThreadState: 11 -> 4\n"));
    EXPECT_EQ(m_game.m_iStartDirectly, 0) << "a lobby";
    EXPECT_EQ(m_game.getMissionMode(), MM_HOST);

    // The next chooses A, which is missing: state 11 stays and the frame
    // after takes the next step, B again, as a game this time.
    m_print.clear();
    // Put back by hand, so the enter actions do not restart the statistics clock. The 15 s are
    // still over, and a frame of 1 ms is enough for the next step of the rotation.
    m_game.m_iGameState = GTS_STATISTICS;
    m_game.m_iDogfight = 1;
    frameAfter(1);
    EXPECT_TRUE(m_print.contains("Mission not found: Missions/A.Mission\n"));
    EXPECT_EQ(m_game.getThreadState(), GTS_STATISTICS);
    frameAfter(1);
    EXPECT_TRUE(m_print.contains("Server: LOADING IN PROGRESS Missions/B.Mission...\n"));
    EXPECT_EQ(m_game.m_iStartDirectly, 1) << "a dogfight starts the game directly";
}

TEST_F(StatisticsTest, TheUIJoinQueryGoesThroughTheServerQuery)
{
    // With no service behind it the query cannot be answered, and the request reports that with a
    // non-zero result.
    m_game.m_pInetService = nullptr;
    EXPECT_NE(m_game.m_uiLink.requestPreConnectData("srv-1", "pw"), 0);
}
