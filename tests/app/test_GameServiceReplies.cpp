// The online-service reply pass: the state changes and UI messages of each
// outcome, the statistics forwarding, the profile aircraft, the ban state,
// and that every reply still reaches the UI host, in order.
#include "ServiceTestSupport.h"

#include <cstring>

using namespace gametest;
using namespace InetService;

namespace
{
// Fixture for one service pass at a time: pass() queues replies on m_service and has m_game
// process them once. Tests then read the effects from the game state, the UI transcript, the posts
// to the simulation, s_banned and m_pUI->handed, which holds each reply as the UI host received
// it.
class ServiceRepliesTest : public GameServiceTest
{
protected:
    void SetUp() override
    {
        GameServiceTest::SetUp();
        m_pUI = useRecordingUI();
        setHostedServerCalls(&s_calls);
        // The list is static, so ids recorded by an earlier test in the same process would still
        // be in it.
        s_banned.clear();
    }
    void TearDown() override
    {
        // Takes the recording hook out again, so tests of other fixtures in this process don't
        // call addBanned.
        setHostedServerCalls(nullptr);
        GameServiceTest::TearDown();
    }
    // The messages the UI was shown and the login statuses it was given.
    std::vector<std::string> uiMessages()
    {
        // Drains the transcript and keeps two kinds of line, each without its leading "invoke " (7
        // characters) and cut at the first '&'. A line without '&' is kept to its end: npos - 7 is
        // still a huge count, which substr clamps.
        std::vector<std::string> shown;
        for (const std::string& line : takeTranscript())
            if (line.rfind("invoke showError ", 0) == 0 || line.rfind("invoke setLoginStatus ", 0) == 0)
                shown.push_back(line.substr(7, line.find('&') - 7));
        return shown;
    }
    // Queues the whole list before the single pass. A list longer than kMaxReplies would be
    // handled only in part.
    void pass(const std::vector<SServiceReply>& replies)
    {
        for (const SServiceReply& r : replies)
            m_service.postReply(r);
        m_game.processServiceReplies();
    }

    // A plain function pointer can't carry the fixture, hence the static list. The id is copied
    // into a std::string, so the caller's text need not outlive the call.
    static void addBanned(SimulationSystem::CSimulationThread&, const char* id) { s_banned.push_back(id); }
    static inline std::vector<std::string> s_banned;
    static inline const SHostedServerCalls s_calls{nullptr, &addBanned};
    CReplyRecordingUI* m_pUI = nullptr;
};

// One reply with the state it arrives in and everything it should cause.
struct SReplyCase
{
    const char* what;
    int32_t type;
    int32_t outcome;
    const char* text;
    int32_t stateBefore;
    int32_t stateAfter;
    // Expected messages in the form uiMessages() returns, such as "showError value=10020".
    std::vector<std::string> shown;
    // Expected posts as id and payload. A non-empty list also decides that the game gets a
    // simulation thread for this case.
    std::vector<SPosted> simulation;
    uint8_t crcPassed;
};

// Pairs that look alike differ on purpose. A checksum answer without crcOk counts as a refusal and
// leaves for the menu, while a failed request leaves loading going with the flag still 0. Failed
// statistics post a bare "STATUS=2" whatever their text was, but a successful answer lacking a
// status keeps its text and gains one: "award=3" becomes "award=3&STATUS=2".
const SReplyCase s_replyCases[] = {
    {"login", MIST_LOGIN, MIS_REQUEST_SUCCESS, "STATUS=1&userId=u", GTS_LOGIN, GTS_MAIN_MENU, {}, {}, 0},
    {"failed login", MIST_LOGIN, MIS_REQUEST_FAILED, "", GTS_LOGIN, GTS_LOGIN, {}, {}, 0},
    {"login gone", MIST_GETPERSONAGES, MIS_LOGIN_EXPIRED, "STATUS=-1", GTS_MAIN_MENU, GTS_LOGIN,
     {"setLoginStatus status=10015", "showError value=10015"}, {}, 0},
    {"checksum passed", MIST_MISSIONCRC, MIS_REQUEST_SUCCESS, "STATUS=1&crcOk=1", GTS_MISSION_LOADING,
     GTS_MISSION_LOADING, {}, {}, 1},
    {"checksum refused", MIST_MISSIONCRC, MIS_REQUEST_SUCCESS, "STATUS=1&crcOk=0", GTS_MISSION_LOADING,
     GTS_MAIN_MENU, {"showError value=10020"}, {}, 0},
    {"checksum without answer", MIST_MISSIONCRC, MIS_REQUEST_SUCCESS, "STATUS=1", GTS_MISSION_LOADING,
     GTS_MAIN_MENU, {"showError value=10020"}, {}, 0},
    {"failed checksum request", MIST_MISSIONCRC, MIS_REQUEST_FAILED, "", GTS_MISSION_LOADING,
     GTS_MISSION_LOADING, {}, {}, 0},
    {"failed statistics", MIST_SENDSTATSINGLE, MIS_REQUEST_FAILED, "", GTS_SINGLE_GAME, GTS_SINGLE_GAME, {},
     {{25, "STATUS=2"}}, 0},
    {"failed offline statistics", MIST_SENDSTATSINGLE_OFFLINE, MIS_REQUEST_FAILED, "STATUS=0", GTS_SINGLE_GAME,
     GTS_SINGLE_GAME, {}, {{25, "STATUS=2"}}, 0},
    {"statistics with a status", MIST_SENDSTATSINGLE_OFFLINE, MIS_REQUEST_SUCCESS, "STATUS=1&award=3",
     GTS_SINGLE_GAME, GTS_SINGLE_GAME, {}, {{25, "STATUS=1&award=3"}}, 0},
    {"statistics without a status", MIST_SENDSTATSINGLE, MIS_REQUEST_SUCCESS, "award=3", GTS_SINGLE_GAME,
     GTS_SINGLE_GAME, {}, {{25, "award=3&STATUS=2"}}, 0},
    {"another reply", MIST_GETCAREERES, MIS_REQUEST_SUCCESS, "STATUS=1&list=", GTS_MAIN_MENU, GTS_MAIN_MENU, {},
     {}, 0},
};
} // namespace

TEST_F(ServiceRepliesTest, EachOutcomeChangesWhatItShouldAndReachesTheUI)
{
    for (const SReplyCase& c : s_replyCases)
    {
        m_game.m_iGameState = c.stateBefore;
        m_game.m_bCRCPassed = 0;
        // A load left for the menu stops the simulation's mission, which
        // needs a running thread: only the forwarding cases get one.
        m_game.m_pSimulationThread = c.simulation.empty() ? nullptr : &m_simulation;
        // Discards lines left over from before this case, which uiMessages() would otherwise count
        // as its own.
        takeTranscript();
        // Failed requests carry the code 31, so that the check below can tell a code passed
        // through from a default of 0.
        pass({reply(c.type, c.outcome, c.text, c.outcome == MIS_REQUEST_FAILED ? 31 : 0)});
        EXPECT_EQ(m_game.getThreadState(), c.stateAfter) << c.what;
        EXPECT_EQ(uiMessages(), c.shown) << c.what;
        EXPECT_EQ(simulationPosts(), c.simulation) << c.what;
        EXPECT_EQ(m_game.m_bCRCPassed, c.crcPassed) << c.what;
        ASSERT_EQ(m_pUI->handed.size(), 1u) << c.what;
        const SHandedReply& handed = m_pUI->handed[0];
        EXPECT_EQ(handed.type, c.type) << c.what;
        EXPECT_EQ(handed.outcome, c.outcome) << c.what;
        EXPECT_EQ(handed.code, c.outcome == MIS_REQUEST_FAILED ? 31 : 0) << c.what;
        // The status added for the simulation must not leak into the UI's copy: for "award=3" the
        // UI still gets "award=3".
        EXPECT_EQ(handed.text, c.text) << c.what << ": unchanged";
        EXPECT_EQ(handed.state, c.stateAfter) << c.what << ": handed after the game's own handling";
        // The recording UI lives through the whole loop, and the next case again expects exactly
        // one reply.
        m_pUI->handed.clear();
    }
}

TEST_F(ServiceRepliesTest, EmptyPassCallsNothingAndNoServiceSkipsThePass)
{
    m_game.m_iGameState = GTS_MAIN_MENU;
    takeTranscript();
    m_game.processServiceReplies();
    EXPECT_TRUE(m_pUI->handed.empty());
    EXPECT_TRUE(takeTranscript().empty());

    m_service.postReply(reply(MIST_LOGIN, MIS_REQUEST_SUCCESS, "STATUS=1"));
    // With no service set the pass must return early and leave the reply queued in m_service.
    m_game.m_pInetService = nullptr;
    m_game.processServiceReplies();
    EXPECT_TRUE(m_pUI->handed.empty());
    // The reply waits for a pass with the service.
    m_game.m_pInetService = &m_service;
    m_game.processServiceReplies();
    EXPECT_EQ(m_pUI->handed.size(), 1u);
    m_game.processServiceReplies();
    EXPECT_EQ(m_pUI->handed.size(), 1u) << "a reply is handed once";
}

TEST_F(ServiceRepliesTest, TwoStateChangesOfOnePassApplyInListOrder)
{
    m_game.m_iGameState = GTS_LOGIN;
    // The login moves state 2 to 1 and the expired login moves it back to 2. The state recorded at
    // each hand-over shows that the first change was in force before the second reply was handled;
    // applying both changes first would show GTS_LOGIN twice.
    pass({reply(MIST_LOGIN, MIS_REQUEST_SUCCESS, "STATUS=1"), reply(MIST_GETAWARDS, MIS_LOGIN_EXPIRED, "STATUS=-1")});
    ASSERT_EQ(m_pUI->handed.size(), 2u);
    EXPECT_EQ(m_pUI->handed[0].state, GTS_MAIN_MENU);
    EXPECT_EQ(m_pUI->handed[1].state, GTS_LOGIN);
    EXPECT_EQ(m_game.getThreadState(), GTS_LOGIN);
    EXPECT_TRUE(m_print.contains("SetThreadState: 2 -> 1\n"));
    EXPECT_TRUE(m_print.contains("SetThreadState: 1 -> 2\n"));
}

// More replies than one take holds: none is lost, the rest come next frame.
TEST_F(ServiceRepliesTest, RepliesBeyondOneTakeArriveInTheNextPass)
{
    m_game.m_iGameState = GTS_MAIN_MENU;
    // With the login answer below, 21 replies are queued. The two passes suffice only while
    // kMaxReplies is 11 to 20: fewer would need a third pass, more would take the login answer in
    // the first.
    for (int i = 0; i < 20; ++i)
        m_service.postReply(reply(MIST_GETCAREERES, MIS_REQUEST_SUCCESS, "n=" + std::to_string(i)));
    // Queued last, so the state change becomes visible only once the remainder is handled.
    m_service.postReply(reply(MIST_LOGIN, MIS_LOGIN_EXPIRED, "STATUS=-1"));
    m_game.processServiceReplies();
    EXPECT_EQ(m_pUI->handed.size(), CInetServiceThread::kMaxReplies);
    EXPECT_EQ(m_game.getThreadState(), GTS_MAIN_MENU);
    m_game.processServiceReplies();
    ASSERT_EQ(m_pUI->handed.size(), 21u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(m_pUI->handed[static_cast<size_t>(i)].text, "n=" + std::to_string(i));
    EXPECT_EQ(m_game.getThreadState(), GTS_LOGIN) << "the login answer was not dropped";
}

TEST_F(ServiceRepliesTest, BanStateAddsTheBannedAndPassesTheStreak)
{
    struct SCase
    {
        const char* text;
        std::vector<std::string> banned;
        bool streak;
    };
    // States 2 and 0 add the id to the banned; state 1 or no state does not. The streak is passed
    // whenever both it and an id are present, whatever the state. Without an id nothing happens at
    // all.
    const SCase cases[] = {
        {"STATUS=1&personageId=17&state=1&streak=3", {}, true},
        {"STATUS=1&personageId=17&state=2&streak=3", {"17"}, true},
        {"STATUS=1&personageId=17&state=0", {"17"}, false},
        {"STATUS=1&state=2&streak=3", {}, false},
        {"STATUS=1&personageId=17", {}, false},
    };
    useSimulation();
    for (const SCase& c : cases)
    {
        s_banned.clear();
        pass({reply(MIST_CHECK_CLIENT_PROFILE_BANNED, MIS_REQUEST_SUCCESS, c.text)});
        EXPECT_EQ(s_banned, c.banned) << c.text;
        const std::vector<SPosted> posts = simulationPosts();
        ASSERT_EQ(posts.size(), c.streak ? 1u : 0u) << c.text;
        if (c.streak)
        {
            EXPECT_EQ(posts[0].id, 10u);
            // The payload has a fixed size of 64 bytes: the id, its terminating zero, the float,
            // then zeros.
            ASSERT_EQ(posts[0].payload.size(), 64u);
            EXPECT_EQ(std::string(posts[0].payload.c_str()), "17");
            float streak = 0.0f;
            // "17" and its zero take 3 bytes, so the float starts at offset 3, unaligned, and has
            // to be read with memcpy. It ends at byte 7, leaving 57 bytes of zeros.
            std::memcpy(&streak, posts[0].payload.data() + 3, sizeof(streak));
            EXPECT_EQ(streak, 3.0f);
            EXPECT_EQ(posts[0].payload.substr(7), std::string(57, '\0'));
        }
    }
    // The handed list is not cleared between cases, so it holds one reply for each of the five.
    EXPECT_EQ(m_pUI->handed.size(), 5u) << "every ban reply reaches the UI";

    // A long profile id is cut so that it, its zero and the float fit.
    pass({reply(MIST_CHECK_CLIENT_PROFILE_BANNED, MIS_REQUEST_SUCCESS,
                "STATUS=1&personageId=" + std::string(80, 'p') + "&streak=1.5")});
    const std::vector<SPosted> posts = simulationPosts();
    ASSERT_EQ(posts.size(), 1u);
    // Of 80 characters 59 remain: 59 + 1 for the zero + 4 for the float fill the 64 bytes exactly,
    // with the float at offset 60.
    EXPECT_EQ(std::string(posts[0].payload.c_str()), std::string(59, 'p'));
    float streak = 0.0f;
    std::memcpy(&streak, posts[0].payload.data() + 60, sizeof(streak));
    EXPECT_EQ(streak, 1.5f);
}

TEST_F(ServiceRepliesTest, ProfileAircraftIsStored)
{
    SUVarValuesTable arguments;
    // Id 5 comes twice, so three rows must end as two map entries. The values are exact in binary,
    // which lets the maps be compared with ==.
    const std::pair<int, float> rows[] = {{5, 0.5f}, {7, 1.0f}, {5, 0.25f}};
    for (const auto& [id, value] : rows)
    {
        SUVarValues& row = arguments[-1];
        row["arg"] = id;
        row["value"] = value;
    }
    // The argument table is nested as text inside the list, and the list as text inside the
    // record. Values that contain '=' and line breaks themselves, like contentList, must survive
    // both levels.
    SUVarValues list;
    list["planeAmmunition"] = 2;
    list["planeArgs"] = arguments.getString();
    list["contentList"] = "id=1\nid=2\n";
    list["tcolors"] = "red";
    list["tcode"] = "W-1";
    list["season"] = "su";
    list["planeSkin"] = "skin.dds";
    list["planeMgm"] = "LuaScripts\\WorldObjects\\Planes\\fighter.txt";
    SUVarValues record;
    record["STATUS"] = 1;
    record["list"] = list.getString();
    pass({reply(MIST_GETPROFILEPLANEDATA, MIS_REQUEST_SUCCESS, record.getString())});

    const SProfilePlane& plane = m_game.m_profilePlane;
    EXPECT_EQ(plane.config, "LuaScripts\\WorldObjects\\Planes\\fighter.txt");
    EXPECT_EQ(plane.skin, "skin.dds");
    EXPECT_EQ(plane.ammunition, 2);
    EXPECT_EQ(plane.arguments, (std::map<int32_t, float>{{5, 0.25f}, {7, 1.0f}})) << "a later row replaces";
    EXPECT_EQ(plane.contentList, "id=1\nid=2\n");
    EXPECT_EQ(plane.season, "su");
    EXPECT_EQ(plane.tacticalCode, "W-1");
    EXPECT_EQ(plane.tacticalColours, "red");
    // The list has no country key yet, and -1 stands for that.
    EXPECT_EQ(plane.country, -1) << "no country";

    list["country"] = 201;
    // The record holds the text encoded earlier, so the changed list has to be encoded into it
    // again.
    record["list"] = list.getString();
    pass({reply(MIST_GETPROFILEPLANEDATA, MIS_REQUEST_SUCCESS, record.getString())});
    EXPECT_EQ(m_game.m_profilePlane.country, 201);
    EXPECT_EQ(m_pUI->handed.size(), 2u);
}
